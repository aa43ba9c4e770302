#pragma once

#include <QDate>
#include <QString>

// Thai dates as the reports print them: long month names from our own table
// and Buddhist-era years (Christian year + 543), whatever the user's locale.
namespace ThaiDate
{

// "มกราคม" for 1 ... "ธันวาคม" for 12; empty for any other number.
QString longMonthName(int month);

// The Buddhist-era year of a date; 0 for an invalid date.
int buddhistYear(const QDate &date);

// Formats a date with these tokens; every other character is copied:
//   d / dd     day without / with a leading zero
//   M / MM     month without / with a leading zero
//   MMMM       the long Thai month name
//   yyyy / yy  the Buddhist-era year in full / its last two digits
// An invalid date gives an empty text.
QString format(const QDate &date, const QString &pattern);

} // namespace ThaiDate
