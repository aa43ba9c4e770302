#include "support/TestSettings.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#if defined(VORN_TEST_NO_WIDGETS)
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#elif defined(VORN_TEST_GUI_ONLY)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Nothing of the user's own settings is read or written by the tests.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    TestSettings::useFolder(settings.path());
    // The PC/SC client talks only to a daemon a test starts itself
    // (support/CardPeer.h), never to the machine's.
    QTemporaryDir pcsc;
    qputenv("PCSCLITE_CSOCK_NAME", QFile::encodeName(pcsc.path() + QStringLiteral("/pcscd.comm")));
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
