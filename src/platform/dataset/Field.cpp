/*
 * Gives typed access to one column of a query's current row. The field holds no value of its own:
 * a read goes through value(), which takes the row values from the query and picks the one at the
 * field's index, and the typed readers convert that result. Writes go the other way, through
 * setValue to the query.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Query.h"

#include <cmath>

Field::Field(Query *query, const QString &name, FieldRole role, ColumnType type)
    : m_query(query), m_name(name), m_role(role), m_type(type)
{
}

QVariant Field::value() const
{
    // Look-ups are answered before the index test, because their index stays -1 and the test would
    // return an empty value for them.
    const QVector<QVariant> *values = m_query->currentValues();
    if (m_role == FieldRole::Lookup)
        return m_query->lookupValue(this, values);
    if (!values || m_index < 0)
        return {};
    return values->value(m_index);
}

QVariant Field::oldValue() const
{
    // Reads the row stored in the query's view instead of currentValues().
    if (m_index < 0 || m_query->m_current < 0 || m_query->m_current >= int(m_query->m_view.size()))
        return {};
    return m_query->m_view[m_query->m_current]->values.value(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return v.isNull() || !v.isValid();
}

QString Field::asString() const
{
    return FieldValue::displayText(kind(), value());
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    // Whole numbers are tried as text first. A double 2.6 fails there and is rounded to 3 below,
    // while the text "2.6" throws.
    const QString text = v.toString().trimmed();
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return int(n);
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString)
        return int(std::llround(d));
    throw DatabaseError(QStringLiteral("'%1' ไม่ใช่ตัวเลขจำนวนเต็ม (%2)").arg(text, m_name));
}

int Field::asIntegerOr(int fallback) const
{
    try {
        return isNull() ? fallback : asInteger();
    } catch (const DatabaseError &) {
        return fallback;
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' ไม่ใช่ตัวเลข (%2)").arg(v.toString(), m_name));
    return d;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return FieldValue::parseDateTime(v.toString());
}

QByteArray Field::asBytes() const
{
    return value().toByteArray();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        // "TRUE" and "2" read as true; "0", "yes" and an empty text read as false.
        const QString t = v.toString().trimmed();
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (t.toInt() != 0);
    }
    return v.toBool();
}

void Field::setValue(const QVariant &value)
{
    m_query->setFieldValue(this, value);
}
