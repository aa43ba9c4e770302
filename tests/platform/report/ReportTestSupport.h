#pragma once

// Helpers of the report engine tests: pages summarised as texts, pages
// rendered to images, and where the ink of an image lies.

#include "platform/report/PreparedPage.h"
#include "platform/report/ReportCsv.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

namespace report_test
{

inline const char *kindName(BandKind kind)
{
    static const char *const names[] = {"PageHeader", "Title",   "ColumnHeader",
                                        "Detail",     "Summary", "PageFooter"};
    return names[int(kind)];
}

// Each printed band of a page as "Kind:field|field...".
inline QStringList summary(const PreparedPage &page)
{
    QStringList bands;
    for (const PrintedBand &band : page.bands)
        bands << QString::fromLatin1(kindName(band.kind)) + QLatin1Char(':') +
                     ReportCsv::bandFields(band).join(QLatin1Char('|'));
    return bands;
}

// A page drawn on a white image of the paper's size at a resolution.
inline QImage render(const PreparedReport &report, int pageIndex, double dpi)
{
    const double scale = PreparedReport::scaleFor(dpi);
    const QSizeF size = report.page.size() * scale;
    QImage image(qCeil(size.width()), qCeil(size.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.pages.at(size_t(pageIndex)).paint(painter, scale);
    painter.end();
    return image;
}

inline bool isInk(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

// The bounding box of the dark pixels inside an area of the image.
inline QRect inkBox(const QImage &image, const QRect &area)
{
    QRect box;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (isInk(image, x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A rectangle in report units as device pixels at a resolution, grown by a margin.
inline QRect deviceArea(const QRectF &units, double dpi, int margin = 0)
{
    const double s = PreparedReport::scaleFor(dpi);
    QRectF r(units.left() * s, units.top() * s, units.width() * s, units.height() * s);
    return r.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

} // namespace report_test
