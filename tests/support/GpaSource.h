#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A database in the GPA program's layout as the Access converter copies it
// to SQLite: the tables STUDENT, SBRANCH, MASTER, SUBJECT, SCHOOL and DEPART
// with the converter's declared types (VARCHAR(n) for text, SMALLINT/INT for
// whole numbers, DOUBLE for single and double numbers, DATETIME as
// "YYYY-MM-DD HH:MM:SS"). Rows are added by column name; a column not given
// is null.
class GpaSource
{
  public:
    // Creates the file; the columns named in omit ("TABLE.COLUMN") and the
    // tables named there ("TABLE") are left out.
    explicit GpaSource(const QString &file, const QStringList &omit = {});
    ~GpaSource();
    GpaSource(const GpaSource &) = delete;
    GpaSource &operator=(const GpaSource &) = delete;

    QString file() const { return m_file; }
    // Empty when every statement so far worked.
    QString error() const { return m_error; }

    void add(const QString &table, const QVariantMap &values);
    // Many rows in one transaction.
    void addMany(const QString &table, const QList<QVariantMap> &rows);
    // The declared columns of a table, in order.
    static QStringList columns(const QString &table);

  private:
    QString m_file;
    QString m_connection;
    QString m_error;
};
