#include "platform/report/BandCanvas.h"

#include <QRawFont>
#include <QTextLayout>

namespace
{

// A device of exactly 96 dots per inch that texts are laid out for.
const QPaintDevice *referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780); // 96.01 dpi, read back as 96
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

QString fontKey(const ReportFontSpec &fontSpec)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(fontSpec.family)
        .arg(fontSpec.pixelSize, 0, 'g', 10)
        .arg(int(fontSpec.bold))
        .arg(int(fontSpec.italic));
}

double alignedX(const QRectF &box, double width, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return box.right() - width;
    if (alignment & Qt::AlignHCenter)
        return box.left() + (box.width() - width) / 2;
    return box.left();
}

double alignedY(const QRectF &box, double height, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignBottom)
        return box.bottom() - height;
    if (alignment & Qt::AlignVCenter)
        return box.top() + (box.height() - height) / 2;
    return box.top();
}

// The runs of a laid-out text at the exact pixel size, moved by an offset.
// Qt lays text out at a whole pixel size (19 x 0.67 comes out as 13); with
// hinting off the glyphs scale linearly, so the runs are scaled back to the
// exact size.
std::vector<QGlyphRun> exactRuns(const QTextLayout &layout, double pixelSize, QPointF offset)
{
    std::vector<QGlyphRun> runs;
    for (QGlyphRun run : layout.glyphRuns()) {
        QRawFont font = run.rawFont();
        const double factor = pixelSize / font.pixelSize();
        font.setPixelSize(pixelSize);
        run.setRawFont(font);
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p = p * factor + offset;
        run.setPositions(positions);
        const QRectF bounds = run.boundingRect();
        run.setBoundingRect(QRectF(bounds.topLeft() * factor + offset, bounds.size() * factor));
        runs.push_back(run);
    }
    return runs;
}

// How much the laid-out size differs from the font's exact size.
double layoutFactor(const QTextLayout &layout, double pixelSize)
{
    const QList<QGlyphRun> runs = layout.glyphRuns(0, 1);
    return runs.isEmpty() ? 1.0 : pixelSize / runs.first().rawFont().pixelSize();
}

} // namespace

TextShaper::TextShaper(const ReportFontSpec &reportFont) : m_reportFont(reportFont) {}

ReportFontSpec TextShaper::complete(const ReportFontSpec &fontSpec) const
{
    ReportFontSpec full = fontSpec;
    if (full.family.isEmpty())
        full.family = m_reportFont.family;
    if (full.pixelSize <= 0)
        full.pixelSize = m_reportFont.pixelSize;
    return full;
}

const QFont &TextShaper::font(const ReportFontSpec &fontSpec)
{
    const QString key = fontKey(fontSpec);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end())
        it = m_fonts.insert(key, ReportFonts::font(fontSpec));
    return *it;
}

TextPrimitive TextShaper::shape(const QRectF &box, const QString &text, const ReportFontSpec &fontSpec,
                                Qt::Alignment alignment)
{
    TextPrimitive primitive;
    primitive.box = box;
    primitive.text = text;
    if (text.isEmpty())
        return primitive;
    const QFont &laidOutFont = font(complete(fontSpec));
    QTextLayout layout(text, laidOutFont, referenceDevice());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const double pixelSize = laidOutFont.pointSizeF() / 0.75;
    const double factor = layoutFactor(layout, pixelSize);
    const double width = line.naturalTextWidth() * factor;
    const QPointF offset(alignedX(box, width, alignment), alignedY(box, line.height() * factor, alignment));
    primitive.runs = exactRuns(layout, pixelSize, offset);
    primitive.clipped = width > box.width() + 0.01;
    return primitive;
}

BandCanvas::BandCanvas(PrintedBand &band, TextShaper &shaper) : m_band(band), m_shaper(shaper) {}

void BandCanvas::text(const QRectF &box, const QString &text, const ReportFontSpec &font,
                      Qt::Alignment alignment, const QColor &color)
{
    TextPrimitive primitive = m_shaper.shape(box.translated(origin()), text, font, alignment);
    primitive.color = color;
    m_band.primitives.emplace_back(std::move(primitive));
}

void BandCanvas::line(const QLineF &line, const QPen &pen)
{
    m_band.primitives.emplace_back(LinePrimitive{line.translated(origin()), pen});
}

void BandCanvas::rect(const QRectF &rect, const QPen &pen, const QBrush &brush)
{
    m_band.primitives.emplace_back(RectPrimitive{rect.translated(origin()), pen, brush});
}

void BandCanvas::image(const QRectF &target, const QImage &image)
{
    if (!image.isNull())
        m_band.primitives.emplace_back(ImagePrimitive{target.translated(origin()), image});
}
