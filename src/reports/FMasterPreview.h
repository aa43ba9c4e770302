#pragma once

#include "core/ui/Fmasterframe.h"
#include "ui_FMasterPreview.h"

#include <QString>
#include <array>
#include <memory>

class PrintSpooler;
class TFrameMasterParams;
class TFrameMasterReport;

// The work frame of every report: the report's parameter panel with a small
// page-setup box under it on the left, the preview area on the right. The
// user previews, pages through and zooms the pages, prints them (all or a
// page range, with top and left margins) on the default printer, or exports
// them to a comma-separated file.
//
// Up to six report forms fill slots 0 to 5; the panel's ReportIndex chooses
// among them (0 to 4 that slot, any other value slot 5). A slot may be empty:
// preview, print and export of an empty slot say that no such report exists;
// the preview also empties the preview area, print and export do nothing
// else. The panel and the reports are owned by the frame.
class TFrameMasterPreview : public TFrameMasterFrame, public Ui::TFrameMasterPreview
{
    Q_OBJECT

  public:
    explicit TFrameMasterPreview(QWidget *owner = nullptr);
    ~TFrameMasterPreview() override;

    static constexpr int SlotCount = 6;

    TFrameMasterParams *Params = nullptr;
    std::array<TFrameMasterReport *, SlotCount> Reports{};
    TFrameMasterReport *CurrentReport = nullptr;
    int ReportIndex = 0;
    int CurrentPage = 1;
    int LastPage = 1;

    void OpenFrame(int PermitID) override;
    // Frees the current report and the panel.
    void CloseChildren() override;

    // Installs the panel (shown with its defaults) and the reports; the
    // margin edits get the chosen report's top and left margins.
    void RegisterReports(TFrameMasterParams *params, TFrameMasterReport *R0, TFrameMasterReport *R1,
                         TFrameMasterReport *R2, TFrameMasterReport *R3, TFrameMasterReport *R4,
                         TFrameMasterReport *R5);

    // Prepares the chosen report and shows its first page, fitted; the page
    // labels read 1 and the page count. A preparation that fails, a choice
    // without a report, or one the user stops because texts were cut short,
    // leaves the preview area empty and the labels reading 0 and 0, as
    // before the first preview; the error then passes on.
    void PreviewReport();
    // Prints the chosen report on the default destination: all pages, or
    // those of PageText ("3-5", "4") when PageRange is set. The margins
    // (decimal millimetres) become the report's top and left margins for
    // this and later runs. A margin or page text that is refused, no
    // destination or a refused job raise an error; nothing is printed then.
    // Nothing is printed either when texts were cut short and the user stops.
    void PrintReportPages(bool PageRange, const QString &PageText, const QString &TopMargin,
                          const QString &LeftMargin);
    // Asks for a file and writes the chosen report's pages to it as
    // comma-separated text; nothing when the choice is cancelled.
    void ExportReport();
    // Move one page back or on within the last preview; return CurrentPage.
    int PriorPage();
    int NextPage();
    // The zoom box's items: 0 fits the page, 1 to 5 are 100, 75, 50, 25 and 10 %.
    void ApplyZoom(int item);

    // Where the printed pages go; by default CUPS.
    void SetSpooler(std::unique_ptr<PrintSpooler> spooler);
    PrintSpooler &Spooler() const { return *m_spooler; }

  protected:
    void BtnPreviewClick();
    void BtnPrintClick();
    void BtnExportClick();
    void BtnBackPageClick();
    void BtnNextPageClick();
    void ComboZoomPropertiesCloseUp(int index);
    void EditPageLengthPropertiesChange();

  private:
    static int SlotOf(int reportIndex);
    void SelectCurrentReport();
    // Prepares the chosen report and shows its notices, if any.
    PreparedReport PrepareCurrentReport();
    // Whether to go on with the pages just prepared: true when no text was
    // cut short, else the user's answer to a question that names the cut
    // texts and ends in `goOn`.
    bool AcceptCutTexts(const QString &goOn);
    // Re-selects by the panel's ReportIndex; false (with a message) when the
    // slot chosen is empty.
    bool ReselectReport();
    // LastPage becomes the preview area's page count; both page labels are
    // written from CurrentPage and LastPage.
    void ShowPageCount();
    QString SaveDialog();

    std::unique_ptr<PrintSpooler> m_spooler;
};
