/*
 * Reads key and date cells strictly: a text that does not fit yields no date rather than a guess.
 */
#include "import_excel/CellRules.h"

#include <QStringList>

namespace CellRules
{

namespace
{

constexpr int BuddhistEraThreshold = 2500;
constexpr int BuddhistEraOffset = 543;

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Signs and Thai digits are refused as well.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool isEmptyKey(const QString &cell)
{
    return cell.trimmed().isEmpty();
}

std::optional<QDate> dayMonthYear(const QString &cell)
{
    // The shortest accepted form, such as 5/3/2550, has eight characters.
    if (cell.size() < 8)
        return std::nullopt;
    const QStringList parts = cell.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    const QString yearText = parts[2].trimmed();
    if (!allDigits(parts[0].trimmed()) || !allDigits(parts[1].trimmed()) || !allDigits(yearText) ||
        yearText.size() < 4)
        return std::nullopt;
    // A number too long for an int reads as 0, a year QDate rejects.
    int year = yearText.toInt();
    if (year > BuddhistEraThreshold)
        year -= BuddhistEraOffset;
    // "5/3/2550" gives 5 March 2007; year 2500 itself stays unchanged.
    const QDate date(year, parts[1].trimmed().toInt(), parts[0].trimmed().toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace CellRules
