#include "platform/intake/SchoolTexts.h"

#include <QStringList>

namespace SchoolTexts
{

namespace
{

bool isSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char(' ');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<QString> citizenId(const QString &cell)
{
    QString id = cell.trimmed();
    if (id.size() == 17) {
        // from the right, so that each place still counts from the start
        for (const int separator : {15, 12, 6, 1}) {
            if (!isSeparator(id.at(separator)))
                return std::nullopt;
            id.remove(separator, 1);
        }
    }
    if (id.size() != 13)
        return std::nullopt;
    return id;
}

QString lookupKey(const QString &cell)
{
    return cell.trimmed();
}

std::optional<int> genderId(const QString &cell)
{
    static const QStringList male = {QStringLiteral("ชาย"), QStringLiteral("ช"),  QStringLiteral("M"),
                                     QStringLiteral("ช."),  QStringLiteral("M."), QStringLiteral("m"),
                                     QStringLiteral("m.")};
    static const QStringList female = {QStringLiteral("หญิง"), QStringLiteral("ญ"),  QStringLiteral("F"),
                                       QStringLiteral("ญ."),  QStringLiteral("F."), QStringLiteral("f"),
                                       QStringLiteral("f.")};
    const QString key = lookupKey(cell);
    if (male.contains(key))
        return 0;
    if (female.contains(key))
        return 1;
    return std::nullopt;
}

std::optional<SchoolClass> schoolClass(const QString &cell)
{
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // the class is the first number after the letter and before the room's "/"
    const QString classPart = text.section(QLatin1Char('/'), 0, 0);
    int start = 1;
    while (start < classPart.size() && !isDigit(classPart.at(start)))
        ++start;
    int end = start;
    while (end < classPart.size() && isDigit(classPart.at(end)))
        ++end;
    const int number = end > start ? classPart.mid(start, end - start).toInt() : 0;
    if (number < 1)
        return std::nullopt;
    const QChar level = text.front();
    if (level == QChar(0x0E2D) && number <= 3) // อ
        return SchoolClass{number, 0, number};
    if (level == QChar(0x0E1B) && number <= 6) // ป
        return SchoolClass{number + 3, 1, number};
    if (level == QChar(0x0E21) && number <= 6) // ม
        return number <= 3 ? SchoolClass{number + 9, 2, number} : SchoolClass{number + 9, 3, number - 3};
    return std::nullopt;
}

} // namespace SchoolTexts
