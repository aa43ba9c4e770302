/*
 * Looks up columns of the current row by name. The constructor maps the names to positions once;
 * index searches that map, found turns a miss into an exception, and value and text both read
 * through found. Values are fetched from the referenced row source at each call, so one object
 * serves row after row.
 */
#include "grade_programs/GpaSourceRow.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/text/NumberText.h"

SourceRow::SourceRow(RowSource &rows) : m_rows(rows)
{
    // the first column of a name wins, as spelled, then in upper case
    const QStringList names = rows.columnNames();
    for (int i = 0; i < names.size(); ++i)
        if (!m_positions.contains(names[i]))
            m_positions.insert(names[i], i);
    // A separate pass, so that an upper-case form never displaces a real column: with "id" and
    // "ID" the map keeps 0 and 1.
    for (int i = 0; i < names.size(); ++i)
        if (const QString upper = names[i].toUpper(); !m_positions.contains(upper))
            m_positions.insert(upper, i);
}

int SourceRow::index(const QString &column) const
{
    const auto spelled = m_positions.constFind(column);
    if (spelled != m_positions.constEnd())
        return *spelled;
    return m_positions.value(column.toUpper(), -1);
}

int SourceRow::found(const QString &column) const
{
    const int position = index(column);
    if (position < 0)
        throw DatabaseError(QStringLiteral("ไม่พบคอลัมน์ ") + column);
    return position;
}

QVariant SourceRow::value(const QString &column) const
{
    return m_rows.value(found(column));
}

QString SourceRow::text(const QString &column) const
{
    const QVariant value = this->value(column);
    if (value.isNull())
        return {};
    // QVariant may write a large or tiny floating-point number with an exponent.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return NumberText::plain(value.toDouble());
    return value.toString();
}
