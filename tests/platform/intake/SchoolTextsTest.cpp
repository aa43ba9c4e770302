// The texts schools type about their people, read alike by every import.

#include "platform/intake/SchoolTexts.h"

#include <gtest/gtest.h>

namespace
{

// The ends are trimmed first. What remains must be 13 digits, or 17 characters with a blank or
// hyphen after the 1st, 5th, 10th and 12th digit, that is in groups of 1, 4, 5, 2 and 1. Blanks
// and hyphens may be mixed, as in "1-5013 54386-48 9". "11-037-02345-67-8" has the right length
// but its first hyphen stands one place too late, so it gives no id.
TEST(SchoolTextsTest, CitizenIdsKeepThirteenCharactersAndLoseThePrintedSeparatorsByPlace)
{
    const struct {
        const char *cell;
        const char *id; // nullptr: no citizen id
    } cases[] = {
        {"1103702345678", "1103702345678"},
        {"1-1037-02345-67-8", "1103702345678"},
        {"1 5013 54386 48 9", "1501354386489"},
        {"1 1037 02345 67 8", "1103702345678"},
        {"1-5013 54386-48 9", "1501354386489"},
        {" 1103702345678 ", "1103702345678"},
        {"  1-1037-02345-67-8", "1103702345678"},
        {"110370234567", nullptr},
        {"11037023456789", nullptr},
        {"1-1037-02345-678", nullptr},  // 16 characters
        {"1-2345-67890-12-", nullptr},  // 16 characters
        {"11-037-02345-67-8", nullptr}, // a separator out of its place
        {"1/1037/02345/67/8", nullptr}, // not a separator
        {"11103702345678901", nullptr}, // 17 digits
        {"", nullptr},
        {"             ", nullptr},
    };
    for (const auto &c : cases) {
        const auto id = SchoolTexts::citizenId(QString::fromUtf8(c.cell));
        EXPECT_EQ(id.has_value(), c.id != nullptr) << c.cell;
        // EXPECT_EQ above does not stop the test, so id may still be empty here and must be
        // checked before it is read.
        if (c.id && id)
            EXPECT_EQ(*id, QString::fromUtf8(c.id)) << c.cell;
    }
}

// Blanks inside a text stay, so "ช า ย" is its own key and no gender. Gender words must match
// whole: "M" and "m." give 0, but "Male", "mm" and "หญ" give none, although they begin like known
// words.
TEST(SchoolTextsTest, LookUpCellsAndGenderWordsAreMatchedWithoutTheBlanksAtTheirEnds)
{
    const struct {
        const char *cell, *key;
        int gender; // -1: none
    } cases[] = {
        {"ชาย", "ชาย", 0},      {"ชาย ", "ชาย", 0},
        {" M", "M", 0},         {"m.", "m.", 0},
        {"ช.", "ช.", 0},        {"หญิง", "หญิง", 1},
        {" ญ ", "ญ", 1},        {"F", "F", 1},
        {"f.", "f.", 1},        {"Male", "Male", -1},
        {"", "", -1},           {"mm", "mm", -1},
        {"ช า ย", "ช า ย", -1}, {" เชียงใหม่", "เชียงใหม่", -1},
        {"ช", "ช", 0},          {"M", "M", 0},
        {" ชาย", "ชาย", 0},     {"ญ.", "ญ.", 1},
        {"หญ", "หญ", -1},
    };
    for (const auto &c : cases) {
        const QString cell = QString::fromUtf8(c.cell);
        EXPECT_EQ(SchoolTexts::lookupKey(cell), QString::fromUtf8(c.key)) << c.cell;
        // -1 can stand for no gender because the words give only 0 or 1.
        EXPECT_EQ(SchoolTexts::genderId(cell).value_or(-1), c.gender) << c.cell;
    }
}

// Class ids run on through the levels: อ.n gives n, ป.n gives 3 + n and ม.n gives 9 + n, so ม.5 is
// 14. The years start again at ม.4, where the curriculum changes from 2 to 3, so ม.5 is year 5 - 3
// = 2. A room after the slash is dropped. "ป.10" gives nothing and is not cut down to ป.1.
TEST(SchoolTextsTest, ClassTextsGiveTheirClassCurriculumAndYearsOrNothing)
{
    const struct {
        const char *cell;
        int classId, curriculum, years; // classId 0: cannot be read
    } cases[] = {
        {"อ.1", 1, 0, 1},    {"อ.2", 2, 0, 2},
        {"ป1", 4, 1, 1},     {"ป.4", 7, 1, 4},
        {"ป.6", 9, 1, 6},    {"ม.3", 12, 2, 3},
        {"ม.4", 13, 3, 1},   {"ม.5", 14, 3, 2},
        {"ม.6", 15, 3, 3},   {"ม.4/1", 13, 3, 1},
        {"ม.5/2", 14, 3, 2}, {"ม.6/12", 15, 3, 3},
        {" ม.5 ", 14, 3, 2}, {"มัธยมศึกษาปีที่ 5", 14, 3, 2},
        {"ป.0", 0, 0, 0},    {"ป.9", 0, 0, 0},
        {"อ.4", 0, 0, 0},    {"ม.7/1", 0, 0, 0},
        {"ม.x", 0, 0, 0},    {"ม.ก", 0, 0, 0},
        {"ป.ก", 0, 0, 0},    {"ป.10", 0, 0, 0},
        {"ม.ก/2", 0, 0, 0}, // the room is not the class
        {"M.3", 0, 0, 0},    {"4", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto &c : cases) {
        const auto read = SchoolTexts::schoolClass(QString::fromUtf8(c.cell));
        // An unread text compares as three zeros. Curriculum 0 alone would not tell it apart,
        // since อ.1 and อ.2 have that too; the class id does.
        EXPECT_EQ(read ? read->classId : 0, c.classId) << c.cell;
        EXPECT_EQ(read ? read->curriculum : 0, c.curriculum) << c.cell;
        EXPECT_EQ(read ? read->yearsInCurriculum : 0, c.years) << c.cell;
    }
}

} // namespace
