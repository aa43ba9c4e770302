// The rules of the SchoolMIS files: the zero fill, parent names, the results header and the shapes
// of the two files.

#include "schoolmis_upload/SchoolMisRules.h"

#include <gtest/gtest.h>

using namespace SchoolMis;

TEST(SchoolMisRules, ZeroFillsTheCodeUpToItsWidthAndNeverPastThirteen)
{
    struct Case {
        QString cell;
        bool fill;
        int width;
        QString code;
    };
    // Outer blanks and a leading apostrophe go whether or not filling is on. Filling only adds
    // zeros: 1234567 at width 5 stays whole. A width of 20 is cut to 13, so 123 gets ten zeros.
    const Case cases[] = {
        {"123", true, 5, "00123"},   {"'123", true, 5, "00123"}, {"1234567", true, 5, "1234567"},
        {"'0123", false, 5, "0123"}, {"123", false, 5, "123"},   {"123", true, 20, "0000000000123"},
        {" 123 ", true, 5, "00123"}, {" '123", false, 5, "123"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(processedCode(c.cell, c.fill, c.width), c.code) << c.cell.toStdString();
}

TEST(SchoolMisRules, SplitsNamesAtTheFirstBlankAndTrimsBothParts)
{
    struct Case {
        QString cell, first, last;
        bool blank;
    };
    // The second case shows the order of work: the cell is trimmed before the first blank is
    // sought, or the first name would come out empty. The run of blanks between the parts is
    // dropped, but a later blank stays inside the last name. Without a blank everything is the
    // first name and hasBlank is false.
    const Case cases[] = {
        {"สมชาย ใจดี", "สมชาย", "ใจดี", true},
        {"  สมชาย   ใจดี มาก ", "สมชาย", "ใจดี มาก", true},
        {"สมศรี", "สมศรี", "", false},
        {"", "", "", false},
    };
    for (const Case &c : cases) {
        const NameParts parts = splitName(c.cell);
        EXPECT_EQ(parts.first, c.first) << c.cell.toStdString();
        EXPECT_EQ(parts.last, c.last) << c.cell.toStdString();
        EXPECT_EQ(parts.hasBlank, c.blank) << c.cell.toStdString();
    }
}

TEST(SchoolMisRules, ReadsTheResultsHeaderIntoSubjectYearAndTermPerColumn)
{
    // subjects are numbered by the order they are asked for; the year is part of the answer
    const auto subjects = [](const QString &code, int year) {
        // The made-up id carries the year the lookup was asked with: ท21102 in 2566 gives 25662,
        // and ท2 in the same year gives 25662 as well. Codes beginning with X are unknown and give
        // -1.
        return code.startsWith(QLatin1Char('X')) ? -1 : year * 10 + code.right(1).toInt();
    };
    struct Case {
        const char *name;
        QStringList header;
        int curriculum;
        QVector<ResultsColumn> expected; // from column 4
    };
    const QStringList lead = {"a", "b", "c", "d"};
    // Year and term carry over from one header to the next until another changes them. In the
    // second case 2567 has no term of its own, so ท21103 keeps term 2 and becomes 25673. In the
    // third, the empty header after 2566 sets term 1 and the one after a subject sets term 2;
    // under curriculum 1 the same headers leave the term at 0. In the last case ABCD is no number,
    // so the year falls back to the 2540 passed in and ท1 becomes 25401.
    const Case cases[] = {
        {"year and term, then subjects",
         lead + QStringList{"2566 ภาคเรียนที่ 1", "ท21101 ภาษาไทย", "ค21101 คณิต"},
         2,
         {{-1, 0, 0}, {25661, 2566, 1}, {25661, 2566, 1}}},
        {"term 2 header, then a bare year keeps the term",
         lead + QStringList{"2566 ภาคเรียนที่ 1", "ท21101 ก", "2566 ภาคเรียนที่ 2", "ท21102 ข", "2567", "ท21103 ค"},
         2,
         {{-1, 0, 0}, {25661, 2566, 1}, {-1, 0, 0}, {25662, 2566, 2}, {-1, 0, 0}, {25673, 2567, 2}}},
        {"empty after a year: term 1, after a subject: term 2 (curriculum 2)",
         lead + QStringList{"2566", "", "ท1 ก", "", "ท2 ข"},
         2,
         {{-1, 0, 0}, {-1, 0, 0}, {25661, 2566, 1}, {-1, 0, 0}, {25662, 2566, 2}}},
        {"empty headers change nothing for curriculum 1",
         lead + QStringList{"2566", "", "ท1 ก", "", "ท2 ข"},
         1,
         {{-1, 0, 0}, {-1, 0, 0}, {25661, 2566, 0}, {-1, 0, 0}, {25662, 2566, 0}}},
        {"a code alone is ignored, an unknown subject has none",
         lead + QStringList{"2566 ภาค 1", "ท21101", "X1 ไม่มี"},
         2,
         {{-1, 0, 0}, {-1, 0, 0}, {-1, 2566, 1}}},
        {"a four-character word that is no number gives the program's year; ภาค without a digit term 0",
         lead + QStringList{"2566 ภาค 2", "ABCD ภาคเรียน", "ท1 ก"},
         2,
         {{-1, 0, 0}, {-1, 0, 0}, {25401, 2540, 0}}},
    };
    for (const Case &c : cases) {
        // The starting year is the first one found in the header, or 2540 when there is none. The
        // second 2540 is the fallback used for a word that is no year.
        const ResultsPlan plan =
            resultsPlan(c.header, firstYear(c.header, 2540).value_or(2540), c.curriculum, 2540, subjects);
        // The plan has one entry per header field, the four leading ones included, so that a
        // column number of the file indexes it directly.
        ASSERT_EQ(plan.columns.size(), c.header.size()) << c.name;
        for (int i = 0; i < c.expected.size(); ++i) {
            const ResultsColumn &got = plan.columns[4 + i];
            const ResultsColumn &want = c.expected[i];
            EXPECT_EQ(got.subjectId, want.subjectId) << c.name << " column " << 4 + i;
            // Year and term matter only where a subject was expected or found; the zeros of the
            // other entries are mere fillers.
            if (want.subjectId != -1 || got.subjectId != -1) {
                EXPECT_EQ(got.year, want.year) << c.name << " column " << 4 + i;
                EXPECT_EQ(got.term, want.term) << c.name << " column " << 4 + i;
            }
        }
    }
}

TEST(SchoolMisRules, PlansHeadersWiderThanFiveHundredColumns)
{
    QStringList header = {"a", "b", "c", "d", "2566 ภาคเรียนที่ 1"};
    // Fills indexes 5 to 518 with empty headers, so the subject lands at index 519 and the header
    // is 520 wide. Curriculum 1 is used below, for which empty headers change nothing.
    while (header.size() < 519)
        header << QString();
    header << "ท21101 ภาษาไทย";
    // The lookup answers 7 for any code, so a 7 in the last column shows that the plan reached it.
    const ResultsPlan plan = resultsPlan(header, 2566, 1, 2540, [](const QString &, int) { return 7; });
    ASSERT_EQ(plan.columns.size(), 520);
    EXPECT_EQ(plan.columns[519].subjectId, 7);
}

namespace
{

TEST(SchoolMisRules, TellsAStudentRecordsHeaderFromAResultsHeader)
{
    const QStringList results = {"ลำดับ",        "ชั้น/ห้อง",          "เลขประจำตัวนักเรียน",
                                 "ชื่อ - นามสกุล", "2566 ภาคเรียนที่ 1", "ท21101 ภาษาไทย"};
    QStringList students = {"ลำดับ", "เลขประจำตัวนักเรียน", "คำนำหน้าชื่อ", "ชื่อ", "นามสกุล", "ชั้น", "ห้อง"};
    // Seven titles are given; indexes 7 to 35 are filled to reach the 36 that a student file
    // needs. Each filler has a blank and a number, yet must not pass for a year or a subject.
    while (students.size() < 36)
        students << QString("หัว %1").arg(students.size());
    QStringList wideResults = results;
    // Continues the subjects from ค21006 to ค21039. At 40 columns the header is wider than a
    // student file, so width alone cannot tell the two apart.
    while (wideResults.size() < 40)
        wideResults << QString("ค2%1 วิชา").arg(wideResults.size() + 1000);
    QStringList yearLater = students.mid(0, 4) + QStringList{"ABCD ภาค 1", "", "2567"};
    // a results file without its year header, as wide as a student file
    QStringList noYear = wideResults.mid(0, 36);
    // Taking out the year leaves 35 columns and the added subject restores 36, so only the subject
    // headers, now starting at column 4, can give the file away.
    noYear.removeAt(4);
    noYear << "ง21101 การงาน";
    QStringList titled = students;
    // Titles with slashes, brackets, blanks and digits, which a loose test for a code followed by
    // a name could mistake for subjects.
    titled[15] = "ถนน/ซอย(ที่อยู่ปัจจุบัน)";
    titled[16] = "ชื่อ - นามสกุล บิดา";
    titled[17] = "รหัสประจำบ้าน 11 หลัก";
    // A column of -1 means not found. The results column is the first year or the first subject
    // code followed by a name, and fitsResults is expected exactly where there is one. A student
    // header needs 36 titles and no such column, so no header fits both, and 35 titles fit
    // neither.
    const struct {
        const char *name;
        QStringList header;
        int yearColumn, resultsColumn;
        bool students, results;
    } cases[] = {
        {"a results header", results, 4, 4, false, true},
        {"a results header of 40 columns", wideResults, 4, 4, false, true},
        {"a results header of 36 columns without a year", noYear, -1, 4, false, true},
        {"36 titles", students, -1, -1, true, false},
        {"36 titles with blanks and digits", titled, -1, -1, true, false},
        {"35 titles", students.mid(0, 35), -1, -1, false, false},
        {"a year alone further on", yearLater, 6, 6, false, true},
        {"a four-letter word is no year", students.mid(0, 4) + QStringList{"ชื่อ", "ABCD ภาค 1"}, -1, -1, false,
         false},
        {"a subject code without its name", students.mid(0, 4) + QStringList{"ท21101"}, -1, -1, false, false},
        {"an empty line", {}, -1, -1, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(yearHeaderColumn(c.header), c.yearColumn);
        EXPECT_EQ(resultsHeaderColumn(c.header), c.resultsColumn);
        EXPECT_EQ(fitsStudentRecords(c.header), c.students);
        EXPECT_EQ(fitsResults(c.header), c.results);
    }
}

TEST(SchoolMisRules, TheLaterGradeIsTheReStudyGradeElseTheReGrade)
{
    // Zero counts as no grade, just like null: 7 with a re-study of 0 stays 7, and two zeros give
    // nothing. The re-study grade wins by its kind and not by its size, since 5 is taken over a
    // re-grade of 7.
    const struct {
        QVariant reGrade, reStudy;
        std::optional<int> later;
    } cases[] = {
        {QVariant(), QVariant(), std::nullopt}, {7, QVariant(), 7},   {QVariant(), 5, 5}, {7, 5, 5},
        {0, QVariant(), std::nullopt},          {0, 0, std::nullopt}, {7, 0, 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(laterGrade(c.reGrade, c.reStudy), c.later)
            << c.reGrade.toString().toStdString() << " " << c.reStudy.toString().toStdString();
}

} // namespace
