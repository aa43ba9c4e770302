#pragma once

#include "core/ui/ModuleIds.h"
#include "platform/dataset/DbConnection.h"
#include "platform/formats/ZipArchive.h"
#include "transfer/ArchiveScreen.h"
#include "ui_FSystemBackup.h"

#include <QString>
#include <functional>

// The backup screen of the System menu: writes a consistent copy of the
// program's file database into a zip archive the user chooses. The copy and
// the archive are made on a worker thread; the screen shows the percent done
// and a numbered log, and a failure is logged as such, never as completed.
// The screen cannot be left while a backup is written.
class TFrameSystemBackup : public TFrameArchiveScreen, public Ui::TFrameSystemBackup
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemBackup;

    explicit TFrameSystemBackup(QWidget *owner = nullptr);
    ~TFrameSystemBackup() override;

    // The backup itself, run on the worker (DatabaseArchive::Backup).
    // Replaced in tests.
    std::function<QString(const ConnectionSettings &, const QString &zipPath, const ZipArchive::Progress &)>
        backup;

  protected:
    QString chooseArchive() override;
    QString archiveProblem(const QString &zipPath) const override;
    void startWork(const QString &zipPath) override;
};
