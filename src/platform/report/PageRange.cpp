/*
 * Turns a page choice into a checked range within 1 to pageCount, or throws PrintError with a Thai
 * message for the user.
 */
#include "platform/report/PageRange.h"

#include "platform/report/PrintSpooler.h"

#include <QRegularExpression>

PageRange ParsePageRange(bool allPages, const QString &text, int pageCount)
{
    if (pageCount < 1)
        throw PrintError(QStringLiteral("รายงานนี้ไม่มีหน้าให้พิมพ์"));
    if (allPages)
        return {1, pageCount};
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        throw PrintError(QStringLiteral("ช่วงหน้า \"%1\" ไม่ถูกต้อง ให้พิมพ์เช่น 3-5 หรือ 4").arg(text.trimmed()));
    // toInt gives 0 for a number too large for int, so an oversized first or last page fails the
    // next test. For "4" the second group is empty and both ends become 4.
    const int first = m.captured(1).toInt();
    const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
    if (first < 1 || last < first)
        throw PrintError(QStringLiteral("ช่วงหน้า \"%1\" ไม่ถูกต้อง ให้พิมพ์เช่น 3-5 หรือ 4").arg(text.trimmed()));
    if (last > pageCount)
        throw PrintError(QStringLiteral("รายงานนี้มี %1 หน้า ไม่มีหน้า %2").arg(pageCount).arg(last));
    return {first, last};
}
