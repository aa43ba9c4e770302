#pragma once

#include <QString>
#include <optional>

// How every import reads the texts a school types about its people: citizen ids, genders, class
// texts and the names its code tables are searched by. The Excel, SchoolMIS and GPA imports read
// them alike, so a cell means the same whichever way it comes in.
namespace SchoolTexts
{

// The citizen id of a cell, the blanks at its ends removed: 13 characters, or the printed form of
// 17 whose four separators (a dash or a blank each, at the 2nd, 7th, 13th and 16th place) are
// dropped. None for any other text.
std::optional<QString> citizenId(const QString &cell);

// The text a cell is searched by in a code table (prefixes, genders, nationalities, provinces ...):
// the cell without the blanks at its ends, which nobody means.
QString lookupKey(const QString &cell);

// 0 for a male word, 1 for a female one, compared whole after lookupKey.
std::optional<int> genderId(const QString &cell);

// A class text ("ม.4/1", "ป.6", "อ.2", "มัธยมศึกษาปีที่ 5"): its level letter (อ kindergarten, ป
// primary, ม secondary) and the first number after it, before a room's "/". "ม.5/2" is ม.5.
struct SchoolClass {
    int classId = 0;    // 1 to 3 kindergarten, 4 to 9 primary, 10 to 15 secondary
    int curriculum = 0; // 0 kindergarten, 1 primary, 2 lower and 3 upper secondary
    // The classes of its curriculum up to this one: ม.5 is the second of upper secondary.
    int yearsInCurriculum = 0;
};
// None for a text without a level letter, without a number after it, or of a class the level has
// not (อ.4, ป.0, ม.7, ป.10): such a text is never read as some other class.
std::optional<SchoolClass> schoolClass(const QString &cell);

} // namespace SchoolTexts
