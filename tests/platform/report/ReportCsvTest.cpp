/*
 * Checks the CSV export byte for byte: ReportEngine::prepare lays out a small report, and its
 * pages go through both ReportCsv::toBytes and ReportCsv::write, which must agree. Fields are
 * ordered by where they print, not by when they were added.
 */
#include "platform/report/ReportCsv.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"

#include "support/LayerFixture.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

class ReportCsvExportTest : public LayerFixture
{
};

// A small report: a two-line heading given out of order, a title band with
// only a line, two detail rows and a footer.
TEST_F(ReportCsvExportTest, WritesOneLinePerPrintedBandExactly)
{
    // people keeps ownership while the report and its data text hold the bare pointer, so it must
    // live until prepare() has read the rows.
    auto people = open(QStringLiteral("SELECT Name FROM Person WHERE PersonID <= 2 ORDER BY PersonID"));
    Report report;
    report.setDetailQuery(people.get());
    ReportBand &header = report.addBand(BandKind::PageHeader, 40);
    header.add<ReportLabel>(QRectF(120, 0, 100, 20), QString::fromUtf8("ชื่อ, สกุล"));
    header.add<ReportLabel>(QRectF(60, 20, 50, 20), QString::fromUtf8("ประจำตัว"));
    header.add<ReportLabel>(QRectF(60, 0, 50, 20), QString::fromUtf8("เลข"));
    // Starts 2 units lower than its neighbours but still counts as the same line, so its left edge
    // puts it first. The label at top 20 comes last, although its left edge, 60, lies before 120.
    header.add<ReportLabel>(QRectF(0, 2, 50, 18), QString::fromUtf8("ลำดับ"));
    header.add<ReportShape>(QRectF(0, 0, 200, 40), ReportShape::Kind::Frame);
    report.addBand(BandKind::Title, 10)
        .add<ReportShape>(QRectF(0, 0, 200, 4), ReportShape::Kind::HorizontalLine);
    ReportBand &detail = report.addBand(BandKind::Detail, 20);
    detail.add<ReportDataText>(QRectF(60, 0, 100, 20), people.get(), QStringLiteral("Name"));
    detail.add<ReportExpression>(QRectF(0, 0, 50, 20), ReportExpression::runningCount());
    detail.add<ReportLabel>(QRectF(170, 0, 50, 20), QStringLiteral("5\" x"));
    ReportBand &footer = report.addBand(BandKind::PageFooter, 20);
    footer.add<ReportExpression>(QRectF(100, 0, 30, 20), ReportExpression::pageNumber());
    footer.add<ReportLabel>(QRectF(60, 0, 30, 20), QString::fromUtf8("หน้า"));

    const PreparedReport prepared = ReportEngine::prepare(report);
    // A UTF-8 byte order mark leads and lines end in CRLF. A comma or quote puts the field in
    // quotes, with inner quotes doubled; an apostrophe does not. The title band holds no text but
    // still gives an empty line.
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("ลำดับ,เลข,\"ชื่อ, สกุล\",ประจำตัว\r\n"
                                                       "\r\n"
                                                       "1,สมชาย,\"5\"\" x\"\r\n"
                                                       "2,O'Neil,\"5\"\" x\"\r\n"
                                                       "หน้า,1\r\n")
                                         .toUtf8();
    EXPECT_EQ(ReportCsv::toBytes(prepared.pages), expected);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ReportCsv::write(prepared.pages, buffer));
    EXPECT_EQ(buffer.data(), expected);
}

} // namespace
