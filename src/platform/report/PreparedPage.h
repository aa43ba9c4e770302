#pragma once

#include "platform/report/ReportPage.h"

#include <QBrush>
#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QString>
#include <variant>
#include <vector>

class QPainter;

enum class BandKind { PageHeader, Title, ColumnHeader, Detail, Summary, PageFooter };

// The drawing primitives of a prepared page. All coordinates are report
// units (1/96 inch) from the paper's top-left corner.

// A text laid out once at preparation: its glyphs, already shaped and placed
// at their natural widths. A text wider than its box is drawn condensed: the
// runs are scaled horizontally by `stretch` about `anchorX`, so that marks
// keep their places over their bases; one still too wide shows only its
// first `shownLength` characters, which end on a whole character.
struct TextPrimitive {
    QRectF box;   // the item's box, the room the text was fitted into; the export groups texts by it
    QString text; // what the item printed, whole (the export writes all of it)
    std::vector<QGlyphRun> runs;
    QColor color = Qt::black;
    double stretch = 1.0; // 1 at natural width, down to TextShaper::minimumStretch
    double anchorX = 0.0; // the x the runs are condensed towards
    qsizetype shownLength = 0;

    bool condensed() const { return stretch < 1.0; }
    bool cut() const { return shownLength < text.size(); }
};

struct LinePrimitive {
    QLineF line;
    QPen pen;
};

struct RectPrimitive {
    QRectF rect;
    QPen pen;
    QBrush brush;
};

// A picture stretched into its target box.
struct ImagePrimitive {
    QRectF target;
    QImage image;
};

using Primitive = std::variant<TextPrimitive, LinePrimitive, RectPrimitive, ImagePrimitive>;

// One printed instance of a band, with what its items drew, in drawing order.
struct PrintedBand {
    BandKind kind = BandKind::Detail;
    QRectF rect;
    std::vector<Primitive> primitives;
};

// A prepared page: a display list of the bands printed on it. It draws the
// same at any resolution; it holds no page image.
class PreparedPage
{
  public:
    std::vector<PrintedBand> bands;

    // Draws the page with its paper's top-left corner at the painter's
    // origin, `scale` device units to the report unit (1 for a 96-dpi
    // device, 300/96 for 300 dpi); the painter's own transform applies too.
    void paint(QPainter &painter, double scale = 1.0) const;
};

// What preparing a report gives: its paper and its pages.
struct PreparedReport {
    ReportPage page;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The scale from report units to a device of this many dots per inch.
    static double scaleFor(double dotsPerInch) { return dotsPerInch / ReportUnits::perInch; }
};
