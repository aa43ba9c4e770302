#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>

class DbConnection;
class QSqlQuery;
struct TableInfo;

// A row being written to a table: the table's own column names and values,
// each value already in the form its column stores.
struct TargetRow {
    const TableInfo *table = nullptr;
    QVector<QPair<QString, QVariant>> values;

    // Sets a column's value; a column the table lacks is skipped silently.
    // Throws DatabaseError when the column cannot take the value whole (too
    // long: ValueTooLongError; of another type).
    void set(const QString &column, const QVariant &value);
    // As set, but throws DatabaseError when the table lacks the column.
    void setRequired(const QString &column, const QVariant &value);
};

// Writes rows of any table through one connection, finding them by their
// natural keys: the statements are prepared once per text and kept, names are
// quoted, values are only bound. Used on the thread that owns the connection,
// and freed before the connection closes.
class TargetWriter
{
  public:
    explicit TargetWriter(DbConnection &connection);
    ~TargetWriter();
    TargetWriter(const TargetWriter &) = delete;
    TargetWriter &operator=(const TargetWriter &) = delete;

    DbConnection &connection() const { return m_connection; }
    // The layout of a table; null when the database has none of that name.
    const TableInfo *table(const QString &name) const;
    static QString quoted(const QString &name);

    // The statement selecting the key of the rows whose columns equal the
    // values (? placeholders, in the order of columns); keyColumns receives
    // the columns it returns: the table's primary key, or else the columns.
    QString selection(const TableInfo &table, const QStringList &columns, QStringList &keyColumns) const;
    // The key of the first row the selection returns; false when none.
    // Throws DatabaseError when the selection fails.
    bool findRow(const QString &selection, int keyCount, const QVariantList &values, QVariantList &key);
    // Updates the row with this key (keyColumns, key), or inserts the row when
    // key is empty. Throws DatabaseError when the database refuses it.
    void writeRow(const TargetRow &row, const QStringList &keyColumns, const QVariantList &key);
    // Calls back with the values of keyColumns of every row of the table.
    void forEachKey(const TableInfo &table, const QStringList &keyColumns,
                    const std::function<void(const QVariantList &)> &take);
    // The named column of the first row of a statement (? placeholders);
    // "" when there is no row or the statement fails.
    QString lookupValue(const QString &column, const QString &sql, const QVariantList &params);

  private:
    QSqlQuery &prepared(const QString &sql);
    static QString writeStatement(const TargetRow &row, const QStringList &keyColumns, bool update);
    void bind(QSqlQuery &query, const QVariantList &values) const;

    DbConnection &m_connection;
    QHash<QString, QSqlQuery *> m_statements;  // by text
    QHash<QString, QString> m_writeStatements; // by table, columns and key
};
