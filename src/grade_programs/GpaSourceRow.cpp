#include "grade_programs/GpaSourceRow.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/text/NumberText.h"

SourceRow::SourceRow(RowSource &rows) : m_rows(rows)
{
    for (const QString &name : rows.columnNames()) {
        m_names.insert(name);
        m_columns.insert(name.toUpper());
    }
}

QString SourceRow::text(const QString &column) const
{
    if (!has(column))
        throw DatabaseError(QStringLiteral("ไม่พบคอลัมน์ ") + column);
    const QVariant value = m_rows.value(column);
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return NumberText::plain(value.toDouble());
    return value.toString();
}
