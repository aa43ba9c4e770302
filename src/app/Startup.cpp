/*
 * Starts the program in a fixed order: application object, data module, dialogs, screens, main
 * window, event loop. The data module reaches its dialogs through function members filled in here,
 * and the menus find their screens through the registry.
 */
#include "app/Startup.h"

#include "analysis/AnalysisScreens.h"
#include "app/FMain.h"
#include "app/VornApplication.h"
#include "core/CoreScreens.h"
#include "core/data/DataModule.h"
#include "core/settings/FDialogDBConfig.h"
#include "core/settings/FDialogDatabaseVersion.h"
#include "core/ui/FDialogDBError.h"
#include "core/ui/WaitNotice.h"
#include "core/users/FLogin.h"
#include "grade_programs/GradeProgramScreens.h"
#include "import_excel/ExcelImportScreens.h"
#include "platform/widgets/ExceptionReport.h"
#include "records/RecordScreens.h"
#include "reports/ReportScreens.h"
#include "schoolmis_upload/SchoolMisScreens.h"
#include "transfer/TransferScreens.h"

#include <QDir>
#include <QMessageBox>

// Has to run before DataModuleCreate, whose start-up may already need these dialogs.
void InstallProgramDialogs(TDM &dm)
{
    dm.ConnectionDialog = [](const QString &reason) { return (new TFormDialogDBConfig())->Execute(reason); };
    dm.DatabaseVersionDialog = [](int current, int required) {
        (new TFormDialogDatabaseVersion())->Execute(current, required);
    };
    InstallTransferDialogs(dm); // the upgrade and the takeover of an Access file
    dm.LoginDialog = [] { return (new TFormLogin())->Execute(); };
    dm.StartupErrorDialog = [](const QString &message) {
        QMessageBox::critical(nullptr, QString::fromUtf8(ProgramTitle), message);
    };
    dm.DataSetErrorDialog = [](Query &dataSet, const DatabaseError &error) {
        (new TFormDialogDBError())->Execute(dataSet, error);
    };
}

// Has to run before a menu frame is built, since the side bar disables items whose screen is not
// registered at that moment.
void RegisterScreens()
{
    RegisterCoreScreens();
    RegisterRecordScreens();
    RegisterReportScreens();
    RegisterTransferScreens();
    RegisterExcelImportScreens();
    RegisterGradeProgramScreens();
    RegisterSchoolMisScreens();
    RegisterAnalysisScreens();
}

int RunProgram(int &argc, char **argv)
{
    VornApplication app(argc, argv);
    // Owned by the application object, so it outlives the window, which is destroyed first on
    // return.
    auto *dm = new TDM(&app);
    dm->AppDir = QDir::currentPath();
    InstallProgramDialogs(*dm);
    dm->DataModuleCreate();
    // Start-up can ask to end, and then no main window is made.
    if (dm->EndRequested())
        return 0;
    RegisterScreens();
    TFormMain window;
    WaitNotice::setOwnerWindow(&window);
    window.show();
    return app.exec();
}
