/*
 * Renders prepared one-page reports to images and checks where the dark pixels fall. A test adds
 * items to the single band of a OnePage in millimetres, prepares it, draws it with render() and
 * compares the ink found by inkBox() with the area that deviceArea() computes for the same box.
 * Most tests repeat this at 96 and 300 dpi, because rounding faults may show at one resolution and
 * not at the other. Tolerances are in device pixels, so the same number is a stricter demand on
 * paper at 300 dpi.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"

#include "ReportTestSupport.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace
{

using report_test::deviceArea;
using report_test::inkBox;
using report_test::isInk;
using report_test::render;

const double resolutions[] = {96.0, 300.0};

double mm(double v)
{
    return ReportUnits::fromMm(v);
}

// A one-page report whose only band, the detail, starts at the margins
// (10 mm) and holds the items a test adds.
struct OnePage {
    Report report;
    // Initialised from report, so it must stay declared after it. The reference points into this
    // object's own report, so a copied OnePage would still refer to the band of the original.
    ReportBand &band = report.addBand(BandKind::Detail, mm(200));
    PreparedReport prepare() { return ReportEngine::prepare(report); }
    // A box given in band millimetres as page units.
    static QRectF onPage(const QRectF &bandMm)
    {
        // Only the position moves by the 10 mm margins, not the size: a box at (20, 30) in the
        // band lies at (30, 40) on the paper. This holds because no header or title band pushes
        // the detail down.
        return QRectF(mm(10 + bandMm.left()), mm(10 + bandMm.top()), mm(bandMm.width()), mm(bandMm.height()));
    }
};

// A caller-supplied item kind: solid bars, as a bar code would draw them.
class BarsItem : public ReportItem
{
  public:
    using ReportItem::ReportItem;
    // Fills the first and third quarters of the box and leaves the second and fourth white. There
    // is no pen, as an outline would make the bars wider than their quarters.
    void draw(BandCanvas &canvas, const ReportContext &) const override
    {
        const QRectF b = box();
        canvas.rect(QRectF(b.left(), b.top(), b.width() / 4, b.height()), Qt::NoPen, Qt::black);
        canvas.rect(QRectF(b.left() + b.width() / 2, b.top(), b.width() / 4, b.height()), Qt::NoPen,
                    Qt::black);
    }
};

TEST(ReportRenderTest, FrameLinesAndCustomItemsLandWhereTheLayoutPutsThem)
{
    OnePage page;
    const QRectF frameMm(20, 30, 50, 10);
    const QRectF barsMm(100, 30, 40, 10);
    page.band.add<ReportShape>(QRectF(mm(20), mm(30), mm(50), mm(10)), ReportShape::Kind::Frame);
    page.band.add<BarsItem>(QRectF(mm(100), mm(30), mm(40), mm(10)));
    const PreparedReport prepared = page.prepare();
    for (double dpi : resolutions) {
        const QImage image = render(prepared, 0, dpi);
        const QRect expected = deviceArea(OnePage::onPage(frameMm), dpi);
        // The search reaches 10 pixels beyond the frame on each side, so ink that lies outside is
        // found and fails the checks below instead of being clipped away.
        const QRect ink = inkBox(image, expected.adjusted(-10, -10, 10, 10));
        EXPECT_NEAR(ink.left(), expected.left(), 2) << dpi;
        EXPECT_NEAR(ink.top(), expected.top(), 2) << dpi;
        EXPECT_NEAR(ink.right(), expected.right(), 2) << dpi;
        EXPECT_NEAR(ink.bottom(), expected.bottom(), 2) << dpi;
        const QRect bars = deviceArea(OnePage::onPage(barsMm), dpi);
        const int y = bars.center().y();
        // The probes at 1/8, 3/8 and 5/8 of the width hit the middle of the first bar, the gap and
        // the second bar.
        EXPECT_TRUE(isInk(image, bars.left() + bars.width() / 8, y)) << dpi;
        EXPECT_FALSE(isInk(image, bars.left() + bars.width() * 3 / 8, y)) << dpi;
        EXPECT_TRUE(isInk(image, bars.left() + bars.width() * 5 / 8, y)) << dpi;
    }
}

// Fifty-four cell borders 4.2 mm apart: whole-pixel rounding would drift
// the last ones by millimetres.
TEST(ReportRenderTest, ManyNarrowCellsDoNotDrift)
{
    OnePage page;
    // The last border lies at 10 + 96.4 + 53 * 4.2 = 329 mm, which fits on the 355.6 mm of
    // landscape Legal but not on the 297 mm of landscape A4.
    page.report.page.paper = ReportPaper::Legal;
    page.report.page.orientation = ReportOrientation::Landscape;
    const int borders = 54;
    // Each item is 4 units wide and starts 2 units before its border, so the border is at the
    // middle of its box. At 96 dpi the spacing is about 15.87 pixels; rounding it to 16 would put
    // the last line almost 7 pixels off.
    for (int i = 0; i < borders; ++i)
        page.band.add<ReportShape>(QRectF(mm(96.4 + i * 4.2) - 2, 0, 4, mm(8)),
                                   ReportShape::Kind::VerticalLine);
    const PreparedReport prepared = page.prepare();
    for (double dpi : resolutions) {
        const QImage image = render(prepared, 0, dpi);
        const double s = PreparedReport::scaleFor(dpi);
        // 14 mm from the paper's top is 4 mm into the band, halfway down the 8 mm lines.
        const int y = qRound(mm(14) * s);
        for (int i = 0; i < borders; ++i) {
            const double x = mm(10 + 96.4 + i * 4.2) * s;
            // The window reaches 4 pixels to each side, less than half the spacing, so it cannot
            // catch a neighbouring border.
            const QRect ink = inkBox(image, QRect(qFloor(x) - 4, y, 9, 1));
            ASSERT_FALSE(ink.isNull()) << dpi << " border " << i;
            EXPECT_NEAR(ink.center().x(), x, 1.5) << dpi << " border " << i;
        }
    }
}

TEST(ReportRenderTest, TextsLandInTheirBoxesAlikeAtEveryResolution)
{
    const struct {
        Qt::Alignment alignment;
        const char *text;
    } cases[] = {
        {Qt::AlignLeft, "ชื่อ  -  สกุล"},
        {Qt::AlignHCenter, "แบบรายงานรายชื่อนักเรียน"},
        {Qt::AlignRight, "หน้า 12"},
    };
    for (const auto &c : cases) {
        OnePage page;
        const QRectF boxMm(30, 20, 100, 8);
        auto *label =
            page.band.add<ReportLabel>(QRectF(mm(30), mm(20), mm(100), mm(8)), QString::fromUtf8(c.text));
        label->setAlignment(c.alignment);
        // The size has to be set before prepare(), which is where the text is laid out.
        label->font().pixelSize = 29;
        const PreparedReport prepared = page.prepare();
        const QRectF box = OnePage::onPage(boxMm);
        // The margins of 20 and 60 pixels cover nearly the same distance on paper at their
        // resolutions, so both searches see ink that leaves the box equally far.
        const QRect at96 = inkBox(render(prepared, 0, 96), deviceArea(box, 96, 20));
        const QRect at300 = inkBox(render(prepared, 0, 300), deviceArea(box, 300, 60));
        ASSERT_FALSE(at96.isNull()) << c.text;
        // the ink of both renderings covers the same place on paper
        const double s = 300.0 / 96.0;
        // Positions found at 96 dpi are scaled by 3.125. The allowance of 2 * s is about 6 pixels
        // at 300 dpi, or 2 pixels of the coarser image.
        EXPECT_NEAR(at300.left(), at96.left() * s, 2 * s) << c.text;
        EXPECT_NEAR(at300.right(), at96.right() * s, 2 * s) << c.text;
        EXPECT_NEAR(at300.top(), at96.top() * s, 2 * s) << c.text;
        EXPECT_NEAR(at300.bottom(), at96.bottom() * s, 2 * s) << c.text;
        // and lies where the alignment puts it
        const QRect inBox = deviceArea(box, 300);
        // Eight pixels at 300 dpi are about 0.7 mm, which leaves room for the blank space a glyph
        // may have beside its ink.
        if (c.alignment & Qt::AlignLeft) {
            EXPECT_NEAR(at300.left(), inBox.left(), 8) << c.text;
        } else if (c.alignment & Qt::AlignRight) {
            EXPECT_NEAR(at300.right(), inBox.right(), 8) << c.text;
        } else {
            EXPECT_NEAR(at300.center().x(), inBox.center().x(), 8) << c.text;
        }
        EXPECT_GE(at300.top(), inBox.top() - 2) << c.text;
    }
}

// The one text primitive of a prepared one-page report.
const TextPrimitive &onlyText(const PreparedReport &prepared)
{
    // Returns the first text found, as a reference into the prepared report, so that report must
    // outlive the result; do not pass a temporary.
    for (const PrintedBand &band : prepared.pages.at(0).bands)
        for (const Primitive &p : band.primitives)
            if (const auto *text = std::get_if<TextPrimitive>(&p))
                return *text;
    // A page without text ends the test here, since there is no object to refer to.
    throw std::runtime_error("no text");
}

// A text in a box narrower than it: condensed as a whole down to 60 % of its
// natural width, then cut after a whole character; its ink stays in the box,
// every mark over its base, and the export keeps the whole text.
TEST(ReportRenderTest, TextsWiderThanTheirBoxAreCondensedThenCutAfterAWholeCharacter)
{
    const QString text = QString::fromUtf8("นายสมชายผู้มีนามสกุลยาวมาก ใจดีเสมอต้นเสมอปลาย");
    OnePage natural;
    natural.band.add<ReportLabel>(QRectF(mm(30), mm(20), mm(150), mm(8)), text);
    const PreparedReport wide = natural.prepare();
    // The natural width is only meaningful if the 150 mm box did not already condense the text.
    ASSERT_EQ(onlyText(wide).stretch, 1.0);
    const QRect naturalInk =
        inkBox(render(wide, 0, 300), deviceArea(OnePage::onPage({30, 20, 150, 8}), 300, 30));
    // Pixels divided by the scale give report units, and dividing by the units of one millimetre
    // gives millimetres.
    const double naturalMm = naturalInk.width() / PreparedReport::scaleFor(300) / mm(1);

    const struct {
        double share; // the box's width as a share of the natural width
        bool condensed;
        bool cut;
    } cases[] = {
        {1.1, false, false}, {0.8, true, false}, {0.65, true, false}, {0.4, true, true}, {0.01, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.share);
        OnePage page;
        const QRectF boxMm(30, 20, naturalMm * c.share, 8);
        page.band.add<ReportLabel>(QRectF(mm(30), mm(20), mm(boxMm.width()), mm(8)), text);
        const PreparedReport prepared = page.prepare();
        const TextPrimitive &shaped = onlyText(prepared);
        EXPECT_EQ(shaped.condensed(), c.condensed);
        EXPECT_EQ(shaped.cut(), c.cut);
        EXPECT_GE(shaped.stretch, TextShaper::minimumStretch);
        EXPECT_EQ(ReportCsv::bandFields(prepared.pages[0].bands[0]), QStringList{text});
        // A cut text shows fewer characters than it has, so the index of the next one is valid. If
        // that character were a combining mark, its base would have been printed without it.
        if (shaped.cut() && shaped.shownLength > 0) {
            const QChar next = text.at(shaped.shownLength);
            EXPECT_FALSE(next.isMark()) << "cut before the mark of " << shaped.shownLength;
        }
        for (double dpi : resolutions) {
            const QRect box = deviceArea(OnePage::onPage(boxMm), dpi);
            // Reaches 600 pixels past the right edge, because that is where a text that was not
            // cut or condensed enough would run out.
            const QRect ink = inkBox(render(prepared, 0, dpi), box.adjusted(-50, -20, 600, 20));
            // Nothing may be drawn for the narrowest box, not even outside it, so the position
            // checks below do not apply.
            if (c.share < 0.05) {
                EXPECT_TRUE(ink.isNull()) << dpi << ": not even one character fits";
                continue;
            }
            ASSERT_FALSE(ink.isNull()) << dpi;
            EXPECT_GE(ink.left(), box.left() - 1) << dpi;
            EXPECT_LE(ink.right(), box.right() + 1) << dpi;
            if (c.condensed && !c.cut) {
                // The whole line shrinks alike: it fills the box as the
                // natural line filled its own.
                EXPECT_NEAR(ink.width(),
                            naturalInk.width() * PreparedReport::scaleFor(dpi) /
                                PreparedReport::scaleFor(300) * shaped.stretch,
                            3)
                    << dpi;
            }
        }
    }
}

TEST(ReportRenderTest, DottedLineHasGapsAndSolidLineHasNone)
{
    OnePage page;
    page.band.add<ReportShape>(QRectF(mm(20), mm(50), mm(100), 4), ReportShape::Kind::HorizontalLine,
                               Qt::DotLine);
    page.band.add<ReportShape>(QRectF(mm(20), mm(60), mm(100), 4), ReportShape::Kind::HorizontalLine);
    const PreparedReport prepared = page.prepare();
    for (double dpi : resolutions) {
        const QImage image = render(prepared, 0, dpi);
        const double s = PreparedReport::scaleFor(dpi);
        // Gives the share of dark pixels along the top row of the line's ink. The lines run from
        // 30 to 130 mm on the paper, and only 40 to 120 mm are counted, which keeps their ends out
        // of the result. If no ink is found, the row is 0, the blank top edge of the page, and the
        // share is 0.
        const auto inkAlong = [&](double yMm) {
            const QRect row = inkBox(
                image, QRect(qRound(mm(30) * s), qFloor(mm(10 + yMm) * s), qRound(mm(90) * s), qCeil(6 * s)));
            int dark = 0;
            for (int x = qRound(mm(40) * s); x < qRound(mm(120) * s); ++x)
                dark += isInk(image, x, row.top()) ? 1 : 0;
            return double(dark) / (mm(80) * s);
        };
        const double dotted = inkAlong(50);
        // The lower bound rejects a missing line, the upper one a line whose dots run together.
        EXPECT_GT(dotted, 0.2) << dpi;
        EXPECT_LT(dotted, 0.6) << dpi;
        EXPECT_GT(inkAlong(60), 0.99) << dpi;
    }
}

TEST(ReportRenderTest, PictureIsStretchedIntoItsBox)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(255, 255, 0));
    OnePage page;
    const QRectF boxMm(40, 40, 30, 20);
    page.band.add<ReportPicture>(QRectF(mm(40), mm(40), mm(30), mm(20)), picture);
    const PreparedReport prepared = page.prepare();
    for (double dpi : resolutions) {
        const QImage image = render(prepared, 0, dpi);
        const QRect box = deviceArea(OnePage::onPage(boxMm), dpi);
        // Sampling an eighth of the box away from its corners stays clear of the middle, where
        // smooth scaling could blend neighbouring colours and break the exact comparisons.
        const int qx = box.width() / 8, qy = box.height() / 8;
        EXPECT_EQ(image.pixel(box.left() + qx, box.top() + qy), qRgb(255, 0, 0)) << dpi;
        EXPECT_EQ(image.pixel(box.right() - qx, box.top() + qy), qRgb(0, 255, 0)) << dpi;
        EXPECT_EQ(image.pixel(box.left() + qx, box.bottom() - qy), qRgb(0, 0, 255)) << dpi;
        EXPECT_EQ(image.pixel(box.right() - qx, box.bottom() - qy), qRgb(255, 255, 0)) << dpi;
        // Three pixels outside the left, right and bottom edges the paper must still be white, so
        // the picture has not grown past its box.
        EXPECT_EQ(image.pixel(box.left() - 3, box.center().y()), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(image.pixel(box.right() + 3, box.center().y()), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(image.pixel(box.center().x(), box.bottom() + 3), qRgb(255, 255, 255)) << dpi;
    }
}

TEST(ReportRenderTest, HiddenItemsDrawNothing)
{
    OnePage page;
    auto *frame =
        page.band.add<ReportShape>(QRectF(mm(20), mm(30), mm(50), mm(10)), ReportShape::Kind::Frame);
    frame->setVisible(false);
    const PreparedReport prepared = page.prepare();
    // The area is larger than an A4 page at 96 dpi, about 794 x 1123 pixels. inkBox() clips it to
    // the image, so the whole page is searched.
    EXPECT_TRUE(inkBox(render(prepared, 0, 96), QRect(0, 0, 2000, 2000)).isNull());
}

} // namespace
