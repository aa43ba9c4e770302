#include "platform/report/ReportBarcode.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"

#include "ReportTestSupport.h"

#include "support/ZbarDecode.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using report_test::deviceArea;
using report_test::inkBox;
using report_test::isInk;
using report_test::render;

double mm(double v)
{
    return ReportUnits::fromMm(v);
}

double points(double v)
{
    return v * ReportUnits::perInch / 72.0;
}

// A one-page report whose detail band (at the 10 mm margins) holds one bar
// code 20 mm from the band's corner, with white all around it.
struct BarcodePage {
    Report report;
    ReportBand &band = report.addBand(BandKind::Detail, mm(100));
    ReportBarcode *barcode = band.add<ReportBarcode>(QPointF(mm(20), mm(20)));

    BarcodePage(const QString &text, double printSize)
    {
        barcode->setPrintSize(printSize);
        barcode->setText(text);
    }
    // Where the bars are on the page, in report units.
    QRectF onPage() const { return barcode->box().translated(mm(10), mm(10)); }
    // The bar code and 15 mm of white around it, rendered.
    QImage image(double dpi)
    {
        const QImage page = render(ReportEngine::prepare(report), 0, dpi);
        return page.copy(deviceArea(onPage().adjusted(-mm(15), -mm(15), mm(15), mm(15)), dpi));
    }
};

// The widths of the bars and of the spaces between them, left to right, in
// report units, from the rectangles a prepared page holds.
std::vector<double> elementWidths(const PreparedReport &prepared)
{
    std::vector<double> widths;
    double previousRight = 0;
    for (const PrintedBand &band : prepared.pages.at(0).bands) {
        for (const Primitive &primitive : band.primitives) {
            const QRectF bar = std::get<RectPrimitive>(primitive).rect;
            if (!widths.empty())
                widths.push_back(bar.left() - previousRight);
            widths.push_back(bar.width());
            previousRight = bar.right();
        }
    }
    return widths;
}

TEST(ReportBarcodeTest, ZbarReadsTheTextBack)
{
    const struct {
        const char *text;
        double printSize;
        double dpi;
    } cases[] = {
        {"0123456789", 12, 300},
        {"AB12CD", 12, 300},
        {"A-B.C $/+%", 14, 300},
        // a school code and a student's code, as the card prints them
        {"104610000112345", 12, 300},
        {"104610000112345", 18, 300},
        // a screen's resolution needs a larger print size for bars of whole pixels
        {"104610000112345", 48, 96},
    };
    for (const auto &c : cases) {
        BarcodePage page(QString::fromLatin1(c.text), c.printSize);
        ASSERT_TRUE(page.barcode->error().isEmpty()) << c.text;
        EXPECT_EQ(decodeCode39(page.image(c.dpi)).toStdString(), c.text)
            << c.printSize << " pt at " << c.dpi << " dpi";
    }
}

TEST(ReportBarcodeTest, BarsAreThePrintSizeTallAndPointSixOfItWidePerCharacter)
{
    const double dpi = 300;
    const double scale = PreparedReport::scaleFor(dpi);
    const QString text = QStringLiteral("1046100001$");
    const int characters = int(text.size()) + 2; // with start and stop
    for (double printSize : {12.0, 18.0}) {
        BarcodePage page(text, printSize);
        const PreparedReport prepared = ReportEngine::prepare(page.report);
        // 16 narrow widths a character, the stop character without its gap
        const double narrow = points(0.6 * printSize) / 16;
        const double width = (characters * 16 - 1) * narrow;
        EXPECT_NEAR(page.barcode->box().width(), width, 1e-6) << printSize;
        EXPECT_NEAR(page.barcode->box().height(), points(printSize), 1e-6) << printSize;

        // nine elements and a gap a character, three of the nine wide, wide to narrow 3 : 1
        const std::vector<double> widths = elementWidths(prepared);
        ASSERT_EQ(widths.size(), size_t(characters * 10 - 1)) << printSize;
        int wide = 0;
        for (double w : widths) {
            EXPECT_TRUE(qAbs(w - narrow) < 1e-6 || qAbs(w - 3 * narrow) < 1e-6) << w / narrow;
            wide += w > 2 * narrow;
        }
        EXPECT_EQ(wide, characters * 3) << printSize;

        // the ink lies where the box says
        const QImage image = render(prepared, 0, dpi);
        const QRect expected = deviceArea(page.onPage(), dpi);
        const QRect ink = inkBox(image, expected.adjusted(-20, -20, 20, 20));
        EXPECT_NEAR(ink.left(), expected.left(), 2) << printSize;
        EXPECT_NEAR(ink.top(), expected.top(), 2) << printSize;
        EXPECT_NEAR(ink.width(), width * scale, 2) << printSize;
        EXPECT_NEAR(ink.height(), points(printSize) * scale, 2) << printSize;
    }
}

TEST(ReportBarcodeTest, TextsCode39CannotHoldAreRefusedAndDrawNothing)
{
    const char *refused[] = {
        "",
        "ab12",    // no lower case in Code 39: a reader would give back "AB12"
        "*12345*", // the start and stop characters are added by the item
        "12_34",
        "\xe0\xb8\x81"
        "12", // a Thai letter
    };
    for (const char *text : refused) {
        BarcodePage page(QStringLiteral("12345"), 12);
        EXPECT_FALSE(page.barcode->setText(QString::fromUtf8(text))) << text;
        EXPECT_FALSE(page.barcode->error().isEmpty()) << text;
        EXPECT_EQ(page.barcode->box().width(), 0) << text;
        EXPECT_TRUE(inkBox(page.image(300), QRect(0, 0, 100000, 100000)).isNull()) << text;
    }
    // libzint's own limit is reported the same way
    BarcodePage page(QString(86, QLatin1Char('1')), 12);
    EXPECT_FALSE(page.barcode->error().isEmpty());
    // and an accepted text clears a refusal
    EXPECT_TRUE(page.barcode->setText(QStringLiteral("12345")));
    EXPECT_TRUE(page.barcode->error().isEmpty());
    EXPECT_EQ(decodeCode39(page.image(300)), QStringLiteral("12345"));
}

} // namespace
