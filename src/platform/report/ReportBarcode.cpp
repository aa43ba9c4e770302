/*
 * Encodes a text as Code 39 through libzint and keeps its bars in whole narrow widths, which draw
 * scales into rectangles. setText rebuilds the bars and their span, while setPrintSize changes
 * only the scale. Both end in fitBox, so the box keeps matching the bars.
 */
#include "platform/report/ReportBarcode.h"

#include "platform/report/ReportPage.h"

#include <memory>
#include <zint.h>

namespace
{

constexpr double unitsPerPoint = ReportUnits::fromPoints(1);
// libzint draws Code 39 wide elements two modules wide; they are drawn
// three narrow widths wide here.
constexpr int wideNarrows = 3;

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

bool isCode39Character(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || QStringLiteral(" -.$/+%").contains(c);
}

// Why Code 39 cannot carry the text; empty when it can.
QString refusal(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("บาร์โค้ดไม่มีข้อความ");
    for (QChar c : text) {
        if (!isCode39Character(c))
            return QStringLiteral("บาร์โค้ดพิมพ์อักขระ \"%1\" ไม่ได้").arg(c);
    }
    return {};
}

// One module stays 1 and two or more become 3; 0 stays 0, so a missing gap before the first bar
// adds nothing.
int widened(int modules)
{
    return modules >= 2 ? wideNarrows : modules;
}

} // namespace

ReportBarcode::ReportBarcode(QPointF topLeft, double printSize)
    : ReportItem(QRectF(topLeft, QSizeF())), m_printSize(printSize)
{
    fitBox();
}

bool ReportBarcode::setText(const QString &text)
{
    // The text is kept even when refused, but the old bars go first, so a failure leaves nothing
    // to draw.
    m_text = text;
    m_bars.clear();
    m_span = 0;
    m_error = refusal(text);
    if (m_error.isEmpty()) {
        Symbol symbol(ZBarcode_Create());
        symbol->symbology = BARCODE_CODE39;
        symbol->show_hrt = 0;
        const QByteArray data = text.toLatin1();
        // Codes below ZINT_ERROR are warnings, and the symbol is still used.
        if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                            int(data.size())) >= ZINT_ERROR ||
            ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR) {
            m_error = QStringLiteral("เข้ารหัสบาร์โค้ดไม่ได้: %1").arg(QString::fromLatin1(symbol->errtxt));
        } else {
            // The rectangles come left to right, in libzint's modules.
            const double module = symbol->vector->width / symbol->width;
            double previousEnd = 0.0;
            for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
                // libzint lists only the bars, so a space is the distance from the previous bar's
                // end. From a span of 10, a two-module space and a one-module bar give a bar
                // starting at 13 and a span of 14.
                m_span += widened(qRound((r->x - previousEnd) / module));
                const int width = widened(qRound(r->width / module));
                m_bars.push_back({m_span, width});
                m_span += width;
                previousEnd = r->x + r->width;
            }
        }
    }
    // Runs after a refusal too, which brings the width to 0.
    fitBox();
    return m_error.isEmpty();
}

void ReportBarcode::setPrintSize(double points)
{
    m_printSize = points;
    fitBox();
}

double ReportBarcode::narrowWidth() const
{
    // At 12 points this is 0.6 * 12 / 16 = 0.45 points, or 0.6 report units.
    return characterWidthPerPoint * m_printSize / narrowsPerCharacter * unitsPerPoint;
}

void ReportBarcode::fitBox()
{
    setBox(QRectF(box().topLeft(), QSizeF(m_span * narrowWidth(), m_printSize * unitsPerPoint)));
}

void ReportBarcode::draw(BandCanvas &canvas, const ReportContext &) const
{
    const QRectF b = box();
    const double narrow = narrowWidth();
    for (const Bar &bar : m_bars)
        canvas.rect(QRectF(b.left() + bar.start * narrow, b.top(), bar.width * narrow, b.height()), Qt::NoPen,
                    Qt::black);
}
