/*
 * Checks that dates are written with Thai month names and Buddhist years, and that the month names
 * do not follow the default locale.
 */
#include "platform/report/ThaiDate.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

TEST(ThaiDateTest, FormatsWithThaiMonthsAndBuddhistYears)
{
    // The Buddhist year is the Gregorian one plus 543: 2023 becomes 2566, and yy takes its last
    // two digits, 66. A single y is no field and is copied as it stands, and an invalid date gives
    // empty text.
    const struct {
        QDate date;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {QDate(2023, 6, 5), "d/M/yyyy", "5/6/2566"},
        {QDate(2023, 5, 16), "dd/MM/yy", "16/05/66"},
        {QDate(2023, 12, 31), "dd/MM/yy", "31/12/66"},
        {QDate(2010, 1, 9), "d  MMMM  yyyy", "9  มกราคม  2553"},
        {QDate(2015, 2, 28), "d MMMM yyyy", "28 กุมภาพันธ์ 2558"},
        {QDate(1999, 12, 1), "MMMM", "ธันวาคม"},
        {QDate(2000, 7, 4), "y-d", "y-4"},
        {QDate(), "d/M/yyyy", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThaiDate::format(c.date, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST(ThaiDateTest, MonthNamesComeFromOurTableWhateverTheLocale)
{
    // Must be taken before setDefault, as a default-constructed QLocale takes the default of that
    // moment. The checks below are EXPECTs, so a failed one still reaches the line that restores
    // it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const char *const months[] = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน", "พฤษภาคม",  "มิถุนายน",
                                  "กรกฎาคม", "สิงหาคม",  "กันยายน", "ตุลาคม",  "พฤศจิกายน", "ธันวาคม"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(ThaiDate::longMonthName(m), QString::fromUtf8(months[m - 1])) << m;
    // 0 and 13 lie just outside the months and give empty text.
    EXPECT_EQ(ThaiDate::longMonthName(0), QString());
    EXPECT_EQ(ThaiDate::longMonthName(13), QString());
    EXPECT_EQ(ThaiDate::format(QDate(2023, 3, 1), QStringLiteral("MMMM")), QString::fromUtf8("มีนาคม"));
    QLocale::setDefault(saved);
}

} // namespace
