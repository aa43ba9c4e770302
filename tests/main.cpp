#include "support/TestSettings.h"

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
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
