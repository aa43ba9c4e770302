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

// An empty cell is worked out from the other; a cell that cannot be read is not stored, nor is
// anything worked out from it (never 0 in its place).
TEST(TranscriptRulesTest, CreditsAndHoursAreWorkedOutFromEachOther)
{
    constexpr int none = -1;
    const struct {
        const char *credits, *hours;
        double expectedCredits; // none: not stored
        int expectedHours;
    } cases[] = {
        {"1.5", "", 1.5, 60}, {"0.5", "", 0.5, 20},    {"", "80", 2, 80},       {"1.5", "50", 1.5, 50},
        {"", "", 0, 0},       {"0", "40", 1, 40},      {"abc", "", none, none}, {"x", "20", none, 20},
        {"1", "y", 1, none},  {"", "สี่สิบ", none, none}, {"หนึ่ง", "40", none, 40}, {"๑.๕", "", 1.5, 60},
    };
    for (const auto &c : cases) {
        const auto figures = TranscriptRules::creditsAndHours(
            Intake::decimal(QString::fromUtf8(c.credits)), Intake::wholeNumber(QString::fromUtf8(c.hours)));
        SCOPED_TRACE(std::string(c.credits) + " " + c.hours);
        EXPECT_EQ(figures.credits.value_or(none), c.expectedCredits);
        EXPECT_EQ(figures.hours.value_or(none), c.expectedHours);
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
