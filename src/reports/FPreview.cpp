#include "reports/FPreview.h"

// The report sets of the Reports menu's items:
//   2101 "ประวัตินักเรียน"       TFrameParamsPersonClassRoom, slot 0 TReportStudentHistory
//   2102 "รายชื่อและเลขประชาชน"   TFrameParamsClassRoom,       slot 0 TReportStudentList
//   2104 "ใบเช็กชื่อนักเรียน"      TFrameParamsStudentCheck,    slot 0 TReportStudentCheck,
//                                                             slot 1 TReportStudentCheckLan
// TODO(reports): the panels and report forms of these sets are not part of
// the program yet; until they are wired in here, no id has a set, and the
// menu items stay off (RegisterReportScreens registers only ids with a set).
ReportSetFactory ReportSetFor(int reportId)
{
    switch (reportId) {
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
