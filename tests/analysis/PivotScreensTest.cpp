/*
 * Drives the two pivot screens, for students and for class rooms, from rows in a database to the
 * grid, the chart, the exported files and the printed pages. The fixture inserts four students;
 * the tests open a screen, mostly place fields with layOut, and compare exact texts read back
 * through shown and charted. The expected counts, sums and averages follow from those students, so
 * changing one of them in SetUp changes the expectations of several tests. File dialogs are
 * scripted: an answer is queued on the host before the button's handler is called, and the prompts
 * asked are read back afterwards.
 */
#include "analysis/AnalysisScreens.h"
#include "analysis/FPivotClassRoom.h"
#include "analysis/FPivotStudent.h"
#include "analysis/PivotChart.h"
#include "core/ui/ScreenRegistry.h"
#include "platform/formats/XlsReader.h"
#include "platform/pivot/PivotModel.h"
#include "platform/pivot/PivotValue.h"
#include "platform/report/ReportPdf.h"
#include "platform/widgets/PivotView.h"
#include "support/Python.h"
#include "support/ScreenFixture.h"

#include <QChart>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace
{

// Gives empty bytes when the file cannot be opened, so a missing export fails the caller's
// comparison instead of needing a check of its own.
QByteArray fileBytes(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Three students of 2566 (two in ม.1, one in ม.2) and one of 2565, of both genders.
struct PivotScreensTest : ScreenFixture {
    // GoogleTest builds a new fixture for each test, so every test starts with an empty directory;
    // the test of the cancelled dialog relies on that.
    QTemporaryDir dir;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the inserts below would still run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The student screen opens with this year. The class room screen reads the student of 2565
        // as well.
        dm.AcademicYear = 2566;
        // Gender 0 reads ชาย and 1 หญิง in the grid; class 10 is ม.1 and 11 is ม.2. Student 2 has
        // active 0 so that a sum of ActiveStatus differs from a count of students: 2566 has three
        // students but sums to 2.
        const struct {
            int id;
            const char *code;
            int gender;
            const char *birthDate;
            int year;
            int classId;
            int active;
        } students[] = {{1, "001", 0, "2010-03-01", 2566, 10, 1},
                        {2, "002", 1, "2010-07-01", 2566, 10, 0},
                        {3, "003", 1, "2009-01-01", 2566, 11, 1},
                        {4, "004", 0, "2011-01-01", 2565, 10, 1}};
        for (const auto &s : students) {
            exec(QStringLiteral(
                     "INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, GenderID, "
                     "BirthDate) VALUES (?, 0, ?, 'ชื่อ', ?, ?)"),
                 {s.id, s.code, s.gender, s.birthDate});
            // The year and the class belong to the enrolment, not to the person, so this row
            // decides which year and which group a student is counted in.
            exec(QStringLiteral(
                     "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber, "
                     "ActiveStatus) VALUES (?, ?, ?, 1, 1, ?)"),
                 {s.id, s.year, s.classId, s.active});
        }
    }

    // Places one field in each area by its field name, as a user would by dragging. A null column
    // leaves the column area without a field, so the grid has only the grand total column.
    static void layOut(TFrameMasterPivot *frame, const char *row, const char *column, const char *data)
    {
        PivotView *view = frame->DBPivotGrid;
        view->moveField(frame->Table().fieldIndex(QLatin1String(row)), PivotArea::Row);
        if (column)
            view->moveField(frame->Table().fieldIndex(QLatin1String(column)), PivotArea::Column);
        view->moveField(frame->Table().fieldIndex(QLatin1String(data)), PivotArea::Data);
    }

    // The chart's categories, then each series' name followed by its values.
    static QVector<QStringList> charted(TFrameMasterPivot *frame)
    {
        // Reads the data handed to the chart, not what is drawn, so the comparison does not depend
        // on layout or on the kind of chart. A chart of nothing gives one empty line, the
        // categories, and no series lines.
        const PivotChartData &data = frame->ChartGrid->data();
        QVector<QStringList> lines{data.categories};
        for (const PivotChartSeries &series : data.series) {
            QStringList line{series.name};
            for (double value : series.values)
                line.append(QString::number(value));
            lines.append(line);
        }
        return lines;
    }

    // The grid's cells as texts, top to bottom. The title rows come first and the totals are
    // included, so expectations must list them too; a cell without a value is an empty text.
    static QVector<QStringList> shown(TFrameMasterPivot *frame)
    {
        QVector<QStringList> rows;
        const CellTable &cells = frame->DBPivotGrid->model()->result().cells;
        for (int row = 0; row < cells.rowCount(); ++row)
            rows.append(QStringList(cells.rowTexts(row)));
        return rows;
    }
};

TEST_F(PivotScreensTest, TheMenuItemsOpenTheRegisteredScreens)
{
    // The screens are registered by this call, so it has to come before the registry is asked for
    // their module ids.
    RegisterAnalysisScreens();
    for (int module : {TFramePivotStudent::ModuleId, TFramePivotClassRoom::ModuleId})
        EXPECT_TRUE(ScreenRegistry::Find(module)) << module;
}

// Before any field is placed the rows are already loaded but the grid is empty: four rows in the
// table, none in the model. All four students are there, although the current year is 2566.
TEST_F(PivotScreensTest, ClassRoomPivotStartsWithEveryFieldInTheFilterAreaAndCoversEveryYear)
{
    auto *frame = openFrame<TFramePivotClassRoom>(QStringLiteral("ห้องเรียน"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Table().fieldsIn(PivotArea::Filter).size(), 11);
    EXPECT_EQ(frame->DBPivotGrid->model()->rowCount(), 0);
    EXPECT_EQ(frame->Table().rows().size(), 4);

    // ActiveStatus is summed: 2565 gives 1, 2566 gives 1 + 0 + 1 = 2, and the grand total is 3.
    layOut(frame, "AcademicYear", nullptr, "ActiveStatus");
    EXPECT_EQ(
        shown(frame),
        (QVector<QStringList>{
            {"", "รวมทั้งสิ้น"}, {"ปีการศึกษา", "ผลรวมคงเรียนอยู่"}, {"2565", "1"}, {"2566", "2"}, {"รวมทั้งสิ้น", "3"}}));
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(PivotScreensTest, StudentPivotReadsTheYearAndKeepsTheLayoutAcrossAYearChange)
{
    auto *frame = openFrame<TFramePivotStudent>(QStringLiteral("นักเรียน"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->EditYear->value(), 2566);
    EXPECT_EQ(frame->Table().fields().size(), 79);
    // PersonCode is counted. ม.1 has one boy and one girl; ม.2 has only a girl, so its cell for
    // boys is blank, not 0, while the totals still come to 1, 2 and 3.
    layOut(frame, "ClassSName", "GenderName", "PersonCode");
    EXPECT_EQ(shown(frame), (QVector<QStringList>{{"เพศ", "ชาย", "หญิง", "รวมทั้งสิ้น"},
                                                  {"ชั้น", "จำนวนรหัส", "จำนวนรหัส", "จำนวนรหัส"},
                                                  {"ม.1", "1", "1", "2"},
                                                  {"ม.2", "", "1", "1"},
                                                  {"รวมทั้งสิ้น", "1", "2", "3"}}));

    // Changing the year alone reads the rows again; no field is placed anew. 2565 has a single
    // boy, so the column for girls and the row of ม.2 disappear although the layout is the same.
    frame->EditYear->setValue(2565);
    EXPECT_EQ(frame->Table().fieldsIn(PivotArea::Row), QVector<int>{frame->Table().fieldIndex("ClassSName")});
    EXPECT_EQ(shown(frame), (QVector<QStringList>{{"เพศ", "ชาย", "รวมทั้งสิ้น"},
                                                  {"ชั้น", "จำนวนรหัส", "จำนวนรหัส"},
                                                  {"ม.1", "1", "1"},
                                                  {"รวมทั้งสิ้น", "1", "1"}}));

    // No student is enrolled in 2500. The table then has no rows, and the grid must still show the
    // label for missing data somewhere.
    frame->EditYear->setValue(2500);
    EXPECT_TRUE(frame->Table().rows().isEmpty());
    const QVector<QStringList> empty = shown(frame);
    EXPECT_TRUE(std::any_of(empty.begin(), empty.end(),
                            [](const QStringList &row) { return row.contains(PivotValue::noDataText()); }));
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(PivotScreensTest, StudentFieldsCarryTheirSummaryAndFormat)
{
    const QVector<PivotField> fields = TFramePivotStudent::Fields();
    // Looks a field up by name. An unknown name is recorded as a failure and gives a default
    // field, so the remaining cases are still checked.
    const auto field = [&fields](const char *name) {
        for (const PivotField &f : fields)
            if (f.name == QLatin1String(name))
                return f;
        ADD_FAILURE() << name;
        return PivotField();
    };
    // The summary does not settle the number format: Tall and CreditEarned are both sums, but only
    // Tall is shown in whole numbers. Similar names may differ as well: OldGPA is counted while
    // ONetGPA is summed.
    const struct {
        const char *name;
        PivotSummary summary;
        bool wholeNumbers;
    } cases[] = {{"PersonCode", PivotSummary::Count, true},  {"Age", PivotSummary::Average, true},
                 {"Tall", PivotSummary::Sum, true},          {"StudyBrother", PivotSummary::Sum, true},
                 {"CreditEarned", PivotSummary::Sum, false}, {"GuardianTel", PivotSummary::Sum, false},
                 {"PP1SET", PivotSummary::Sum, false},       {"ONetGPA", PivotSummary::Sum, false},
                 {"OldGPA", PivotSummary::Count, true},      {"RelationName", PivotSummary::Count, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(field(c.name).summary, c.summary) << c.name;
        EXPECT_EQ(field(c.name).wholeNumbers, c.wholeNumbers) << c.name;
    }
    // The first and last captions pin both ends of the field list, so a field added before or
    // after them shows up here.
    EXPECT_EQ(fields.first().caption, QStringLiteral("รหัส"));
    EXPECT_EQ(fields.last().caption, QStringLiteral("O-NETผลรวม"));
}

TEST_F(PivotScreensTest, EachExportWritesItsFormatUnderTheChosenNameWithItsOwnExtension)
{
    auto *frame = openFrame<TFramePivotClassRoom>(QStringLiteral("ห้องเรียน"));
    ASSERT_NE(frame, nullptr);
    layOut(frame, "ClassSName", nullptr, "PersonCode");
    // A collapsed group is written expanded.
    frame->DBPivotGrid->moveField(frame->Table().fieldIndex("AcademicYear"), PivotArea::Row, 0);
    // The collapse is made on the table behind the view, so the view is refreshed afterwards to
    // take it over.
    frame->Table().collapseAll(PivotArea::Row);
    frame->DBPivotGrid->refresh();

    // The chosen names cover an extension of another format, none at all, one after a name with a
    // dot in it, and a variant of the right one. Only the last extension is replaced: "a.b.xls"
    // becomes "a.b.xml", not "a.xml".
    const struct {
        void (TFrameMasterPivot::*click)();
        const char *chosen;
        const char *written;
        const char *filter;
    } cases[] = {{&TFrameMasterPivot::BtnExcelClick, "list.txt", "list.xls", "Excel files (*.xls)"},
                 {&TFrameMasterPivot::BtnTextClick, "list", "list.txt", "Text files (*.txt)"},
                 {&TFrameMasterPivot::BtnXMLClick, "a.b.xls", "a.b.xml", "XML files (*.xml)"},
                 {&TFrameMasterPivot::BtnHTMLClick, "page.htm", "page.html", "HTML files (*.htm *.html)"}};
    for (const auto &c : cases) {
        // The answer must be queued before the click, because the handler asks for the file name
        // while it runs.
        host->Scripted.Queue(Prompt::SaveFile, dir.filePath(c.chosen));
        (frame->*c.click)();
        EXPECT_TRUE(QFile::exists(dir.filePath(c.written))) << c.written;
        EXPECT_EQ(host->Scripted.Asked.last().file.filters, QStringList{c.filter});
    }
    // The wrong extension is replaced, not followed by a second one.
    EXPECT_FALSE(QFile::exists(dir.filePath("list.txt.xls")));

    XlsSheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::readFirstSheet(dir.filePath("list.xls"), sheet, error)) << error.toStdString();
    // Two title rows, 2565 with ม.1, 2566 with ม.1 and ม.2, two group totals, the grand total.
    EXPECT_EQ(sheet.rows.size(), 8);
    // The text file starts with the UTF-8 byte order mark, separates cells by tabs and ends lines
    // with CR LF. The year stands only on the first row of its group, so the line of ม.2 begins
    // with a tab.
    EXPECT_EQ(fileBytes(dir.filePath("list.txt")).toStdString(),
              "\xEF\xBB\xBF" + QStringLiteral("\t\tรวมทั้งสิ้น\r\n"
                                              "ปีการศึกษา\tชั้น\tจำนวนรหัส\r\n"
                                              "2565\tม.1\t1\r\n"
                                              "รวม2565\t\t1\r\n"
                                              "2566\tม.1\t2\r\n"
                                              "\tม.2\t1\r\n"
                                              "รวม2566\t\t3\r\n"
                                              "รวมทั้งสิ้น\t\t4\r\n")
                                   .toStdString());
    // Marks a cell stored as a number, so the counts are not exported as plain text.
    EXPECT_TRUE(fileBytes(dir.filePath("a.b.xml")).contains("ss:Type=\"Number\""));
    EXPECT_TRUE(fileBytes(dir.filePath("page.html")).contains("<table"));
}

// An average is written as its value, under the whole-number format that rounds it as the grid
// does: 13.33 shows 13 in the grid and in the workbook, and reads back as 13.33.
TEST_F(PivotScreensTest, AnExportedAverageKeepsItsValueUnderTheWholeNumberFormat)
{
    // A fifth student, aged 15, makes the average of ม.1 a fraction: (13 + 12 + 15) / 3 = 13.33.
    // With the student of 14 in ม.2 the whole is 54 / 4 = 13.5, which the grid shows as 14.
    exec(QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, GenderID, "
                        "BirthDate) VALUES (5, 0, '005', 'ชื่อ', 0, '2008-01-01')"));
    exec(QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber, "
                        "ActiveStatus) VALUES (5, 2566, 10, 1, 2, 1)"));
    auto *frame = openFrame<TFramePivotStudent>(QStringLiteral("นักเรียน"));
    ASSERT_NE(frame, nullptr);
    layOut(frame, "ClassSName", nullptr, "Age");
    // ม.1: 13, 12 and 15 years; ม.2: 14; all four 13.5.
    EXPECT_EQ(shown(frame),
              (QVector<QStringList>{
                  {"", "รวมทั้งสิ้น"}, {"ชั้น", "เฉลี่ยอายุ"}, {"ม.1", "13"}, {"ม.2", "14"}, {"รวมทั้งสิ้น", "14"}}));
    host->Scripted.Queue(Prompt::SaveFile, dir.filePath("ages.xls"));
    frame->BtnExcelClick();
    // Reads the workbook with a separate library, so the check does not rest on the program's own
    // reader. formatting_info makes xlrd load the cell formats, and [2:] skips the two title rows,
    // leaving ม.1, ม.2 and the grand total.
    const PythonRun read = runPython(R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
print(json.dumps([[round(c.value, 2), book.format_map[book.xf_list[c.xf_index].format_key].format_str]
                  for c in sheet.col(1)[2:]]))
)",
                                     {dir.filePath("ages.xls")});
    ASSERT_TRUE(read.ok) << read.errors.constData();
    EXPECT_EQ(read.output.trimmed().toStdString(), R"([[13.33, "#,##0"], [14.0, "#,##0"], [13.5, "#,##0"]])");
}

TEST_F(PivotScreensTest, ACancelledDialogWritesNothingAndAFailedWriteIsShown)
{
    auto *frame = openFrame<TFramePivotClassRoom>(QStringLiteral("ห้องเรียน"));
    ASSERT_NE(frame, nullptr);
    layOut(frame, "ClassSName", nullptr, "PersonCode");
    // No answer is queued here, which stands for a cancelled dialog: no file may appear, and no
    // notice either.
    frame->BtnTextClick();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(host->Scripted.Count(Prompt::Notice), 0);

    // The directory "missing" does not exist, so the file cannot be created; the user must get
    // exactly one notice.
    host->Scripted.Queue(Prompt::SaveFile, dir.filePath("missing/list.txt"));
    frame->BtnTextClick();
    EXPECT_EQ(host->Scripted.Count(Prompt::Notice), 1);
}

TEST_F(PivotScreensTest, PrintLaysTheExpandedTableOnLetterPagesAndOpensItsPreview)
{
    auto *frame = openFrame<TFramePivotClassRoom>(QStringLiteral("ห้องเรียน"));
    ASSERT_NE(frame, nullptr);
    layOut(frame, "AcademicYear", "PersonCode", "ActiveStatus");
    frame->Table().collapseAll(PivotArea::Row);
    const PreparedReport pages = frame->PrintPages();
    ASSERT_GE(pages.pageCount(), 1);
    EXPECT_EQ(pages.page.paper, ReportPaper::Letter);
    // 12.7 mm is half an inch on each side.
    for (double margin : {pages.page.topMm, pages.page.bottomMm, pages.page.leftMm, pages.page.rightMm})
        EXPECT_DOUBLE_EQ(margin, 12.7);
    const QString pdf = dir.filePath("pivot.pdf");
    WriteReportPdf(pages, pdf, {1, pages.pageCount()});
    // Needs the pdfinfo tool on the path; without it the output is empty and the check below
    // fails. Letter paper is 8.5 x 11 inches, at 72 points to the inch 612 x 792.
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished();
    EXPECT_TRUE(info.readAllStandardOutput().contains("612 x 792 pts"));

    frame->BtnPrintClick();
    // The click returns with the preview still open, so the dialog can be found by its object name
    // among the frame's children and closed here.
    auto *preview = frame->findChild<QDialog *>("PrintPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    preview->close();
}

// A short chart, as under the table at the program's window size of 1040 x 720: each value axis
// keeps only as many ticks as leave every label its whole height (or width), so that none is cut to
// "…"; a tall chart keeps five.
TEST_F(PivotScreensTest, TheValueAxisLabelsKeepTheirRoomInAShortChart)
{
    auto *frame = openFrame<TFramePivotStudent>(QStringLiteral("นักเรียน"));
    ASSERT_NE(frame, nullptr);
    layOut(frame, "ClassSName", "GenderName", "Age"); // 12 to 14 years
    auto *splitter = frame->findChild<QSplitter *>(QStringLiteral("Splitter"));
    ASSERT_NE(splitter, nullptr);
    for (const int chartHeight : {190, 400}) {
        // The two parts always share 600 pixels: 410 for the table over a chart of 190, then 200
        // over 400.
        splitter->setSizes({600 - chartHeight, chartHeight});
        for (const PivotChart::Kind kind : {PivotChart::Kind::Column, PivotChart::Kind::Bar,
                                            PivotChart::Kind::Line, PivotChart::Kind::Area}) {
            frame->ChartGrid->setKind(kind);
            // Leaving the bars across, the chart gives back the height they took, then fits its axes.
            for (int round = 0; round < 5; ++round)
                QCoreApplication::processEvents();
            QChart *chart = frame->ChartGrid->chart();
            const QRectF plot = chart->plotArea();
            ASSERT_FALSE(plot.isEmpty()) << chartHeight;
            int valueAxes = 0;
            for (QAbstractAxis *axis : chart->axes()) {
                auto *values = qobject_cast<QValueAxis *>(axis);
                if (!values)
                    continue;
                // The category axis is skipped above; counting the value axes ensures that the
                // checks below really ran, once for each kind.
                ++valueAxes;
                const QFontMetricsF metrics(values->labelsFont());
                const bool vertical = values->orientation() == Qt::Vertical;
                // The length each tick has for its label, less 8 pixels. As an example, a plot 120
                // pixels high with five ticks leaves 120 / 5 - 8 = 16 pixels, which must hold the
                // font's height. With the bars across the axis is horizontal, and the width of a
                // label counts instead.
                const qreal room = (vertical ? plot.height() : plot.width()) / values->tickCount() - 8;
                const qreal label =
                    vertical ? metrics.height() : metrics.horizontalAdvance(QStringLiteral("0.0"));
                EXPECT_GE(room, label)
                    << chartHeight << " " << int(kind) << ": " << values->tickCount() << " ticks";
                // Fewer ticks must not cut the scale short: the highest value charted, 14, stays
                // within the axis.
                EXPECT_GE(values->max(), 14) << "the oldest is 14";
                EXPECT_GE(values->tickCount(), 2);
            }
            EXPECT_EQ(valueAxes, 1) << int(kind);
        }
    }
    // Looks at the state the loops left: the chart of 400 pixels with areas, whose value axis is
    // vertical.
    EXPECT_EQ(frame->ChartGrid->chart()->axes(Qt::Vertical).value(0)->property("tickCount").toInt(), 5)
        << "a tall chart keeps five ticks";
}

TEST_F(PivotScreensTest, TheChartFollowsTheTableItsDirectionAndTheSelection)
{
    auto *frame = openFrame<TFramePivotClassRoom>(QStringLiteral("ห้องเรียน"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ChartGrid->kind(), PivotChart::Kind::Line);
    EXPECT_EQ(frame->ChartGrid->kindSelector()->count(), 5);
    EXPECT_TRUE(frame->BtnAll->isChecked());
    EXPECT_TRUE(frame->BtnRow->isChecked());

    PivotView *view = frame->DBPivotGrid;
    const auto field = [frame](const char *name) { return frame->Table().fieldIndex(QLatin1String(name)); };
    // Classes down, years across: ม.1 1 | 2 | 3, ม.2 - | 1 | 1; totals are no categories or series.
    layOut(frame, "ClassSName", "AcademicYear", "PersonCode");
    // The blank cell of ม.2 in 2565 is charted as 0, so every series has a value for each
    // category.
    EXPECT_EQ(charted(frame), (QVector<QStringList>{{"ม.1", "ม.2"}, {"2565", "1", "0"}, {"2566", "2", "1"}}));
    frame->BtnColumnClick();
    EXPECT_EQ(charted(frame), (QVector<QStringList>{{"2565", "2566"}, {"ม.1", "1", "2"}, {"ม.2", "0", "1"}}));

    // The fields swapped, the categories taken from the rows again.
    view->moveField(field("AcademicYear"), PivotArea::Row);
    view->moveField(field("ClassSName"), PivotArea::Column);
    // The fields and the direction are now both turned round, which cancels out: the chart is the
    // same as before the swap.
    frame->BtnRowClick();
    EXPECT_EQ(charted(frame), (QVector<QStringList>{{"2565", "2566"}, {"ม.1", "1", "2"}, {"ม.2", "0", "1"}}));

    // Nested rows are named by their path, without the group totals; with no column field the data
    // caption names the only series.
    view->moveField(field("ClassSName"), PivotArea::Row);
    EXPECT_EQ(charted(frame), (QVector<QStringList>{{"2565 - ม.1", "2566 - ม.1", "2566 - ม.2"},
                                                    {"จำนวนรหัส", "1", "2", "1"}}));

    // Only the selected cells, a total among them; a cell left out of the selection charts 0.
    view->moveField(field("AcademicYear"), PivotArea::Column);
    // Nothing is selected yet, so the chart has neither categories nor series.
    frame->BtnSelectClick();
    EXPECT_EQ(charted(frame), (QVector<QStringList>{{}}));
    // Adds one cell to the selection without clearing the earlier ones. The indexes count the two
    // title rows and the column of class names, so row 2 is ม.1, column 2 is 2566 and column 3 the
    // grand total.
    const auto select = [view](int row, int column) {
        view->grid()->selectionModel()->select(view->model()->index(row, column),
                                               QItemSelectionModel::Select);
    };
    select(2, 2); // ม.1 in 2566
    select(3, 2); // ม.2 in 2566
    select(2, 3); // ม.1's grand total
    // The chart follows each change of the selection without another click. The total of ม.2 is 1
    // in the table but is not selected, so it is charted as 0.
    EXPECT_EQ(charted(frame),
              (QVector<QStringList>{{"ม.1", "ม.2"}, {"2566", "2", "1"}, {"รวมทั้งสิ้น", "3", "0"}}));
    frame->BtnColumnClick();
    EXPECT_EQ(charted(frame),
              (QVector<QStringList>{{"2566", "รวมทั้งสิ้น"}, {"ม.1", "2", "3"}, {"ม.2", "1", "0"}}));

    // Goes through the selector, as a user would, with the three cells still selected; each kind,
    // the pie included, must draw at least one series from them.
    for (int kind = 0; kind < frame->ChartGrid->kindSelector()->count(); ++kind) {
        frame->ChartGrid->kindSelector()->setCurrentIndex(kind);
        EXPECT_FALSE(frame->ChartGrid->chart()->series().isEmpty()) << kind;
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

} // namespace
