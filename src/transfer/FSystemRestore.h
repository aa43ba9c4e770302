#pragma once

#include "core/ui/Fmasterframe.h"
#include "transfer/DatabaseArchive.h"
#include "ui_FSystemRestore.h"

#include <QString>
#include <functional>

// The restore screen of the System menu: puts the database file of a backup
// archive in the place of the program's file database. The archive is read
// and its copy checked on a worker thread; only a copy that passes every
// check replaces the database, and a bad archive leaves the database as it
// was, connected. Refused while a transfer runs.
class TFrameSystemRestore : public TFrameMasterFrame, public Ui::TFrameSystemRestore
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 5102;

    explicit TFrameSystemRestore(QWidget *owner = nullptr);
    ~TFrameSystemRestore() override;

    void OpenFrame(int PermitID) override;
    void BtnTransferClick();

    // Adds "<count>: text" to the log pane, counting from 1 each time the
    // screen is shown.
    void AddLog(const QString &text);
    int LogCount = 0;

    // An archive is being read.
    bool Busy() const { return m_busy; }

    // The open dialog: the chosen archive's path, or empty when cancelled.
    // Replaced in tests.
    std::function<QString()> chooseFile;

  signals:
    // A restore has ended, done or not.
    void Finished();

  private:
    void Done(const DatabaseArchive::RestoreCandidate &candidate);

    bool m_busy = false;
};
