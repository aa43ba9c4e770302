#include "platform/report/ReportPdf.h"

#include "platform/text/WholeFile.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace
{

// Fine enough that the PDF keeps the layout's fractions of a report unit.
constexpr int PdfResolution = 1200;

QPageLayout fullPageLayout(const ReportPage &page)
{
    return QPageLayout(QPageSize(page.pageSizeId()),
                       page.orientation == ReportOrientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The paper's name as the spooler knows it.
QString mediaName(ReportPaper paper)
{
    switch (paper) {
    case ReportPaper::Legal:
        return QStringLiteral("Legal");
    case ReportPaper::Letter:
        return QStringLiteral("Letter");
    case ReportPaper::A4:
        break;
    }
    return QStringLiteral("A4");
}

// Paints the pages of the range as a PDF document into the device; returns why it could not, or
// the empty text.
QString paintPdf(const PreparedReport &report, QIODevice &device, const PageRange &range, QPointF shiftMm)
{
    QPdfWriter writer(&device);
    writer.setResolution(PdfResolution);
    writer.setPageLayout(fullPageLayout(report.page));
    QPainter painter;
    if (!painter.begin(&writer))
        return device.errorString();
    const double scale = PreparedReport::scaleFor(PdfResolution);
    painter.translate(ReportUnits::fromMm(shiftMm.x()) * scale, ReportUnits::fromMm(shiftMm.y()) * scale);
    for (int number = range.first; number <= range.last; ++number) {
        if (number > range.first)
            writer.newPage();
        report.pages[number - 1].paint(painter, scale);
    }
    return painter.end() ? QString() : device.errorString();
}

} // namespace

void WriteReportPdf(const PreparedReport &report, const QString &file, const PageRange &range,
                    QPointF shiftMm)
{
    if (range.first < 1 || range.last > report.pageCount() || range.last < range.first)
        throw PrintError(QStringLiteral("ช่วงหน้าที่จะพิมพ์ไม่อยู่ในรายงาน"));
    const QString error =
        WholeFile::write(file, [&](QIODevice &device) { return paintPdf(report, device, range, shiftMm); });
    if (!error.isEmpty())
        throw PrintError(error);
}

int PrintReport(PrintSpooler &spooler, const PreparedReport &report, const PageRange &range,
                const QString &title, QPointF shiftMm)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw PrintError(QStringLiteral("สร้างแฟ้มชั่วคราวสำหรับพิมพ์ไม่ได้"));
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    WriteReportPdf(report, file, range, shiftMm);
    // The spooler has read the file once the job is submitted.
    return SpoolPdf(spooler, file, title, mediaName(report.page.paper));
}
