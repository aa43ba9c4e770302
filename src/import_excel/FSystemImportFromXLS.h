#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "import_excel/XlsImportKind.h"

#include <memory>

class ImportGridModel;
class LoadedRows;
class ProgressPanel;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTextEdit;
class QTimer;

// The Excel import screen of the System menu: imports students, teachers, transcripts or
// national-test results from an Excel 97-2003 workbook laid out by the kind's column template, and
// writes that template. The import runs on TXLSThread; the screen shows the rows it read in its
// grid and follows its progress. A run goes on when the screen is left: opened again, the screen
// follows it, its controls locked until it ends.
class TFrameSystemImportFromXLS : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemImportExcel;

    explicit TFrameSystemImportFromXLS(QWidget *owner = nullptr);
    ~TFrameSystemImportFromXLS() override;

    void OpenFrame(int PermitID) override;

    XlsImportKind Kind() const;
    // The grid of the chosen kind: its titles and one empty row.
    void SetupImportGrid();
    // Writes the chosen kind's template from the grid as it stands.
    void BtnExportClick();
    // Chooses a workbook and starts its import; during a run only shows the busy message.
    void BtnTransferClick();
    void StartXlsThread(const QString &file);

    QLabel *LabelStatus;
    QProgressBar *ProgressBarTotal;
    QProgressBar *ProgressBarProcess;
    QPushButton *BtnTransfer;
    QPushButton *BtnExport;
    QSpinBox *EditYear;
    QRadioButton *EditStudent, *EditTeacher, *EditTranscript, *EditONet, *EditBNet;
    QTableView *DataGrid;
    QTextEdit *RichEdit;
    QTimer *Timer1;
    ImportGridModel *GridModel;

    // The worker's pause after each status text, in milliseconds.
    int PauseMs = 1000;

  private:
    void buildLayout();
    void setRunning(bool running);
    void showLoadedRows();
    QList<QRadioButton *> kindButtons() const;

    ProgressPanel *m_progress;
    bool m_mayImport = true;
};
