/*
 * Turns raw values into what the pivot table needs: an identity for grouping and filtering, a
 * caption, an order and a number to add up. The empty value is handled first, then the field's
 * kind decides how the value is read, except in toNumber(), which parses the text whatever the
 * kind.
 */
#include "platform/pivot/PivotValue.h"

#include "platform/text/NumberText.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <cmath>

namespace PivotValue
{

QString noDataText()
{
    return QStringLiteral("<ไม่มีข้อมูล>");
}

bool isEmpty(const QVariant &value)
{
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

static QDate dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Only the first ten characters are read, the length of yyyy-MM-dd, so a time after the date
    // is ignored.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString key(const QVariant &value, PivotField::Kind kind)
{
    if (isEmpty(value))
        return QString();
    switch (kind) {
    case PivotField::Kind::Number:
        // Seventeen significant digits keep different doubles apart, while the text "1.50" and the
        // number 1.5 both give "1.5".
        return QString::number(value.toDouble(), 'g', 17);
    case PivotField::Kind::Date:
        return dateOf(value).toString(Qt::ISODate);
    case PivotField::Kind::Text:
        break;
    }
    return value.toString();
}

QString displayText(const QVariant &value, PivotField::Kind kind)
{
    if (isEmpty(value))
        return noDataText();
    switch (kind) {
    case PivotField::Kind::Number:
        return NumberText::plain(value.toDouble());
    case PivotField::Kind::Date:
        return dateOf(value).toString(QStringLiteral("d/M/yyyy"));
    case PivotField::Kind::Text:
        break;
    }
    return value.toString();
}

bool lessThan(const QVariant &a, const QVariant &b, PivotField::Kind kind, const QCollator &collator)
{
    // Two empty values compare as equal, which std::sort needs for a consistent order.
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && !isEmpty(b);
    switch (kind) {
    case PivotField::Kind::Number:
        return a.toDouble() < b.toDouble();
    case PivotField::Kind::Date:
        return dateOf(a) < dateOf(b);
    case PivotField::Kind::Text:
        break;
    }
    const QString x = a.toString();
    const QString y = b.toString();
    const int order = collator.compare(x, y);
    // Texts the collator holds equal may still have different keys; comparing them directly keeps
    // their order independent of the order of the rows.
    return order != 0 ? order < 0 : x < y;
}

bool toNumber(const QVariant &value, double &number)
{
    if (isEmpty(value))
        return false;
    bool ok = false;
    number = value.toString().trimmed().toDouble(&ok);
    // The parser accepts "inf" and "nan", and one of them would spoil a whole sum.
    return ok && std::isfinite(number);
}

QString formatted(double number, bool wholeNumbers)
{
    double shown = wholeNumbers ? std::round(number) : number;
    if (shown == 0)
        shown = 0; // no "-0"
    if (!wholeNumbers)
        return NumberText::plain(shown);
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(static_cast<qlonglong>(shown));
}

} // namespace PivotValue
