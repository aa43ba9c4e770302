#pragma once

#include "platform/report/PreparedPage.h"
#include "platform/report/ReportFonts.h"

#include <QFont>
#include <QHash>

// Lays out texts once, at the reference resolution of 96 dots per inch
// with hinting off and design metrics, so that the glyphs keep their places
// at every output resolution, and fits each into the width of its box.
// Keeps the fonts it has chosen.
class TextShaper
{
  public:
    // How far a text is condensed before it is cut: 60 % of its natural width.
    static constexpr double minimumStretch = 0.6;

    explicit TextShaper(const ReportFontSpec &reportFont);

    // The report's font filled into what a fontSpec leaves open.
    ReportFontSpec complete(const ReportFontSpec &fontSpec) const;
    // One line of text laid out in a box (page units): aligned horizontally
    // by `alignment`, at the box's top unless it asks for the vertical centre
    // or bottom. Its ink never leaves the box's sides: a text wider than the
    // box is condensed horizontally as a whole, down to minimumStretch; one
    // still too wide is cut after its last whole character (grapheme
    // cluster) that fits, so that no glyph is cut through.
    TextPrimitive shape(const QRectF &box, const QString &text, const ReportFontSpec &fontSpec,
                        Qt::Alignment alignment);

  private:
    const QFont &font(const ReportFontSpec &fontSpec);

    ReportFontSpec m_reportFont;
    QHash<QString, QFont> m_fonts;
};

// What a band's items draw on while a band instance is printed: takes
// primitives in the band's own coordinates (report units from the band's
// top-left corner) and records them on the page. Items whose drawing the
// caller supplies (bar codes, ...) draw through the same calls.
class BandCanvas
{
  public:
    BandCanvas(PrintedBand &band, TextShaper &shaper);

    QSizeF bandSize() const { return m_band.rect.size(); }
    // What the band's items have drawn so far, in drawing order.
    const std::vector<Primitive> &primitives() const { return m_band.primitives; }

    void text(const QRectF &box, const QString &text, const ReportFontSpec &font = {},
              Qt::Alignment alignment = Qt::AlignLeft, const QColor &color = Qt::black);
    void line(const QLineF &line, const QPen &pen);
    void rect(const QRectF &rect, const QPen &pen, const QBrush &brush = Qt::NoBrush);
    void image(const QRectF &target, const QImage &image);

  private:
    QPointF origin() const { return m_band.rect.topLeft(); }

    PrintedBand &m_band;
    TextShaper &m_shaper;
};
