#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "platform/dataset/DbConnection.h"
#include "platform/formats/ZipArchive.h"
#include "ui_FSystemBackup.h"

#include <QString>
#include <functional>

class ArchiveJob;

// The backup screen of the System menu: writes a consistent copy of the
// program's file database into a zip archive the user chooses. The copy and
// the archive are made on a worker thread; the screen shows the percent done
// and a numbered log, and a failure is logged as such, never as completed.
// The screen cannot be left while a backup is written.
class TFrameSystemBackup : public TFrameMasterFrame, public Ui::TFrameSystemBackup
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemBackup;

    explicit TFrameSystemBackup(QWidget *owner = nullptr);
    ~TFrameSystemBackup() override;

    void OpenFrame(int PermitID) override;
    // Refused while a backup is written.
    QString LeaveRefusal() const override;
    void BtnTransferClick();

    // Adds "<count>: text" to the log pane, counting from 1 each time the
    // screen is shown.
    void AddLog(const QString &text);
    int LogCount = 0;

    // A backup is being written.
    bool Busy() const;

    // The backup itself, run on the worker (DatabaseArchive::Backup).
    // Replaced in tests.
    std::function<QString(const ConnectionSettings &, const QString &zipPath, const ZipArchive::Progress &)>
        backup;

  signals:
    // A backup has ended, written or not.
    void Finished();

  private:
    void Done(const QString &why);

    ArchiveJob *m_job;
};
