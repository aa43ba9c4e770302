#include "transfer/DatabaseArchive.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/formats/AccessCopy.h"
#include "transfer/DatabaseFiles.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

namespace DatabaseArchive
{

namespace
{

const QByteArray SqliteMagic("SQLite format 3\0", 16);

using DatabaseFiles::FreeNameBeside;
using DatabaseFiles::Quoted;

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vorn-archive-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// A name that stays inside the folder it is extracted to: no folder part,
// no absolute or drive path, not "." or "..".
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && name != QLatin1String(".") && name != QLatin1String("..");
}

// integrity_check passes and every one of the tables is there; empty then.
QString checkOpenCopy(const QSqlDatabase &db, const QStringList &tables)
{
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok"))
        return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองเสียหาย");
    QSet<QString> present;
    QSqlQuery names(db);
    names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (names.next())
        present.insert(names.value(0).toString().toLower());
    for (const QString &table : tables)
        if (!present.contains(table.toLower()))
            return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองไม่ใช่ฐานข้อมูลของโปรแกรม (ไม่มีตาราง %1)").arg(table);
    return {};
}

// Runs integrity_check and looks for the tables on a read-only, immutable
// connection (no locks, no side files). Empty when the copy passes.
QString checkSqliteCopy(const QString &file, const QStringList &tables)
{
    const QString name = newConnectionName();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/")) +
                           QStringLiteral("?mode=ro&immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        problem = db.open() ? checkOpenCopy(db, tables) : QStringLiteral("ฐานข้อมูลในแฟ้มสำรองเสียหาย");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString checkCopy(const QString &file, const QStringList &tables)
{
    QFile in(file);
    const QByteArray header = in.open(QIODevice::ReadOnly) ? in.read(100) : QByteArray();
    in.close();
    if (AccessCopy::isAccessFile(file))
        return QStringLiteral("แฟ้มในแฟ้มสำรองเป็นฐานข้อมูล Microsoft Access ซึ่งนำกลับโดยตรงไม่ได้ "
                              "ให้แตกแฟ้มออกมาแล้วใช้เมนู \"นำเข้าจาก Jux10\" เพื่อนำข้อมูลเข้า");
    if (!header.startsWith(SqliteMagic))
        return QStringLiteral("แฟ้มในแฟ้มสำรองไม่ใช่ฐานข้อมูลของโปรแกรม");
    return checkSqliteCopy(file, tables);
}

// The entry to restore, or a problem.
int findEntry(const QVector<ZipArchive::Entry> &entries, const QString &wanted, QString &problem)
{
    for (const ZipArchive::Entry &entry : entries) {
        if (entry.name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (!isPlainName(entry.name) || entry.symlink || entry.directory) {
            problem = QStringLiteral("%1 ในแฟ้มสำรองไม่ใช่แฟ้มข้อมูลธรรมดา จึงไม่นำกลับ").arg(Quoted(entry.name));
            return -1;
        }
        return entry.index;
    }
    problem = QStringLiteral("ไม่พบแฟ้มฐานข้อมูล %1 ในแฟ้มสำรอง").arg(Quoted(wanted));
    return -1;
}

} // namespace

QString Backup(const ConnectionSettings &database, const QString &zipPath,
               const ZipArchive::Progress &progress)
{
    const QString copy = FreeNameBeside(database.databaseFile, QStringLiteral("backup"));
    QString why;
    try {
        DbConnection own(database);
        own.open();
        QSqlQuery vacuum(own.database());
        vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
        vacuum.addBindValue(copy);
        if (!vacuum.exec())
            why = QStringLiteral("ทำสำเนาฐานข้อมูลไม่ได้ (%1)").arg(vacuum.lastError().text());
    } catch (const DatabaseError &error) {
        why = QStringLiteral("เปิดฐานข้อมูลเพื่อทำสำเนาไม่ได้ (%1)").arg(error.message());
    }
    if (why.isEmpty()) {
        const QString zipWhy =
            ZipArchive::writeSingleFile(zipPath, copy, QFileInfo(database.databaseFile).fileName(), progress);
        if (!zipWhy.isEmpty())
            why = QStringLiteral("เขียนแฟ้มสำรอง %1 ไม่ได้ (%2)").arg(Quoted(zipPath), zipWhy);
    }
    QFile::remove(copy);
    return why;
}

RestoreCandidate PrepareRestore(const QString &zipPath, const QString &databaseFile,
                                const QStringList &tables, const ZipArchive::Progress &progress)
{
    RestoreCandidate result;
    QVector<ZipArchive::Entry> entries;
    QString error;
    if (!ZipArchive::list(zipPath, entries, error)) {
        result.problem = QStringLiteral("อ่านแฟ้มสำรอง %1 ไม่ได้ (%2)").arg(Quoted(zipPath), error);
        return result;
    }
    const int index = findEntry(entries, QFileInfo(databaseFile).fileName(), result.problem);
    if (index < 0)
        return result;
    const QString copy = FreeNameBeside(databaseFile, QStringLiteral("restore"));
    error = ZipArchive::extract(zipPath, index, copy, progress);
    if (!error.isEmpty()) {
        result.problem = QStringLiteral("เกิดข้อผิดพลาดกับแฟ้มข้อมูล ") + entries[index].name +
                         QStringLiteral(" แฟ้มสำรองเสียหาย แตกแฟ้มไม่ได้ (%1)").arg(error);
        return result;
    }
    result.problem = checkCopy(copy, tables);
    if (result.problem.isEmpty())
        result.file = copy;
    else
        QFile::remove(copy);
    return result;
}

QStringList LayoutTables(const DbConnection &database)
{
    QStringList tables;
    QSqlQuery names(database.database());
    names.exec(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (names.next())
        tables << names.value(0).toString();
    return tables;
}

void RunInBackground(QObject *receiver, std::function<void()> work, std::function<void()> done)
{
    QThread *thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, receiver, std::move(done));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace DatabaseArchive
