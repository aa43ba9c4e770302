/*
 * Converts day numbers to dates and back; in the 1900 system days 60 and 61 both give 1 March,
 * which returns as 61.
 */
#include "platform/formats/Biff8.h"

namespace Biff8
{

QDate dateOfDay(qint64 day, bool date1904)
{
    if (date1904)
        return QDate(1904, 1, 1).addDays(day);
    return day < 61 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

qint64 dayOfDate(const QDate &date)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(date);
    return days < 61 ? days - 1 : days;
}

} // namespace Biff8
