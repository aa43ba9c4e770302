#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"

#include <QStringList>
#include <QVector>

class ProgressPanel;
class QCheckBox;
class ThaiDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class QTimer;
class TMISThread;

// The System menu's exchange with the school information system's comma-separated files: imports
// student records or results, or fills a results file with the stored grades and writes it back.
// The work runs in a TMISThread; the screen takes its options once at the start, follows its
// progress and shows a copy of the table of the file being worked on. While the run goes on the
// screen cannot be left.
class TFrameSystemImportExportSchoolMIS : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemSchoolMisExchange;

    explicit TFrameSystemImportExportSchoolMIS(QWidget *owner = nullptr);
    ~TFrameSystemImportExportSchoolMIS() override;

    void OpenFrame(int PermitID) override;
    QString LeaveRefusal() const override;

    // Shows the student-record options only for the student-record job.
    void EditStudentClick();
    // Asks for the files and starts the run; while a run goes on only the busy message shows.
    void BtnTransferClick();
    // Shows a table in the grid.
    void ShowTable(const QVector<QStringList> &rows);

    QProgressBar *ProgressBarTotal, *ProgressBarProcess;
    QLabel *LabelStatus;
    QPushButton *BtnTransfer;
    QRadioButton *EditStudent, *EditRegister, *EditTranscriptInport, *EditTranscriptExport;
    ThaiDateEdit *EditDate;
    QSpinBox *EditYear;
    QCheckBox *EditZero;
    QSpinBox *EditZeroCnt;
    QLabel *Label2, *Label4, *Label5;
    QTableWidget *DataGrid;
    QTextEdit *RichEdit;
    // The progress panel's timer.
    QTimer *Timer1 = nullptr;
    // The worker's pause after each status text, in milliseconds.
    int PauseMs = 1000;
    // Given each worker before it starts (tests).
    std::function<void(TMISThread &worker)> PrepareWorker;

  private:
    void buildWidgets();
    void StartThread(const QStringList &files);

    ProgressPanel *m_progress;
};
