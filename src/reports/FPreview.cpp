#include "reports/FPreview.h"

#include "reports/FParamsClassRoom.h"
#include "reports/FParamsPersonClassRoom.h"
#include "reports/FParamsStudentCheck.h"
#include "reports/ReportCard.h"
#include "reports/ReportStudentCheck.h"
#include "reports/ReportStudentCheckLan.h"
#include "reports/ReportStudentHistory.h"
#include "reports/ReportStudentList.h"

// The report sets of the Reports menu's items: the panel and the reports of
// slots 0 and 1; the other slots stay empty.
ReportSetFactory ReportSetFor(int reportId)
{
    switch (reportId) {
    case 2101: // "ประวัตินักเรียน"
        return [](QWidget *owner) {
            ReportSet set;
            set.params = new TFrameParamsPersonClassRoom(owner);
            set.reports[0] = new TReportStudentHistory(owner);
            return set;
        };
    case 2102: // "รายชื่อและเลขประชาชน"
        return [](QWidget *owner) {
            ReportSet set;
            set.params = new TFrameParamsClassRoom(owner);
            set.reports[0] = new TReportStudentList(owner);
            return set;
        };
    case 2104: // "ใบเช็กชื่อนักเรียน"
        return [](QWidget *owner) {
            ReportSet set;
            set.params = new TFrameParamsStudentCheck(owner);
            set.reports[0] = new TReportStudentCheck(owner);
            set.reports[1] = new TReportStudentCheckLan(owner);
            return set;
        };
    case 2231: // "พิมพ์บัตรนักเรียน"
        return [](QWidget *owner) {
            ReportSet set;
            set.params = new TFrameParamsPersonClassRoom(owner);
            set.reports[0] = new TReportCard(owner);
            return set;
        };
    default:
        return {};
    }
}

TFramePreview::TFramePreview(QWidget *owner, int reportId) : TFrameMasterPreview(owner), m_reportId(reportId)
{
}

void TFramePreview::OpenFrame(int PermitID)
{
    TFrameMasterPreview::OpenFrame(PermitID);
    BuildReportSet(m_reportId);
}

void TFramePreview::BuildReportSet(int reportId)
{
    const ReportSetFactory make = ReportSetFor(reportId);
    if (!make)
        return;
    const ReportSet set = make(this);
    const auto &r = set.reports;
    RegisterReports(set.params, r[0], r[1], r[2], r[3], r[4], r[5]);
}
