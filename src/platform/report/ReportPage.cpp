/*
 * Derives the page geometry in steps: sizeMm() picks and turns the paper, size() converts it to
 * report units, and printableRect() takes off the margins.
 */
#include "platform/report/ReportPage.h"

QSizeF ReportPage::sizeMm() const
{
    QSizeF portrait;
    switch (paper) {
    case ReportPaper::A4:
        portrait = QSizeF(210.0, 297.0);
        break;
    case ReportPaper::Legal:
        portrait = QSizeF(215.9, 355.6);
        break;
    case ReportPaper::Letter:
        portrait = QSizeF(215.9, 279.4);
        break;
    }
    // Only the paper is turned; the margins keep their sides, so topMm is the top of the landscape
    // page too.
    return orientation == ReportOrientation::Portrait ? portrait : portrait.transposed();
}

QSizeF ReportPage::size() const
{
    const QSizeF mm = sizeMm();
    return {ReportUnits::fromMm(mm.width()), ReportUnits::fromMm(mm.height())};
}

QRectF ReportPage::printableRect() const
{
    // For portrait A4 with 10 mm margins, left is about 37.8 and the width 190 mm, about 718.1
    // units.
    const QSizeF paper = size();
    const double left = ReportUnits::fromMm(leftMm);
    const double top = ReportUnits::fromMm(topMm);
    return QRectF(left, top, paper.width() - left - ReportUnits::fromMm(rightMm),
                  paper.height() - top - ReportUnits::fromMm(bottomMm));
}

// The id leaves out the orientation, which the caller has to set separately.
QPageSize::PageSizeId ReportPage::pageSizeId() const
{
    switch (paper) {
    case ReportPaper::Legal:
        return QPageSize::Legal;
    case ReportPaper::Letter:
        return QPageSize::Letter;
    case ReportPaper::A4:
        break;
    }
    return QPageSize::A4;
}
