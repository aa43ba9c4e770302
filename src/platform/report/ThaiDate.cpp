/*
 * Formats dates by patterns of d, M and y, with Thai month names and Buddhist years. format()
 * copies other characters as they are and hands each run of a token letter to token(), which
 * shortens the length to what it used, so the loop reads the rest of a long run as a further
 * token. With "d/MM/yyyy", 5 March 2024 becomes 5/03/2567.
 */
#include "platform/report/ThaiDate.h"

#include <array>

namespace ThaiDate
{

QString longMonthName(int month)
{
    static const std::array<const char *, 12> names = {
        "มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน", "พฤษภาคม",  "มิถุนายน",
        "กรกฎาคม", "สิงหาคม",  "กันยายน", "ตุลาคม",  "พฤศจิกายน", "ธันวาคม",
    };
    // Guards the array index; an invalid QDate has month 0 and gets an empty name.
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(names[month - 1]);
}

int buddhistYear(const QDate &date)
{
    return date.isValid() ? date.year() + 543 : 0;
}

namespace
{

// The length of the run of `c` starting at `from`.
int runLength(const QString &pattern, int from)
{
    int end = from;
    while (end < pattern.size() && pattern[end] == pattern[from])
        ++end;
    return end - from;
}

QString twoDigits(int n)
{
    // Keeps the last two digits, so the year 2567 gives 67 and month 3 gives 03.
    return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0'));
}

// The text of one run of a token letter; runs longer than a token are split.
QString token(const QDate &date, QChar letter, int &length)
{
    if (letter == QLatin1Char('d')) {
        length = qMin(length, 2);
        return length == 2 ? twoDigits(date.day()) : QString::number(date.day());
    }
    if (letter == QLatin1Char('M')) {
        if (length >= 4) {
            length = 4;
            return longMonthName(date.month());
        }
        // Three letters are split into two and one: "MMM" in March prints 03 and then 3.
        length = qMin(length, 2);
        return length == 2 ? twoDigits(date.month()) : QString::number(date.month());
    }
    // Only y is left here, since format() passes no other letters.
    if (length >= 4) {
        length = 4;
        return QString::number(buddhistYear(date));
    }
    // A single y is no token and prints as itself, so "yyy" in 2567 gives 67y.
    length = qMin(length, 2);
    return length == 2 ? twoDigits(buddhistYear(date)) : QString(letter);
}

} // namespace

QString format(const QDate &date, const QString &pattern)
{
    if (!date.isValid())
        return {};
    QString text;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y')) {
            text += c;
            ++i;
            continue;
        }
        // At least 1, as the run includes the character at i, and token() never lowers it to 0, so
        // the loop always advances.
        int length = runLength(pattern, i);
        text += token(date, c, length);
        i += length;
    }
    return text;
}

} // namespace ThaiDate
