/*
 * Exercises the report preview by giving it prepared pages whose contents are known and then
 * checking its geometry, zoom, page number and painted pixels. `squares` builds the pages, and
 * `pixelAt` turns a point on the paper into a pixel of the grabbed widget, using the preview's
 * current page rectangle and zoom. The tests that read a fitted page or pixels show the widget and
 * run the event loop first, because layout and painting follow from events. The zoom and
 * page-number tests work on a widget that is never shown.
 */
#include "platform/widgets/ReportPreview.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

// An A4 report of `pages` pages; page n holds a black square of one inch
// whose top-left corner lies one inch from the paper's corner, and n small
// marks under it, so that the page shown can be told apart.
PreparedReport squares(int pages)
{
    PreparedReport report;
    for (int n = 1; n <= pages; ++n) {
        PreparedPage page;
        PrintedBand band;
        band.primitives.push_back(RectPrimitive{QRectF(96, 96, 96, 96), Qt::NoPen, QBrush(Qt::black)});
        // Marks start 40 units apart, so page 3 has them at x = 96, 136 and 176, each 20 units
        // wide.
        for (int m = 0; m < n; ++m)
            band.primitives.push_back(
                RectPrimitive{QRectF(96 + m * 40, 240, 20, 20), Qt::NoPen, QBrush(Qt::black)});
        page.bands.push_back(band);
        report.pages.push_back(page);
    }
    return report;
}

// Colour painted at a point given in report units from the paper's corner. At 50 % zoom the point
// (144, 144) lies 72 pixels right of and below the corner of `pageRect()`. The whole widget is
// grabbed anew on each call, so a change of page or zoom is seen.
QColor pixelAt(ReportPreview &preview, QPointF reportPoint)
{
    const QImage image = preview.grab().toImage();
    const QRectF page = preview.pageRect();
    const double scale = preview.zoom() / 100.0;
    const QPointF at = page.topLeft() + reportPoint * scale;
    return image.pixelColor(at.toPoint());
}

TEST(ReportPreview, FitShowsTheWholePageOnASmallAndALargeWidget)
{
    // The two shapes make different sides the limit: 200 x 150 is wider than A4 and is limited by
    // its height, while 1600 x 2400 is narrower than A4 and is limited by its width.
    for (const QSize size : {QSize(200, 150), QSize(1600, 2400)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        ReportPreview preview;
        preview.resize(size);
        preview.setPages(squares(1));
        preview.zoomToFit();
        preview.show();
        QApplication::processEvents();
        const QRectF page = preview.pageRect();
        const QRectF inside = QRectF(preview.viewport()->geometry());
        EXPECT_TRUE(inside.contains(page)) << "page " << page.width() << "x" << page.height();
        // The page fills the widget in one direction: a fit, not merely a small page.
        const bool fillsWidth = page.width() >= inside.width() - 2 * ReportPreview::Gap - 2;
        // Leaves room for the gap on both sides and two pixels for rounding.
        const bool fillsHeight = page.height() >= inside.height() - 2 * ReportPreview::Gap - 2;
        EXPECT_TRUE(fillsWidth || fillsHeight);
        EXPECT_NEAR(page.width() / page.height(), 210.0 / 297.0, 0.01);
        // Fit mode follows the widget's size.
        preview.resize(size / 2);
        QApplication::processEvents();
        EXPECT_TRUE(QRectF(preview.viewport()->geometry()).contains(preview.pageRect()));
    }
}

TEST(ReportPreview, ZoomPercentSizesThePageAndLeavesFitMode)
{
    ReportPreview preview;
    preview.resize(400, 300);
    preview.setPages(squares(1));
    preview.zoomToFit();
    for (const double percent : {100.0, 75.0, 50.0, 25.0, 10.0}) {
        preview.setZoom(percent);
        EXPECT_FALSE(preview.fitsPage());
        // A4 is 793.7 x 1122.5 units; 100 % shows one unit as one pixel.
        EXPECT_NEAR(preview.pageRect().width(), 793.7 * percent / 100, 0.5) << percent;
        EXPECT_NEAR(preview.widget()->height(), 1122.5 * percent / 100 + 2 * ReportPreview::Gap, 1.0)
            << percent;
    }
    // The loop above ended at 10 %, so that is the value that has to survive.
    preview.setZoom(0);
    EXPECT_EQ(preview.zoom(), 10.0) << "a zoom of 0 is ignored";
}

TEST(ReportPreview, PageNumberStaysWithinThePages)
{
    ReportPreview preview;
    EXPECT_EQ(preview.pageNumber(), 1);
    preview.setPageNumber(3);
    EXPECT_EQ(preview.pageNumber(), 1) << "no pages yet";
    preview.setPages(squares(4));
    const struct {
        int asked, shown;
    } cases[] = {{2, 2}, {4, 4}, {5, 4}, {0, 1}, {-3, 1}};
    for (const auto &c : cases) {
        preview.setPageNumber(c.asked);
        EXPECT_EQ(preview.pageNumber(), c.shown) << c.asked;
    }
    preview.setPages(squares(2));
    EXPECT_EQ(preview.pageNumber(), 1) << "new pages start on page 1";
}

TEST(ReportPreview, DrawsTheShownPageOnAWhiteSheetOverADarkBackground)
{
    ReportPreview preview;
    preview.resize(500, 700);
    preview.setPages(squares(3));
    preview.zoomToFit();
    preview.show();
    QApplication::processEvents();

    EXPECT_EQ(pixelAt(preview, {144, 144}), QColor(Qt::black)) << "the square's middle";
    EXPECT_EQ(pixelAt(preview, {300, 144}), QColor(Qt::white)) << "the paper beside it";
    const QImage image = preview.grab().toImage();
    EXPECT_LT(qGray(image.pixel(preview.pageRect().topLeft().toPoint() - QPoint(4, 4))), 128)
        << "the background around the sheet is dark";

    // The third mark is only on page 3.
    const QPointF thirdMark(96 + 80 + 10, 250);
    // The point is the middle of the mark for m = 2, which spans x 176 to 196 and y 240 to 260.
    // Page 1 has only the mark at x = 96, so the paper shows through here.
    EXPECT_EQ(pixelAt(preview, thirdMark), QColor(Qt::white));
    preview.setPageNumber(3);
    QApplication::processEvents();
    EXPECT_EQ(pixelAt(preview, thirdMark), QColor(Qt::black));
}

} // namespace
