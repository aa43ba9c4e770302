/*
 * Replays a page's recorded primitives through a QPainter. paint sets the scale once, then visits
 * the primitives in stored order, so later ones cover earlier ones; the variant's type picks the
 * matching draw overload.
 */
#include "platform/report/PreparedPage.h"

#include <QPainter>

namespace
{

void draw(QPainter &painter, const TextPrimitive &text)
{
    painter.setPen(text.color);
    if (!text.condensed()) {
        for (const QGlyphRun &run : text.runs)
            painter.drawGlyphRun(QPointF(0, 0), run);
        return;
    }
    painter.save();
    // The three steps map x to anchorX + (x - anchorX) * stretch and leave y alone: with anchor
    // 100 and stretch 0.8, a glyph at 150 lands at 140.
    painter.translate(text.anchorX, 0);
    painter.scale(text.stretch, 1.0);
    painter.translate(-text.anchorX, 0);
    for (const QGlyphRun &run : text.runs)
        painter.drawGlyphRun(QPointF(0, 0), run);
    painter.restore();
}

void draw(QPainter &painter, const LinePrimitive &line)
{
    painter.setPen(line.pen);
    painter.drawLine(line.line);
}

void draw(QPainter &painter, const RectPrimitive &rect)
{
    painter.setPen(rect.pen);
    painter.setBrush(rect.brush);
    painter.drawRect(rect.rect);
}

void draw(QPainter &painter, const ImagePrimitive &image)
{
    painter.drawImage(image.target, image.image);
}

} // namespace

void PreparedPage::paint(QPainter &painter, double scale) const
{
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PrintedBand &band : bands) {
        for (const Primitive &primitive : band.primitives)
            std::visit([&painter](const auto &p) { draw(painter, p); }, primitive);
    }
    painter.restore();
}
