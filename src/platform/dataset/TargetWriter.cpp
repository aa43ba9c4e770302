/*
 * Builds and runs the SQL that finds, inserts and updates rows, with values bound to ? marks. A
 * caller gets a key query from selection, runs it through findRow and hands the key, or an empty
 * one, to writeRow, which updates or inserts accordingly. Both run on queries that prepared keeps
 * by SQL text, so a query is finished after use and serves the next call with the same text.
 * forEachKey runs a query of its own instead.
 */
#include "platform/dataset/TargetWriter.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

void TargetRow::set(const QString &column, const QVariant &value)
{
    const ColumnInfo *info = table->column(column);
    if (!info)
        return;
    // Converted before the list is touched, so a value the column refuses leaves the row as it
    // was. Entries go by the layout's spelling of the name, which keeps a column from appearing
    // twice in the statement.
    const QVariant stored = FieldValue::toStorageWhole(info->type.kind, info->type.size, value, info->name);
    for (auto &entry : values)
        if (entry.first == info->name) {
            entry.second = stored;
            return;
        }
    values.append({info->name, stored});
}

void TargetRow::setRequired(const QString &column, const QVariant &value)
{
    if (!table->column(column))
        throw DatabaseError(QStringLiteral("ไม่พบคอลัมน์ %1 ในตาราง %2").arg(column, table->name));
    set(column, value);
}

TargetWriter::TargetWriter(DbConnection &connection) : m_connection(connection) {}

TargetWriter::~TargetWriter()
{
    // The hash holds plain pointers that this class owns; nothing else deletes them.
    qDeleteAll(m_statements);
}

const TableInfo *TargetWriter::table(const QString &name) const
{
    return m_connection.tableInfo(name.trimmed());
}

QString TargetWriter::quoted(const QString &name)
{
    QString escaped = name;
    // A quote inside a name is doubled, so a"b becomes "a""b" and stays one identifier.
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QSqlQuery &TargetWriter::prepared(const QString &sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return **it;
    // Held by unique_ptr until prepare succeeds, so a refused text is freed and not kept. The hash
    // stores pointers, so references handed out earlier stay valid when it grows.
    auto query = std::make_unique<QSqlQuery>(m_connection.database());
    if (!query->prepare(sql))
        throw DatabaseError(query->lastError().text());
    QSqlQuery *raw = query.release();
    m_statements.insert(sql, raw);
    return *raw;
}

void TargetWriter::bind(QSqlQuery &query, const QVariantList &values) const
{
    const bool textDates = m_connection.kind() == DatabaseKind::SQLite;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, FieldValue::toParameter(values[i], textDates));
}

QString TargetWriter::selection(const TableInfo &table, const QStringList &columns,
                                QStringList &keyColumns) const
{
    QStringList where;
    for (const QString &name : columns) {
        const ColumnInfo *column = table.column(name);
        where << quoted(column ? column->name : name) + QStringLiteral(" = ?");
    }
    keyColumns.clear();
    // Without a primary key the searched columns serve as the key, and an update by it then
    // reaches every row holding those values, not just the first one found.
    for (const QString &name : table.keyColumns.isEmpty() ? columns : table.keyColumns)
        keyColumns << (table.column(name) ? table.column(name)->name : name);
    QStringList selected;
    for (const QString &name : keyColumns)
        selected << quoted(name);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), quoted(table.name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql;
}

bool TargetWriter::findRow(const QString &selection, int keyCount, const QVariantList &values,
                           QVariantList &key)
{
    QSqlQuery &query = prepared(selection);
    bind(query, values);
    if (!query.exec()) {
        // The message is copied first, because finish() can clear the query's error.
        const QString why = query.lastError().text();
        query.finish();
        throw DatabaseError(why);
    }
    key.clear();
    bool found = false;
    try {
        found = nextRow(query);
    } catch (const DatabaseError &) {
        query.finish();
        throw;
    }
    // The key is copied out while the query still stands on the row; finish() gives that row up.
    if (found)
        for (int i = 0; i < keyCount; ++i)
            key << query.value(i);
    query.finish();
    return found;
}

QString TargetWriter::writeStatement(const TargetRow &row, const QStringList &keyColumns, bool update)
{
    const TableInfo &table = *row.table;
    QStringList columns;
    for (const auto &value : row.values)
        columns << quoted(value.first);
    if (update) {
        QStringList where;
        for (const QString &name : keyColumns)
            where << quoted(name) + QStringLiteral(" = ?");
        // Columns a and b with key id give SET "a" = ?, "b" = ? WHERE "id" = ?; the join supplies
        // each mark but the last, which the template holds. One arg() call fills all the places in
        // a single pass, so a %1 or %2 inside a name is left alone.
        return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
            .arg(quoted(table.name), columns.join(QStringLiteral(" = ?, ")),
                 where.join(QStringLiteral(" AND ")));
    }
    // An empty column list with empty VALUES is not portable SQL, so a row without values is
    // inserted with the table's defaults.
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table.name));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table.name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

void TargetWriter::writeRow(const TargetRow &row, const QStringList &keyColumns, const QVariantList &key)
{
    const bool update = !key.isEmpty();
    // An UPDATE with nothing to set would not be valid SQL. An insert without values still goes
    // on.
    if (update && row.values.isEmpty())
        return;
    // The statement's text is built once per table, columns and key: the
    // signature joins their names with separators no name holds.
    QString signature = row.table->name;
    // Different marks keep statements apart: an update setting A by key B must not share its text
    // with an insert of A and B.
    signature += update ? QChar(0x1d) : QChar(0x1e);
    QVariantList values;
    values.reserve(row.values.size() + key.size());
    for (const auto &value : row.values) {
        signature += QChar(0x1f);
        signature += value.first;
        values << value.second;
    }
    if (update) {
        for (const QString &name : keyColumns) {
            signature += QChar(0x1c);
            signature += name;
        }
        // Key values follow the row's values because the WHERE marks come after the SET marks; key
        // must match keyColumns in count and order.
        values << key;
    }
    auto known = m_writeStatements.constFind(signature);
    if (known == m_writeStatements.constEnd())
        known = m_writeStatements.insert(signature, writeStatement(row, keyColumns, update));
    const QString &sql = known.value();
    QSqlQuery &query = prepared(sql);
    bind(query, values);
    const bool ok = query.exec();
    const QString why = ok ? QString() : query.lastError().databaseText();
    query.finish();
    if (!ok)
        throw DatabaseError(why.isEmpty() ? QStringLiteral("database error") : why);
}

void TargetWriter::forEachKey(const TableInfo &table, const QStringList &keyColumns,
                              const std::function<void(const QVariantList &)> &take)
{
    QStringList selected;
    for (const QString &name : keyColumns)
        selected << quoted(name);
    // A local query, not one from prepared, so take may call findRow or writeRow without resetting
    // this loop. It is also released when take throws.
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), quoted(table.name))))
        throw DatabaseError(query.lastError().text());
    while (nextRow(query)) {
        QVariantList key;
        for (int i = 0; i < keyColumns.size(); ++i)
            key << query.value(i);
        take(key);
    }
}

QString TargetWriter::lookupValue(const QString &column, const QString &sql, const QVariantList &params)
{
    try {
        QSqlQuery &query = prepared(sql);
        bind(query, params);
        QString result;
        // Uses next() directly, not nextRow, so a read that fails gives "" like a missing row. A
        // failed prepare arrives as an exception and ends the same way below.
        if (query.exec() && query.next())
            result = query.value(column).toString();
        query.finish();
        return result;
    } catch (const DatabaseError &) {
        return {};
    }
}
