/*
 * Drives the preview frame: it picks a report by the parameter panel's choice, prepares its pages,
 * and shows, prints or exports them. RegisterReports() has to supply the panel and the six report
 * slots first. Preview, print and export then each start with ReselectReport(), which guarantees a
 * current report before PrepareCurrentReport() uses it. Prints and exports prepare the pages
 * afresh instead of reusing those on show. Failures travel as exceptions up to the button
 * handlers, which run the work inside ExceptionReport::guarded.
 */
#include "reports/FMasterPreview.h"

#include "core/ui/UserPrompts.h"
#include "platform/report/PrintSpooler.h"
#include "platform/report/ReportCsv.h"
#include "platform/report/ReportPdf.h"
#include "platform/text/WholeFile.h"
#include "platform/widgets/ExceptionReport.h"
#include "reports/FMasterParams.h"
#include "reports/FMasterReport.h"

#include <QLocale>

namespace
{

const QString NoSuchReport = QStringLiteral("ไม่มีรายงานแบบที่เลือกไว้");

// A margin in millimetres as the user typed it: in the user's number format,
// or with a decimal point. Refused with a message when it is no number.
double MarginMm(const QString &text, const QString &name)
{
    // The user's own format is tried first, so "12,5" is read as 12.5 where the comma is the
    // decimal sign. Empty text fails both attempts and is refused.
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw PrintError(QStringLiteral("%1 \"%2\" ไม่ใช่ตัวเลข (มิลลิเมตร) จึงยังไม่ได้พิมพ์").arg(name, text));
    return value;
}

} // namespace

// Printing goes through CUPS unless SetSpooler() puts another spooler in its place.
TFrameMasterPreview::TFrameMasterPreview(QWidget *owner)
    : TFrameMasterFrame(owner), m_spooler(std::make_unique<CupsSpooler>())
{
    setupUi(this);
    connect(BtnPreview, &QPushButton::clicked, this, &TFrameMasterPreview::BtnPreviewClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrameMasterPreview::BtnPrintClick);
    connect(BtnExport, &QPushButton::clicked, this, &TFrameMasterPreview::BtnExportClick);
    connect(BtnBackPage, &QToolButton::clicked, this, &TFrameMasterPreview::BtnBackPageClick);
    connect(BtnNextPage, &QToolButton::clicked, this, &TFrameMasterPreview::BtnNextPageClick);
    // activated is emitted for a choice by the user but not for setCurrentIndex(), so the reset in
    // BtnPreviewClick() does not run the zoom handler.
    connect(ComboZoom, &QComboBox::activated, this, &TFrameMasterPreview::ComboZoomPropertiesCloseUp);
    connect(EditPageLength, &QLineEdit::textChanged, this,
            &TFrameMasterPreview::EditPageLengthPropertiesChange);
}

TFrameMasterPreview::~TFrameMasterPreview() = default;

// When OpenWorkFrame() refuses, the page and report state stays untouched. Page 1 of 1 leaves both
// page buttons without effect until a preview sets the real count.
void TFrameMasterPreview::OpenFrame(int PermitID)
{
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    repaint();
    CurrentPage = 1;
    LastPage = 1;
    ReportIndex = 0;
    QRPreview->zoomToFit();
}

// Slots pointing at the current report are cleared before it is deleted, so Reports keeps no
// dangling pointer. The other reports stay in their slots, with this frame as their parent. A
// repeated call does nothing, because deleting null has no effect.
void TFrameMasterPreview::CloseChildren()
{
    for (TFrameMasterReport *&slot : Reports) {
        if (slot == CurrentReport)
            slot = nullptr;
    }
    delete CurrentReport;
    CurrentReport = nullptr;
    delete Params;
    Params = nullptr;
}

void TFrameMasterPreview::RegisterReports(TFrameMasterParams *params, TFrameMasterReport *R0,
                                          TFrameMasterReport *R1, TFrameMasterReport *R2,
                                          TFrameMasterReport *R3, TFrameMasterReport *R4,
                                          TFrameMasterReport *R5)
{
    Params = params;
    if (Params) {
        // The order matters: setParent() hides a widget, so the panel must be shown afterwards,
        // and the prompts must be in place before ShowPanel() runs the panel's FormShow().
        Params->setParent(PanelParams);
        Params->SetPrompts(&Prompts());
        Params->ShowPanel();
        PanelParams->layout()->addWidget(Params);
    }
    Reports = {R0, R1, R2, R3, R4, R5};
    for (TFrameMasterReport *report : Reports) {
        if (report)
            report->setParent(this);
    }
    // Read after ShowPanel(), which resets the index to 0 and then lets FormShow() change it.
    ReportIndex = Params ? Params->GetReportIndex() : 0;
    SelectCurrentReport();
    if (CurrentReport) {
        // The edits start with the first selected report's margins, written in the user's number
        // format that MarginMm() reads back. At printing they are applied to whichever report is
        // selected then.
        const QLocale locale;
        EditTopMargin->setText(locale.toString(CurrentReport->QuickReport.page.topMm));
        EditLeftMargin->setText(locale.toString(CurrentReport->QuickReport.page.leftMm));
    }
}

// Indexes 0 to 4 have their own slot, and anything else shares the last one: 7 and -1 both give 5.
// The result therefore stays within the six entries of Reports.
int TFrameMasterPreview::SlotOf(int reportIndex)
{
    return reportIndex >= 0 && reportIndex <= 4 ? reportIndex : 5;
}

void TFrameMasterPreview::SelectCurrentReport()
{
    CurrentReport = Reports[size_t(SlotOf(ReportIndex))];
}

// Needs a current report, so callers go through ReselectReport() first. The notices are read after
// both preparation steps, and their display does not stop the work.
PreparedReport TFrameMasterPreview::PrepareCurrentReport()
{
    CurrentReport->PrepareReport(Params, QRPreview);
    PreparedReport prepared = CurrentReport->Prepare();
    if (!CurrentReport->Notices.isEmpty())
        Prompts().Notice(UserPrompts::NoticeKind::Information, QStringLiteral("ข้อควรทราบ"),
                         CurrentReport->Notices.join(QLatin1Char('\n')));
    return prepared;
}

// Called after preparation, since the cut texts are asked of the report just prepared. With none
// cut it returns true without asking.
bool TFrameMasterPreview::AcceptCutTexts(const QString &goOn)
{
    const QStringList cut = CurrentReport->CutTexts();
    if (cut.isEmpty())
        return true;
    return Prompts().Confirm(QStringLiteral("ข้อความพิมพ์ไม่ครบ"),
                             QStringLiteral("ข้อความต่อไปนี้ยาวเกินช่อง จึงถูกตัดท้าย พิมพ์ได้ไม่ครบ\n") +
                                 cut.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + goOn);
}

// Without a panel the index stays as it is. An empty slot gives a message and false instead of an
// exception, so the callers just stop.
bool TFrameMasterPreview::ReselectReport()
{
    if (Params && Params->GetReportIndex() != ReportIndex) {
        ReportIndex = Params->GetReportIndex();
        SelectCurrentReport();
    }
    if (!CurrentReport)
        ExceptionReport::reportMessage(NoSuchReport);
    return CurrentReport != nullptr;
}

// The pages of an earlier preview go first, so that a preview that fails, or
// a choice without a report, leaves an empty preview area behind, and the
// page labels and buttons follow what is shown (page 0 of 0).
void TFrameMasterPreview::PreviewReport()
{
    CurrentPage = 1;
    LastPage = 1;
    QRPreview->setPages(std::shared_ptr<const PreparedReport>());
    try {
        if (ReselectReport()) {
            PreparedReport prepared = PrepareCurrentReport();
            // Declining leaves the pages cleared above, so the labels then show 0 of 0.
            if (AcceptCutTexts(QStringLiteral("แสดงตัวอย่างต่อหรือไม่"))) {
                QRPreview->setPages(std::move(prepared));
                QRPreview->zoomToFit();
            }
        }
    } catch (...) {
        // The labels must be brought up to date before the exception leaves, because the call
        // below is skipped.
        ShowPageCount();
        throw;
    }
    ShowPageCount();
}

void TFrameMasterPreview::ShowPageCount()
{
    LastPage = QRPreview->pageCount();
    // Page 0 of 0 also keeps PriorPage() and NextPage() from moving.
    if (LastPage == 0)
        CurrentPage = 0;
    LabelLastPage->setText(QString::number(LastPage));
    LabelCurrentPage->setText(QString::number(CurrentPage));
}

// The preview keeps its own copy of the pages, so after a print it still
// shows those of the last preview.
void TFrameMasterPreview::PrintReportPages(bool PageRange, const QString &PageText, const QString &TopMargin,
                                           const QString &LeftMargin)
{
    if (!ReselectReport())
        return;
    // Both margins are read before either is assigned, so a refused left margin does not leave the
    // report with a new top margin.
    const double top = MarginMm(TopMargin, QStringLiteral("ขอบบน"));
    const double left = MarginMm(LeftMargin, QStringLiteral("ขอบซ้าย"));
    ReportPage &page = CurrentReport->QuickReport.page;
    page.topMm = top;
    page.leftMm = left;
    const PreparedReport prepared = PrepareCurrentReport();
    // The range needs the page count, hence the preparation before it. The leading :: names the
    // type, which the bool parameter PageRange hides.
    const ::PageRange range = ParsePageRange(!PageRange, PageText, prepared.pageCount());
    if (!AcceptCutTexts(QStringLiteral("พิมพ์ต่อหรือไม่")))
        return;
    PrintReport(*m_spooler, prepared, range, window()->windowTitle());
}

// The file's content is the comma-separated export of the prepared pages
// (ReportCsv: one line per printed band, UTF-8 with a byte-order mark).
void TFrameMasterPreview::ExportReport()
{
    if (!ReselectReport())
        return;
    // The file is asked for before preparing, so a cancelled dialog costs no report run. Unlike
    // preview and print, the export does not ask about cut texts.
    const QString file = SaveDialog();
    if (file.isEmpty())
        return;
    const PreparedReport prepared = PrepareCurrentReport();
    // An empty string from the callback stands for success, and otherwise it carries the device's
    // error text.
    const QString error = WholeFile::write(file, [&prepared](QIODevice &out) {
        return ReportCsv::write(prepared.pages, out) ? QString() : out.errorString();
    });
    if (!error.isEmpty())
        throw PrintError(error);
}

QString TFrameMasterPreview::SaveDialog()
{
    return Prompts().SaveFile({QStringLiteral("ส่งออก Microsoft Excel"),
                               {QStringLiteral("CSV (Comma delimited) (*.csv)")},
                               {},
                               QStringLiteral("csv")});
}

int TFrameMasterPreview::PriorPage()
{
    if (CurrentPage > 1) {
        --CurrentPage;
        QRPreview->setPageNumber(CurrentPage);
    }
    return CurrentPage;
}

int TFrameMasterPreview::NextPage()
{
    if (CurrentPage < LastPage) {
        ++CurrentPage;
        QRPreview->setPageNumber(CurrentPage);
    }
    return CurrentPage;
}

void TFrameMasterPreview::ApplyZoom(int item)
{
    // Indexed by the combo's item position: item 2 gives 75 percent. The leading 0 only keeps the
    // positions aligned, as item 0 is fit-to-window; an index outside the table, such as -1,
    // changes nothing.
    static const int percents[] = {0, 100, 75, 50, 25, 10};
    if (item == 0)
        QRPreview->zoomToFit();
    else if (item > 0 && item < int(std::size(percents)))
        QRPreview->setZoom(percents[item]);
}

// Takes ownership and destroys the previous spooler. It must not be null, since PrintReportPages()
// dereferences it unchecked.
void TFrameMasterPreview::SetSpooler(std::unique_ptr<PrintSpooler> spooler)
{
    m_spooler = std::move(spooler);
}

void TFrameMasterPreview::BtnPreviewClick()
{
    // Matches the combo to the zoomToFit() that a successful preview performs.
    ComboZoom->setCurrentIndex(0);
    ExceptionReport::guarded([this] { PreviewReport(); });
}

void TFrameMasterPreview::BtnPrintClick()
{
    ExceptionReport::guarded([this] {
        PrintReportPages(!RBtnAll->isChecked(), EditPageLength->text(), EditTopMargin->text(),
                         EditLeftMargin->text());
    });
}

void TFrameMasterPreview::BtnExportClick()
{
    ExceptionReport::guarded([this] { ExportReport(); });
}

void TFrameMasterPreview::BtnBackPageClick()
{
    ExceptionReport::guarded([this] { LabelCurrentPage->setText(QString::number(PriorPage())); });
}

void TFrameMasterPreview::BtnNextPageClick()
{
    ExceptionReport::guarded([this] { LabelCurrentPage->setText(QString::number(NextPage())); });
}

void TFrameMasterPreview::ComboZoomPropertiesCloseUp(int index)
{
    ApplyZoom(index);
}

// Editing the page text selects the page option. BtnPrintClick() looks at RBtnAll alone, so this
// relies on the two buttons excluding each other.
void TFrameMasterPreview::EditPageLengthPropertiesChange()
{
    RBtnPage->setChecked(true);
}
