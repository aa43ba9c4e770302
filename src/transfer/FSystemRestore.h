#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "transfer/DatabaseArchive.h"
#include "ui_FSystemRestore.h"

#include <QString>
#include <functional>

class ArchiveJob;

// The restore screen of the System menu: puts the database file of a backup
// archive in the place of the program's file database. The archive is read
// and its copy checked on a worker thread; only a copy that passes every
// check replaces the database, and a bad archive leaves the database as it
// was, connected. Refused while a transfer runs. The screen cannot be left
// while a restore runs.
class TFrameSystemRestore : public TFrameMasterFrame, public Ui::TFrameSystemRestore
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemRestore;

    explicit TFrameSystemRestore(QWidget *owner = nullptr);
    ~TFrameSystemRestore() override;

    void OpenFrame(int PermitID) override;
    // Refused while an archive is read or put in place.
    QString LeaveRefusal() const override;
    void BtnTransferClick();

    // Adds "<count>: text" to the log pane, counting from 1 each time the
    // screen is shown.
    void AddLog(const QString &text);
    int LogCount = 0;

    // An archive is being read.
    bool Busy() const;

    // Reading and checking the archive, run on the worker
    // (DatabaseArchive::PrepareRestore). Replaced in tests.
    std::function<DatabaseArchive::RestoreCandidate(const QString &zipPath, const QString &databaseFile,
                                                    const QString &templateFile,
                                                    const ZipArchive::Progress &)>
        prepare;

  signals:
    // A restore has ended, done or not.
    void Finished();

  private:
    void Done(const DatabaseArchive::RestoreCandidate &candidate, const QString &templateFile);
    // Puts a checked copy in the database's place; empty, or why not.
    QString Apply(const DatabaseArchive::RestoreCandidate &candidate, const QString &templateFile);

    ArchiveJob *m_job;
};
