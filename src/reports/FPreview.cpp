/*
 * Turns a report id into the parameter panel and report forms of a preview frame. ReportSetFor
 * looks the id up in a fixed table and returns a factory, and nothing is created until that
 * factory is called with an owner. Opening the frame runs the base class first; BuildReportSet
 * then calls the factory with the frame as owner and hands the result to RegisterReports.
 */
#include "reports/FPreview.h"

#include "core/ui/ReportIds.h"
#include "reports/FParamsClassRoom.h"
#include "reports/FParamsPersonClassRoom.h"
#include "reports/FParamsStudentCheck.h"
#include "reports/ReportCard.h"
#include "reports/ReportStudentCheck.h"
#include "reports/ReportStudentCheckLan.h"
#include "reports/ReportStudentHistory.h"
#include "reports/ReportStudentList.h"

#include <algorithm>

namespace
{

// A new panel (report) of the given class, owned by the preview frame.
template <class Panel> TFrameMasterParams *makeParams(QWidget *owner)
{
    return new Panel(owner);
}

template <class Report> TFrameMasterReport *makeReport(QWidget *owner)
{
    return new Report(owner);
}

// The panel and the reports of slots 0 and 1 of each item of the Reports
// menu; the other slots stay empty.
const ReportEntry reportTable[] = {
    {ReportIds::StudentHistory, makeParams<TFrameParamsPersonClassRoom>, {makeReport<TReportStudentHistory>}},
    {ReportIds::StudentList, makeParams<TFrameParamsClassRoom>, {makeReport<TReportStudentList>}},
    {ReportIds::StudentCheck,
     makeParams<TFrameParamsStudentCheck>,
     {makeReport<TReportStudentCheck>, makeReport<TReportStudentCheckLan>}},
    {ReportIds::StudentCard, makeParams<TFrameParamsPersonClassRoom>, {makeReport<TReportCard>}},
};

} // namespace

std::span<const ReportEntry> ReportTable()
{
    return reportTable;
}

ReportSetFactory ReportSetFor(int reportId)
{
    const auto entry = std::find_if(std::begin(reportTable), std::end(reportTable),
                                    [reportId](const ReportEntry &e) { return e.id == reportId; });
    if (entry == std::end(reportTable))
        return {};
    // Keeps only an iterator into reportTable; the table lives as long as the program, so the
    // factory stays valid after this call returns.
    return [entry](QWidget *owner) {
        ReportSet set;
        set.params = entry->params(owner);
        // An empty slot has a null maker that must not be called; its report stays null.
        for (std::size_t slot = 0; slot < set.reports.size(); ++slot) {
            if (entry->reports[slot])
                set.reports[slot] = entry->reports[slot](owner);
        }
        return set;
    };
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
    // The slots are passed one by one, so a change of SlotCount has to be followed here.
    RegisterReports(set.params, r[0], r[1], r[2], r[3], r[4], r[5]);
}
