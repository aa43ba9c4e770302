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

std::optional<QString> citizenId(const QString &cell)
{
    QString id = cell;
    if (id.size() == 17) {
        // positions 2, 7, 13 and 16 counted from 1
        for (const int separator : {15, 12, 6, 1})
            id.remove(separator, 1);
    }
    if (id.size() != 13)
        return std::nullopt;
    return id;
}

std::optional<int> genderId(const QString &cell)
{
    static const QStringList male = {QStringLiteral("ชาย"), QStringLiteral("ช"),  QStringLiteral("M"),
                                     QStringLiteral("ช."),  QStringLiteral("M."), QStringLiteral("m"),
                                     QStringLiteral("m.")};
    static const QStringList female = {QStringLiteral("หญิง"), QStringLiteral("ญ"),  QStringLiteral("F"),
                                       QStringLiteral("ญ."),  QStringLiteral("F."), QStringLiteral("f"),
                                       QStringLiteral("f.")};
    if (male.contains(cell))
        return 0;
    if (female.contains(cell))
        return 1;
    return std::nullopt;
}

std::optional<QDate> dayMonthYear(const QString &cell)
{
    if (cell.size() < 8)
        return std::nullopt;
    const QStringList parts = cell.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    const QString yearText = parts[2].trimmed();
    if (!allDigits(parts[0].trimmed()) || !allDigits(parts[1].trimmed()) || !allDigits(yearText) ||
        yearText.size() < 4)
        return std::nullopt;
    int year = yearText.toInt();
    if (year > BuddhistEraThreshold)
        year -= BuddhistEraOffset;
    const QDate date(year, parts[1].trimmed().toInt(), parts[0].trimmed().toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<int> classNumber(const QString &cell)
{
    for (int i = 1; i < cell.size(); ++i)
        if (cell[i] >= QLatin1Char('0') && cell[i] <= QLatin1Char('9'))
            return cell[i].digitValue();
    if (!cell.isEmpty() && cell[0] >= QLatin1Char('0') && cell[0] <= QLatin1Char('9'))
        return cell[0].digitValue();
    return std::nullopt;
}

std::optional<int> classId(const QString &cell)
{
    const auto number = classNumber(cell);
    if (!number)
        return std::nullopt;
    if (cell.startsWith(QStringLiteral("ป")))
        return *number + 3;
    if (cell.startsWith(QStringLiteral("ม")))
        return *number + 9;
    return *number;
}

std::optional<int> curriculumLevel(const QString &cell)
{
    if (cell.isEmpty())
        return std::nullopt;
    if (cell.startsWith(QStringLiteral("อ")))
        return 0;
    if (cell.startsWith(QStringLiteral("ป")))
        return 1;
    return classNumber(cell).value_or(0) >= 4 ? 3 : 2;
}

} // namespace CellRules
