/*
 * Checks the way from prepared pages to a PDF file and on to a print spooler. squares() makes
 * pages with one known black square, and the poppler tools then report the page count and paper
 * size of the written file and turn its first page into an image whose pixels are probed. Page
 * range parsing is tested on its own, and printing goes to a spooler that copies the submitted
 * file so that it can be inspected afterwards.
 */
#include "platform/report/ReportPdf.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A report of `pages` pages, each with a filled square of 1 x 1 inch whose
// top-left corner is one inch from the paper's top and left edges.
PreparedReport squares(int pages, ReportPaper paper, ReportOrientation orientation)
{
    // The pages are all alike, so the square can be looked for on the first PDF page whatever
    // range was written.
    PreparedReport report;
    report.page.paper = paper;
    report.page.orientation = orientation;
    for (int i = 0; i < pages; ++i) {
        PreparedPage page;
        PrintedBand band;
        band.rect = QRectF(0, 0, 300, 300);
        band.primitives.push_back(RectPrimitive{QRectF(96, 96, 96, 96), QPen(Qt::black), QBrush(Qt::black)});
        page.bands.push_back(band);
        report.pages.push_back(page);
    }
    return report;
}

// What a tool of poppler-utils prints; the tests need the tools.
QString run(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // A non-fatal check, because googletest's ASSERT macros work only in functions returning void.
    // With the tool missing the function goes on and returns an empty string, which fails the
    // caller's comparison as well.
    EXPECT_FALSE(program.isEmpty()) << tool.toStdString()
                                    << " is missing (the test set-up installs poppler-utils)";
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds, so a hanging tool cannot block the test run.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfo(const QString &file, const QString &key)
{
    // Multiline mode lets ^ and $ match at every line of the output; without it only a key on the
    // first line could be found. The key goes into the pattern as it is, so it must hold no
    // special characters. A missing key gives an empty string, which toInt() turns into 0.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {file})).captured(1).trimmed();
}

TEST(ParsePageRange, AcceptsAllAPageOrARangeAndRefusesTheRest)
{
    // The report has 7 pages. Text is ignored when all pages are asked for, so "5-3" is accepted
    // there and refused otherwise. Blanks around the numbers are allowed, but a range that ends
    // past page 7, such as "6-8", is refused and not shortened.
    const struct {
        bool all;
        const char *text;
        int first, last; // 0: refused
    } cases[] = {
        {true, "", 1, 7},         {true, "5-3", 1, 7},  {false, "3-5", 3, 5}, {false, "4", 4, 4},
        {false, " 2 - 7 ", 2, 7}, {false, "5-3", 0, 0}, {false, "0", 0, 0},   {false, "-", 0, 0},
        {false, "สาม", 0, 0},     {false, "", 0, 0},    {false, "6-8", 0, 0}, {false, "8", 0, 0},
        {false, "0-2", 0, 0},     {false, "2-", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.all ? "all " : "") << c.text);
        // Pages count from 1, so 0 is free to mark the cases that must throw.
        if (c.first == 0) {
            EXPECT_THROW(ParsePageRange(c.all, QString::fromUtf8(c.text), 7), PrintError);
            continue;
        }
        const PageRange range = ParsePageRange(c.all, QString::fromUtf8(c.text), 7);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
    }
    EXPECT_THROW(ParsePageRange(true, {}, 0), PrintError) << "a report without pages prints nothing";
}

TEST(WriteReportPdf, GivesThePagesAskedForOnTheReportsPaperInFullPageCoordinates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sizes are in points, 72 to the inch: Legal is 8.5 x 14 inches, thus 612 x 1008, and
    // landscape swaps the two.
    const struct {
        const char *label;
        ReportPaper paper;
        ReportOrientation orientation;
        PageRange range;
        QString size; // as pdfinfo gives it
        QPointF shiftMm;
    } cases[] = {
        {"A4, pages 3-5", ReportPaper::A4, ReportOrientation::Portrait, {3, 5}, "595 x 842 pts (A4)", {}},
        {"Legal", ReportPaper::Legal, ReportOrientation::Portrait, {1, 1}, "612 x 1008 pts", {}},
        {"Legal landscape", ReportPaper::Legal, ReportOrientation::Landscape, {2, 2}, "1008 x 612 pts", {}},
        {"shifted 10 mm right and down",
         ReportPaper::A4,
         ReportOrientation::Portrait,
         {1, 1},
         "595 x 842 pts (A4)",
         {10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = dir.filePath(QStringLiteral("report.pdf"));
        WriteReportPdf(squares(6, c.paper, c.orientation), file, c.range, c.shiftMm);
        EXPECT_EQ(pdfInfo(file, QStringLiteral("Pages")).toInt(), c.range.count());
        // Only the start is compared, so anything pdfinfo adds after the size does not matter.
        EXPECT_TRUE(pdfInfo(file, QStringLiteral("Page size")).startsWith(c.size))
            << pdfInfo(file, QStringLiteral("Page size")).toStdString();

        // Rasterised at 96 dpi the square starts one inch (plus the shift) from the
        // corner.
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             file, dir.filePath(QStringLiteral("page"))});
        // With -singlefile, pdftoppm adds just ".png" to the given name and no page number.
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        ASSERT_FALSE(page.isNull());
        // 10 mm become 10 * 96 / 25.4, about 37.8 pixels. The one value serves both axes, so a
        // case needs equal x and y shifts.
        const double shift = c.shiftMm.x() * 96 / 25.4;
        const auto dark = [&](double x, double y) { return qGray(page.pixel(int(x), int(y))) < 128; };
        // Unshifted, the square covers pixels 96 to 192. The probes lie 2 to 3 pixels inside and 3
        // outside its corners, which leaves room for blended edges but catches a larger offset.
        EXPECT_TRUE(dark(98 + shift, 98 + shift));
        EXPECT_TRUE(dark(189 + shift, 189 + shift));
        EXPECT_FALSE(dark(93 + shift, 93 + shift));
        EXPECT_FALSE(dark(195 + shift, 195 + shift));
    }
    // The report has two pages, so a range ending at 3 must throw.
    EXPECT_THROW(WriteReportPdf(squares(2, ReportPaper::A4, ReportOrientation::Portrait),
                                dir.filePath(QStringLiteral("x.pdf")), {2, 3}),
                 PrintError);
}

// A spooler that keeps a copy of what it was given.
class KeepingSpooler : public PrintSpooler
{
  public:
    QString destination = QStringLiteral("PDF");
    int jobId = 5;
    QString keptCopy;
    QString media;
    QString defaultDestination() override { return destination; }
    int submit(const QString &, const QString &pdfFile, const QString &, const QString &paper) override
    {
        media = paper;
        // The copy is made during the call, so the test does not rely on the submitted file
        // existing afterwards.
        QFile::copy(pdfFile, keptCopy);
        return jobId;
    }
    QString lastError() const override { return jobId > 0 ? QString() : QStringLiteral("refused"); }
};

TEST(PrintReport, SubmitsTheRenderedPagesOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KeepingSpooler spooler;
    spooler.keptCopy = dir.filePath(QStringLiteral("submitted.pdf"));
    const PreparedReport report = squares(5, ReportPaper::A4, ReportOrientation::Portrait);
    EXPECT_EQ(PrintReport(spooler, report, {3, 5}, QStringLiteral("รายชื่อ")), 5);
    EXPECT_EQ(pdfInfo(spooler.keptCopy, QStringLiteral("Pages")).toInt(), 3);
    EXPECT_EQ(spooler.media, QStringLiteral("A4"));
    // QFile::copy does not overwrite an existing file, so the old copy has to go before the next
    // submission.
    QFile::remove(spooler.keptCopy);
    EXPECT_EQ(PrintReport(spooler, squares(1, ReportPaper::Legal, ReportOrientation::Landscape), {1, 1},
                          QStringLiteral("ใบเช็กชื่อ")),
              5);
    EXPECT_EQ(spooler.media, QStringLiteral("Legal")) << "the report's paper, not the printer's default";

    // A job number of 0 stands for a refused job, for which lastError() then gives a text.
    spooler.jobId = 0;
    EXPECT_THROW(PrintReport(spooler, report, {1, 1}, QStringLiteral("รายชื่อ")), PrintError);
    // The job number is made valid again so that only the empty destination can cause the next
    // error.
    spooler.jobId = 5;
    spooler.destination.clear();
    EXPECT_THROW(PrintReport(spooler, report, {1, 1}, QStringLiteral("รายชื่อ")), PrintError);
}

} // namespace
