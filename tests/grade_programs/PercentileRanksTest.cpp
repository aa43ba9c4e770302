/*
 * Checks how PercentileRanks turns GPA groups and a class size into rank texts. calculate fills
 * the table from the distribution, rankOfText then looks a GPA up in it, and the static rankText
 * does the formatting alone. A rank is the graduates below plus half of those sharing the GPA, as
 * a percentage of the class size.
 */
#include "grade_programs/PercentileRanks.h"

#include <gtest/gtest.h>

namespace
{

using Distribution = QVector<PercentileRanks::GpaGroup>;

struct Lookup {
    QString gpa;
    QString rank;
};

TEST(PercentileRanks, RankOfEachGpaOfTheClass)
{
    // For 3.00 in the first case, 1 below plus half of 2 is 2, and 2 of 4 is 50.00. The class size
    // is taken as given, so 2 graduates in a class of 1 reach 100.00. In a lookup, a number
    // missing from the table gives 0000, while text that is no number gives 00.00.
    const struct {
        const char *name;
        Distribution distribution;
        int classSize;
        QVector<Lookup> lookups;
    } cases[] = {
        {"half of a shared GPA counts below it",
         {{"2.00", 1}, {"3.00", 2}, {"4.00", 1}},
         4,
         {{"2.00", "12.50"}, {"3.00", "50.00"}, {"4.00", "87.50"}}},
        {"a single graduate", {{"3.45", 1}}, 1, {{"3.45", "50.00"}}},
        {"two integer digits below ten",
         {{"1.00", 1}, {"2.00", 9}},
         10,
         {{"1.00", "05.00"}, {"2.00", "55.00"}}},
        {"three integer digits from a hundred", {{"2.00", 2}}, 1, {{"2.00", "100.00"}}},
        {"decimals cut, not rounded", {{"1.00", 1}, {"2.00", 2}}, 3, {{"1.00", "16.66"}, {"2.00", "66.66"}}},
        {"no graduates in the class", {{"2.00", 1}, {"3.00", 1}}, 0, {{"2.00", "00.00"}, {"3.00", "00.00"}}},
        {"an unreadable GPA counts as 0", {{"", 1}, {"3.00", 1}}, 2, {{"0", "25.00"}, {"3.00", "75.00"}}},
        {"a GPA not in the table", {{"3.00", 1}}, 1, {{"2.50", "0000"}, {"", "00.00"}, {"x", "00.00"}}},
        {"an empty distribution", {}, 5, {{"3.00", "0000"}}},
        {"equal numbers in other text forms", {{"4.00", 1}}, 1, {{"4", "50.00"}, {" 4.0", "50.00"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PercentileRanks ranks;
        ranks.calculate(c.distribution, c.classSize);
        EXPECT_EQ(ranks.size(), c.distribution.size());
        for (const Lookup &lookup : c.lookups) {
            SCOPED_TRACE(lookup.gpa.toStdString());
            EXPECT_EQ(ranks.rankOfText(lookup.gpa), lookup.rank);
        }
    }
}

TEST(PercentileRanks, RankTextIsRoundedAtElevenDecimalsThenCut)
{
    // Rounding first absorbs floating-point noise: 33.339999999999 becomes 33.34, where a plain
    // cut would give 33.33. 99.999 passes that step unchanged and is cut to 99.99.
    const struct {
        double percent;
        const char *text;
    } cases[] = {
        {33.339999999999, "33.34"}, {33.3349, "33.33"}, {5.0, "05.00"},  {0.0, "00.00"},
        {100.0, "100.00"},          {99.999, "99.99"},  {12.5, "12.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentileRanks::rankText(c.percent), QString::fromLatin1(c.text));
    }
}

TEST(PercentileRanks, TableGrowsPastTwoThousandGpasAndIsRefilledByEachRun)
{
    Distribution many;
    for (int i = 0; i < 2500; ++i)
        many.append({QString::number(i / 1000.0, 'f', 3), 1});
    PercentileRanks ranks;
    ranks.calculate(many, 2500);
    EXPECT_EQ(ranks.size(), 2500);
    // 2499 graduates lie below 2.499, so its rank is (2499 + 0.5) / 2500, or 99.98 percent.
    EXPECT_EQ(ranks.rankOfText(QStringLiteral("2.499")), QStringLiteral("99.98"));

    // The same object is used again: 0.000 was in the table of the first run and must be gone
    // after the second.
    ranks.calculate({{"2.499", 1}}, 1);
    EXPECT_EQ(ranks.size(), 1);
    EXPECT_EQ(ranks.rankOfText(QStringLiteral("0.000")), PercentileRanks::NotRanked);
    EXPECT_EQ(ranks.rankOfText(QStringLiteral("2.499")), QStringLiteral("50.00"));
}

} // namespace
