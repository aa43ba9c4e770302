// The transcript row's subject figures: type, learning area, credits and hours, term.

#include "import_excel/TranscriptRules.h"

#include <gtest/gtest.h>

namespace
{

TEST(TranscriptRulesTest, SubjectTypesAndLearningAreasAreFoundAnywhereInTheText)
{
    const struct {
        const char *cell;
        int type;
    } types[] = {{"พื้นฐาน", 1}, {"เพิ่มเติม", 2}, {"กิจกรรม", 9}, {"", 2}};
    for (const auto &c : types)
        EXPECT_EQ(TranscriptRules::subjectType(QString::fromUtf8(c.cell)), c.type) << c.cell;

    const struct {
        const char *cell;
        int area;
    } areas[] = {{"ภาษาไทย", 1},
                 {"คณิตศาสตร์", 2},
                 {"วิทยาศาสตร์", 3},
                 {"สังคมศึกษา ศาสนาและวัฒนธรรม", 4},
                 {"สุขศึกษาและพลศึกษา", 5},
                 {"ศิลปะ", 6},
                 {"การงานอาชีพและเทคโนโลยี", 7},
                 {"ภาษาต่างประเทศ", 8},
                 {"กิจกรรมพัฒนาผู้เรียน", 9},
                 {"คณิตศาสตร์ภาษาไทย", 1}, // the earlier of the list
                 {"", 9}};
    for (const auto &c : areas)
        EXPECT_EQ(TranscriptRules::learningArea(QString::fromUtf8(c.cell)), c.area) << c.cell;
}

TEST(TranscriptRulesTest, CreditsAndHoursAreWorkedOutFromEachOther)
{
    const struct {
        const char *credits, *hours;
        double expectedCredits;
        int expectedHours;
    } cases[] = {{"1.5", "", 1.5, 60}, {"0.5", "", 0.5, 20}, {"", "80", 2, 80},    {"1.5", "50", 1.5, 50},
                 {"", "", 0, 0},       {"abc", "", 0, 0},    {"x", "20", 0.5, 20}, {"1", "y", 1, 0}};
    for (const auto &c : cases) {
        const auto figures = TranscriptRules::creditsAndHours(c.credits, c.hours);
        EXPECT_DOUBLE_EQ(figures.credits, c.expectedCredits) << c.credits << " " << c.hours;
        EXPECT_EQ(figures.hours, c.expectedHours) << c.credits << " " << c.hours;
    }
}

TEST(TranscriptRulesTest, TermIsTheLastDigit)
{
    const struct {
        const char *cell;
        int term;
    } cases[] = {{"ภาคเรียนที่ 2", 2}, {"1", 1}, {"", 0}, {"2 ภาค", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptRules::term(QString::fromUtf8(c.cell)), c.term) << c.cell;
}

} // namespace
