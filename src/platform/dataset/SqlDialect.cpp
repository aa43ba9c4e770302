/*
 * Builds SQL fragments and statements as text for one of two databases and runs none of them. Each
 * method branches on the kind fixed at construction, with SQL Server on one side and SQLite syntax
 * on the other. Arguments are pasted in as they stand, so callers pass finished SQL expressions
 * and names.
 */
#include "platform/dataset/SqlDialect.h"

// The two instances are built on first use and live until the program ends, so the reference may
// be kept. A kind other than SqlServer gets the SQLite dialect.
const SqlDialect &SqlDialect::forKind(DatabaseKind kind)
{
    static const SqlDialect sqlite(DatabaseKind::SQLite);
    static const SqlDialect sqlServer(DatabaseKind::SqlServer);
    return kind == DatabaseKind::SqlServer ? sqlServer : sqlite;
}

QString SqlDialect::textToNumber(const QString &expression) const
{
    // CONVERT raises an error on text such as "12a", where SQLite's CAST reads the leading digits.
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("CONVERT(int, %1)").arg(expression);
    return QStringLiteral("CAST(%1 AS INTEGER)").arg(expression);
}

QString SqlDialect::numberToText(const QString &expression) const
{
    // STR pads its result with blanks on the left, hence LTRIM; it also rounds to a whole number,
    // so 3.7 gives "4" here but "3.7" on SQLite.
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("LTRIM(STR(%1))").arg(expression);
    return QStringLiteral("CAST(%1 AS TEXT)").arg(expression);
}

QString SqlDialect::zeroPadded(const QString &expression, int width) const
{
    // For width 5, "42" becomes "0000042" and its last five characters are "00042". Longer text
    // loses its left end: "1234567" gives "34567". On SQL Server the expression must be text,
    // since + would add a number.
    const QString zeros(width, QLatin1Char('0'));
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("RIGHT('%1'+ %2,%3)").arg(zeros, expression).arg(width);
    return QStringLiteral("substr('%1' || %2, -%3)").arg(zeros, expression).arg(width);
}

QString SqlDialect::concat(const QString &left, const QString &right) const
{
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("%1 + %2").arg(left, right);
    return QStringLiteral("%1 || %2").arg(left, right);
}

QString SqlDialect::substring(const QString &expression, int start, int length) const
{
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("SUBSTRING(%1, %2, %3)").arg(expression).arg(start).arg(length);
    return QStringLiteral("substr(%1, %2, %3)").arg(expression).arg(start).arg(length);
}

QString SqlDialect::iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const
{
    // CASE works on both databases, and a condition that is NULL takes the ELSE value.
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(condition, whenTrue, whenFalse);
}

QString SqlDialect::addMemoColumn(const QString &table, const QString &column) const
{
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("ALTER TABLE %1 ADD %2 ntext;").arg(table, column);
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT;").arg(table, column);
}

QString SqlDialect::afterConnect() const
{
    // Makes SQL Server read "03/04/2024" as 3 April. The setting belongs to the session, so each
    // new connection needs it.
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("SET DATEFORMAT dmy;");
    return {};
}

QString SqlDialect::beginWrite() const
{
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("BEGIN TRANSACTION");
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString SqlDialect::commitWrite() const
{
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("COMMIT TRANSACTION");
    return QStringLiteral("COMMIT");
}

QString SqlDialect::savepoint(const QString &name) const
{
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("SAVE TRANSACTION %1").arg(name);
    return QStringLiteral("SAVEPOINT %1").arg(name);
}

QString SqlDialect::releaseSavepoint(const QString &name) const
{
    // SQL Server has no statement to release a savepoint; it lasts until the transaction ends.
    if (m_kind == DatabaseKind::SqlServer)
        return {};
    return QStringLiteral("RELEASE %1").arg(name);
}

QString SqlDialect::rollbackToSavepoint(const QString &name) const
{
    // Naming the savepoint undoes only the work since it; the transaction stays open on both
    // databases and still needs its commit.
    if (m_kind == DatabaseKind::SqlServer)
        return QStringLiteral("ROLLBACK TRANSACTION %1").arg(name);
    return QStringLiteral("ROLLBACK TO %1").arg(name);
}
