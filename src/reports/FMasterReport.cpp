/*
 * Gives the report forms one starting page setup and one cycle per run: preparation resets the
 * notices, a derived report adds to them, and the engine builds the pages.
 */
#include "reports/FMasterReport.h"

#include "platform/report/ReportEngine.h"

TFrameMasterReport::TFrameMasterReport(QObject *owner) : QObject(owner)
{
    QuickReport.page.paper = ReportPaper::A4;
    QuickReport.page.orientation = ReportOrientation::Portrait;
    QuickReport.page.topMm = QuickReport.page.bottomMm = 10;
    QuickReport.page.leftMm = QuickReport.page.rightMm = 10;
    QuickReport.firstPageHeader = true;
    QuickReport.lastPageFooter = true;
    QuickReport.printIfEmpty = true;
}

void TFrameMasterReport::PrepareReport(TFrameMasterParams *, ReportPreview *preview)
{
    Preview = preview;
    // An override that added notices before calling the base would lose them here.
    Notices.clear();
}

void TFrameMasterReport::AddNotice(const QString &line)
{
    // The text itself is the key, so repeated problems give one line.
    if (!Notices.contains(line))
        Notices << line;
}

PreparedReport TFrameMasterReport::Prepare()
{
    return ReportEngine::prepare(QuickReport);
}
