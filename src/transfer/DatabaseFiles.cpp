/*
 * Swaps the program's database file for another one and undoes the swap by renaming.
 * ReplaceDatabase and MoveAside take the same path: CloseForFileStep releases the file, the
 * current file is renamed aside, the new one takes over its name, and the connection is opened
 * again on it. Once the original is aside, a failing step goes through restoreOriginal, which
 * discards what lies at the database path and renames the original back. The shared state is the
 * TDM passed in: DatabaseFile is the path that stays the same, while Connected and
 * ConnectionProblem tell how the reopening went.
 */
#include "transfer/DatabaseFiles.h"

#include "core/data/DataModule.h"
#include "core/jobs/Worker.h"
#include "platform/dataset/DatabaseError.h"

#include <QFile>
#include <QFileInfo>

namespace DatabaseFiles
{

namespace
{

void removeWithSideFiles(const QString &file)
{
    // The side files go with their database, as SQLite would otherwise find an old -wal beside the
    // next file of that name. A missing file only makes remove return false, which is ignored.
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

// Moves the original back after a failed step and opens it again.
QString restoreOriginal(TDM &dm, const QString &aside, const QString &why)
{
    // The new file may already be open under this path, and an open file may refuse to be removed
    // or renamed.
    dm.Disconnect();
    const QString db = dm.DatabaseFile;
    // A file is here only when the failed step came after the new one was put in place. It has to
    // go first, because QFile::rename does not overwrite.
    if (QFileInfo::exists(db))
        removeWithSideFiles(db);
    if (!QFile::rename(aside, db))
        return why + QStringLiteral(" และย้ายแฟ้มฐานข้อมูลเดิมกลับไม่ได้ แฟ้มเดิมอยู่ที่ %1").arg(Quoted(aside));
    dm.Reconnect();
    return why;
}

} // namespace

QString Quoted(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

QString FreeNameBeside(const QString &file, const QString &tag)
{
    // The name stays in the folder of file, so a later rename does not cross volumes. If
    // "x.tag-time" exists, "x.tag-time-1" is tried, then "x.tag-time-2".
    const QString stem = file + QLatin1Char('.') + tag + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    QString name = stem;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    return name;
}

QString UpgradeCopyName(const QString &appDir, const QDateTime &time)
{
    return appDir + QStringLiteral("/DBB") + time.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(".mdb");
}

QString TemplateFile(const TDM &dm)
{
    return dm.AppDir + QStringLiteral("/DBM.mdb");
}

bool SideFilesLeft(const QString &file)
{
    return QFileInfo::exists(file + QStringLiteral("-wal")) ||
           QFileInfo::exists(file + QStringLiteral("-shm"));
}

QString CloseForFileStep(TDM &dm)
{
    if (Worker::Busy())
        return QStringLiteral("มีการถ่ายโอนข้อมูลทำงานอยู่ กรุณารอให้เสร็จก่อน");
    if (dm.Connected() && dm.Provider == ProviderAccess) {
        try {
            // Both queries are closed before the checkpoint, since a statement still reading can
            // keep SQLite from emptying the log.
            dm.QuerySys->close();
            dm.QuerySet->close();
            dm.DBConnection->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const DatabaseError &) {
            // what is left in the log is caught by the check below
        }
    }
    dm.Disconnect();
    if (SideFilesLeft(dm.DatabaseFile)) {
        dm.Reconnect();
        return QStringLiteral("แฟ้มฐานข้อมูล %1 ยังถูกใช้งานอยู่ (มีแฟ้ม -wal หรือ -shm อยู่ข้างแฟ้ม) "
                              "ปิดโปรแกรมอื่นที่ใช้แฟ้มนี้แล้วลองอีกครั้ง")
            .arg(Quoted(dm.DatabaseFile));
    }
    return {};
}

// Takes over newFile whatever the outcome: it either becomes the database or is removed, so the
// caller has nothing to clean up.
QString ReplaceDatabase(TDM &dm, const QString &newFile, const std::function<QString()> &check)
{
    QString why = CloseForFileStep(dm);
    if (!why.isEmpty()) {
        QFile::remove(newFile);
        return why;
    }
    const QString db = dm.DatabaseFile;
    const QString aside = FreeNameBeside(db, QStringLiteral("before-restore"));
    if (!QFile::rename(db, aside)) {
        QFile::remove(newFile);
        dm.Reconnect();
        return QStringLiteral("ย้ายแฟ้มฐานข้อมูล %1 ไม่ได้ ฐานข้อมูลไม่ได้ถูกเปลี่ยนแปลง").arg(Quoted(db));
    }
    if (!QFile::rename(newFile, db)) {
        QFile::remove(newFile);
        return restoreOriginal(dm, aside, QStringLiteral("วางแฟ้มที่นำกลับแทนแฟ้มฐานข้อมูลไม่ได้"));
    }
    dm.Reconnect();
    if (!dm.Connected())
        return restoreOriginal(
            dm, aside, QStringLiteral("เปิดแฟ้มที่นำกลับไม่ได้ (%1) จึงใช้ฐานข้อมูลเดิมต่อ").arg(dm.ConnectionProblem));
    // The check runs with the new file open through dm, so it can query and even alter it while
    // the original still waits under its other name.
    const QString problem = check ? check() : QString();
    if (!problem.isEmpty())
        return restoreOriginal(dm, aside, problem + QStringLiteral(" จึงใช้ฐานข้อมูลเดิมต่อ"));
    QFile::remove(aside);
    return {};
}

QString MoveAside(TDM &dm, const QString &copyName)
{
    const QString templateFile = TemplateFile(dm);
    if (!QFileInfo(templateFile).isFile())
        return QStringLiteral("ไม่พบแฟ้มฐานข้อมูลต้นแบบ %1 จึงปรับปรุงรุ่นของฐานข้อมูลไม่ได้").arg(Quoted(templateFile));
    if (QFileInfo::exists(copyName))
        return QStringLiteral("มีแฟ้ม %1 อยู่แล้ว").arg(Quoted(copyName));
    QString why = CloseForFileStep(dm);
    if (!why.isEmpty())
        return why;
    const QString db = dm.DatabaseFile;
    if (!QFile::rename(db, copyName)) {
        dm.Reconnect();
        return QStringLiteral("ย้ายแฟ้มฐานข้อมูล %1 ไปเป็น %2 ไม่ได้").arg(Quoted(db), Quoted(copyName));
    }
    if (!QFile::copy(templateFile, db))
        return restoreOriginal(dm, copyName,
                               QStringLiteral("คัดลอกแฟ้มฐานข้อมูลต้นแบบไปเป็น %1 ไม่ได้").arg(Quoted(db)));
    // QFile::copy also copies the permissions, so a read-only template would give a database that
    // cannot be written.
    QFile(db).setPermissions(QFile(db).permissions() | QFile::WriteOwner);
    dm.Reconnect();
    if (!dm.Connected())
        return restoreOriginal(dm, copyName,
                               QStringLiteral("เปิดฐานข้อมูลใหม่ไม่ได้ (%1)").arg(dm.ConnectionProblem));
    return {};
}

QString PutBack(TDM &dm, const QString &copyName)
{
    if (Worker::Busy())
        return QStringLiteral("มีการถ่ายโอนข้อมูลทำงานอยู่ กรุณารอให้เสร็จก่อน");
    const QString why = restoreOriginal(dm, copyName, QString());
    // With an empty reason, success gives an empty text. A failed rename gives a text starting
    // with the space meant to join it to a reason, which trimmed drops.
    return why.isEmpty() ? QString() : why.trimmed();
}

} // namespace DatabaseFiles
