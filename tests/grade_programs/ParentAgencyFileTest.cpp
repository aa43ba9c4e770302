/*
 * Checks the fixed-width record that ParentAgencyFile::line builds from a set of choices, one
 * graduate and a percentile rank text. The tests share typical values: one test pins the whole
 * record, others change an input and look at the bytes it reaches, and the last feeds in empty and
 * oversized data. Positions are 1-based byte positions in code page 874, where a Thai letter,
 * vowel sign or tone mark takes one byte each.
 */
#include "grade_programs/ParentAgencyFile.h"
#include "grade_programs/GradeExportText.h"
#include "platform/text/Cp874Codec.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using ParentAgencyFile::Choices;
using ParentAgencyFile::Graduate;
using ParentAgencyFile::Graduation;

// A value changed here also changes the digest and the fields expected in LineIsByteExact.
// graduation keeps its default, which the regular six-term case in FieldRules relies on.
Choices typicalChoices()
{
    Choices choices;
    choices.schoolCode = QStringLiteral("1010720001");
    choices.coursePosition = 1;
    choices.academicYear = QStringLiteral("2566");
    choices.fiveTerms = true;
    return choices;
}

Graduate typicalGraduate()
{
    Graduate graduate;
    graduate.personCode = QStringLiteral("4567");
    graduate.prefixName = QStringLiteral("นางสาว");
    graduate.firstName = QStringLiteral("กิ่งแก้ว");
    graduate.lastName = QStringLiteral("ศรีสุวรรณ์");
    graduate.gpa = QStringLiteral("3.45");
    graduate.majorId = QStringLiteral("1");
    graduate.pid = QStringLiteral("1103700012345");
    graduate.genderName = QStringLiteral("หญิง");
    // Eight area GPAs, in the order in which the line numbers them 21 to 28. Each takes five
    // bytes, its number and three digits, so 3.50 becomes 21350 and 2.75 becomes 22275.
    graduate.areaGpas = {QStringLiteral("3.50"), QStringLiteral("2.75"), QStringLiteral("3.00"),
                         QStringLiteral("4.00"), QStringLiteral("4.00"), QStringLiteral("4.00"),
                         QStringLiteral("4.00"), QStringLiteral("3.25")};
    graduate.birthDate = QDate(2005, 3, 5);
    // QString holds this emoji as two UTF-16 units, so the single "?" expected for it shows that
    // the pair counts as one character.
    graduate.fatherFirstName = QStringLiteral("สมชาย\U0001F600");
    graduate.motherFirstName = QStringLiteral("เบญจมาศวรรณวิไลลักษณ์ศรีสุข");
    return graduate;
}

// The bytes of a field of the line, by its 1-based first position and its width.
QByteArray field(const QByteArray &line, int first, int width)
{
    // mid counts from 0, hence the minus one. Past the end it returns fewer bytes or none, so a
    // line that is too short shows up as a failed comparison.
    return line.mid(first - 1, width);
}

// Blanks in the expected names are counted by characters, not by UTF-8 bytes: กิ่งแก้ว is 8
// characters, so 17 blanks fill its 25 bytes.
QByteArray cp874(const char *utf8)
{
    return Cp874::fromUnicode(QString::fromUtf8(utf8));
}

TEST(ParentAgencyFile, LineIsByteExact)
{
    const QByteArray line =
        ParentAgencyFile::line(typicalChoices(), typicalGraduate(), QStringLiteral("87.50"));
    EXPECT_EQ(line.size(), ParentAgencyFile::LineWidth);
    // The digest covers all that GradeExportText::file makes of this single line, so one differing
    // byte changes it without telling where. EXPECT does not stop the test, so the field table
    // below still runs and names the position.
    EXPECT_EQ(QCryptographicHash::hash(GradeExportText::file({line}), QCryptographicHash::Sha256).toHex(),
              "88a8d102e0afeb652765adc66bb3de1dc1d15fb801e38fc21c43e4312ff07fd3");

    // The fields join without gaps: first plus width gives the next first, from 1 + 10 = 11 up to
    // 189 + 25 = 214, so bytes 1 to 213 are all compared. A changed width shifts each entry after
    // it.
    const struct {
        int first;
        int width;
        QByteArray bytes;
    } fields[] = {
        {1, 10, "1010720001"},
        {11, 10, "0000004567"},
        {21, 10, cp874("นางสาว    ")},
        {31, 25, cp874("กิ่งแก้ว                 ")},
        {56, 25, cp874("ศรีสุวรรณ์               ")},
        {81, 3, "345"},
        {84, 4, "8750"},
        {88, 2, "01"},
        {90, 4, "0101"},
        {94, 13, "1103700012345"},
        {107, 4, "2566"},
        {111, 1, "5"},
        {112, 2, " 2"},
        {114, 40, "2135022275233002440025400264002740028325"},
        {154, 10, "25480305  "},
        // The emoji lies outside the code page: one "?" byte.
        {164, 25, cp874("สมชาย?                   ")},
        // Cut at 25 bytes, between the consonant and its vowel.
        {189, 25, cp874("เบญจมาศวรรณวิไลลักษณ์ศรีส")},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.first);
        EXPECT_EQ(field(line, f.first, f.width), f.bytes);
    }
}

TEST(ParentAgencyFile, FieldRules)
{
    // Each case changes fresh typical values, then looks at one stretch of the line. Codes are
    // filled with zeros on the left and cut on the right; GPAs lose their point and are filled
    // with blanks on the right. Area index 4 starts at 114 + 4 * 5 = 134.
    const struct {
        const char *name;
        std::function<void(Choices &, Graduate &)> change;
        int first;
        int width;
        QByteArray bytes;
    } cases[] = {
        {"a short code is filled with zeros", [](Choices &, Graduate &g) { g.personCode = "7"; }, 11, 10,
         "0000000007"},
        {"a long code is cut", [](Choices &, Graduate &g) { g.personCode = "12345678901"; }, 11, 10,
         "1234567890"},
        {"no code", [](Choices &, Graduate &g) { g.personCode.clear(); }, 11, 10, "0000000000"},
        {"a long school code is cut", [](Choices &c, Graduate &) { c.schoolCode = "10107200019"; }, 1, 10,
         "1010720001"},
        {"a GPA without decimals", [](Choices &, Graduate &g) { g.gpa = "4"; }, 81, 3, "4  "},
        {"a GPA with one decimal", [](Choices &, Graduate &g) { g.gpa = "3.5"; }, 81, 3, "35 "},
        {"a GPA kept as the database wrote it", [](Choices &, Graduate &g) { g.gpa = "4.00"; }, 81, 3, "400"},
        {"no GPA", [](Choices &, Graduate &g) { g.gpa.clear(); }, 81, 3, "   "},
        {"an area GPA of one digit", [](Choices &, Graduate &g) { g.areaGpas[4] = "4"; }, 134, 5, "254  "},
        {"no learning-area row", [](Choices &, Graduate &g) { g.areaGpas = {}; }, 114, 40,
         "21   22   23   24   25   26   27   28   "},
        {"major 7", [](Choices &, Graduate &g) { g.majorId = "7"; }, 90, 4, "0107"},
        {"major 12", [](Choices &, Graduate &g) { g.majorId = "12"; }, 90, 4, "0112"},
        {"a major id of three digits is cut", [](Choices &, Graduate &g) { g.majorId = "123"; }, 90, 4,
         "0112"},
        {"no major", [](Choices &, Graduate &g) { g.majorId.clear(); }, 90, 4, "0101"},
        {"an institute major by its name",
         [](Choices &c, Graduate &g) {
             // For this course the major is looked up by majorName, not taken from majorId, which
             // is still 1 here. Bytes 88 to 93 hold the course 02 and the major 0302.
             c.coursePosition = ParentAgencyFile::PerformingArtsCourse;
             g.majorName = QStringLiteral("คีตศิลป์สากล");
         },
         88, 6, "020302"},
        {"the institute's two spellings of the north-east stay apart",
         [](Choices &c, Graduate &g) {
             c.coursePosition = ParentAgencyFile::PerformingArtsCourse;
             g.majorName = QStringLiteral("ดนตรีพื้นบ้านภาคอิสาน");
         },
         90, 4, "0406"},
        {"an institute major not in its table",
         [](Choices &c, Graduate &g) {
             c.coursePosition = ParentAgencyFile::PerformingArtsCourse;
             g.majorName = QStringLiteral("ดนตรีพื้นบ้านภาคอีสาน");
             // Id 7 gives 0107 in course 1. The expected 0101 shows that a name missing from the
             // table falls back to a fixed code and not to the id.
             g.majorId = "7";
         },
         90, 4, "0101"},
        {"the fourth course kind", [](Choices &c, Graduate &) { c.coursePosition = 4; }, 88, 2, "04"},
        {"six terms, regular", [](Choices &c, Graduate &) { c.fiveTerms = false; }, 111, 1, "6"},
        {"six terms, summer",
         [](Choices &c, Graduate &) {
             // The graduation shows in byte 111 just when fiveTerms is false; with it true the
             // byte is 5 even for Summer, as a later case checks.
             c.fiveTerms = false;
             c.graduation = Graduation::Summer;
         },
         111, 1, "S"},
        {"six terms, out of cohort",
         [](Choices &c, Graduate &) {
             c.fiveTerms = false;
             c.graduation = Graduation::OutOfCohort;
         },
         111, 1, "I"},
        {"five terms whatever the graduation",
         [](Choices &c, Graduate &) { c.graduation = Graduation::Summer; }, 111, 1, "5"},
        {"male", [](Choices &, Graduate &g) { g.genderName = QStringLiteral("ชาย"); }, 112, 2, " 1"},
        {"no gender", [](Choices &, Graduate &g) { g.genderName.clear(); }, 112, 2, " 2"},
        {"a birth date in the Buddhist era", [](Choices &, Graduate &g) { g.birthDate = QDate(2008, 3, 5); },
         154, 10, "25510305  "},
        {"no birth date is the zero date", [](Choices &, Graduate &g) { g.birthDate = QDate(); }, 154, 10,
         "24421230  "},
        {"a line break in a name is a blank", [](Choices &, Graduate &g) { g.fatherFirstName = "A\r\nB\tC"; },
         164, 25, "A  B C                   "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Choices choices = typicalChoices();
        Graduate graduate = typicalGraduate();
        c.change(choices, graduate);
        const QByteArray line = ParentAgencyFile::line(choices, graduate, QStringLiteral("87.50"));
        EXPECT_EQ(line.size(), ParentAgencyFile::LineWidth);
        EXPECT_EQ(field(line, c.first, c.width), c.bytes);
    }
}

// The point is dropped and four digits are kept from the left, so 100.00 becomes 10000 and then
// 1000. A text without a point, 0000, goes through unchanged.
TEST(ParentAgencyFile, PercentileRankDigits)
{
    const struct {
        const char *rank;
        QByteArray digits;
    } cases[] = {
        {"37.50", "3750"}, {"05.00", "0500"}, {"100.00", "1000"}, {"0000", "0000"}, {"00.00", "0000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rank);
        const QByteArray line =
            ParentAgencyFile::line(typicalChoices(), typicalGraduate(), QString::fromLatin1(c.rank));
        EXPECT_EQ(field(line, 84, 4), c.digits);
    }
}

TEST(ParentAgencyFile, EveryLineIsFullWidthWhateverTheData)
{
    Graduate empty;
    Graduate long_ = typicalGraduate();
    // Forty characters that do exist in the code page, so the name and code fields get more bytes
    // than they hold; the widest of them takes 25.
    const QString longText(40, QChar(0x0E01));
    long_.personCode = long_.prefixName = long_.firstName = long_.lastName = long_.pid = longText;
    long_.fatherFirstName = long_.motherFirstName = QString(40, QChar(0x4E2D)); // outside the code page
    long_.gpa = long_.majorId = longText;
    long_.areaGpas.fill(longText);
    Choices longChoices = typicalChoices();
    longChoices.schoolCode = longChoices.academicYear = longText;
    for (const auto &[choices, graduate] : {std::pair{Choices(), empty}, std::pair{longChoices, long_},
                                            std::pair{typicalChoices(), typicalGraduate()}}) {
        const QByteArray line = ParentAgencyFile::line(choices, graduate, QStringLiteral("123.456"));
        EXPECT_EQ(line.size(), ParentAgencyFile::LineWidth);
        EXPECT_FALSE(line.contains('\r') || line.contains('\n'));
    }
}

} // namespace
