#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <memory>

class DbConnection;
class Field;
class Query;
class QSqlQuery;

// Rows read one after another from somewhere (a statement, a sheet, a file),
// each value found by its column's position or name. A reader opens the
// source, then calls next() until it answers false.
class RowSource
{
  public:
    virtual ~RowSource() = default;

    // Reads the source and stands before its first row; throws DatabaseError
    // when it cannot be read.
    virtual void open() = 0;
    // Steps to the next row; false after the last.
    virtual bool next() = 0;
    // The current row's number, from 1; 0 before the first.
    virtual int rowNumber() const = 0;
    // How many rows the source holds; -1 when it is not known ahead.
    virtual int rowCount() const = 0;
    virtual QStringList columnNames() const = 0;
    // A value of the current row; invalid for a column the source lacks.
    virtual QVariant value(int column) const = 0;
    // The first column of that name, in any case.
    virtual QVariant value(const QString &column) const;
    // A value as it reads on screen ("" for a null).
    virtual QString text(const QString &column) const;
};

// The rows of a query. Built over a statement, it owns its query, which
// keeps each value as the driver returned it; built over a query of the
// caller's, it reads that query's rows, opening it when it is not open.
class SqlRowSource : public RowSource
{
  public:
    SqlRowSource(DbConnection &connection, const QString &sql, const QVariantMap &params = {});
    explicit SqlRowSource(Query &query);
    ~SqlRowSource() override;

    void open() override;
    bool next() override;
    int rowNumber() const override { return m_row; }
    int rowCount() const override;
    QStringList columnNames() const override;
    QVariant value(int column) const override;
    QVariant value(const QString &column) const override;
    QString text(const QString &column) const override;

  private:
    // The query's fields, taken when it opens: a value by position is read
    // for every column of every row.
    QList<Field *> fields() const;

    std::unique_ptr<Query> m_owned;
    Query *m_query;
    QList<Field *> m_fields;
    int m_row = 0;
};

// The rows of a statement without parameters read one at a time, as the
// database returns them: only the current row is held, so a large result
// takes no more memory than a small one. The values are those the driver
// returned. Its count is the statement's, counted once on open.
class SqlStreamRowSource : public RowSource
{
  public:
    SqlStreamRowSource(DbConnection &connection, const QString &sql);
    ~SqlStreamRowSource() override;

    void open() override;
    // Throws ReadError when the database fails part-way.
    bool next() override;
    int rowNumber() const override { return m_row; }
    int rowCount() const override { return m_count; }
    QStringList columnNames() const override { return m_columns; }
    QVariant value(int column) const override;
    QVariant value(const QString &column) const override;

  private:
    DbConnection &m_connection;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_query;
    QStringList m_columns;
    QHash<QString, int> m_index; // lower-case name -> first column of that name
    int m_count = 0;
    int m_row = 0;
};

// Rows held in memory, with their column names.
class MemoryRowSource : public RowSource
{
  public:
    MemoryRowSource(const QStringList &columns, const QVector<QVariantList> &rows);

    void open() override { m_row = 0; }
    bool next() override;
    int rowNumber() const override { return m_row; }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList columnNames() const override { return m_columns; }
    QVariant value(int column) const override;

  private:
    QStringList m_columns;
    QVector<QVariantList> m_rows;
    int m_row = 0;
};
