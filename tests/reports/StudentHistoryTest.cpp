/*
 * Runs the student history report on a small seeded school database and checks the texts, page
 * order and frame positions it prepares. The tests choose a student through the find dialog, or a
 * class and room on the panel, then pass the panel to PrepareReport and read the result of
 * Prepare. Texts are taken from the prepared bands, while the frames are looked for as ink in a
 * rendered page. Rows and settings in dm may be changed within a test, but they have to be in
 * place before the PrepareReport call that should see them.
 */
#include "reports/FParamsPersonClassRoom.h"
#include "reports/ReportStudentHistory.h"

#include "platform/report/ReportTestSupport.h"
#include "support/DataModuleFixture.h"
#include "support/ScriptedPrompts.h"

namespace
{

using report_test::render;
using report_test::summary;

// Three students of class ป.1 (ClassID 4, curriculum 1), room 1, in 2566:
// 21 and 23 have an education row of curriculum 1, 22 only one of
// curriculum 2. Student 21 also has a later row of curriculum 2.
struct StudentHistoryTest : DataModuleFixture {
    // Declared before the panel, which is given its address: members are destroyed in reverse
    // order, so the prompts outlive the panel that uses them.
    ScriptedPrompts prompts; // the find dialog
    std::unique_ptr<TFrameParamsPersonClassRoom> panel;
    TReportStudentHistory report;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        exec("UPDATE ComMSchool SET SchooPrefix = 'โรงเรียน', SchoolName = 'บ้านทดสอบ'");
        exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, PID, "
             "BirthDate) "
             "VALUES (21, 0, '10', 'กมล', 'แก้วใส', '1100100100011', '2010-06-05'), "
             "(22, 0, '8', 'ขจร', 'ขาวดี', '', NULL), (23, 0, '9', 'คณิน', 'คงมั่น', '', '2011-01-31')");
        // PP1SET differs by curriculum, so the printed text shows which education row was taken.
        // Student 21 has dates only in the row of curriculum 1.
        exec("INSERT INTO RegTEducation (PersonID, CurriculumID, PP1SET, StartDate, PermitDate, EndDate) "
             "VALUES "
             "(21, 1, 'ชุดหนึ่ง', '2023-06-05', NULL, '2024-03-31'), (21, 2, 'ชุดสอง', NULL, NULL, NULL), "
             "(22, 2, 'ชุดสอง', NULL, NULL, NULL), (23, 1, 'ชุดหนึ่ง', NULL, NULL, NULL)");
        // The 2565 row puts student 21 in room 2, which has nobody in 2566; a selection that
        // ignored the year would find a student there.
        exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) VALUES "
             "(21, 2566, 4, 1, 2), (22, 2566, 4, 1, 1), (23, 2566, 4, 1, 1), (21, 2565, 4, 2, 1)");
        dm.AcademicYear = 2566;
        panel = std::make_unique<TFrameParamsPersonClassRoom>();
        panel->SetPrompts(&prompts);
        panel->ShowPanel();
    }

    PreparedReport preparePerson(int personId)
    {
        // The answer is queued before the click, because the click itself asks for the person.
        prompts.Queue(Prompt::FindPerson, personId);
        panel->BtnFindClick();
        report.PrepareReport(panel.get(), nullptr);
        return report.Prepare();
    }

    PreparedReport prepareRoom(int classId, int roomId)
    {
        panel->EditPrintRoom->click();
        panel->EditClass->selectKey(classId);
        panel->EditRoom->selectKey(roomId);
        report.PrepareReport(panel.get(), nullptr);
        return report.Prepare();
    }

    // The texts of the detail band of a page.
    static QStringList detail(const PreparedReport &prepared, int page)
    {
        // A band's summary looks like "Detail:a|b": the seven characters of the prefix are cut off
        // and the rest is split into texts. A page without a detail band gives an empty list, on
        // which value(1) yields an empty string.
        for (const QString &band : summary(prepared.pages.at(size_t(page))))
            if (band.startsWith(QLatin1String("Detail:")))
                return band.mid(7).split(QLatin1Char('|'));
        return {};
    }
};

TEST_F(StudentHistoryTest, OneStudentPrintsTheSheetOfTheHighestCurriculumWithThaiDates)
{
    const PreparedReport prepared = preparePerson(21);
    ASSERT_EQ(prepared.pageCount(), 1);
    // The band prefix is not cut off here as detail() does, so the first text is compared by its
    // end.
    const QStringList header = summary(prepared.pages[0]).first().split(QLatin1Char('|'));
    EXPECT_TRUE(header.first().endsWith(QStringLiteral("โรงเรียนบ้านทดสอบ")));
    EXPECT_EQ(header.last(), QStringLiteral("ประวัตินักเรียน"));
    const QStringList texts = detail(prepared, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("ชุดสอง")));
    EXPECT_FALSE(texts.contains(QStringLiteral("ชุดหนึ่ง")));
    // The birth date 2010-06-05 prints in parts, with the year in the Buddhist era: 2010 + 543 =
    // 2553.
    for (const char *text : {"กมล", "แก้วใส", "1100100100011", "5", "มิถุนายน", "2553"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
}

TEST_F(StudentHistoryTest, DatesPrintDayMonthAndBuddhistYearOrNothing)
{
    report.PrepareReport(panel.get(), nullptr);
    panel->EditPrintRoom->click();
    panel->EditClass->selectKey(4);
    panel->EditRoom->selectKey(1);
    report.PrepareReport(panel.get(), nullptr);
    // Moves the query to the student and runs the band's handler by hand, so the captions can be
    // read without laying out pages.
    report.QueryStudentHistory->locate(QStringLiteral("PersonID"), 21);
    report.DetailBand1BeforePrint();
    EXPECT_EQ(QStringList({report.QRLDay->caption(), report.QRLMonth->caption(), report.QRLYear->caption()}),
              QStringList({"5", "มิถุนายน", "2553"}));
    // The class has curriculum 1, so the dates are those of that row: 2023-06-05 gives 5/6/2566,
    // and the NULL permit date gives an empty caption.
    EXPECT_EQ(QStringList({report.QRLStartDate->caption(), report.QRLPermitDate->caption(),
                           report.QRLEndDate->caption()}),
              QStringList({"5/6/2566", "", "31/3/2567"}));

    exec("UPDATE ComMPerson SET BirthDate = NULL WHERE PersonID = 23");
    report.PrepareReport(panel.get(), nullptr);
    report.QueryStudentHistory->locate(QStringLiteral("PersonID"), 23);
    report.DetailBand1BeforePrint();
    // The same labels held the dates of student 21 a moment ago, so this also shows that a NULL
    // date clears a caption instead of leaving the old one.
    EXPECT_EQ(QStringList({report.QRLDay->caption(), report.QRLMonth->caption(), report.QRLYear->caption(),
                           report.QRLStartDate->caption()}),
              QStringList({"", "", "", ""}));
}

TEST_F(StudentHistoryTest, NoStudentChosenGivesOnlyTheHeading)
{
    report.PrepareReport(panel.get(), nullptr);
    const PreparedReport prepared = report.Prepare();
    ASSERT_EQ(prepared.pageCount(), 1);
    ASSERT_EQ(prepared.pages[0].bands.size(), 1u);
    EXPECT_EQ(prepared.pages[0].bands[0].kind, BandKind::PageHeader);
}

TEST_F(StudentHistoryTest, AClassRoomPrintsOnePagePerStudentOfTheClassCurriculumInRoomOrder)
{
    struct Case {
        bool genderSorting;
        QStringList firstNames;
    };
    // 22 is left out: its only education is of another curriculum. With the
    // same order number, codes compare as numbers (9 before 10), after the
    // gender when the school sorts by it.
    exec("UPDATE RegTClassRoom SET OrderNumber = 1 WHERE PersonID = 21 AND AcademicYear = 2566");
    exec("UPDATE ComMPerson SET GenderID = CASE PersonID WHEN 21 THEN 1 ELSE 2 END");
    // Students 23 (code 9) and 21 (code 10) now tie on order number 1. Compared as text, "10"
    // would come before "9". With gender sorting on, 21 leads because its GenderID is 1 against 2.
    const Case cases[] = {{false, {"คณิน", "กมล"}}, {true, {"กมล", "คณิน"}}};
    for (const Case &c : cases) {
        dm.GenderSorting = c.genderSorting ? 1 : 0;
        const PreparedReport prepared = prepareRoom(4, 1);
        QStringList names;
        for (int page = 0; page < prepared.pageCount(); ++page)
            names << detail(prepared, page).value(1);
        EXPECT_EQ(names, c.firstNames) << c.genderSorting;
    }
    // Another room, another year: nobody.
    EXPECT_EQ(prepareRoom(4, 2).pages[0].bands.size(), 1u);
}

// Citizen ids, a birth date in November and names of 30 and 40 characters
// print whole, each over its own dotted line.
TEST_F(StudentHistoryTest, WidestIdsDatesAndNamesPrintWholeInTheirPlaces)
{
    const QString first = QStringLiteral("ธนพงศ์ปณิธานศรีสุวรรณวงศ์ชัยกุ");
    const QString last = QStringLiteral("ศรีประเสริฐวงศ์สกุลชัยมงคลเจริญสุขสันติส");
    exec("UPDATE ComMPerson SET PersonCode = '1234567890123', FirstName = ?, LastName = ?, BirthDate = "
         "'2012-11-13' "
         "WHERE PersonID = 21",
         {first, last});
    // The six placeholders take first and last name in turn for father, mother and guardian.
    exec("INSERT INTO RegMStudent (PersonID, FatherFirstName, FatherLastName, FatherPID, MotherFirstName, "
         "MotherLastName, MotherPID, GuardianFirstName, GuardianLastName, GuardianPID) "
         "VALUES (21, ?, ?, '3101700230701', ?, ?, '3101700230702', ?, ?, '3101700230703')",
         {first, last, first, last, first, last});
    const PreparedReport prepared = preparePerson(21);
    const QStringList texts = detail(prepared, 0);
    for (const char *text : {"13", "พฤศจิกายน", "2555", "3101700230703", "1234567890123"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // Once each for the student, the father, the mother and the guardian.
    EXPECT_EQ(texts.count(last), 4);
    for (const PrintedBand &band : prepared.pages[0].bands)
        EXPECT_EQ(report_test::textsNotWholeInTheirBoxes(band, 300), QStringList());
}

TEST_F(StudentHistoryTest, TheThreeBoxesLieWhereTheLayoutPutsThemAt96And300Dpi)
{
    const PreparedReport prepared = preparePerson(21);
    // Page margins 10 mm, heading 20 mm, boxes 2 mm into the detail band:
    // person 52 mm, addresses 60 mm, education 100 mm high, 3 mm apart.
    const double tops[] = {32, 87, 150};
    // The first box starts at 10 + 20 + 2 = 32 mm and ends at 32 + 52 = 84; the gap of 3 puts the
    // next top at 87, and so on down to 150 + 100 = 250.
    const double bottoms[] = {84, 147, 250};
    for (double dpi : {96.0, 300.0}) {
        const QImage image = render(prepared, 0, dpi);
        const double s = PreparedReport::scaleFor(dpi);
        auto px = [s](double mm) { return qRound(ReportUnits::fromMm(mm) * s); };
        // Down a column 1 mm inside the left edge, where no text lies.
        const int x = px(11);
        QList<int> edges;
        // An edge is an inked pixel with a blank one above it, so a line several pixels thick
        // counts once, at its upper side.
        for (int y = px(25); y < px(260); ++y)
            if (report_test::isInk(image, x, y) && !report_test::isInk(image, x, y - 1))
                edges << y;
        // Three boxes with a top and a bottom line each; the loop below indexes all six, so
        // another count has to stop the test here.
        ASSERT_EQ(edges.size(), 6) << dpi;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(edges[2 * i], px(tops[i]), 2) << dpi;
            EXPECT_NEAR(edges[2 * i + 1], px(bottoms[i]), 2) << dpi;
        }
        // The left and right edges of the frames.
        const int y = px(60);
        // At 60 mm the row crosses the first box, which spans 32 to 84 mm. A line on a pixel
        // boundary may fall on either side of it, so the neighbouring pixel counts too.
        EXPECT_TRUE(report_test::isInk(image, px(10), y) || report_test::isInk(image, px(10) - 1, y)) << dpi;
        EXPECT_TRUE(report_test::isInk(image, px(200), y) || report_test::isInk(image, px(200) - 1, y))
            << dpi;
        EXPECT_FALSE(report_test::isInk(image, px(201) + 2, y)) << dpi;
    }
}

} // namespace
