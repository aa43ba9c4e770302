#include "platform/dataset/RowSource.h"

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Query.h"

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

SqlRowSource::~SqlRowSource() = default;

void SqlRowSource::open()
{
    m_query->open();
    m_row = 0;
}

bool SqlRowSource::next()
{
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
    for (const Field *field : m_query->fields())
        names << field->fieldName();
    return names;
}

QVariant SqlRowSource::value(int column) const
{
    const QList<Field *> fields = m_query->fields();
    return column >= 0 && column < fields.size() ? fields[column]->value() : QVariant();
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

// ---------------------------------------------------------------- MemoryRowSource

MemoryRowSource::MemoryRowSource(const QStringList &columns, const QVector<QVariantList> &rows)
    : m_columns(columns), m_rows(rows)
{
}

bool MemoryRowSource::next()
{
    if (m_row >= m_rows.size())
        return false;
    ++m_row;
    return true;
}

QVariant MemoryRowSource::value(int column) const
{
    if (m_row < 1 || m_row > m_rows.size())
        return {};
    return m_rows[m_row - 1].value(column);
}
