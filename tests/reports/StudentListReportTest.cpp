/*
 * Checks the class list report and its selection panel, from the rows seeded for a room to the ink
 * on the rendered page. A test seeds students, then prepare() shows the panel, sets year, class
 * and room, and hands the panel to the report. The prepared bands are searched by kind, and a text
 * is assigned to a column by where its box lies, so contents and layout are tested together.
 * Geometry is kept in report units and multiplied by the scale of a resolution when it is compared
 * with pixels.
 */
#include "platform/report/ReportBand.h"
#include "platform/report/ReportItems.h"
#include "platform/widgets/DBLookupCombo.h"
#include "reports/FParamsClassRoom.h"
#include "reports/ReportStudentList.h"
#include "support/ScreenFixture.h"

#include "../platform/report/ReportTestSupport.h"

#include <QSpinBox>
#include <gtest/gtest.h>

namespace
{

using report_test::deviceArea;
using report_test::inkBox;
using report_test::isInk;
using report_test::render;

// The result is in report units, not pixels; multiply by PreparedReport::scaleFor(dpi) before
// comparing it with an image.
double mm(double v)
{
    return ReportUnits::fromMm(v);
}

// The column borders of the class list, from the band's left edge, and the
// page's left and top margins.
const double borders[] = {0.4, 11.8, 26.6, 96.4, 125.0, 155.7, 185.3};
// Borders count from the band's left edge but printed boxes from the page's, so this is added
// first: column 1 runs from 10 + 11.8 = 21.8 mm to 10 + 26.6 = 36.6 mm.
constexpr double marginMm = 10.0;

// One student of a class room: code (null when empty), order number, gender,
// first name, citizen ID (null when "-"), birth date (null when empty).
struct Student {
    const char *code;
    int order;
    int gender;
    const char *firstName;
    // The last digit is the check digit of a Thai citizen ID. Weights 13 down to 2 over the first
    // twelve digits sum to 146, 146 mod 11 is 3, and 11 - 3 = 8, so this default is valid and
    // draws no remark.
    const char *pid = "1101700230708";
    const char *birthDate = "";
};

struct StudentListTest : ScreenFixture {
    std::unique_ptr<TFrameParamsClassRoom> panel;
    std::unique_ptr<TReportStudentList> report;
    int nextPersonId = 1000;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        dm.AcademicYear = 2566;
        exec(QStringLiteral("UPDATE ComMSchool SET SchoolName = 'บ้านหนองบัว', Spliter = '/'"));
        panel = std::make_unique<TFrameParamsClassRoom>();
        report = std::make_unique<TReportStudentList>();
    }
    void TearDown() override
    {
        // The report was handed the panel's raw pointer, so it goes first. Both are released
        // before the base tears down; left to the destructor, they would outlive that step.
        report.reset();
        panel.reset();
        ScreenFixture::TearDown();
    }

    // Adds a person and the matching class room row under one new PersonID. The defaults name the
    // room that prepare() chooses, so a student passed without further arguments appears in the
    // list. The last name is the same for all; tests needing another update it afterwards.
    void seed(const Student &s, int year = 2566, int classId = 10, int roomId = 2)
    {
        const int id = nextPersonId++;
        const auto orNull = [](const char *text) {
            // An empty text becomes a typed null, so the column receives SQL NULL and not an empty
            // string.
            return *text ? QVariant(QString::fromUtf8(text)) : QVariant(QMetaType(QMetaType::QString));
        };
        exec(
            QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, "
                           "GenderID, PID, BirthDate) VALUES (?, 0, ?, ?, ?, ?, ?, ?)"),
            {id, orNull(s.code), QString::fromUtf8(s.firstName), QStringLiteral("ใจดี"), s.gender,
             QString::fromUtf8(s.pid) == QLatin1String("-") ? QVariant(QMetaType(QMetaType::QString))
                                                            : QVariant(QString::fromUtf8(s.pid)),
             orNull(s.birthDate)});
        exec(
            QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, year, classId, roomId, s.order});
    }

    // Shows the panel, chooses a room as the user would and prepares the list.
    PreparedReport prepare(int year = 2566, int classId = 10, int roomId = 2)
    {
        // ShowPanel puts the defaults back, so it has to run before the choices are set;
        // afterwards it would undo them. It also makes repeated calls independent of the previous
        // choice.
        panel->ShowPanel();
        panel->EditYear->setValue(year);
        panel->EditClass->setKeyValue(classId);
        panel->EditRoom->setKeyValue(roomId);
        report->PrepareReport(panel.get(), nullptr);
        return report->Prepare();
    }
};

// The texts a detail band printed in one column (by the centre of their boxes).
QString textInColumn(const PrintedBand &band, int column)
{
    // The column must be 0 to 5, because the border after it is read as well.
    const double left = mm(marginMm + borders[column]);
    const double right = mm(marginMm + borders[column + 1]);
    QStringList texts;
    for (const Primitive &p : band.primitives) {
        if (const auto *text = std::get_if<TextPrimitive>(&p)) {
            // The centre decides, so a box that touches or slightly crosses a border still counts
            // once, in the column holding most of it.
            const double x = text->box.center().x();
            if (x > left && x < right)
                texts << text->text;
        }
    }
    return texts.join(QLatin1Char(' '));
}

// Collects the bands of one kind in page order. The pointers refer into the prepared report, which
// must therefore stay alive as long as they are used.
std::vector<const PrintedBand *> bandsOf(const PreparedReport &prepared, BandKind kind)
{
    std::vector<const PrintedBand *> found;
    for (const PreparedPage &page : prepared.pages)
        for (const PrintedBand &band : page.bands)
            if (band.kind == kind)
                found.push_back(&band);
    return found;
}

// "number:code" of every printed line.
QStringList numbersAndCodes(const PreparedReport &prepared)
{
    QStringList lines;
    for (const PrintedBand *band : bandsOf(prepared, BandKind::Detail))
        lines << textInColumn(*band, 0) + QLatin1Char(':') + textInColumn(*band, 1);
    return lines;
}

QStringList headerTexts(const PreparedReport &prepared)
{
    QStringList texts;
    for (const PrintedBand *band : bandsOf(prepared, BandKind::PageHeader))
        for (const Primitive &p : band->primitives)
            if (const auto *text = std::get_if<TextPrimitive>(&p))
                texts << text->text;
    return texts;
}

TEST_F(StudentListTest, PanelStartsOnTheFirstActiveClassAndRoomAndTheCurrentYear)
{
    // With class 0 and rooms 0 and 1 switched off, the first active entries are class 1 and room
    // 2, so a default that was simply the first row would be noticed.
    exec(QStringLiteral("UPDATE RegBClass SET ActiveStatus = 0 WHERE ClassID = 0"));
    exec(QStringLiteral("UPDATE RegBRoom SET ActiveStatus = 0 WHERE RoomID IN (0, 1)"));
    panel->ShowPanel();
    EXPECT_EQ(panel->EditYear->text(), QStringLiteral("2566"));
    EXPECT_EQ(panel->EditClass->keyValue().toInt(), 1);
    EXPECT_EQ(panel->EditClass->displayText(), QStringLiteral("อ.1"));
    EXPECT_EQ(panel->EditRoom->keyValue().toInt(), 2);
    EXPECT_EQ(panel->EditRoom->displayText(), QStringLiteral("2"));
    EXPECT_TRUE(panel->QueryBClass->readOnly() && panel->QueryBRoom->readOnly());
    EXPECT_FALSE(panel->QueryBTerm->isActive());
    // The class list keeps the curriculum as a hidden column.
    EXPECT_NE(panel->QueryBClass->findField(QStringLiteral("CurriculumID")), nullptr);

    // Showing again (a new visit) puts the defaults back.
    panel->EditYear->setValue(2560);
    panel->EditClass->setKeyValue(12);
    panel->EditRoom->setKeyValue(5);
    // The year changes between two visits, so the panel has to read it at each showing and not
    // just when it is created.
    dm.AcademicYear = 2567;
    panel->ShowPanel();
    EXPECT_EQ(panel->EditYear->text(), QStringLiteral("2567"));
    EXPECT_EQ(panel->EditClass->keyValue().toInt(), 1);
    EXPECT_EQ(panel->EditRoom->keyValue().toInt(), 2);
    EXPECT_EQ(panel->GetReportIndex(), 0);
}

TEST_F(StudentListTest, StudentsAreOrderedByNumberGenderAndCodeAsANumber)
{
    seed({"100", 1, 1, "ก"});
    seed({"95", 1, 2, "ข"});
    seed({"", 1, 2, "ค"});
    seed({"7", 2, 1, "ง"});
    seed({"8", 1, 1, "จ"}, 2566, 10, 3); // another room
    seed({"9", 1, 1, "ฉ"}, 2565);        // another year
    // The number before the colon is the running line number, not OrderNumber, which is 1 for
    // three of these students. Code 7 comes last because its order number is 2. Among the others
    // an empty code leads and 95 precedes 100, which text order would reverse; with gender
    // sorting, 100 moves ahead as the one student of gender 1.
    const struct {
        int genderSorting;
        QStringList expected;
    } cases[] = {
        {0, {"1:", "2:95", "3:100", "4:7"}},
        {1, {"1:100", "2:", "3:95", "4:7"}},
    };
    for (const auto &c : cases) {
        dm.GenderSorting = c.genderSorting;
        EXPECT_EQ(numbersAndCodes(prepare()), c.expected) << "gender sorting " << c.genderSorting;
    }
}

TEST_F(StudentListTest, TitleAndCountComeFromTheChosenRoom)
{
    seed({"1", 1, 1, "ก"});
    seed({"2", 2, 1, "ข"});
    const PreparedReport prepared = prepare();
    EXPECT_EQ(report->QRLabelStdCnt->caption(), QStringLiteral("2"));
    // The slash between class and room is the Spliter value stored in SetUp.
    EXPECT_EQ(report->QRLClassRoom->caption(),
              QStringLiteral("รายชื่อของนักเรียนชั้นมัธยมศึกษาปีที่ 1/2   ปีการศึกษา 2566"));
    const QStringList header = headerTexts(prepared);
    EXPECT_TRUE(header.contains(QStringLiteral("โรงเรียนบ้านหนองบัว")));
    EXPECT_TRUE(header.contains(report->QRLClassRoom->caption()));
}

TEST_F(StudentListTest, AnEmptyRoomPrintsItsHeadingsWithACountOfNone)
{
    const PreparedReport prepared = prepare(2566, 10, 9);
    ASSERT_EQ(prepared.pageCount(), 1);
    EXPECT_TRUE(bandsOf(prepared, BandKind::Detail).empty());
    EXPECT_EQ(report->QRLabelStdCnt->caption(), QStringLiteral("0"));
    // With no student in the room, the class, room and year stay blank in the title although the
    // panel has them; the fixed words and the splitter remain.
    EXPECT_EQ(report->QRLClassRoom->caption(), QStringLiteral("รายชื่อของนักเรียนชั้น/   ปีการศึกษา "));
    const QStringList header = headerTexts(prepared);
    for (const char *heading : {"ลำดับที่", "ประจำตัว", "ชื่อ  -  สกุล", "ประชาชน", "ว/ด/ป เกิด", "หมายเหตุ"})
        EXPECT_TRUE(header.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_EQ(bandsOf(prepared, BandKind::Summary).size(), 1u);
    EXPECT_EQ(bandsOf(prepared, BandKind::PageFooter).size(), 1u);
}

TEST_F(StudentListTest, BirthDatesAreThaiAndInvalidCitizenIdsAreRemarked)
{
    const QString invalid = QStringLiteral("เลขประชาชนไม่ถูกต้อง");
    // A 13-digit ID is grouped as 1-4-5-2-1 even when its check digit is wrong, as with the final
    // 9 where 8 is due. Twelve digits print ungrouped. A NULL ID is remarked, while one of
    // thirteen blanks is not. Birth years gain 543, so 2009 prints as 2552.
    const struct {
        Student student;
        const char *pidShown;
        QString birth;
        QString remark;
    } cases[] = {
        {{"1", 1, 1, "ก", "1101700230708", "2010-06-05 00:00:00"},
         "1-1017-00230-70-8",
         "5  มิถุนายน  2553",
         ""},
        {{"2", 2, 1, "ข", "1101700230709", ""}, "1-1017-00230-70-9", "", invalid},
        {{"3", 3, 1, "ค", "             ", "2009-12-31 00:00:00"}, "", "31  ธันวาคม  2552", ""},
        {{"4", 4, 1, "ง", "110170023070", ""}, "110170023070", "", invalid},
        {{"5", 5, 1, "จ", "-", ""}, "", "", invalid},
    };
    // Order numbers 1 to 5 follow the array, so printed line i belongs to case i in the loop
    // below.
    for (const auto &c : cases)
        seed(c.student);
    const PreparedReport prepared = prepare();
    const auto lines = bandsOf(prepared, BandKind::Detail);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Trimmed because an ID of blanks may print as blanks, which counts as showing nothing.
        EXPECT_EQ(textInColumn(*lines[i], 3).trimmed(), QString::fromUtf8(cases[i].pidShown)) << i;
        EXPECT_EQ(textInColumn(*lines[i], 4), cases[i].birth) << i;
        EXPECT_EQ(textInColumn(*lines[i], 5), cases[i].remark) << i;
    }
}

TEST_F(StudentListTest, LongNamesStayInsideTheirColumn)
{
    // Thirty characters of first name: the database's widest, far wider than its part of the column.
    seed({"1", 1, 1, "กกกกกกกกกกกกกกกกกกกกกกกกกกกกกก", "-"});
    // seed() takes no last name, so the long one is written here, before prepare() reads the rows.
    exec(QStringLiteral("UPDATE ComMPerson SET LastName = ? WHERE PersonCode = '1'"),
         {QStringLiteral("มมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมมม")});
    const PreparedReport prepared = prepare();
    const auto lines = bandsOf(prepared, BandKind::Detail);
    ASSERT_EQ(lines.size(), 1u);
    const QRectF row = lines[0]->rect;
    for (double dpi : {96.0, 300.0}) {
        const QImage image = render(prepared, 0, dpi);
        // Between the name column's right border and the birth-date column
        // only the rules print (this student has no citizen ID).
        const QRectF pidColumn(mm(marginMm + borders[3]) + 2, row.top() + 2, mm(borders[4] - borders[3]) - 4,
                               row.height() - 4);
        // The area is drawn in by 2 units on each side to keep the column rules and the line's own
        // rules out of the search.
        EXPECT_TRUE(inkBox(image, deviceArea(pidColumn, dpi)).isNull()) << dpi;
        // The names themselves do print.
        const QRectF nameColumn(mm(marginMm + borders[2]) + 2, row.top() + 2, mm(borders[3] - borders[2]) - 4,
                                row.height() - 4);
        // Without this check, a line that printed nothing at all would pass the one above.
        EXPECT_FALSE(inkBox(image, deviceArea(nameColumn, dpi)).isNull()) << dpi;
    }
}

// The widest values of a line: a 13-digit student number, a formatted
// citizen id, a birth date in November and names of 30 and 40 characters
// print whole, each inside its column and clear of its rules.
TEST_F(StudentListTest, WidestValuesPrintWholeInsideTheirColumns)
{
    seed({"1234567890123", 1, 1, "ธนพงศ์ปณิธานศรีสุวรรณวงศ์ชัยกุ", "1101700230708", "2012-11-13 00:00:00"});
    exec(QStringLiteral("UPDATE ComMPerson SET LastName = ? WHERE PersonCode = '1234567890123'"),
         {QStringLiteral("ศรีประเสริฐวงศ์สกุลชัยมงคลเจริญสุขสันติส")});
    const PreparedReport prepared = prepare();
    const auto lines = bandsOf(prepared, BandKind::Detail);
    ASSERT_EQ(lines.size(), 1u);
    const struct {
        int column;
        const char *text;
    } cases[] = {{1, "1234567890123"},
                 {2, "ธนพงศ์ปณิธานศรีสุวรรณวงศ์ชัยกุ"},
                 {2, "ศรีประเสริฐวงศ์สกุลชัยมงคลเจริญสุขสันติส"},
                 {3, "1-1017-00230-70-8"},
                 {4, "13  พฤศจิกายน  2555"}};
    for (const double dpi : {300.0, 600.0}) {
        // Looks at whether texts are cut by their own boxes; the loop below looks at whether their
        // ink keeps clear of the column rules, which a box reaching over a border would not
        // reveal.
        EXPECT_EQ(report_test::textsNotWholeInTheirBoxes(*lines[0], dpi), QStringList()) << dpi;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            // Searches by content, not by column, so a text that landed in the wrong column is
            // still found and then fails on its position.
            const TextPrimitive *printed = nullptr;
            for (const Primitive &p : lines[0]->primitives)
                if (const auto *text = std::get_if<TextPrimitive>(&p);
                    text && text->text.trimmed() == QString::fromUtf8(c.text))
                    printed = text;
            ASSERT_NE(printed, nullptr);
            const QRect ink = report_test::textInk(*printed, dpi);
            ASSERT_FALSE(ink.isNull()) << dpi;
            // Clear of the rules, which are a unit wide on the borders.
            const double s = PreparedReport::scaleFor(dpi);
            // A rule one unit wide centred on the border covers half a unit on either side, hence
            // 0.5 added here and subtracted on the right. The sum is in report units and is scaled
            // as a whole.
            EXPECT_GT(ink.left(), (mm(marginMm + borders[c.column]) + 0.5) * s) << dpi;
            EXPECT_LT(ink.right(), (mm(marginMm + borders[c.column + 1]) - 0.5) * s) << dpi;
        }
    }
}

TEST_F(StudentListTest, RulesAndHeadingBoxLandOnTheirMillimetresAtEveryResolution)
{
    seed({"1", 1, 1, "ก"});
    seed({"2", 2, 1, "ข"});
    const PreparedReport prepared = prepare();
    const auto lines = bandsOf(prepared, BandKind::Detail);
    ASSERT_EQ(lines.size(), 2u);
    const auto headers = bandsOf(prepared, BandKind::PageHeader);
    ASSERT_EQ(headers.size(), 1u);
    const double headingTop = headers[0]->rect.top() + mm(24);
    for (double dpi : {96.0, 300.0}) {
        const double s = PreparedReport::scaleFor(dpi);
        const QImage image = render(prepared, 0, dpi);
        // Every column border near the top of the first line, above its texts.
        const int y = qRound((lines[0]->rect.top() + mm(0.6)) * s);
        for (double border : borders) {
            const double x = mm(marginMm + border) * s;
            // The window is nine pixels wide around the expected place. At 96 dpi the first
            // border, 10.4 mm from the page edge, lies near pixel 39.3, so pixels 35 to 43 are
            // searched; a rule further off leaves the window empty and fails the assertion below.
            const QRect ink = inkBox(image, QRect(qFloor(x) - 4, y, 9, 1));
            ASSERT_FALSE(ink.isNull()) << dpi << " border " << border;
            EXPECT_NEAR(ink.center().x(), x, 1.5) << dpi << " border " << border;
        }
        // The heading box's top edge and the rule closing the first line.
        const int x = qRound(mm(marginMm + 5) * s);
        // The probe column lies 15 mm from the page edge, between the first two borders at 10.4
        // and 21.8 mm, so it meets horizontal rules and no vertical one.
        const QRect top = inkBox(image, QRect(x, qFloor(headingTop * s) - 4, 1, 9));
        ASSERT_FALSE(top.isNull()) << dpi;
        EXPECT_NEAR(top.center().y(), headingTop * s, 1.5) << dpi;
        const double bottom = lines[0]->rect.bottom() * s;
        const QRect closing = inkBox(image, QRect(x, qFloor(bottom) - 4, 1, 9));
        ASSERT_FALSE(closing.isNull()) << dpi;
        EXPECT_NEAR(closing.center().y(), bottom, 2) << dpi;
        // The school's name is centred on the page.
        const QRectF nameBox(mm(marginMm), headers[0]->rect.top(), mm(190), mm(8.5));
        const QRect name = inkBox(image, deviceArea(nameBox, dpi));
        ASSERT_FALSE(name.isNull()) << dpi;
        // The box spans 190 mm from the 10 mm margin, so its middle is 10 + 95 = 105 mm. The
        // tolerance is three report units scaled to pixels, so it grows with the resolution,
        // unlike the fixed pixel tolerances above.
        EXPECT_NEAR(name.center().x(), mm(105) * s, 3 * s) << dpi;
    }
}

} // namespace
