/*
 * Connects the transfer screens and upgrade dialogs to the program: the screens are put in the
 * ScreenRegistry, and the dialogs are stored on a TDM as callbacks, each of which creates a new
 * TFormDialogMigrate when called.
 */
#include "transfer/TransferScreens.h"

#include "core/data/DataModule.h"
#include "core/ui/ScreenRegistry.h"
#include "transfer/FDialogMigrate.h"
#include "transfer/FSystemBackup.h"
#include "transfer/FSystemImportFromJux10.h"
#include "transfer/FSystemRestore.h"

void RegisterTransferScreens()
{
    ScreenRegistry::Register<TFrameSystemBackup>();
    ScreenRegistry::Register<TFrameSystemRestore>();
    ScreenRegistry::Register<TFrameSystemImportFromJux10>();
}

void InstallTransferDialogs(TDM &dm)
{
    dm.MigrateDialog = [](int current, int required) {
        (new TFormDialogMigrate())->Execute(current, required);
    };
    dm.AccessTakeoverDialog = [](const QString &file) {
        return (new TFormDialogMigrate())->ExecuteTakeover(file);
    };
}
