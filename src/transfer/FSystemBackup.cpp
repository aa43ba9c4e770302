#include "transfer/FSystemBackup.h"

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "transfer/DatabaseArchive.h"

#include <QFileInfo>

namespace
{

// The database file itself or one of its side files.
bool isDatabaseFile(const QString &path, const QString &databaseFile)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString db = QFileInfo(databaseFile).absoluteFilePath();
    return target == db || target == db + QStringLiteral("-wal") || target == db + QStringLiteral("-shm") ||
           target == db + QStringLiteral("-journal");
}

} // namespace

TFrameSystemBackup::TFrameSystemBackup(QWidget *owner)
    : TFrameArchiveScreen(owner, {QStringLiteral("สำรองเฉพาะกรณีที่ใช้ฐานข้อมูล Microsoft Access เท่านั้น"),
                                  QStringLiteral("กำลังสำรองข้อมูลอยู่ กรุณารอให้การสำรองข้อมูลเสร็จสิ้นก่อน"),
                                  QStringLiteral("การสำรองฐานข้อมูลเสร็จสิ้น"),
                                  QStringLiteral("การสำรองฐานข้อมูลไม่สำเร็จ: ")})
{
    setupUi(this);
    adopt(BtnTransfer, ProgressBarTotal, RichEdit, {Label3, Label7});
    backup = DatabaseArchive::Backup;
}

TFrameSystemBackup::~TFrameSystemBackup() = default;

QString TFrameSystemBackup::chooseArchive()
{
    return Prompts().SaveFile(DatabaseArchive::ArchiveQuestion());
}

QString TFrameSystemBackup::archiveProblem(const QString &zipPath) const
{
    if (isDatabaseFile(zipPath, DM->DatabaseFile))
        return QStringLiteral("ไม่สามารถเขียนแฟ้มสำรองทับแฟ้มฐานข้อมูลได้ กรุณาเลือกชื่อแฟ้มอื่น");
    return {};
}

void TFrameSystemBackup::startWork(const QString &zipPath)
{
    const ConnectionSettings database = DM->DBConnection->settings();
    // A backup runs beside a transfer, as it reads a consistent copy. It
    // cleans up after itself, so one abandoned when the program ends leaves
    // nothing to do.
    runWork([run = backup, database,
             zipPath](const ZipArchive::Progress &progress) { return run(database, zipPath, progress); },
            false, {}, {});
}
