#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "transfer/ImportThread.h"
#include "ui_FSystemImportFromJux10.h"

#include <QString>
#include <QTimer>

// The import screen of the System menu: takes over another database of the
// family (an Access file, another installation's file of this program, or a
// SQL Server database) into the program's own. It configures the source on
// TDM.oldDBConnection, starts the transfer engine and mirrors its progress
// once a second until the run ends. It keeps no data of its own.
class ProgressPanel;

class TFrameSystemImportFromJux10 : public TFrameMasterFrame, public Ui::TFrameSystemImportFromJux10
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemImportFromJux10;

    explicit TFrameSystemImportFromJux10(QWidget *owner = nullptr);
    ~TFrameSystemImportFromJux10() override;

    // Opened while a run goes on (the screen was left during it), mirrors
    // that run until it ends.
    void OpenFrame(int PermitID) override;
    // Starts a run from the chosen source, or only shows the busy message
    // while one is going on (nothing is then touched).
    void BtnTransferClick();
    // The engine's start with the busy guard.
    void StartImportThread();
    // Mirrors the run's progress; once the run has ended, shows full bars
    // and stops.
    void Timer1Timer();

    // The progress panel's timer.
    QTimer *Timer1 = nullptr;
    // The engine's pause after each status text, in milliseconds.
    int PauseMs = 1000;

  private:
    ProgressPanel *m_progress;
    TransferChoice m_choice; // of the last click
};
