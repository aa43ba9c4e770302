/*
 * Checks AccessDate::toText against day numbers with known calendar dates: the whole part counts
 * days from 1899-12-30 and the fraction is the time of day. One test walks the valid range up to
 * both ends, the other takes values just past those ends and values that are no usable number,
 * which must give an empty text.
 */
#include "platform/formats/AccessDate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

struct DateCase {
    double stored;
    const char *text;
};

TEST(AccessDate, StoredDaysAndFractionsAsText)
{
    // For -1.25 the sign belongs to the day alone: day -1 is 1899-12-29 and 0.25 of a day is
    // 06:00. Taking the floor instead would give 18:00 on 1899-12-28.
    const DateCase cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {1.5, "1899-12-31 12:00:00"},
        {2.0, "1900-01-01 00:00:00"},
        {60.0, "1900-02-28 00:00:00"}, // 1900 has no 29 February
        {61.0, "1900-03-01 00:00:00"},
        {36526.0, "2000-01-01 00:00:00"},
        {36585.0, "2000-02-29 00:00:00"},
        {44532.75, "2021-12-02 18:00:00"},
        // Before 1899-12-30 the fraction still counts forward from midnight.
        {-0.5, "1899-12-30 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {-657434.0, "0100-01-01 00:00:00"},
        {2958465.0, "9999-12-31 00:00:00"},
        // Rounded to the second, into the next day when it rounds up to midnight.
        {1.0 + 1.0 / 86400 * 0.4, "1899-12-31 00:00:00"},
        {1.0 + 1.0 / 86400 * 0.6, "1899-12-31 00:00:01"},
        {0.9999999999, "1899-12-31 00:00:00"},
        {-1.9999999999, "1899-12-30 00:00:00"},
        {2958465.99998843, "9999-12-31 23:59:59"},
        {-693593.0, "0001-01-01 00:00:00"},
    };
    for (const DateCase &c : cases)
        EXPECT_EQ(AccessDate::toText(c.stored), c.text) << "stored " << c.stored;
}

TEST(AccessDate, ValuesOutsideTheCalendarGiveNoText)
{
    // The first and third values lie one day past the last and first dates accepted above. NaN
    // compares false with both bounds, so a check for "too low or too high" alone would let it
    // through.
    const double values[] = {2958466.0,
                             2958465.9999999, // rounds up into the year 10000
                             -693594.0,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (const double value : values)
        EXPECT_EQ(AccessDate::toText(value), "") << "stored " << value;
}

} // namespace
