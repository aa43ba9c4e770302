#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "grade_programs/GpaImport.h"

#include <QString>

class ProgressPanel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

// The System menu's import from the GPA program's database: one button asks
// for the .mde/.mdb file and starts the import's worker; the bars, the status
// line and the numbered log follow its run. The screen may be left during a
// run: the worker needs no screen, and opening the screen again follows it.
class TFrameSystemImportFromeGPA : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemImportGradeProgram;

    explicit TFrameSystemImportFromeGPA(QWidget *owner = nullptr);
    ~TFrameSystemImportFromeGPA() override;

    void OpenFrame(int PermitID) override;
    // Clears the log, asks for the file and starts the worker.
    void BtnTransferClick();
    // The busy guard and the start; false when another worker runs.
    bool StartThread(const QString &file);

    QProgressBar *ProgressBarTotal = nullptr;
    QProgressBar *ProgressBarProcess = nullptr;
    QLabel *LabelStatus = nullptr;
    QTextEdit *RichEdit = nullptr;
    QPushButton *BtnTransfer = nullptr;
    QTimer *Timer1 = nullptr;

    // The worker's pause after each status text, in milliseconds.
    int PauseMs = 1000;
    // Tests only: how the worker reads the chosen file (the converter when empty).
    TGPAThread::SourceReader SourceReader;

  private:
    ProgressPanel *m_progress;
};
