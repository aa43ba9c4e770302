#include "core/ui/ScreenRegistry.h"
#include "platform/dataset/Query.h"
#include "platform/report/PrintSpooler.h"
#include "platform/report/ReportItems.h"
#include "reports/FMasterParams.h"
#include "reports/FMasterReport.h"
#include "reports/FPreview.h"
#include "reports/ReportScreens.h"
#include "support/FileSizeLimit.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A panel standing in for the real ones: its ReportIndex set by the test.
class StandInPanel : public TFrameMasterParams
{
  public:
    // Counts how often the frame has shown the panel.
    int shown = 0;

  protected:
    void FormShow() override { ++shown; }
};

// A report standing in for the real ones: one detail band per row of
// 1..rows, 500 units high so that two fit on an A4 page; each band holds a
// frame of one inch at its top-left corner and the row's number.
class StandInReport : public TFrameMasterReport
{
  public:
    // The query takes its connection from the data module here, so the module must exist before a
    // report is built. The bands are laid out once; only the query changes with each preparation.
    explicit StandInReport(int rows) : m_rows(rows), m_query(DM->DBConnection.get())
    {
        ReportBand &detail = QuickReport.addBand(BandKind::Detail, 500);
        detail.add<ReportShape>(QRectF(0, 0, 96, 96), ReportShape::Kind::Frame, Qt::SolidLine, 4.0);
        detail.add<ReportDataText>(QRectF(120, 0, 100, 30), &m_query, QStringLiteral("n"));
        QuickReport.setDetailQuery(&m_query);
    }
    // Counted before a failure is thrown, so failed preparations are included.
    int prepared = 0;
    QString notice;  // added on every preparation when not empty
    QString failure; // when not empty, the preparation throws it
    QStringList cut; // the texts every preparation prints cut short

    QStringList CutTexts() const override { return cut; }

    void PrepareReport(TFrameMasterParams *params, ReportPreview *preview) override
    {
        TFrameMasterReport::PrepareReport(params, preview);
        ++prepared;
        // Thrown before the query is opened. The text travels as UTF-8 and is expected to reach
        // the user unchanged.
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        if (!notice.isEmpty())
            AddNotice(notice);
        // The report may be prepared several times, so the query is closed before it gets its SQL
        // and is opened again.
        m_query.close();
        // Counts up inside the database, so no table is needed: with 3 rows it starts at 1, adds 2
        // and 3, and stops because 3 < 3 is false.
        m_query.setSql(QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                                      "WHERE n < %1) SELECT n FROM r")
                           .arg(m_rows));
        m_query.open();
    }

  private:
    int m_rows;
    Query m_query;
};

// A spooler that keeps a copy of each submitted PDF.
class StandInSpooler : public PrintSpooler
{
  public:
    explicit StandInSpooler(QString folder) : m_folder(std::move(folder)) {}
    // The printer offered as the default; a test clears it to have none.
    QString destination = QStringLiteral("office");
    bool refuse = false;
    QStringList submitted;

    QString defaultDestination() override { return destination; }
    // Returns the job number, counted from 1, or 0 for a refused job, whose reason is then found
    // in lastError().
    int submit(const QString &, const QString &pdfFile, const QString &, const QString &) override
    {
        if (refuse) {
            m_error = QStringLiteral("printer stopped");
            return 0;
        }
        // Each job gets a file of its own, job1.pdf, job2.pdf and so on, because QFile::copy does
        // not overwrite. The copy can be examined whatever becomes of the submitted file.
        const QString copy = QStringLiteral("%1/job%2.pdf").arg(m_folder).arg(submitted.size() + 1);
        QFile::copy(pdfFile, copy);
        submitted << copy;
        return submitted.size();
    }
    QString lastError() const override { return m_error; }

  private:
    QString m_folder;
    QString m_error;
};

// Runs a command-line tool and returns its standard output, waiting at most 30 seconds. A missing
// tool fails the test but does not end it, since an ASSERT cannot be used in a function that
// returns a value; the output is then empty.
QString runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(program.isEmpty()) << tool.toStdString() << " is missing (install poppler-utils)";
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &file)
{
    // pdfinfo prints one field to a line, so ^ has to match at every line start. Without a match
    // the captured text is empty and the count becomes 0.
    const QRegularExpression line(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption);
    return line.match(runTool(QStringLiteral("pdfinfo"), {file})).captured(1).toInt();
}

// The first page of a PDF rasterised at 96 dpi (one pixel per report unit).
QImage firstPageAt96(const QString &file)
{
    // With -singlefile the tool adds no page number to the name, so job1.pdf gives exactly
    // job1.pdf-p1.png, the name loaded below.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             file, file + QStringLiteral("-p1")});
    return QImage(file + QStringLiteral("-p1.png"));
}

class PreviewFrameTest : public ScreenFixture
{
  protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this one has to
        // stop by itself before it uses what the base could not set up.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        frame = qobject_cast<TFrameMasterPreview *>(
            openItem(QStringLiteral("รายชื่อและเลขประชาชน"), ReportIds::StudentList,
                     [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameMasterPreview(owner); }));
        ASSERT_TRUE(frame);
        // The frame takes ownership of the spooler; the plain pointer is taken before the move, so
        // that tests can still steer and read it.
        auto spoolerOwned = std::make_unique<StandInSpooler>(dir.path());
        spooler = spoolerOwned.get();
        frame->SetSpooler(std::move(spoolerOwned));
        panel = new StandInPanel;
        // A4 upright leaves 277 mm between the margins, about 1047 units at 96 to the inch, which
        // holds two bands of 500; 14 rows therefore give 7 pages. On its side the page leaves 190
        // mm, about 718 units, and holds one.
        portrait = new StandInReport(14); // 7 pages
        landscape = new StandInReport(3); // 3 pages: one band on each
        landscape->QuickReport.page.orientation = ReportOrientation::Landscape;
        // Slot 0 holds the upright report and slot 1 the other; the slots after them stay empty,
        // which the tests for a missing report rely on.
        frame->RegisterReports(panel, portrait, landscape, nullptr, nullptr, nullptr, nullptr);
    }

    // Prints as a user would, all pages or the range in the text.
    void print(bool all, const QString &pages)
    {
        (all ? frame->RBtnAll : frame->RBtnPage)->setChecked(true);
        // The range field switches to page-range printing when it is typed in. With its signals
        // blocked, filling it cannot disturb the choice made on the line above, so "all" with a
        // range text stays "all".
        frame->EditPageLength->blockSignals(true);
        frame->EditPageLength->setText(pages);
        frame->EditPageLength->blockSignals(false);
        frame->BtnPrint->click();
    }

    QTemporaryDir dir;
    TFrameMasterPreview *frame = nullptr;
    StandInSpooler *spooler = nullptr;
    StandInPanel *panel = nullptr;
    StandInReport *portrait = nullptr;
    StandInReport *landscape = nullptr;
};

TEST_F(PreviewFrameTest, StartsWithThePanelShownAndEmptyPageLabels)
{
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->PanelLeft->width(), 257);
    EXPECT_EQ(frame->PanelLeftBottom->height(), 90);
    EXPECT_EQ(panel->parentWidget(), frame->PanelParams);
    // Registering the reports has already shown the panel, once.
    EXPECT_EQ(panel->shown, 1);
    EXPECT_EQ(frame->CurrentReport, portrait);
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("0"));
    EXPECT_EQ(frame->LabelLastPage->text(), QStringLiteral("0"));
    EXPECT_EQ(frame->ComboZoom->currentText(), QStringLiteral("เต็มหน้า"));
    EXPECT_EQ(frame->ComboZoom->count(), 6);
    EXPECT_TRUE(frame->RBtnAll->isChecked());
    EXPECT_EQ(frame->EditTopMargin->text(), QStringLiteral("10"));
    EXPECT_EQ(frame->EditLeftMargin->text(), QStringLiteral("10"));
    EXPECT_EQ(frame->QRPreview->pageCount(), 0);
}

TEST_F(PreviewFrameTest, PreviewFillsThePageLabelsFitsThePageAndFollowsThePanelsChoice)
{
    // The zoom is moved to another item first, so that the fitted page found afterwards is the
    // work of the preview.
    frame->ComboZoom->setCurrentIndex(3);
    frame->ApplyZoom(3);
    frame->BtnPreview->click();
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("1"));
    EXPECT_EQ(frame->LabelLastPage->text(), QStringLiteral("7"));
    EXPECT_EQ(frame->ComboZoom->currentIndex(), 0);
    EXPECT_TRUE(frame->QRPreview->fitsPage());
    EXPECT_EQ(frame->QRPreview->pageCount(), 7);

    // The panel chooses the other layout: the next preview uses slot 1, and
    // the margin edits keep what they read at the start.
    frame->EditTopMargin->setText(QStringLiteral("12"));
    panel->SetReportIndex(1);
    frame->BtnPreview->click();
    EXPECT_EQ(frame->CurrentReport, landscape);
    EXPECT_EQ(frame->LabelLastPage->text(), QStringLiteral("3"));
    EXPECT_EQ(frame->EditTopMargin->text(), QStringLiteral("12"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreviewFrameTest, PagingStaysWithinTheLastPreview)
{
    frame->BtnNextPage->click();
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("1")) << "no preview yet: one page";

    frame->BtnPreview->click();
    frame->BtnBackPage->click();
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("1"));
    // Six clicks lead from page 1 to page 7; the other two must change nothing.
    for (int i = 0; i < 8; ++i)
        frame->BtnNextPage->click();
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("7"));
    EXPECT_EQ(frame->QRPreview->pageNumber(), 7);
    frame->BtnBackPage->click();
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("6"));
    EXPECT_EQ(frame->QRPreview->pageNumber(), 6);
}

TEST_F(PreviewFrameTest, ZoomBoxSetsThePreviewsZoom)
{
    // The fitted item comes last, after a fixed percentage, so it has to switch fitting back on.
    const struct {
        int item;
        double percent; // 0: fitted
    } cases[] = {{1, 100}, {2, 75}, {3, 50}, {4, 25}, {5, 10}, {0, 0}};
    for (const auto &c : cases) {
        frame->ApplyZoom(c.item);
        EXPECT_EQ(frame->QRPreview->fitsPage(), c.percent == 0) << c.item;
        if (c.percent != 0) {
            EXPECT_EQ(frame->QRPreview->zoom(), c.percent) << c.item;
        }
    }
}

TEST_F(PreviewFrameTest, PrintsThePageRangeAskedForAndRefusesABadOneBeforePrinting)
{
    frame->BtnPreview->click();
    // The range text is ignored when all pages are printed, so the reversed "5-3" passes there and
    // is refused as a range. "3-5" includes both ends and gives 3 pages, and "8" lies past the
    // last page, 7. Each refusal gives exactly one message.
    const struct {
        bool all;
        const char *text;
        int pages; // 0: refused
    } cases[] = {
        {true, "5-3", 7}, {false, "3-5", 3}, {false, "4", 1},   {false, "5-3", 0},
        {false, "0", 0},  {false, "-", 0},   {false, "สาม", 0}, {false, "8", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.all ? "all " : "") << c.text);
        reported.clear();
        // Jobs add up over the loop, so each case is judged by the change in their number.
        const qsizetype before = spooler->submitted.size();
        print(c.all, QString::fromUtf8(c.text));
        if (c.pages == 0) {
            EXPECT_EQ(spooler->submitted.size(), before) << "nothing printed";
            EXPECT_EQ(reported.size(), 1);
            continue;
        }
        ASSERT_EQ(spooler->submitted.size(), before + 1);
        EXPECT_EQ(pdfPages(spooler->submitted.last()), c.pages);
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    }
    // The preview still shows the last preview's pages.
    EXPECT_EQ(frame->QRPreview->pageCount(), 7);
    EXPECT_EQ(frame->LabelLastPage->text(), QStringLiteral("7"));
}

TEST_F(PreviewFrameTest, MarginsTypedMoveTheNextPrintAndStayOnTheReport)
{
    // The frame's left edge (4 units thick) at the left margin, one inch down from the top margin.
    const auto inkAtMm = [](const QImage &page, double leftMm, double topMm) {
        // Halfway down the frame's side of 96 units. For margins of 10 mm, or 37.8 units, this is
        // the pixel 38 across and 86 down. For 25.5 and 30 mm it is 96 and 161, which is below the
        // frame as first printed, so each point is inked on just one of the two prints.
        const QPoint at(qRound(ReportUnits::fromMm(leftMm)), qRound(ReportUnits::fromMm(topMm)) + 48);
        return qGray(page.pixel(at)) < 128;
    };
    // Printed with the margins as they stand, for comparison with the second print.
    print(false, QStringLiteral("1"));
    frame->EditTopMargin->setText(QStringLiteral("30"));
    frame->EditLeftMargin->setText(QStringLiteral("25.5"));
    print(false, QStringLiteral("1"));
    ASSERT_EQ(spooler->submitted.size(), 2) << reported.join(QLatin1Char('\n')).toStdString();

    const QImage before = firstPageAt96(spooler->submitted[0]);
    const QImage after = firstPageAt96(spooler->submitted[1]);
    ASSERT_FALSE(before.isNull() || after.isNull());
    EXPECT_TRUE(inkAtMm(before, 10, 10));
    EXPECT_FALSE(inkAtMm(before, 25.5, 30));
    EXPECT_TRUE(inkAtMm(after, 25.5, 30));
    EXPECT_FALSE(inkAtMm(after, 10, 10));
    EXPECT_EQ(portrait->QuickReport.page.topMm, 30);
    EXPECT_EQ(portrait->QuickReport.page.leftMm, 25.5);

    // A margin that is no number is refused with a message; nothing prints
    // and the report keeps its margins.
    reported.clear();
    // A number written as a word cannot be read as a margin. The message has to name the left
    // margin, so that the user knows which field to correct.
    frame->EditLeftMargin->setText(QStringLiteral("สิบ"));
    print(true, {});
    EXPECT_EQ(spooler->submitted.size(), 2);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("ขอบซ้าย"))) << reported[0].toStdString();
    EXPECT_EQ(portrait->QuickReport.page.leftMm, 25.5);
}

TEST_F(PreviewFrameTest, NoDestinationAndARefusedJobAreErrors)
{
    // Without a default printer the print ends in one error message.
    spooler->destination.clear();
    print(true, {});
    EXPECT_EQ(reported.size(), 1);

    reported.clear();
    spooler->destination = QStringLiteral("office");
    spooler->refuse = true;
    print(true, {});
    ASSERT_EQ(reported.size(), 1);
    // The spooler's own reason has to be part of the message the user sees.
    EXPECT_TRUE(reported[0].contains(QStringLiteral("printer stopped"))) << reported[0].toStdString();
    EXPECT_TRUE(spooler->submitted.isEmpty());
}

TEST_F(PreviewFrameTest, ExportWritesTheCommaSeparatedFileAndACancelWritesNothing)
{
    panel->SetReportIndex(1); // three rows
    const QString file = dir.filePath(QStringLiteral("list.csv"));
    // An empty file name stands for a cancelled dialog. The count below shows that the file is
    // chosen before the report is prepared.
    host->Scripted.Queue(Prompt::SaveFile, QString());
    frame->BtnExport->click();
    EXPECT_EQ(landscape->prepared, 0) << "a cancelled choice prepares nothing";

    host->Scripted.Queue(Prompt::SaveFile, file);
    frame->BtnExport->click();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and ends each row with CR LF. The literal is
    // split after the mark because a hex escape takes in all hex digits that follow it, so the 1
    // of the first row would become part of \xBF.
    EXPECT_EQ(written.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "1\r\n2\r\n3\r\n"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreviewFrameTest, AnExportThatStopsPartWayLeavesTheOldFileAndSaysSo)
{
    // The mark takes 3 bytes and each row 3, one digit and CR LF, so 3 + 3 * 3 = 12. A limit of 5
    // bytes therefore stops the export inside the first row.
    panel->SetReportIndex(1); // three rows: twelve bytes
    const QString file = dir.filePath(QStringLiteral("list.csv"));
    const QByteArray old = "an earlier export\r\n";
    {
        // The block closes the earlier file, so its content is on disk before the export starts.
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        ASSERT_EQ(earlier.write(old), old.size());
    }
    host->Scripted.Answer(Prompt::SaveFile, file);
    {
        // The limit is in scope only around the click; the file is read back after the block.
        FileSizeLimit limit(5); // the disk fills after five bytes
        ASSERT_TRUE(limit.isSet());
        frame->BtnExport->click();
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), old);
    ASSERT_EQ(reported.size(), 1);
    // Only the start of the message is compared, since the reason after the colon comes from the
    // failed write.
    EXPECT_TRUE(reported[0].startsWith(QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: ").arg(file)))
        << reported[0].toStdString();
}

TEST_F(PreviewFrameTest, AnEmptySlotSaysSoAndDoesNothingElse)
{
    // A good preview comes first, so that there are pages for the failing export and print to
    // leave alone.
    frame->BtnPreview->click();
    panel->SetReportIndex(2); // an English check sheet: no such report
    frame->BtnExport->click();
    print(true, {});
    EXPECT_EQ(frame->QRPreview->pageCount(), 7) << "print and export leave the last preview";
    frame->BtnPreview->click();
    // One message each from export, print and preview.
    EXPECT_EQ(reported.size(), 3);
    for (const QString &message : reported)
        EXPECT_EQ(message, QStringLiteral("ไม่มีรายงานแบบที่เลือกไว้"));
    // The empty slot is noticed before a file name is asked for.
    EXPECT_EQ(host->Scripted.Count(Prompt::SaveFile), 0);
    EXPECT_TRUE(spooler->submitted.isEmpty());
    // Only the first preview prepared the report.
    EXPECT_EQ(portrait->prepared, 1);
    EXPECT_EQ(frame->QRPreview->pageCount(), 0) << "a preview of no report shows no pages";
}

TEST_F(PreviewFrameTest, AFailedPreviewOrAChoiceWithoutAReportLeavesNoPageOfTheLastOne)
{
    // Both ways to end without pages must look the same to the user, so they share one set of
    // checks.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the preparation fails" : "no report chosen");
        // Clears the failure left by the round before, so that each round starts from a good
        // preview.
        portrait->failure.clear();
        panel->SetReportIndex(0);
        frame->BtnPreview->click();
        // Moves on to page 3, so that a page number left over from this preview would show up
        // below.
        frame->BtnNextPage->click();
        frame->BtnNextPage->click();
        ASSERT_EQ(frame->QRPreview->pageNumber(), 3);

        reported.clear();
        if (fails)
            portrait->failure = QStringLiteral("อ่านตารางนักเรียนไม่ได้");
        else
            panel->SetReportIndex(2);
        frame->BtnPreview->click();
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(reported[0], fails ? portrait->failure : QStringLiteral("ไม่มีรายงานแบบที่เลือกไว้"));
        EXPECT_EQ(frame->QRPreview->pageCount(), 0);
        EXPECT_EQ(frame->LastPage, 0);
        EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("0"));
        EXPECT_EQ(frame->LabelLastPage->text(), QStringLiteral("0"));
        // The page buttons keep to what is shown.
        for (QToolButton *button : {frame->BtnNextPage, frame->BtnBackPage, frame->BtnNextPage}) {
            button->click();
            EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("0"))
                << button->objectName().toStdString();
            // Without pages the viewer still gives 1 as its page number, while the label reads 0.
            EXPECT_EQ(frame->QRPreview->pageNumber(), 1);
        }
    }

    // The next preview that succeeds pages as before.
    panel->SetReportIndex(0);
    // The failure was cleared at the start of the second round, so this preparation succeeds.
    frame->BtnPreview->click();
    frame->BtnNextPage->click();
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("2"));
    EXPECT_EQ(frame->LabelLastPage->text(), QStringLiteral("7"));
    EXPECT_EQ(frame->QRPreview->pageNumber(), 2);
}

TEST_F(PreviewFrameTest, TypingAPageRangeChoosesPageRangePrinting)
{
    ASSERT_TRUE(frame->RBtnAll->isChecked());
    // A real key event goes through the field's own input handling, as typing does.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(frame->EditPageLength, &press);
    EXPECT_EQ(frame->EditPageLength->text(), QStringLiteral("3"));
    EXPECT_TRUE(frame->RBtnPage->isChecked());
}

TEST_F(PreviewFrameTest, ClosingFreesTheCurrentReportAndThePanel)
{
    // A QPointer turns null when its object is destroyed, so it can be asked after the close, when
    // the plain pointers may no longer be used.
    QPointer<StandInPanel> panelAlive(panel);
    QPointer<StandInReport> currentAlive(portrait);
    frame->CloseChildren();
    EXPECT_TRUE(panelAlive.isNull());
    EXPECT_TRUE(currentAlive.isNull());
    // The slot of the freed report is emptied as well, so no dangling pointer stays in it; the
    // slot that was not current keeps its report.
    EXPECT_EQ(frame->Reports[0], nullptr);
    EXPECT_EQ(frame->Reports[1], landscape);
}

// The three report items open their sets; an id without a set (the card
// print, still to come) opens nothing, so its menu item stays off.
TEST_F(PreviewFrameTest, APreparationsNoticesAreShownAfterPreviewAndPrintAlike)
{
    frame->BtnPreview->click();
    EXPECT_TRUE(host->Scripted.Texts(Prompt::Notice).isEmpty()) << "no notice, no message";

    portrait->notice = QStringLiteral("รูปถ่ายของนักเรียน 101 อ่านไม่ได้");
    frame->BtnPreview->click();
    print(true, {});
    // The list covers the whole test, so the preview and the print have to add one text each.
    const QStringList shown = host->Scripted.Texts(Prompt::Notice);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], portrait->notice);
    EXPECT_EQ(shown[1], portrait->notice) << "each preparation starts its notices afresh";
    EXPECT_EQ(spooler->submitted.size(), 1) << "a notice does not stop the print";
    EXPECT_EQ(frame->QRPreview->pageCount(), 7);
}

// Texts printed cut short are named in one question before the pages are
// shown or printed: "no" shows and prints nothing, "yes" goes on. A report
// without cut texts asks nothing; the export, which writes texts whole, never.
TEST_F(PreviewFrameTest, CutTextsAreNamedBeforeThePagesAreShownOrPrinted)
{
    frame->BtnPreview->click();
    print(true, {});
    EXPECT_EQ(host->Scripted.Count(Prompt::Confirm), 0);
    EXPECT_EQ(spooler->submitted.size(), 1);

    portrait->cut = {QStringLiteral("ชื่อ - สกุล นักเรียน (ด้านหน้า):"), QStringLiteral("    101 ด.ช.ก ข"),
                     QStringLiteral("    104 ด.ญ.ง จ")};
    // Each answer is queued right before the one click that is to use it.
    host->Scripted.Queue(Prompt::Confirm, false);
    frame->BtnPreview->click();
    EXPECT_EQ(frame->QRPreview->pageCount(), 0);
    EXPECT_EQ(frame->LabelCurrentPage->text(), QStringLiteral("0")) << "no page shown: page 0 of 0";
    EXPECT_EQ(frame->LabelLastPage->text(), QStringLiteral("0"));
    host->Scripted.Queue(Prompt::Confirm, false);
    print(true, {});
    EXPECT_EQ(spooler->submitted.size(), 1) << "stopped: nothing printed";

    host->Scripted.Queue(Prompt::Confirm, true);
    frame->BtnPreview->click();
    EXPECT_EQ(frame->QRPreview->pageCount(), 7);
    host->Scripted.Queue(Prompt::Confirm, true);
    print(true, {});
    EXPECT_EQ(spooler->submitted.size(), 2);

    const QStringList asked = host->Scripted.Texts(Prompt::Confirm);
    ASSERT_EQ(asked.size(), 4);
    // The questions alternate, preview first and then print, so an even index has to end by asking
    // about the preview and an odd one about printing. Both must hold each cut text on a line of
    // its own.
    for (int i = 0; i < asked.size(); ++i) {
        for (const QString &line : portrait->cut)
            EXPECT_TRUE(asked[i].contains(line + QLatin1Char('\n'))) << asked[i].toStdString();
        EXPECT_TRUE(asked[i].endsWith(i % 2 == 0 ? QStringLiteral("แสดงตัวอย่างต่อหรือไม่")
                                                 : QStringLiteral("พิมพ์ต่อหรือไม่")))
            << asked[i].toStdString();
    }

    host->Scripted.Queue(Prompt::SaveFile, dir.filePath(QStringLiteral("cards.csv")));
    frame->BtnExport->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cards.csv"))));
    // Still the four questions from before: the export added none.
    EXPECT_EQ(host->Scripted.Count(Prompt::Confirm), 4);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreviewFrameTest, EachReportIdOpensItsPanelAndReports)
{
    // The registry has to be filled before Find can return a factory.
    RegisterReportScreens();
    // The class name tells which panel the screen must create, and the last number how many of its
    // slots hold a report.
    const struct {
        int id;
        const char *caption;
        const char *panel;
        int reports;
    } cases[] = {
        {ReportIds::StudentHistory, "ประวัตินักเรียน", "TFrameParamsPersonClassRoom", 1},
        {ReportIds::StudentList, "รายชื่อและเลขประชาชน", "TFrameParamsClassRoom", 1},
        {ReportIds::StudentCheck, "ใบเช็กชื่อนักเรียน", "TFrameParamsStudentCheck", 2},
        {ReportIds::StudentCard, "พิมพ์บัตรนักเรียน", "TFrameParamsPersonClassRoom", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const ScreenFactory create = ScreenRegistry::Find(c.id);
        ASSERT_TRUE(create);
        // This frame hides the fixture's member of the same name within the loop. The cast gives
        // null if the factory made another kind of screen, and the assertion then stops the test
        // before the frame is used.
        auto *frame = qobject_cast<TFramePreview *>(openItem(QString::fromUtf8(c.caption), c.id, create));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->ReportId(), c.id);
        ASSERT_NE(frame->Params, nullptr);
        EXPECT_STREQ(frame->Params->metaObject()->className(), c.panel);
        int filled = 0;
        // The comparison adds 1 for each slot that is not empty.
        for (TFrameMasterReport *report : frame->Reports)
            filled += report != nullptr;
        EXPECT_EQ(filled, c.reports);
        EXPECT_EQ(frame->CurrentReport, frame->Reports[0]);
    }
}

} // namespace
