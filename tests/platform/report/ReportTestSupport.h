#pragma once

// Helpers of the report engine tests: pages summarised as texts, pages
// rendered to images, and where the ink of an image lies.

#include "platform/report/PreparedPage.h"
#include "platform/report/ReportCsv.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <functional>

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

// Where a text's ink lies when it is drawn alone at a resolution, in device
// pixels of its page; looks well beyond its box on every side.
inline QRect textInk(const TextPrimitive &text, double dpi)
{
    const double s = PreparedReport::scaleFor(dpi);
    const QRectF around = text.box.adjusted(-100, -40, std::max(300.0, text.box.width()), 40);
    const QRect device = QRectF(around.topLeft() * s, around.size() * s).toAlignedRect();
    QImage image(device.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    PreparedPage page;
    page.bands.emplace_back().primitives.emplace_back(text);
    QPainter painter(&image);
    painter.translate(-device.topLeft());
    page.paint(painter, s);
    painter.end();
    const QRect ink = inkBox(image, image.rect());
    return ink.isNull() ? ink : ink.translated(device.topLeft());
}

// The texts of a band that are cut, or whose ink leaves the sides of their
// box at a resolution, each with what is wrong.
inline QStringList textsNotWholeInTheirBoxes(const PrintedBand &band, double dpi)
{
    QStringList wrong;
    for (const Primitive &p : band.primitives) {
        const auto *text = std::get_if<TextPrimitive>(&p);
        if (!text || text->text.trimmed().isEmpty())
            continue;
        const QRect ink = textInk(*text, dpi);
        const double s = PreparedReport::scaleFor(dpi);
        if (text->cut())
            wrong << text->text + QStringLiteral(": cut");
        else if (ink.isNull())
            wrong << text->text + QStringLiteral(": not drawn");
        else if (ink.left() < text->box.left() * s - 1 || ink.right() > text->box.right() * s + 1)
            wrong << text->text + QStringLiteral(": ink beyond its box");
    }
    return wrong;
}

// A rectangle in report units as device pixels at a resolution, grown by a margin.
inline QRect deviceArea(const QRectF &units, double dpi, int margin = 0)
{
    const double s = PreparedReport::scaleFor(dpi);
    QRectF r(units.left() * s, units.top() * s, units.width() * s, units.height() * s);
    return r.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

} // namespace report_test
