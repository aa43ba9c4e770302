#pragma once

#include "platform/report/ReportItems.h"

#include <QString>
#include <vector>

// A Code 39 bar code of a text, drawn as solid black bars from the box's
// top-left corner, without a readable line under it. The start and stop
// characters are added here; the text holds only what the code carries.
//
// Its size follows a print size s in points, as a Code 39 font of s points
// would print it:
//   - the bars are s points tall;
//   - every symbol character, the start and stop characters included, is
//     0.6 s points wide: its five bars and four spaces (three of the nine
//     wide, wide to narrow 3 : 1) and the narrow gap to the next character
//     make 16 narrow widths, so a narrow width is 0.6 s / 16 points;
//   - the stop character ends at its last bar: for n characters of text the
//     bars span (n + 2) * 0.6 s points less one narrow width.
// The box always has the size of the bars drawn; the width is 0 while
// there are none.
class ReportBarcode : public ReportItem
{
  public:
    // Narrow widths in one symbol character with the gap that follows it.
    static constexpr int narrowsPerCharacter = 16;
    // Width of a symbol character in points per point of print size.
    static constexpr double characterWidthPerPoint = 0.6;

    explicit ReportBarcode(QPointF topLeft, double printSize = 12.0);

    // Encodes `text` and returns true. Code 39 holds the digits, the
    // capital letters A-Z, the space and - . $ / + %; lower-case letters
    // are refused like any other character (a reader would give back the
    // capital letters, not the text stored). An empty or refused text
    // returns false with the reason in error() (Thai, for a notice), and the
    // item then draws nothing until a text is accepted.
    bool setText(const QString &text);
    QString text() const { return m_text; }
    // Empty after a text was accepted.
    QString error() const { return m_error; }

    double printSize() const { return m_printSize; }
    void setPrintSize(double points);

    void draw(BandCanvas &canvas, const ReportContext &context) const override;

  private:
    // One bar: where it starts and how wide it is, in narrow widths.
    struct Bar {
        int start;
        int width;
    };

    double narrowWidth() const;
    void fitBox();

    QString m_text;
    QString m_error;
    double m_printSize;
    std::vector<Bar> m_bars;
    int m_span = 0; // narrow widths from the first bar's left to the last bar's right
};
