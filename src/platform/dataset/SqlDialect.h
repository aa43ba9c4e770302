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

  private:
    explicit SqlDialect(DatabaseKind kind) : m_kind(kind) {}
    DatabaseKind m_kind;
};
