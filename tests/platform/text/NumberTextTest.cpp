/*
 * Checks how doubles become decimal text. NumberText::plain gives up to fifteen significant digits
 * without an exponent, and NumberText::fixed rounds that same form to a given number of decimals,
 * halves away from zero. The last test sets fixed beside QString::number and snprintf to show
 * where the results differ.
 */
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace
{

TEST(NumberTextTest, PlainKeepsFifteenDigitsWithoutExponentOrTrailingZeros)
{
    // Digits past the fifteenth are rounded away and zeros hold their places: 123456789012345678
    // becomes 123456789012346 followed by 000. Negative zero loses its sign.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.30000000000000004, "0.3"},
        {0.1 + 0.2, "0.3"},
        {2.6749999999999998, "2.675"},
        {4.0, "4"},
        {1.50, "1.5"},
        {1103700012345.0, "1103700012345"},
        {3.45, "3.45"},
        {0.0, "0"},
        {-0.0, "0"},
        {-12.5, "-12.5"},
        {-0.30000000000000004, "-0.3"},
        {1e-7, "0.0000001"},
        {1.25e-10, "0.000000000125"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {999999999999999.9, "1000000000000000"},
        {45.125, "45.125"},
        {100.0, "100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::plain(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberTextTest, PlainGivesNothingForValuesThatAreNotNumbers)
{
    // The result is empty text, not a word such as nan, so a caller can write it out as a blank.
    EXPECT_EQ(NumberText::plain(std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(NumberText::plain(std::numeric_limits<double>::infinity()), QString());
}

TEST(NumberTextTest, FixedRoundsHalfAwayFromZeroOnTheFifteenDigitForm)
{
    // Halves are judged on the decimal digits, so 2.675 goes up to 2.68 and 2.674999 down to 2.67.
    // The sign is dropped when nothing but zeros remains: -0.001 gives 0.00, but -0.005 gives
    // -0.01.
    const struct {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {45.125, 2, "45.13"},   {2.675, 2, "2.68"},
        {-2.675, 2, "-2.68"},   {2.674999, 2, "2.67"},
        {0.0, 2, "0.00"},       {-0.001, 2, "0.00"},
        {-0.005, 2, "-0.01"},   {0.005, 2, "0.01"},
        {4.0, 2, "4.00"},       {99.995, 2, "100.00"},
        {9.5, 0, "10"},         {12.5, 0, "13"},
        {-12.5, 0, "-13"},      {0.3, 0, "0"},
        {1e-20, 2, "0.00"},     {1103700012345.0, 2, "1103700012345.00"},
        {0.1 + 0.2, 2, "0.30"}, {87.5, 2, "87.50"},
        {1.0005, 3, "1.001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::fixed(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.value << " with " << c.decimals;
}

// The two ready-made ways give the binary value's rounding; this is why the formatter exists.
TEST(NumberTextTest, FixedDiffersFromQtAndPrintfWhereTheBinaryValueLiesBelowTheHalf)
{
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value gives 2.67.
    // 45.125 is held exactly, and there printf settles the tie on the even digit, 45.12.
    EXPECT_EQ(QString::number(2.675, 'f', 2), QStringLiteral("2.67"));
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.2f", 45.125);
    EXPECT_STREQ(printed, "45.12");
    EXPECT_EQ(NumberText::fixed(2.675, 2), QStringLiteral("2.68"));
    EXPECT_EQ(NumberText::fixed(45.125, 2), QStringLiteral("45.13"));
}

} // namespace
