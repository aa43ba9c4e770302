/*
 * Checks the parameters panel of the student check list and the sheets printed from its choices.
 * The panel is shown over a test database with the academic year already set, and the second
 * fixture adds four students and selects their class and room. A sheet takes these choices in
 * PrepareReport, and Prepare then turns it into a PreparedReport. The small helpers pull bands,
 * texts, rules and glyph positions out of that result, so layout is measured without a printer.
 * The last test renders the page as well and looks for the same rules in its pixels.
 */
#include "platform/dataset/Query.h"
#include "platform/report/ReportTestSupport.h"
#include "reports/FParamsStudentCheck.h"
#include "reports/ReportStudentCheck.h"
#include "reports/ReportStudentCheckLan.h"
#include "support/ScreenFixture.h"

#include <QRadioButton>

namespace
{

// ---------------------------------------------------------------- the panel

class StudentCheckPanel : public ScreenFixture
{
  protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The year has to be set before ShowPanel, which copies it into the year field; the tests
        // expect 2567 there.
        dm.AcademicYear = 2567;
        panel = std::make_unique<TFrameParamsStudentCheck>();
        panel->ShowPanel();
    }
    // As a member of the derived fixture, the panel is destroyed before the members of
    // ScreenFixture.
    std::unique_ptr<TFrameParamsStudentCheck> panel;
};

TEST_F(StudentCheckPanel, ShowingFillsTheFirstTermClassRoomAndTheAcademicYear)
{
    EXPECT_EQ(panel->EditYear->text(), QStringLiteral("2567"));
    EXPECT_EQ(panel->EditTerm->keyValue().toInt(), 1);
    EXPECT_EQ(panel->EditTerm->displayText(), QStringLiteral("ภาคเรียนที่ 1"));
    EXPECT_EQ(panel->EditClass->keyValue().toInt(), 0); // the first active class of the template
    EXPECT_EQ(panel->EditRoom->keyValue().toInt(), 0);
    // The class list carries the hidden columns the reports may read.
    for (const char *name : {"CurriculumID", "ClassName", "ClassNameEng"})
        EXPECT_NE(panel->QueryBClass->findField(QLatin1String(name)), nullptr) << name;
    EXPECT_TRUE(panel->EditProA4->isChecked() && panel->EditThai->isChecked() &&
                panel->EditTeacher->isChecked());
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(StudentCheckPanel, ShowingAgainResetsTheChoicesToTheirDefaults)
{
    // Each value differs from its default, and clicking English moves ReportIndex to 2, so a
    // choice that ShowPanel failed to reset would show up below.
    panel->EditYear->setValue(2560);
    panel->EditClass->setKeyValue(2);
    panel->EditRoom->setKeyValue(2);
    panel->EditTerm->setKeyValue(2);
    panel->EditEng->click();
    panel->ShowPanel();
    EXPECT_EQ(panel->EditYear->value(), 2567);
    EXPECT_EQ(panel->EditClass->keyValue().toInt(), 0);
    EXPECT_EQ(panel->EditRoom->keyValue().toInt(), 0);
    EXPECT_EQ(panel->EditTerm->keyValue().toInt(), 1);
    EXPECT_EQ(panel->ReportIndex, 0);
}

// The slot is 2 for English plus 1 for landscape. The two portrait papers share a slot, so
// switching between A4 and F4 portrait leaves the index alone.
TEST_F(StudentCheckPanel, LayoutAndLanguageChooseTheReportSlot)
{
    // Each row: the buttons clicked in turn from the defaults, and the slot after each.
    struct Case {
        std::vector<const char *> clicks;
        // Needs one entry per click, since the loop below runs over the clicks and uses the same
        // position here.
        std::vector<int> indices;
    };
    // Traced for the first row: English gives 2, landscape adds 1 to make 3, Thai takes 2 away to
    // leave 1, and portrait A4 returns to 0.
    const Case cases[] = {
        {{"EditEng", "EditLanF4", "EditThai", "EditProA4"}, {2, 3, 1, 0}},
        {{"EditLanF4", "EditEng", "EditProF4", "EditThai"}, {1, 3, 2, 0}},
        {{"EditProF4", "EditLanF4", "EditProA4"}, {0, 1, 0}},
        {{"EditEng", "EditProF4", "EditEng", "EditThai"}, {2, 2, 2, 0}},
    };
    for (const Case &c : cases) {
        // The panel is shared by the rows, so each row first goes back to slot 0; otherwise the
        // last choice of one row would shift the results of the next.
        panel->ShowPanel();
        panel->EditProA4->click();
        panel->EditThai->click();
        ASSERT_EQ(panel->ReportIndex, 0);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            // The table holds Qt object names, so a button's objectName must match its entry.
            // findChild returns null when none does, and the assertion stops the test before the
            // click.
            auto *button = panel->findChild<QRadioButton *>(QLatin1String(c.clicks[i]));
            ASSERT_NE(button, nullptr) << c.clicks[i];
            button->click();
            EXPECT_EQ(panel->ReportIndex, c.indices[i]) << "after " << c.clicks[i] << " (step " << i << ")";
        }
    }
}

// ---------------------------------------------------------------- the sheets

class StudentCheckSheet : public StudentCheckPanel
{
  protected:
    void SetUp() override
    {
        // The base SetUp must run first because it creates the panel whose class and room are
        // chosen at the end.
        StudentCheckPanel::SetUp();
        // Prefix and name are stored apart and print joined, as "โรงเรียนบ้านทดสอบ" in the page
        // header.
        exec("UPDATE ComMSchool SET SchooPrefix = 'โรงเรียน', SchoolName = 'บ้านทดสอบ', Spliter = '/'");
        // Class 1, room 2 of 2567; codes that sort by number ("95" before "100").
        const struct {
            int id;
            const char *code, *first, *last;
            // Two students share each order number, one of each gender, so that the tie-breaking
            // by gender or by code becomes visible in the printed order.
            int gender, order;
        } students[] = {{1, "100", "สมชาย", "ใจดี", 1, 2},
                        {2, "95", "สมหญิง", "รักเรียน", 2, 2},
                        {3, "7", "มานี", "มีนา", 2, 1},
                        {4, "8", "ปิติ", "ชูใจ", 1, 1}};
        for (const auto &s : students) {
            exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, GenderID) "
                 "VALUES (?, 0, ?, ?, ?, ?)",
                 {s.id, s.code, QString::fromUtf8(s.first), QString::fromUtf8(s.last), s.gender});
            exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
                 "VALUES (?, 2567, 1, 2, ?)",
                 {s.id, s.order});
        }
        panel->EditClass->setKeyValue(1);
        panel->EditRoom->setKeyValue(2);
    }

    // Collects the bands of one kind across the pages, in page order. The pointers lead into the
    // report, so it must outlive them; the returned vector itself may be a temporary.
    static std::vector<const PrintedBand *> bands(const PreparedReport &report, BandKind kind)
    {
        std::vector<const PrintedBand *> found;
        for (const PreparedPage &page : report.pages)
            for (const PrintedBand &band : page.bands)
                if (band.kind == kind)
                    found.push_back(&band);
        return found;
    }
    static QStringList texts(const PrintedBand &band) { return ReportCsv::bandFields(band); }
    // The x of the band's vertical rules, in millimetres from the band's left edge.
    static std::vector<double> verticalsMm(const PrintedBand &band)
    {
        std::vector<double> xs;
        // A rule counts as vertical when both ends have exactly the same x. The primitives come in
        // drawing order, so the positions are sorted before callers index them from left to right.
        for (const Primitive &p : band.primitives)
            if (auto *line = std::get_if<LinePrimitive>(&p); line && line->line.x1() == line->line.x2())
                xs.push_back(ReportUnits::toMm(line->line.x1() - band.rect.left()));
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

// The test picks the sheet class itself: one class serves both portrait papers, the other
// landscape. The panel still has to be set to match, because the sheet takes paper and signer from
// it.
TEST_F(StudentCheckSheet, EachLayoutPrintsItsPaperCellsAndSigner)
{
    struct Case {
        const char *layout; // the radio button clicked
        const char *signer; // the signer button clicked
        bool landscape;
        ReportPaper paper;
        ReportOrientation orientation;
        int cells;
        double endMm;
        const char *signerText;
    };
    // The cells start at 96.4 mm. In portrait 22 cells share 92.9 mm, about 4.2 mm each; in
    // landscape 54 share 237 mm, about 4.4 mm each. Both portrait papers end at 189.3 mm, so the
    // wider one gets no wider cells.
    const Case cases[] = {
        {"EditProA4", "EditTeacher", false, ReportPaper::A4, ReportOrientation::Portrait, 22, 189.3,
         "ครูประจำวิชา"},
        {"EditProF4", "EditLecturer", false, ReportPaper::Legal, ReportOrientation::Portrait, 22, 189.3,
         "อาจารย์ประจำวิชา"},
        {"EditLanF4", "EditTeacher", true, ReportPaper::Legal, ReportOrientation::Landscape, 54, 333.4,
         "ครูประจำวิชา"},
        {"EditLanF4", "EditLecturer", true, ReportPaper::Legal, ReportOrientation::Landscape, 54, 333.4,
         "อาจารย์ประจำวิชา"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.signer);
        panel->findChild<QRadioButton *>(QLatin1String(c.layout))->click();
        panel->findChild<QRadioButton *>(QLatin1String(c.signer))->click();
        std::unique_ptr<TStudentCheckSheet> sheet;
        if (c.landscape)
            sheet = std::make_unique<TReportStudentCheckLan>();
        else
            sheet = std::make_unique<TReportStudentCheck>();
        sheet->PrepareReport(panel.get(), nullptr);
        const PreparedReport report = sheet->Prepare();

        EXPECT_EQ(report.page.paper, c.paper);
        EXPECT_EQ(report.page.orientation, c.orientation);
        const auto details = bands(report, BandKind::Detail);
        ASSERT_EQ(details.size(), 4u);
        // Rules at the band's edge, after the number and the code, then the cells' edges.
        const std::vector<double> xs = verticalsMm(*details.front());
        // Three rules stand before the cells, and n cells have n + 1 edges: 26 rules in portrait
        // and 58 in landscape. The indexes below rely on this count, hence the assertion.
        ASSERT_EQ(int(xs.size()), 3 + c.cells + 1);
        EXPECT_NEAR(xs[1], 11.8, 0.01);
        EXPECT_NEAR(xs[2], 26.6, 0.01);
        EXPECT_NEAR(xs[3], 96.4, 0.01);
        EXPECT_NEAR(xs.back(), c.endMm, 0.01);
        // xs[3] is the left edge of the first cell, so xs[4] closes cell 1 and i - 3 is the cell's
        // number in the message.
        for (size_t i = 4; i < xs.size(); ++i)
            EXPECT_GT(xs[i] - xs[i - 1], 3.9) << "cell " << i - 3;

        // The headings, dotted lines and signer fit their boxes.
        for (const PreparedPage &page : report.pages) {
            for (const PrintedBand &band : page.bands) {
                for (const Primitive &p : band.primitives) {
                    if (auto *text = std::get_if<TextPrimitive>(&p)) {
                        EXPECT_FALSE(text->condensed() || text->cut()) << text->text.toStdString();
                    }
                }
            }
        }

        const auto summary = bands(report, BandKind::Summary);
        ASSERT_EQ(summary.size(), 1u);
        EXPECT_EQ(texts(*summary.front()).last(), QString::fromUtf8(c.signerText));
    }
}

// The printed text of a band that reads `text`; null when there is none.
const TextPrimitive *printedText(const PrintedBand &band, const QString &text)
{
    // The whole text must match, and the first match wins. The pointer leads into the band and is
    // valid as long as the report is.
    for (const Primitive &p : band.primitives)
        if (auto *printed = std::get_if<TextPrimitive>(&p); printed && printed->text == text)
            return printed;
    return nullptr;
}

// Where a printed text's glyphs lie on the page.
QRectF glyphsOf(const TextPrimitive &text)
{
    // Uniting with a null rectangle changes nothing, so the union starts empty, and a text without
    // glyph runs yields a null rectangle.
    QRectF glyphs;
    for (const QGlyphRun &run : text.runs)
        glyphs |= run.boundingRect();
    return glyphs;
}

TEST_F(StudentCheckSheet, CentredAndRightHandItemsFollowTheBandOfEachPaper)
{
    struct Case {
        const char *layout;
        double bandMm; // the band's width: the paper's less 10 mm margins
    };
    // Legal paper measures 215.9 by 355.6 mm; less 20 mm for both margins, that gives 195.9
    // upright and 335.6 on its side.
    const Case cases[] = {{"EditProA4", 190.0}, {"EditProF4", 195.9}, {"EditLanF4", 335.6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        panel->findChild<QRadioButton *>(QLatin1String(c.layout))->click();
        std::unique_ptr<TStudentCheckSheet> sheet;
        // Wrapped in QLatin1String to compare the characters; a plain == on two char pointers
        // would compare addresses.
        if (QLatin1String(c.layout) == QLatin1String("EditLanF4"))
            sheet = std::make_unique<TReportStudentCheckLan>();
        else
            sheet = std::make_unique<TReportStudentCheck>();
        sheet->PrepareReport(panel.get(), nullptr);
        const PreparedReport report = sheet->Prepare();
        // Report units in one millimetre, used to turn the millimetre widths and tolerances below
        // into the units of the rectangles.
        const double mm = ReportUnits::fromMm(1);

        const PrintedBand &header = *bands(report, BandKind::PageHeader).front();
        ASSERT_NEAR(header.rect.width(), c.bandMm * mm, 0.01);
        for (const QString &centred :
             {QStringLiteral("โรงเรียนบ้านทดสอบ"), QStringLiteral("แบบรายงานรายชื่อนักเรียน"),
              sheet->QRLClassRoom->caption()}) {
            SCOPED_TRACE(centred.toStdString());
            const TextPrimitive *text = printedText(header, centred);
            ASSERT_NE(text, nullptr);
            // The box must be centred almost exactly, while the glyphs get half a millimetre. The
            // second check is needed because a centred box may still hold text aligned to one
            // side.
            EXPECT_NEAR(text->box.center().x(), header.rect.center().x(), 0.01);
            EXPECT_NEAR(glyphsOf(*text).center().x(), header.rect.center().x(), 0.5 * mm);
        }

        // Each right-hand item by its text, in the band that holds it.
        const std::pair<BandKind, QString> rightHand[] = {
            {BandKind::PageHeader, QStringLiteral("คน")},
            {BandKind::Summary, QStringLiteral("ครูประจำวิชา")},
            {BandKind::PageFooter, QStringLiteral("1")},
        };
        for (const auto &[kind, caption] : rightHand) {
            SCOPED_TRACE(caption.toStdString());
            const PrintedBand &band = *bands(report, kind).front();
            const TextPrimitive *text = printedText(band, caption);
            ASSERT_NE(text, nullptr);
            EXPECT_NEAR(text->box.right(), band.rect.right(), 0.01);
            // The ink must not pass the band's edge, even where the box itself ends correctly.
            EXPECT_LE(glyphsOf(*text).right(), band.rect.right() + 0.01);
            if (kind != BandKind::Summary) { // the signer's title is left-aligned in its box
                EXPECT_GT(glyphsOf(*text).right(), band.rect.right() - 1.5 * mm);
            }
        }
    }
}

TEST_F(StudentCheckSheet, LinesFollowTheClassListOrderWithTheCountAndTitle)
{
    for (int genderSorting : {0, 1}) {
        SCOPED_TRACE(genderSorting);
        dm.GenderSorting = genderSorting;
        // A new sheet is prepared for each setting. The panel is not shown again, so a changed
        // GenderSorting must take effect through PrepareReport and Prepare alone.
        TReportStudentCheck sheet;
        sheet.PrepareReport(panel.get(), nullptr);
        const PreparedReport report = sheet.Prepare();
        QStringList lines;
        for (const PrintedBand *band : bands(report, BandKind::Detail))
            lines << texts(*band).join(QLatin1Char(' '));
        // The order number ranks first: 7 and 8 have 1, 95 and 100 have 2. With gender sorting,
        // gender 1 leads within a tie, giving 8, 7, 100, 95. Without it the code decides as a
        // number, giving 7, 8, 95, 100; compared as text, "100" would come before "95".
        const QStringList expected =
            genderSorting ? QStringList{"1 8 ปิติ ชูใจ", "2 7 มานี มีนา", "3 100 สมชาย ใจดี", "4 95 สมหญิง รักเรียน"}
                          : QStringList{"1 7 มานี มีนา", "2 8 ปิติ ชูใจ", "3 95 สมหญิง รักเรียน", "4 100 สมชาย ใจดี"};
        EXPECT_EQ(lines, expected);

        // value() returns an empty string past the end of the list, so a missing heading fails the
        // comparison instead of stopping the program.
        const QStringList header = texts(*bands(report, BandKind::PageHeader).front());
        EXPECT_EQ(header.value(0), QStringLiteral("โรงเรียนบ้านทดสอบ"));
        EXPECT_EQ(header.value(2), QStringLiteral("ของนักเรียนชั้นอนุบาล 1/2   ภาคเรียนที่ 1   ปีการศึกษา 2567"));
        EXPECT_TRUE(header.contains(QStringLiteral("4")));
    }
}

TEST_F(StudentCheckSheet, AnEmptyRoomOrTermZeroPrintsOnlyTheFixedTitle)
{
    exec("INSERT INTO RegBTerm (TermID, TermName, ActiveStatus) VALUES (0, 'ไม่ระบุ', 1)");
    // The term list was filled when the panel was shown, so it is read again to include term 0
    // before that key is chosen.
    panel->QueryBTerm->refresh();
    panel->EditTerm->setKeyValue(0);
    panel->EditRoom->setKeyValue(1); // nobody placed there
    TReportStudentCheck sheet;
    sheet.PrepareReport(panel.get(), nullptr);
    // The captions are read before Prepare, so PrepareReport has to fill them. With no student and
    // term 0 the title loses class, room, term and year but keeps its fixed words and the slash.
    EXPECT_EQ(sheet.QRLabelStdCnt->caption(), QStringLiteral("0"));
    EXPECT_EQ(sheet.QRLClassRoom->caption(), QStringLiteral("ของนักเรียนชั้น/   ปีการศึกษา "));
    const PreparedReport report = sheet.Prepare();
    // Without detail lines there is still one page, carrying the header and the summary.
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(bands(report, BandKind::Detail).empty());
    EXPECT_EQ(bands(report, BandKind::PageHeader).size(), 1u);
    EXPECT_EQ(bands(report, BandKind::Summary).size(), 1u);
}

// A 13-digit student number and names of 30 and 40 characters print whole,
// each inside its column.
TEST_F(StudentCheckSheet, WidestValuesPrintWholeInTheirColumns)
{
    // Person 1 has order number 2, and the new code is greater than 95, so this student prints
    // last and is found in lines.back(). Gender sorting would put the student ahead of 95.
    exec("UPDATE ComMPerson SET PersonCode = '1234567890123', FirstName = ?, LastName = ? WHERE PersonID = 1",
         {QStringLiteral("ธนพงศ์ปณิธานศรีสุวรรณวงศ์ชัยกุ"), QStringLiteral("ศรีประเสริฐวงศ์สกุลชัยมงคลเจริญสุขสันติส")});
    TReportStudentCheck sheet;
    sheet.PrepareReport(panel.get(), nullptr);
    const PreparedReport report = sheet.Prepare();
    const auto lines = bands(report, BandKind::Detail);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(texts(*lines.back()).contains(QStringLiteral("1234567890123")));
    for (const PrintedBand *line : lines)
        EXPECT_EQ(report_test::textsNotWholeInTheirBoxes(*line, 300), QStringList());
}

// The x of each dark run crossing a pixel row, from `fromX` on.
std::vector<double> inkRuns(const QImage &image, int y, int fromX)
{
    std::vector<double> centres;
    int start = -1;
    // Runs one step past the last pixel, where ink counts as false, so that a run touching the
    // right edge is closed too. A run over pixels 10 to 12 closes at x = 13 and gives (10 + 13 -
    // 1) / 2 = 11.
    for (int x = fromX; x <= image.width(); ++x) {
        const bool ink = x < image.width() && report_test::isInk(image, x, y);
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            centres.push_back((start + x - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

TEST_F(StudentCheckSheet, RenderedCellsStayWhereTheirMillimetresPutThemAt96And300Dpi)
{
    panel->EditLanF4->click();
    TReportStudentCheckLan sheet;
    sheet.PrepareReport(panel.get(), nullptr);
    const PreparedReport report = sheet.Prepare();
    const PrintedBand &detail = *bands(report, BandKind::Detail).front();
    const double leftMm = report.page.leftMm;
    for (double dpi : {96.0, 300.0}) {
        SCOPED_TRACE(dpi);
        const QImage image = report_test::render(report, 0, dpi);
        const double scale = PreparedReport::scaleFor(dpi);
        // Half the height of the row keeps clear of horizontal lines at its top and bottom, which
        // would join the rules into a single run.
        const int y = qRound(detail.rect.center().y() * scale);
        // Worked out from millimetres and dpi directly, not through scaleFor, so the expected
        // positions are independent of the report's own scaling. The left margin is added because
        // the image shows the whole page.
        const auto pixelOf = [&](double mm) { return (leftMm + mm) / 25.4 * dpi; };
        // Only the rules cross the empty cells.
        const std::vector<double> runs = inkRuns(image, y, qFloor(pixelOf(96.4) - 3));
        const std::vector<double> &edges = sheet.CellEdgesMm();
        // The runs and edges are compared pair by pair from the left, which makes sense only when
        // their counts agree.
        ASSERT_EQ(runs.size(), edges.size());
        for (size_t i = 0; i < edges.size(); ++i)
            EXPECT_NEAR(runs[i], pixelOf(edges[i]), 2.0) << "edge " << i << " at " << edges[i] << " mm";
    }
}

} // namespace
