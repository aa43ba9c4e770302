#pragma once

#include "core/ui/ModuleIds.h"
#include "transfer/ArchiveScreen.h"
#include "transfer/DatabaseArchive.h"
#include "ui_FSystemRestore.h"

#include <QString>
#include <functional>

// The restore screen of the System menu: puts the database file of a backup
// archive in the place of the program's file database. The archive is read
// and its copy checked on a worker thread; only a copy that passes every
// check replaces the database, and a bad archive leaves the database as it
// was, connected. Refused while another worker runs. The screen cannot be
// left while a restore runs.
class TFrameSystemRestore : public TFrameArchiveScreen, public Ui::TFrameSystemRestore
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemRestore;

    explicit TFrameSystemRestore(QWidget *owner = nullptr);
    ~TFrameSystemRestore() override;

    // Reading and checking the archive, run on the worker
    // (DatabaseArchive::PrepareRestore). Replaced in tests.
    std::function<DatabaseArchive::RestoreCandidate(const QString &zipPath, const QString &databaseFile,
                                                    const QString &templateFile,
                                                    const ZipArchive::Progress &)>
        prepare;

  protected:
    QString chooseArchive() override;
    QString refusalBeforeChoice() const override;
    void startWork(const QString &zipPath) override;

  private:
    // Puts a checked copy in the database's place; empty, or why not.
    QString Apply(const DatabaseArchive::RestoreCandidate &candidate, const QString &templateFile);
};
