#pragma once

#include "platform/dataset/DbConnection.h"

#include <QString>

// The SQL that differs between the file database and SQL Server. Screens
// build such expressions through the dialect of the open connection.
class SqlDialect
{
  public:
    static const SqlDialect &forKind(DatabaseKind kind);

    DatabaseKind kind() const { return m_kind; }

    // A text column read as a whole number ("12a" reads 12, "" reads 0 on SQLite).
    QString textToNumber(const QString &expression) const;
    // A number written as text without blanks.
    QString numberToText(const QString &expression) const;
    // Text padded with zeros on the left to the given width, for ordering codes as numbers.
    QString zeroPadded(const QString &expression, int width) const;
    QString concat(const QString &left, const QString &right) const;
    QString substring(const QString &expression, int start, int length) const;
    QString iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const;
    // Adds a long-text column to a table.
    QString addMemoColumn(const QString &table, const QString &column) const;
    // Run once after connecting; empty when nothing is needed.
    QString afterConnect() const;

    // The statements of a write transaction with a savepoint per row. The
    // file database takes its write lock at the start, so that a reader
    // turning writer never meets a busy database it cannot wait for. A
    // savepoint that needs no release gives an empty release statement.
    QString beginWrite() const;
    QString commitWrite() const;
    QString savepoint(const QString &name) const;
    QString releaseSavepoint(const QString &name) const;
    QString rollbackToSavepoint(const QString &name) const;

  private:
    explicit SqlDialect(DatabaseKind kind) : m_kind(kind) {}
    DatabaseKind m_kind;
};
