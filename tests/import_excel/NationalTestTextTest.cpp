// The national-test texts, byte for byte.

#include "import_excel/NationalTestText.h"

#include <gtest/gtest.h>

namespace
{

using NationalTestText::ONetScores;

TEST(NationalTestTextTest, ONetTextsOfTheThreeLayouts)
{
    // The scores are given in the order Thai, mathematics, science, social studies, health, arts,
    // work, foreign language. The third case shows it: 10, 30, 50, 70 and 20, 40, 60, 80 come out
    // beside those subjects. The blanks between the columns differ from layout to layout, so each
    // text is written out whole.
    const struct {
        int curriculum;
        ONetScores scores;
        const char *text;
    } cases[] = {
        // no social-studies score: four subjects
        {3,
         {45.5, 100, 38.25, {}, {}, {}, {}, 7},
         "O-NET ระดับชั้นมัธยมศึกษาปีที่ 6\nภาษาไทย               คะแนนเต็ม 100 ได้ 45.50    วิทยาศาสตร์            "
         "คะแนนเต็ม 100 ได้ 38.25\nคณิตศาสตร์            คะแนนเต็ม 100 ได้ 100.00  ภาษาอังกฤษ            คะแนนเต็ม "
         "100 ได้ 7.00"},
        // a social-studies score of 0 is a score; no arts score: five subjects
        {2,
         {{}, 2.675, {}, 0, {}, {}, {}, 45.125},
         "O-NET ระดับชั้นมัธยมศึกษาปีที่ 3\nภาษาไทย               คะแนนเต็ม 100 ได้ 0.00     สังคมศึกษา ศาสนาและวัฒนธรรม  "
         "  คะแนนเต็ม 100 ได้ 0.00\nคณิตศาสตร์            คะแนนเต็ม 100 ได้ 2.68     ภาษาอังกฤษ                     "
         "        คะแนนเต็ม 100 ได้ 45.13\nวิทยาศาสตร์            คะแนนเต็ม 100 ได้ 0.00"},
        // every score: eight subjects; a kindergarten curriculum has no title
        {0,
         {10, 30, 50, 70, 20, 40, 60, 80},
         "\nภาษาไทย                               คะแนนเต็ม 100 ได้ 10.00    สุขศึกษาและพลศึกษา          คะแนนเต็ม "
         "100 ได้ 20.00\nคณิตศาสตร์                            คะแนนเต็ม 100 ได้ 30.00    ศิลปะ                    "
         "         คะแนนเต็ม 100 ได้ 40.00\nวิทยาศาสตร์                            คะแนนเต็ม 100 ได้ 50.00    "
         "การงานอาชีพและเทคโนโลยี   คะแนนเต็ม 100 ได้ 60.00\nสังคมศึกษา ศาสนาและวัฒนธรรม  คะแนนเต็ม 100 ได้ 70.00    "
         "ภาษาอังกฤษ                     คะแนนเต็ม 100 ได้ 80.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NationalTestText::nationResult(c.curriculum, c.scores).value_or("<none>"),
                  QString::fromUtf8(c.text));
    // With no score at all there is no text, even for a curriculum that has a title. One score is
    // enough for a text, and the subjects without one then show 0.00.
    EXPECT_FALSE(NationalTestText::nationResult(3, {}));
}

TEST(NationalTestTextTest, ScoresRoundHalfAwayFromZeroOnTheirDecimalForm)
{
    // a rounding of the binary value would give 2.67 and 45.12
    EXPECT_EQ(NationalTestText::scoreText(2.675), "2.68");
    // 45.125 is exact in binary, so it is a true tie that half-to-even would round down, while
    // 2.675 is held slightly below its decimal value.
    EXPECT_EQ(NationalTestText::scoreText(45.125), "45.13");
    EXPECT_EQ(NationalTestText::scoreText({}), "0.00");
    // The blanks do not make one fixed width: 0.00 and 45.50 are filled to nine characters, 100.00
    // and 1000.00 to eight, and longer scores get none.
    const struct {
        const char *score;
        int blanks;
    } paddings[] = {{"0.00", 5},    {"45.50", 4},    {"100.00", 2},
                    {"1000.00", 1}, {"10000.00", 0}, {"100000.00", 0}};
    for (const auto &p : paddings)
        EXPECT_EQ(NationalTestText::padding(p.score), QString(p.blanks, ' ')) << p.score;
}

TEST(NationalTestTextTest, BNetRemarks)
{
    // The marks are texts and go in as given, so 12.5 is not rounded. An empty mark shows as 00.
    EXPECT_EQ(NationalTestText::bnetRemark(3, "45", "", "12.5", ""),
              "B-NET ระดับชั้นมัธยมศึกษาปีที่ 6\nภาษาบาลี     ได้ 45     ธรรม  ได้ 12.5\n"
              "พุทธประวัติ   ได้ 00     วินัย    ได้ 00\n");
    EXPECT_EQ(NationalTestText::bnetRemark(1, "", "", "", ""),
              "\nภาษาบาลี     ได้ 00     ธรรม  ได้ 00\nพุทธประวัติ   ได้ 00     วินัย    ได้ 00\n");
}

} // namespace
