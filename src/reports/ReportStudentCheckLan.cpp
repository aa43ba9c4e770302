#include "reports/ReportStudentCheckLan.h"

namespace
{

// 52 cells, one of 3.97 mm and a last one of 13 mm between the name column
// and 333.4 mm.
std::vector<double> landscapeCells()
{
    constexpr double narrowMm = 3.97;
    constexpr double lastMm = 13.0;
    constexpr double endMm = 333.4;
    std::vector<double> widths(52, (endMm - TStudentCheckSheet::NameRightMm - narrowMm - lastMm) / 52);
    widths.push_back(narrowMm);
    widths.push_back(lastMm);
    return widths;
}

} // namespace

TReportStudentCheckLan::TReportStudentCheckLan(QObject *owner) : TStudentCheckSheet(owner)
{
    QuickReport.page.paper = ReportPaper::Legal;
    QuickReport.page.orientation = ReportOrientation::Landscape;
    BuildBands(landscapeCells());
}
