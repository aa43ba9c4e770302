#include "analysis/ChartPrint.h"
#include "analysis/FGraphAgeCount.h"
#include "analysis/FGraphClassRoom.h"
#include "analysis/GraphChartView.h"
#include "platform/report/PrintSpooler.h"
#include "platform/widgets/ReportPreview.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPieSeries>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace
{

// A spooler that keeps a copy of each submitted PDF.
class StandInSpooler : public PrintSpooler
{
  public:
    explicit StandInSpooler(QString folder) : m_folder(std::move(folder)) {}
    // While this is set, submit still records the title but keeps no copy, sets the error text and
    // returns 0.
    bool refuse = false;
    QStringList submitted;
    // Grows together with submitted, one entry for each accepted job; titles also counts refused
    // ones and can be longer.
    QStringList media;
    QStringList titles;

    QString defaultDestination() override { return QStringLiteral("office"); }
    int submit(const QString &, const QString &pdfFile, const QString &title, const QString &paper) override
    {
        // Recorded before the refusal check, so the title shows that the screen tried to print
        // even when the job was turned down.
        titles << title;
        if (refuse) {
            m_error = QStringLiteral("printer stopped");
            return 0;
        }
        // The number comes from the jobs accepted so far: with none the copy is job1.pdf, after
        // one it is job2.pdf. Tests open this copy and so do not depend on how long the submitted
        // file exists.
        const QString copy = QStringLiteral("%1/job%2.pdf").arg(m_folder).arg(submitted.size() + 1);
        QFile::copy(pdfFile, copy);
        submitted << copy;
        media << paper;
        // The job number counts from 1, which leaves 0 free to mean failure.
        return int(submitted.size());
    }
    // Empty until the first refusal; a later accepted job does not clear it.
    QString lastError() const override { return m_error; }

  private:
    QString m_folder;
    QString m_error;
};

// Returns what the tool wrote to standard output. The exit code and the error output are not
// looked at, so a tool that fails shows up in the caller as text or a file that is not there. A
// tool that is not installed is recorded as a failure here, but the function carries on and
// returns what little it has.
QString runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(program.isEmpty()) << tool.toStdString() << " is missing (install poppler-utils)";
    QProcess process;
    process.start(program, arguments);
    // Blocks for at most 30 seconds; reading before the process has ended could give only part of
    // the output.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The bars as the chart draws them: the axis label under each place and the
// value of the bar standing there. Each set holds its count at its own place
// and nothing elsewhere, and is named (in the legend) as the label under it.
QList<QPair<QString, int>> barsShown(const TFrameMasterGraph &frame)
{
    // For the class chart of 2563 the three sets hold {2, 0, 0}, {0, 3, 0} and {0, 0, 1}, under
    // the labels ป.1, ม.1 and อ.1. The result is then (ป.1, 2), (ม.1, 3), (อ.1, 1), in the order
    // drawn.
    QList<QPair<QString, int>> bars;
    const QStringList labels = frame.AxisLabels->categories();
    const QList<QBarSet *> sets = frame.Series1->barSets();
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. The loop copes with unequal sizes: labels.value(i) gives an empty string past the
    // end.
    EXPECT_EQ(labels.size(), sets.size());
    for (qsizetype i = 0; i < sets.size(); ++i) {
        for (qsizetype j = 0; j < sets[i]->count(); ++j) {
            if (j != i) {
                EXPECT_EQ(sets[i]->at(j), 0) << "set " << i << " at " << j;
            }
        }
        EXPECT_EQ(sets[i]->label(), labels.value(i)) << "set " << i;
        bars.append({labels.value(i), int(sets[i]->at(i))});
    }
    return bars;
}

// A click of the spin box's up or down arrow, where the style draws it.
void clickArrow(QSpinBox *spin, QStyle::SubControl arrow)
{
    // The option is filled by hand because the spin box's own initStyleOption is protected. The
    // style works out the place of the arrow from it, so symbols and frame must match the real
    // widget or the click could land elsewhere.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = spin->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = spin->hasFrame();
    const QRect rect = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, spin);
    // A failure here leaves this helper only; the calling test runs on and fails at its next check
    // of the year.
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Gives the slices in series order with their labels unchanged; unlike barsShown it checks nothing
// itself.
QList<QPair<QString, int>> slicesShown(const TFrameMasterGraph &frame)
{
    QList<QPair<QString, int>> slices;
    for (const QPieSlice *slice : frame.Series2->slices())
        slices.append({slice->label(), int(slice->value())});
    return slices;
}

} // namespace

// Gives each test a fresh set of placements and a folder of its own. The expected counts in the
// tests follow from the table in SetUp, so a changed row there changes several of them.
class GraphScreensTest : public ScreenFixture
{
  protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only; without this check
        // the inserts below would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // Must be set before a screen is opened, as the screens are expected to start with this
        // year.
        dm.AcademicYear = 2563;
        dm.FullSchoolName = QStringLiteral("โรงเรียนบ้านหนองบัว");
        // 2563 (2020): ages on 16 May 2020. Classes 4 "ป.1", 10 "ม.1", 1 "อ.1".
        const struct {
            int id;
            // The dates lie on both sides of 16 May: student 2, born on 17 May 2013, is one day
            // short of 7 and counts as 6, while student 1, born in January, is already 7.
            const char *birth;
            int year;
            int classId;
            int active;
        } placements[] = {
            {1, "2013-01-10 00:00:00", 2563, 4, 1},  // 7
            {2, "2013-05-17 00:00:00", 2563, 4, 1},  // 6
            {3, "2007-02-01 00:00:00", 2563, 10, 1}, // 13
            {4, "2007-03-01 00:00:00", 2563, 10, 0}, // 13, suspended: still counted
            {5, "2008-01-01 00:00:00", 2563, 10, 1}, // 12
            {6, "2016-01-01 00:00:00", 2563, 1, 1},  // 4
            {7, "2016-01-01 00:00:00", 2564, 2, 1},  // another year
        };
        // Each row becomes a person and a placement that share the PersonID, which ties the birth
        // date to the class and year.
        for (const auto &p : placements) {
            exec(QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, BirthDate) "
                                "VALUES (?, 0, ?, ?)"),
                 {p.id, QStringLiteral("S%1").arg(p.id), QString::fromLatin1(p.birth)});
            exec(QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, "
                                "ActiveStatus) VALUES (?, ?, ?, 1, ?)"),
                 {p.id, p.year, p.classId, p.active});
        }
    }

    template <class Frame> Frame *open(const QString &caption)
    {
        auto *frame = openFrame<Frame>(caption);
        if (frame) {
            auto spooler = std::make_unique<StandInSpooler>(dir.path());
            // The raw pointer is taken before the move, after which the local variable is empty.
            // The screen owns the spooler from then on, so the member is good only while that
            // screen keeps it. The local hides the member of the same name, hence this->.
            this->spooler = spooler.get();
            frame->SetSpooler(std::move(spooler));
            frame->resize(800, 560);
            // Lets pending resize and layout events run, so that sizes read later belong to the
            // 800 by 560 window.
            QApplication::processEvents();
        }
        return frame;
    }

    // Writes into the spin box's inner line edit, so that a text which is only part of a year
    // reaches the screen as it would during typing. The whole text arrives as one change, not
    // digit by digit.
    void typeYear(TFrameMasterGraph *frame, const QString &text)
    {
        frame->EditYear->findChild<QLineEdit *>()->setText(text);
    }

    // Counts straight from the database as a check on the chart. The SQL needs one placeholder,
    // for the year, and must yield the label first and the count second. Rows come in whatever
    // order the query gives, so callers sort both sides before comparing.
    QList<QPair<QString, int>> sqlCounts(const QString &sql, int year)
    {
        QSqlQuery q(dm.DBConnection->database());
        q.prepare(sql);
        q.addBindValue(year);
        EXPECT_TRUE(q.exec());
        QList<QPair<QString, int>> rows;
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toInt()});
        return rows;
    }

    // Holds the printed PDFs, their page images and the saved charts; it is deleted along with the
    // fixture.
    QTemporaryDir dir;
    // Not owned here. It stays null in tests that go through host->Open instead of open().
    StandInSpooler *spooler = nullptr;
};

TEST_F(GraphScreensTest, TitlesNameTheYearAsTypedWithTheirTwoBlanks)
{
    auto *ages = open<TFrameGraphAgeCount>(QStringLiteral("จำนวนนักเรียนรายอายุ"));
    ASSERT_TRUE(ages);
    EXPECT_EQ(ages->EditYear->value(), 2563);
    EXPECT_EQ(ages->Chart->title(), QStringLiteral("แผนภูมิแสดงจำนวนนักเรียนจำแนกตามอายุ  ปีการศึกษา 2563"));
    EXPECT_EQ(ages->Foot->text(), QStringLiteral("โรงเรียนบ้านหนองบัว"));

    // Each keystroke redraws: a year being typed names the digits so far and has no students.
    typeYear(ages, QStringLiteral("25"));
    EXPECT_EQ(ages->Chart->title(), QStringLiteral("แผนภูมิแสดงจำนวนนักเรียนจำแนกตามอายุ  ปีการศึกษา 25"));
    EXPECT_TRUE(ages->Bars().isEmpty());
    EXPECT_TRUE(ages->Series1->barSets().isEmpty());
    typeYear(ages, QStringLiteral("2564"));
    EXPECT_EQ(ages->Chart->title(), QStringLiteral("แผนภูมิแสดงจำนวนนักเรียนจำแนกตามอายุ  ปีการศึกษา 2564"));
    // Student 7 is the only one placed in 2564, so a single age remains.
    EXPECT_EQ(ages->Bars().size(), 1);

    host->CloseFrame();
    auto *classes = open<TFrameGraphClassRoom>(QStringLiteral("จำนวนนักเรียนรายชั้น"));
    ASSERT_TRUE(classes);
    // Back at 2563: the 2564 typed into the closed screen does not carry over to the next one.
    EXPECT_EQ(classes->Chart->title(), QStringLiteral("แผนภูมิแสดงจำนวนนักเรียนจำแนกตามชั้นปี  ปีการศึกษา 2563"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

// The arrows and the Up and Down keys change the year as typing does: the
// bars, the title and what is printed follow at once.
TEST_F(GraphScreensTest, ArrowsAndUpDownKeysRedrawTheChartForTheNewYear)
{
    // Both screens go through the same steps. For 2564 only student 7 counts: class อ.2, and age
    // 5, being born on 1 January 2016.
    const struct {
        ScreenFactory create;
        QString title;
        QList<QPair<QString, int>> of2563;
        QList<QPair<QString, int>> of2564;
    } cases[] = {
        {[](QWidget *owner) -> TFrameMasterFrame * { return new TFrameGraphClassRoom(owner); },
         TFrameGraphClassRoom::TitleText,
         {{QStringLiteral("ป.1"), 2}, {QStringLiteral("ม.1"), 3}, {QStringLiteral("อ.1"), 1}},
         {{QStringLiteral("อ.2"), 1}}},
        {[](QWidget *owner) -> TFrameMasterFrame * { return new TFrameGraphAgeCount(owner); },
         TFrameGraphAgeCount::TitleText,
         {{"4", 1}, {"6", 1}, {"7", 1}, {"12", 1}, {"13", 2}},
         {{"5", 1}}},
    };
    for (const auto &c : cases) {
        // The last argument is the permit: 2 shows the screen, while 0, used in a later test,
        // keeps it hidden. The cast yields null if the factory made something other than a chart
        // screen.
        auto *frame = qobject_cast<TFrameMasterGraph *>(host->Open(QStringLiteral("chart"), c.create, 2));
        ASSERT_TRUE(frame);
        SCOPED_TRACE(frame->objectName().toStdString());
        auto stand = std::make_unique<StandInSpooler>(dir.path());
        // Each pass has its own spooler, so the job count at the end of the loop starts from zero
        // for each screen.
        StandInSpooler *jobs = stand.get();
        frame->SetSpooler(std::move(stand));
        frame->resize(800, 560);
        frame->show();
        QApplication::processEvents();
        // Prints by way of the preview and returns the title of the latest job. With no job at
        // all, value(-1) gives an empty string, so the comparison fails instead of reading outside
        // the list.
        const auto printed = [&] {
            frame->BtnPreview->click();
            auto *preview = frame->findChild<ChartPrintPreview *>();
            EXPECT_TRUE(preview);
            if (preview)
                preview->BtnPrint->click();
            QApplication::processEvents();
            return jobs->titles.value(jobs->titles.size() - 1);
        };
        ASSERT_EQ(barsShown(*frame), c.of2563);

        clickArrow(frame->EditYear, QStyle::SC_SpinBoxUp);
        EXPECT_EQ(frame->EditYear->value(), 2564);
        EXPECT_EQ(frame->Chart->title(), c.title + QStringLiteral("2564"));
        EXPECT_EQ(barsShown(*frame), c.of2564);
        EXPECT_EQ(printed(), c.title + QStringLiteral("2564"));

        // From 2564 to 2565, a year without placements: the chart loses its bars but keeps its
        // title and can still be printed.
        QTest::keyClick(frame->EditYear, Qt::Key_Up);
        EXPECT_EQ(frame->Chart->title(), c.title + QStringLiteral("2565"));
        EXPECT_TRUE(barsShown(*frame).isEmpty());
        EXPECT_EQ(printed(), c.title + QStringLiteral("2565"));

        // Two steps back, 2565 to 2564 by key and 2564 to 2563 by arrow, so both ways down have to
        // work to reach the first bars again.
        QTest::keyClick(frame->EditYear, Qt::Key_Down);
        clickArrow(frame->EditYear, QStyle::SC_SpinBoxDown);
        EXPECT_EQ(frame->Chart->title(), c.title + QStringLiteral("2563"));
        EXPECT_EQ(barsShown(*frame), c.of2563);
        EXPECT_EQ(printed(), c.title + QStringLiteral("2563"));
        // One job for each of the three calls of printed(); a repeated or lost submission would
        // change the number.
        EXPECT_EQ(jobs->submitted.size(), 3);
        host->CloseFrame();
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(GraphScreensTest, BarsAndSlicesHoldTheCountsOfTheYear)
{
    // The order in expected is part of the test, since it is compared unsorted with the bars;
    // countSql checks the numbers independently.
    const struct {
        ScreenFactory create;
        QString countSql;
        QList<QPair<QString, int>> expected;
    } cases[] = {
        // text order of the short names, not the class levels; the suspended placement counts
        {[](QWidget *owner) -> TFrameMasterFrame * { return new TFrameGraphClassRoom(owner); },
         QStringLiteral("SELECT b.ClassSName, COUNT(c.PersonID) FROM RegTClassRoom c, RegBClass b "
                        "WHERE b.ClassID = c.ClassID AND c.AcademicYear = ? GROUP BY b.ClassSName"),
         {{QStringLiteral("ป.1"), 2}, {QStringLiteral("ม.1"), 3}, {QStringLiteral("อ.1"), 1}}},
        // rising age
        {[](QWidget *owner) -> TFrameMasterFrame * { return new TFrameGraphAgeCount(owner); },
         QStringLiteral("SELECT Age, COUNT(*) FROM VRegGraphAge WHERE AcademicYear = ? GROUP BY Age"),
         {{"4", 1}, {"6", 1}, {"7", 1}, {"12", 1}, {"13", 2}}},
    };
    for (const auto &c : cases) {
        auto *frame = qobject_cast<TFrameMasterGraph *>(host->Open(QStringLiteral("chart"), c.create, 2));
        ASSERT_TRUE(frame);
        SCOPED_TRACE(frame->objectName().toStdString());
        EXPECT_EQ(barsShown(*frame), c.expected);
        auto fromSql = sqlCounts(c.countSql, 2563);
        // The query has no ORDER BY, and its ages are compared as text, where "12" sorts before
        // "4". Sorting both lists the same way leaves only labels and counts to differ; the drawn
        // order was already checked above.
        std::sort(fromSql.begin(), fromSql.end());
        auto shown = barsShown(*frame);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, fromSql);

        // the pie shows the same rows; switching back and forth changes only the active series
        EXPECT_EQ(frame->Chart->series(), QList<QAbstractSeries *>{frame->Series1});
        frame->BtnPie->click();
        EXPECT_EQ(frame->Chart->series(), QList<QAbstractSeries *>{frame->Series2});
        // A slice carries its count in the label: ป.1 with 2 students reads "ป.1 2".
        QList<QPair<QString, int>> pie;
        for (const auto &[label, count] : c.expected)
            pie.append({label + QStringLiteral(" ") + QString::number(count), count});
        EXPECT_EQ(slicesShown(*frame), pie);
        frame->BtnBar->click();
        EXPECT_EQ(frame->Chart->series(), QList<QAbstractSeries *>{frame->Series1});
        // The bars must come back unchanged after their series was taken off the chart and put on
        // again.
        EXPECT_EQ(barsShown(*frame), c.expected);
        host->CloseFrame();
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

// Students without a birth date have no age: they get a bar and a slice
// "ไม่ระบุ" of their own, after the ages, and every other bar stays under its
// own age, its value the count of that age.
TEST_F(GraphScreensTest, StudentsWithoutAnAgeHaveALabelledBarAndSliceOfTheirOwn)
{
    // Student 8 gets an invalid variant as birth date and student 9 one that holds a QString().
    // Both must end up in the same bar, which therefore counts 2.
    for (const int id : {8, 9}) {
        exec(QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, BirthDate) "
                            "VALUES (?, 0, ?, ?)"),
             {id, QStringLiteral("S%1").arg(id), id == 8 ? QVariant() : QVariant(QString())});
        exec(QStringLiteral(
                 "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, ActiveStatus) "
                 "VALUES (?, 2563, 10, 1, 1)"),
             {id});
    }
    auto *frame = open<TFrameGraphAgeCount>(QStringLiteral("จำนวนนักเรียนรายอายุ"));
    ASSERT_TRUE(frame);
    const QList<QPair<QString, int>> expected = {{"4", 1},  {"6", 1},  {"7", 1},
                                                 {"12", 1}, {"13", 2}, {QStringLiteral("ไม่ระบุ"), 2}};
    EXPECT_EQ(barsShown(*frame), expected);
    // A null age would read as an empty label, so the query gives it the name used on the chart.
    // GROUP BY puts null ages into one group, which yields one row for both students.
    auto fromSql = sqlCounts(QStringLiteral("SELECT IFNULL(Age, 'ไม่ระบุ'), COUNT(*) FROM VRegGraphAge "
                                            "WHERE AcademicYear = ? GROUP BY Age"),
                             2563);
    auto shown = barsShown(*frame);
    std::sort(fromSql.begin(), fromSql.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, fromSql);

    // Each bar set has its own legend marker, so the legend must list the same names in the same
    // order as the axis, the one for missing ages included.
    QStringList legend;
    for (const QLegendMarker *marker : frame->Chart->legend()->markers(frame->Series1))
        legend << marker->label();
    EXPECT_EQ(legend, frame->AxisLabels->categories());

    frame->BtnPie->click();
    QList<QPair<QString, int>> pie;
    for (const auto &[label, count] : expected)
        pie.append({label + QStringLiteral(" ") + QString::number(count), count});
    EXPECT_EQ(slicesShown(*frame), pie);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(GraphScreensTest, WithoutPermitTheScreenStaysHidden)
{
    // Opened directly with permit 0. Open still returns the screen, but hidden, and the host's
    // caption tells the user why.
    auto *frame = qobject_cast<TFrameMasterGraph *>(host->Open(
        QStringLiteral("จำนวนนักเรียนรายอายุ"),
        [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameGraphAgeCount(owner); }, 0));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(host->Caption->text(), QStringLiteral("ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ"));
}

TEST_F(GraphScreensTest, SavesTheChartAsABitmapWhateverTheExtension)
{
    auto *frame = open<TFrameGraphClassRoom>(QStringLiteral("จำนวนนักเรียนรายชั้น"));
    ASSERT_TRUE(frame);
    const QString file = dir.filePath(QStringLiteral("chart.png"));
    // Queued before the click, as the save button asks for the file name at once.
    host->Scripted.Queue(Prompt::SaveFile, file);
    frame->BtnSave->click();
    ASSERT_EQ(host->Scripted.Count(Prompt::SaveFile), 1);
    EXPECT_EQ(host->Scripted.Asked[0].text, QStringLiteral("จับเก็บแผนภูมิเป็นรูปภาพ"));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A bitmap file starts with the letters BM; the name ends in .png, so this shows that the
    // extension does not choose the format.
    EXPECT_EQ(saved.read(2), QByteArray("BM"));
    saved.close();
    const QImage image(file, "BMP");
    EXPECT_EQ(image.size(), frame->DBChart->size());
    // A point close to the corner, outside the drawing, must be white background.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));

    // cancelled: nothing written; a folder that is not there: told, nothing written
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/chart.bmp"));
    host->Scripted.Queue(Prompt::SaveFile, QString());
    frame->BtnSave->click();
    host->Scripted.Queue(Prompt::SaveFile, missing);
    frame->BtnSave->click();
    EXPECT_FALSE(QFile::exists(missing));
    // One notice for the two clicks: cancelling stays silent, and only the failed write is told,
    // with its path.
    ASSERT_EQ(host->Scripted.Count(Prompt::Notice), 1);
    EXPECT_TRUE(host->Scripted.Texts(Prompt::Notice)[0].contains(missing));
}

TEST_F(GraphScreensTest, CopiesTheChartToTheClipboard)
{
    auto *frame = open<TFrameGraphAgeCount>(QStringLiteral("จำนวนนักเรียนรายอายุ"));
    ASSERT_TRUE(frame);
    // Emptied first, so that an image already on the clipboard cannot pass for the copied chart.
    QGuiApplication::clipboard()->clear();
    frame->BtnCopy->click();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), frame->DBChart->size());
}

TEST_F(GraphScreensTest, PrintsThePreviewedChartOnALandscapePage)
{
    auto *frame = open<TFrameGraphClassRoom>(QStringLiteral("จำนวนนักเรียนรายชั้น"));
    ASSERT_TRUE(frame);
    frame->BtnPreview->click();
    // A QPointer turns null if the preview is deleted after printing, so the check below accepts
    // both a deleted and a hidden preview without touching a dead object.
    QPointer<ChartPrintPreview> preview = frame->findChild<ChartPrintPreview *>();
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->Preview->pageCount(), 1);
    preview->BtnPrint->click();
    QApplication::processEvents();
    EXPECT_FALSE(preview && preview->isVisible());
    // Fatal, because the first entry is read right after.
    ASSERT_EQ(spooler->submitted.size(), 1);
    EXPECT_EQ(spooler->media, QStringList{QStringLiteral("A4")});

    const QString pdf = spooler->submitted[0];
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    // A4 is 297 by 210 mm, which is 842 by 595 points at 72 to the inch; the greater width shows
    // that the page lies landscape.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));

    // at 96 dpi: the chart lies inside the margins (15 % across, 23 % down), white around it
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral("-p")});
    // With -singlefile the tool adds just .png to the given name, without a page number.
    const QImage page(pdf + QStringLiteral("-p.png"));
    ASSERT_FALSE(page.isNull());
    // The middle left by the margins: 70 % is 100 less twice 15, and 54 % is 100 less twice 23. On
    // a page of about 1123 by 793 pixels this is 786 by 428, starting at (168, 182).
    const QRect room(int(page.width() * 0.15), int(page.height() * 0.23), int(page.width() * 0.70),
                     int(page.height() * 0.54));
    int inked = 0, strayInk = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Pixels with a grey value of 200 or more count as paper, so very pale tints are not
            // ink.
            const bool ink = qGray(page.pixel(x, y)) < 200;
            if (!ink)
                continue;
            // Two pixels of slack on each side take up the rounding down of the rectangle and soft
            // edges of the rendering.
            if (room.adjusted(-2, -2, 2, 2).contains(x, y))
                ++inked;
            else
                ++strayInk;
        }
    // Less than one percent of the area, enough to tell a drawn chart from an empty page.
    EXPECT_GT(inked, 2000);
    EXPECT_EQ(strayInk, 0);

    // a refused job is told, not taken as printed
    spooler->refuse = true;
    frame->BtnPreview->click();
    preview = frame->findChild<ChartPrintPreview *>();
    ASSERT_TRUE(preview);
    preview->BtnPrint->click();
    // Still the one job from before, as a refused job adds no copy; the notice must pass on the
    // spooler's own error text.
    EXPECT_EQ(spooler->submitted.size(), 1);
    ASSERT_EQ(host->Scripted.Count(Prompt::Notice), 1);
    EXPECT_TRUE(host->Scripted.Texts(Prompt::Notice)[0].contains(QStringLiteral("printer stopped")));
}

TEST_F(GraphScreensTest, CommanderOffersWhatTheChartCanDo)
{
    auto *frame = open<TFrameGraphAgeCount>(QStringLiteral("จำนวนนักเรียนรายอายุ"));
    ASSERT_TRUE(frame);
    // The order matters as well as the names: the steps below pick the zoom button by index 2 and
    // the normal view by index 0.
    QStringList hints;
    for (const QToolButton *button : frame->CommanderButtons)
        hints << button->toolTip();
    EXPECT_EQ(hints, QStringList({QStringLiteral("ปกติ"), QStringLiteral("ย้าย"), QStringLiteral("ย่อ/ขยาย"),
                                  QStringLiteral("พิมพ์"), QStringLiteral("คัดลอก"), QStringLiteral("จัดเก็บ")}));

    // zoom, then the normal view undoes it
    const double top = frame->AxisCounts->max();
    frame->CommanderButtons[2]->click();
    EXPECT_EQ(frame->DBChart->rubberBand(), QChartView::RectangleRubberBand);
    // Zooms the chart directly in place of a dragged rectangle. The next check makes sure the axis
    // really moved; otherwise the return to the old range would prove nothing.
    frame->Chart->zoom(2.0);
    EXPECT_NE(frame->AxisCounts->max(), top);
    frame->CommanderButtons[0]->click();
    EXPECT_EQ(frame->DBChart->rubberBand(), QChartView::NoRubberBand);
    // Both ends of the axis must return, so that the bars stand on zero again.
    EXPECT_EQ(frame->AxisCounts->min(), 0.0);
    EXPECT_EQ(frame->AxisCounts->max(), top);
}
