// Times the start-up from nothing to the sign-in dialog on screen, on a fresh
// copy of the template (the first start of a new installation copies it).
#include "app/VornApplication.h"
#include "core/data/DataModule.h"
#include "core/users/FLogin.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer timer;
    timer.start();
    VornApplication app(argc, argv);
    QTemporaryDir dir;
    if (!QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), dir.filePath(QStringLiteral("DBM.mdb")))) {
        std::fprintf(stderr, "cannot copy the template %s\n", VORN_TEMPLATE_PATH);
        return 1;
    }
    qint64 toLogin = -1;
    TDM dm;
    dm.AppDir = dir.path();
    dm.LoginDialog = [&] {
        auto *login = new TFormLogin();
        login->show();
        QCoreApplication::processEvents();
        toLogin = timer.elapsed();
        login->close();
        return -1;
    };
    dm.DataModuleCreate();
    std::printf("start-up to the sign-in dialog: %lld ms\n", static_cast<long long>(toLogin));
    return toLogin >= 0 ? 0 : 1;
}
