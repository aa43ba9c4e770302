/*
 * Turns a stored day count into text: toText checks the range, splits off the time of day, rounds
 * it to seconds and leaves the calendar date to civilFromDays, which uses integers only.
 */
#include "platform/formats/AccessDate.h"

#include <cmath>
#include <cstdio>

namespace AccessDate
{
namespace
{

constexpr long long secondsPerDay = 86400;
// Days from 0001-01-01 to 1899-12-30, counted in the proleptic calendar.
constexpr long long firstDay = -693593;
// Days from 1899-12-30 to 9999-12-31.
constexpr long long lastDay = 2958465;

struct CivilDate {
    long long year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 to a calendar date (H. Hinnant's civil_from_days).
CivilDate civilFromDays(long long z)
{
    // Moves day 0 to 0000-03-01, so that a leap day falls at the end of its counted year.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const unsigned day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

} // namespace

std::string toText(double stored)
{
    // One day of slack admits times on the first and last day, such as -693593.25; the exact check
    // follows the rounding.
    if (!std::isfinite(stored) || stored < firstDay - 1 || stored > lastDay + 1)
        return {};
    const double whole = std::trunc(stored);
    long long day = static_cast<long long>(whole);
    long long seconds = std::llround(std::fabs(stored - whole) * secondsPerDay);
    // For -1.999999 the day is -1 and 86399.9 seconds round to 86400, giving day 0 at 00:00:00.
    if (seconds >= secondsPerDay) { // rounds up into the next calendar day
        seconds -= secondsPerDay;
        ++day;
    }
    if (day < firstDay || day > lastDay)
        return {};
    // 1899-12-30 is day -25569 from 1970-01-01.
    const CivilDate date = civilFromDays(day - 25569);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld", date.year, date.month, date.day,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

} // namespace AccessDate
