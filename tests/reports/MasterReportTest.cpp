/*
 * Checks the starting state that concrete reports and parameter panels build on: the page setup of
 * a bare report, and a panel's return to its first report when shown.
 */
#include "reports/FMasterParams.h"
#include "reports/FMasterReport.h"

#include <gtest/gtest.h>

namespace
{

TEST(MasterReport, StartsOnA4PortraitWithTenMillimetreMarginsAndPrintsWhenEmpty)
{
    TFrameMasterReport report;
    const ReportPage &page = report.QuickReport.page;
    EXPECT_EQ(page.paper, ReportPaper::A4);
    EXPECT_EQ(page.orientation, ReportOrientation::Portrait);
    EXPECT_EQ(QList<double>({page.topMm, page.bottomMm, page.leftMm, page.rightMm}),
              QList<double>({10, 10, 10, 10}));
    EXPECT_TRUE(report.QuickReport.firstPageHeader && report.QuickReport.lastPageFooter);
    EXPECT_TRUE(report.QuickReport.printIfEmpty);
    // Without bands or query the report still gives its one (empty) page.
    EXPECT_EQ(report.Prepare().pageCount(), 1);
}

TEST(MasterParams, ShowingAPanelStartsItOnTheFirstReport)
{
    TFrameMasterParams panel;
    // The index is moved off 0 first, so that the 0 read afterwards can only come from ShowPanel.
    panel.SetReportIndex(3);
    panel.ShowPanel();
    EXPECT_EQ(panel.GetReportIndex(), 0);
    EXPECT_TRUE(panel.isVisible());
}

} // namespace
