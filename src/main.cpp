/*
 * Starts the application, opens the database through the data module and shows a window with the
 * database file and its version. The error dialog is set before connecting, and a failed
 * connection ends the program with exit code 1 before the event loop starts.
 */
#include "core/data/DataModule.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TDM dm;
    dm.AppDir = QDir::currentPath();
    dm.DataSetErrorDialog = [](Query &dataSet, const DatabaseError &error) {
        QMessageBox::critical(nullptr, dataSet.objectName(), error.message());
    };
    dm.Connect();
    if (!dm.Connected()) {
        QMessageBox::critical(nullptr, QStringLiteral("พิมพ์บัตรประจำตัวนักเรียน"),
                              QStringLiteral("เปิดฐานข้อมูลไม่ได้: %1").arg(dm.DatabaseFile));
        return 1;
    }
    // The question mark is shown when the query cannot be opened or returns no row.
    QString version = QStringLiteral("?");
    if (dm.OpenQuery(dm.QuerySys, QStringLiteral("SELECT DatabaseVersion FROM SysMConfig")) &&
        !dm.QuerySys->isEmpty())
        version = dm.QuerySys->fieldByName(QStringLiteral("DatabaseVersion"))->asString();
    dm.QuerySys->close();

    QLabel window(QStringLiteral("ฐานข้อมูล: %1\nรุ่นของฐานข้อมูล: %2").arg(dm.DatabaseFile, version));
    window.setWindowTitle(QStringLiteral("พิมพ์บัตรประจำตัวนักเรียน"));
    window.setMargin(24);
    window.show();
    return app.exec();
}
