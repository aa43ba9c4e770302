#pragma once

#include <QPageSize>
#include <QRectF>
#include <QSizeF>

// Report units: 1/96 inch, kept as doubles so that millimetre layouts do
// not drift by whole-pixel rounding.
namespace ReportUnits
{
constexpr double perInch = 96.0;
constexpr double fromMm(double mm)
{
    return mm * perInch / 25.4;
}
constexpr double toMm(double units)
{
    return units * 25.4 / perInch;
}
// The report units of a print size in points (1/72 inch).
constexpr double fromPoints(double points)
{
    return points * perInch / 72.0;
}
// A box laid out in millimetres (from a band's top left), in report units.
constexpr QRectF rectMm(double left, double top, double width, double height)
{
    return QRectF(fromMm(left), fromMm(top), fromMm(width), fromMm(height));
}
} // namespace ReportUnits

enum class ReportPaper { A4, Legal, Letter };
enum class ReportOrientation { Portrait, Landscape };

// The paper of a report, its orientation and its margins in millimetres.
// Bands span the width between the left and right margins.
struct ReportPage {
    ReportPaper paper = ReportPaper::A4;
    ReportOrientation orientation = ReportOrientation::Portrait;
    double topMm = 10.0;
    double bottomMm = 10.0;
    double leftMm = 10.0;
    double rightMm = 10.0;

    // The paper size in millimetres, turned for landscape.
    QSizeF sizeMm() const;
    // The paper size and the area inside the margins, in report units.
    QSizeF size() const;
    QRectF printableRect() const;
    double bandWidth() const { return printableRect().width(); }
    // Qt's id of the paper, for a printer or a PDF writer.
    QPageSize::PageSizeId pageSizeId() const;
};
