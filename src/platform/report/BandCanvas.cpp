#include "platform/report/BandCanvas.h"

#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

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

// The runs of a laid-out text at the exact pixel size. Qt lays text out at a
// whole pixel size (19 x 0.67 comes out as 13); with hinting off the glyphs
// scale linearly, so the runs are scaled back to the exact size.
std::vector<QGlyphRun> exactRuns(const QList<QGlyphRun> &laidOut, double pixelSize)
{
    std::vector<QGlyphRun> runs;
    for (QGlyphRun run : laidOut) {
        QRawFont font = run.rawFont();
        const double factor = pixelSize / font.pixelSize();
        font.setPixelSize(pixelSize);
        run.setRawFont(font);
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p *= factor;
        run.setPositions(positions);
        const QRectF bounds = run.boundingRect();
        run.setBoundingRect(QRectF(bounds.topLeft() * factor, bounds.size() * factor));
        runs.push_back(run);
    }
    return runs;
}

// How much the laid-out size differs from the font's exact size.
double layoutFactor(const QList<QGlyphRun> &laidOut, double pixelSize)
{
    return laidOut.isEmpty() ? 1.0 : pixelSize / laidOut.first().rawFont().pixelSize();
}

// One line of text laid out from the origin (its top left) at the font's
// exact size, with the horizontal extent it needs: its advance, widened by
// any ink that reaches past either end of it.
struct LaidOutLine {
    std::vector<QGlyphRun> runs;
    double height = 0;
    double left = 0;  // 0, or less where ink reaches left of the origin
    double right = 0; // the advance, or more where ink reaches past it

    double width() const { return right - left; }
};

// Widens the line's extent by the ink of the runs as laid out, scaled by a
// factor to the exact size. Measured on the laid-out runs, whose fonts keep
// the glyphs they have loaded.
void measureInk(LaidOutLine &line, const QList<QGlyphRun> &laidOut, double factor)
{
    for (const QGlyphRun &run : laidOut) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF ink = font.boundingRect(glyphs[i]).translated(positions[i]);
            if (ink.isEmpty())
                continue;
            line.left = std::min(line.left, ink.left() * factor);
            line.right = std::max(line.right, ink.right() * factor);
        }
    }
}

LaidOutLine layOutLine(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font, referenceDevice());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QList<QGlyphRun> laidOut = layout.glyphRuns();
    const double pixelSize = font.pointSizeF() / 0.75;
    const double factor = layoutFactor(laidOut, pixelSize);
    LaidOutLine laidOutLine;
    laidOutLine.runs = exactRuns(laidOut, pixelSize);
    laidOutLine.height = line.height() * factor;
    laidOutLine.right = line.naturalTextWidth() * factor;
    measureInk(laidOutLine, laidOut, factor);
    return laidOutLine;
}

// Runs moved by an offset.
std::vector<QGlyphRun> translated(std::vector<QGlyphRun> runs, QPointF offset)
{
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p += offset;
        run.setPositions(positions);
        run.setBoundingRect(run.boundingRect().translated(offset));
    }
    return runs;
}

// A width fits a room with a hair's tolerance for rounding.
bool fits(double width, double room)
{
    return width <= room + 0.01;
}

// The scale that brings a width into a room, not below the minimum.
double stretchFor(double width, double room)
{
    if (fits(width, room))
        return 1.0;
    return std::max(room / width, TextShaper::minimumStretch);
}

// The ends of the text's whole characters (grapheme clusters), in order.
QList<qsizetype> characterEnds(const QString &text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        ends.append(end);
    return ends;
}

// The longest start of the text that ends on a whole character and fits the
// room at a stretch; 0 when not even the first character fits.
qsizetype fittingLength(const QString &text, const QFont &font, double room, double stretch)
{
    const QList<qsizetype> ends = characterEnds(text);
    qsizetype fitting = 0;
    qsizetype low = 0;
    qsizetype high = ends.size() - 1;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        if (fits(layOutLine(text.left(ends[middle]), font).width() * stretch, room)) {
            fitting = ends[middle];
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return fitting;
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
    primitive.shownLength = text.size();
    if (text.isEmpty())
        return primitive;
    const QFont &laidOutFont = font(complete(fontSpec));
    LaidOutLine line = layOutLine(text, laidOutFont);
    const double room = std::max(0.0, box.width());
    primitive.stretch = stretchFor(line.width(), room);
    if (!fits(line.width() * primitive.stretch, room)) {
        primitive.shownLength = fittingLength(text, laidOutFont, room, primitive.stretch);
        line = layOutLine(text.left(primitive.shownLength), laidOutFont);
    }
    // The extent, condensed, is aligned in the box; the runs are condensed
    // towards their origin.
    const double left = alignedX(box, line.width() * primitive.stretch, alignment);
    const QPointF origin(left - line.left * primitive.stretch, alignedY(box, line.height, alignment));
    primitive.anchorX = origin.x();
    primitive.runs = translated(std::move(line.runs), origin);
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
