/*
 * Reads rows from a query, a streamed statement or a list in memory through the same sequence of
 * open(), next() and value(). Each source keeps a row number that open() sets to 0 and a
 * successful next() raises by one; a next() that answers false leaves it as it was. Lookup by name
 * ends in a lookup by position, except over a query, which is asked for its field directly.
 */
#include "platform/dataset/RowSource.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// Walks the names on each call and hands the position to the subclass's value(int), so a source
// such as the in-memory one gets lookup by name without code of its own.
QVariant RowSource::value(const QString &column) const
{
    const QStringList columns = columnNames();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return value(i);
    return {};
}

QString RowSource::text(const QString &column) const
{
    return FieldValue::displayText(FieldKind::Unknown, value(column));
}

// ---------------------------------------------------------------- SqlRowSource

SqlRowSource::SqlRowSource(DbConnection &connection, const QString &sql, const QVariantMap &params)
    : m_owned(std::make_unique<Query>(&connection)), m_query(m_owned.get())
{
    m_query->disableControls();
    m_query->setValuesAsRead(true);
    m_query->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_query->paramByName(it.key()).setValue(it.value());
}

SqlRowSource::SqlRowSource(Query &query) : m_query(&query) {}

// Defined here because the header only forward-declares Query, and unique_ptr needs the complete
// type to delete it.
SqlRowSource::~SqlRowSource() = default;

void SqlRowSource::open()
{
    m_query->open();
    m_fields = m_query->fields();
    m_row = 0;
}

QList<Field *> SqlRowSource::fields() const
{
    // Before open() the stored list is empty, so the query itself is asked.
    return m_fields.isEmpty() ? m_query->fields() : m_fields;
}

bool SqlRowSource::next()
{
    // Row 0 means nothing has been read since open(), so first() starts at the top even when a
    // caller's query stood elsewhere.
    if (m_row == 0)
        m_query->first();
    else
        m_query->next();
    if (m_query->eof())
        return false;
    ++m_row;
    return true;
}

int SqlRowSource::rowCount() const
{
    return m_query->recordCount();
}

QStringList SqlRowSource::columnNames() const
{
    QStringList names;
    for (const Field *field : fields())
        names << field->fieldName();
    return names;
}

QVariant SqlRowSource::value(int column) const
{
    const QList<Field *> &known = m_fields.isEmpty() ? m_query->fields() : m_fields;
    return column >= 0 && column < known.size() ? known[column]->value() : QVariant();
}

QVariant SqlRowSource::value(const QString &column) const
{
    const Field *field = m_query->findField(column);
    return field ? field->value() : QVariant();
}

QString SqlRowSource::text(const QString &column) const
{
    const Field *field = m_query->findField(column);
    return field ? field->asString() : QString();
}

// ---------------------------------------------------------------- SqlStreamRowSource

SqlStreamRowSource::SqlStreamRowSource(DbConnection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql)
{
}

SqlStreamRowSource::~SqlStreamRowSource() = default;

void SqlStreamRowSource::open()
{
    // Dropped before anything can throw, so after a failed open() next() answers false instead of
    // reading on in the old result.
    m_query.reset();
    m_row = 0;
    {
        // The count runs the statement as a subquery, and the enclosing block destroys that query
        // before the main one starts.
        QSqlQuery count = m_connection.exec(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(m_sql), {});
        m_count = nextRow(count) ? count.value(0).toInt() : 0;
    }
    auto query = std::make_unique<QSqlQuery>(m_connection.database());
    // Must be set before exec(); it lets the driver drop rows already passed instead of caching
    // them.
    query->setForwardOnly(true);
    if (!query->exec(m_sql))
        throw DatabaseError(query->lastError().text());
    const QSqlRecord record = query->record();
    m_columns.clear();
    m_index.clear();
    for (int i = 0; i < record.count(); ++i) {
        m_columns << record.fieldName(i);
        // For the columns Id, Name, ID the index holds id at 0 and name at 1; the later ID does
        // not replace the first.
        if (!m_index.contains(m_columns.last().toLower()))
            m_index.insert(m_columns.last().toLower(), i);
    }
    m_query = std::move(query);
}

bool SqlStreamRowSource::next()
{
    if (!m_query || !nextRow(*m_query))
        return false;
    ++m_row;
    return true;
}

QVariant SqlStreamRowSource::value(int column) const
{
    return m_query && column >= 0 && column < m_columns.size() ? m_query->value(column) : QVariant();
}

QVariant SqlStreamRowSource::value(const QString &column) const
{
    const auto found = m_index.constFind(column.toLower());
    return found == m_index.constEnd() ? QVariant() : value(*found);
}

// ---------------------------------------------------------------- MemoryRowSource

MemoryRowSource::MemoryRowSource(const QStringList &columns, const QVector<QVariantList> &rows)
    : m_columns(columns), m_rows(rows)
{
}

bool MemoryRowSource::next()
{
    // With two rows m_row goes 0, 1, 2; the third call answers false and leaves 2, so the last row
    // stays readable.
    if (m_row >= m_rows.size())
        return false;
    ++m_row;
    return true;
}

QVariant MemoryRowSource::value(int column) const
{
    if (m_row < 1 || m_row > m_rows.size())
        return {};
    // Row numbers start at 1 but the list at 0. A column outside the row gives an invalid value,
    // so short rows do no harm.
    return m_rows[m_row - 1].value(column);
}
