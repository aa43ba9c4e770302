#pragma once

#include "reports/FMasterPreview.h"

#include <array>
#include <functional>
#include <span>

// The panel and the report forms of one item of the Reports menu, made with
// the preview frame as their owner. Slots without a report stay null.
struct ReportSet {
    TFrameMasterParams *params = nullptr;
    std::array<TFrameMasterReport *, TFrameMasterPreview::SlotCount> reports{};
};
using ReportSetFactory = std::function<ReportSet(QWidget *owner)>;

// One row of the report table: a report id of the Reports menu, the maker of
// its parameter panel and the makers of its reports by slot (null where a
// slot stays empty).
struct ReportEntry {
    using MakeParams = TFrameMasterParams *(*)(QWidget *owner);
    using MakeReport = TFrameMasterReport *(*)(QWidget *owner);

    int id = 0;
    MakeParams params = nullptr;
    std::array<MakeReport, TFrameMasterPreview::SlotCount> reports{};
};

// Every report id that has a report set, in menu order.
std::span<const ReportEntry> ReportTable();

// The report sets by report id: an empty factory for an id that has none.
ReportSetFactory ReportSetFor(int reportId);

// The preview frame of an item of the Reports menu. Opened for a report id,
// it installs that id's panel and reports right after OpenFrame.
class TFramePreview : public TFrameMasterPreview
{
    Q_OBJECT

  public:
    explicit TFramePreview(QWidget *owner = nullptr, int reportId = 0);

    int ReportId() const { return m_reportId; }

    void OpenFrame(int PermitID) override;
    // Creates the panel and the reports of the id and registers them; an id
    // without a report set creates nothing.
    void BuildReportSet(int reportId);

  private:
    int m_reportId;
};
