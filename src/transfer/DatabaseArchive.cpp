/*
 * Packs the program's SQLite database into a zip and gets one back out as a checked candidate
 * file. Backup zips a fresh copy made beside the database, under the database's own file name, and
 * PrepareRestore looks for an entry of that name. A restore passes cheap checks first (template,
 * archive list, entry, size), then is extracted beside the database and examined for format,
 * integrity, version and layout. Problems travel as texts for the user, where empty means none.
 * PrepareRestore never replaces the database; it only hands over the copy that passed.
 */
#include "transfer/DatabaseArchive.h"

#include "core/data/DataModule.h"
#include "core/data/DatabaseFileCheck.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/formats/AccessCopy.h"
#include "transfer/DatabaseFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

namespace DatabaseArchive
{

namespace
{

// The length is given because the header's sixteenth byte is a zero, at which a plain C string
// would stop.
const QByteArray SqliteMagic("SQLite format 3\0", 16);

using DatabaseFiles::FreeNameBeside;
using DatabaseFiles::Quoted;

// Where a database that cannot be put back as it is goes instead: the import
// screen takes its data over into the program's own database.
const char *const ImportHint = "ให้แตกแฟ้มออกมาแล้วใช้เมนู \"นำเข้าจาก Jux10\" เพื่อนำข้อมูลเข้า";

// A name that stays inside the folder it is extracted to: no folder part,
// no absolute or drive path, not "." or "..".
bool isPlainName(const QString &name)
{
    // The colon rules out drive paths: "C:data.db" has no slash, yet would leave the folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && name != QLatin1String(".") && name != QLatin1String("..");
}

// The tables of a database, each with its columns, names as stored.
using Layout = QMap<QString, QStringList>;

// Statement errors are not reported; they leave the layout empty or a table without columns.
// readTemplate therefore takes an empty layout as a failed read.
Layout readLayout(const QSqlDatabase &db)
{
    Layout layout;
    QSqlQuery names(db);
    names.exec(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (names.next())
        layout.insert(names.value(0).toString(), {});
    for (auto table = layout.begin(); table != layout.end(); ++table) {
        QSqlQuery columns(db);
        // A copy of the key, because replace works in place. A quote inside a name is doubled, so
        // a"b is asked for as "a""b".
        QString quoted = table.key();
        columns.exec(
            QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted.replace(QLatin1Char('"'), "\"\"")));
        // Column 1 of a table_info row is the column's name; column 0 is its position.
        while (columns.next())
            table.value() << columns.value(1).toString();
    }
    return layout;
}

// The first table or column of required that present lacks (names compare
// without case); empty when it has them all.
QString missingFrom(const Layout &present, const Layout &required)
{
    // Only what is required gets checked: extra tables or columns in the present database are no
    // problem. A table enters this hash with its first column, so one whose columns could not be
    // read counts as missing.
    QHash<QString, QSet<QString>> have;
    for (auto table = present.cbegin(); table != present.cend(); ++table)
        for (const QString &column : table.value())
            have[table.key().toLower()].insert(column.toLower());
    for (auto table = required.cbegin(); table != required.cend(); ++table) {
        const auto found = have.constFind(table.key().toLower());
        if (found == have.cend())
            return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองไม่ใช่ฐานข้อมูลของโปรแกรม (ไม่มีตาราง %1)").arg(table.key());
        for (const QString &column : table.value())
            if (!found->contains(column.toLower()))
                return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองมีโครงสร้างไม่ครบ (ตาราง %1 ไม่มีคอลัมน์ %2) "
                                      "โปรแกรมจึงใช้ฐานข้อมูลนี้ไม่ได้")
                    .arg(table.key(), column);
    }
    return {};
}

// The layout version is the one the program runs on.
QString versionProblem(const QSqlDatabase &db)
{
    // Only the first row counts. A value that is not a number reads as 0 by toInt and is handled
    // like any other version number.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT DatabaseVersion FROM SysMConfig")) || !query.next() ||
        query.value(0).isNull())
        return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองไม่ได้ระบุรุ่นของฐานข้อมูล จึงไม่ใช่ฐานข้อมูลที่โปรแกรมใช้ได้");
    const int version = query.value(0).toInt();
    if (version > RequiredDatabaseVersion)
        return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองเป็นรุ่น %1 ซึ่งใหม่กว่ารุ่น %2 ที่โปรแกรมนี้ใช้ได้ "
                              "จึงนำกลับไม่ได้ (แฟ้มสำรองนี้ทำจากโปรแกรมรุ่นที่ใหม่กว่า)")
            .arg(version)
            .arg(RequiredDatabaseVersion);
    // An older database is turned away here, but the text points to the import, which takes its
    // data over. A newer one gets no such hint.
    if (version < RequiredDatabaseVersion)
        return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองเป็นรุ่น %1 ซึ่งเก่ากว่ารุ่น %2 ที่โปรแกรมใช้ จึงนำกลับโดยตรงไม่ได้ ")
                   .arg(version)
                   .arg(RequiredDatabaseVersion) +
               QString::fromUtf8(ImportHint) + QStringLiteral(" ข้อมูลจะถูกปรับเป็นรุ่นปัจจุบัน");
    return {};
}

// The version table first, so that a database of another program or version
// is named as such rather than by the first column it lacks.
QString layoutProblem(const QSqlDatabase &db, const Layout &required)
{
    const Layout present = readLayout(db);
    // Besides naming the problem well, this makes sure that the table and column exist before
    // versionProblem selects from them.
    QString problem =
        missingFrom(present, {{QStringLiteral("SysMConfig"), {QStringLiteral("DatabaseVersion")}}});
    if (problem.isEmpty())
        problem = versionProblem(db);
    if (problem.isEmpty())
        problem = missingFrom(present, required);
    return problem;
}

// Columns that start-up adds to a database of the current version that lacks
// them (TDM::PatchSchema): a database without them is still one the program
// runs on, and the restore adds them as start-up would.
const std::pair<const char *, const char *> ColumnsAddedAtStart[] = {{"RegTEducation", "RemarkPP3"}};

// Works on the required side only: with RemarkPP3 taken out of RegTEducation's list, missingFrom
// accepts a backup with or without that column. The names must match the template's spelling
// exactly, since this lookup minds case.
void dropColumnsAddedAtStart(Layout &layout)
{
    for (const auto &[table, column] : ColumnsAddedAtStart) {
        const auto found = layout.find(QString::fromLatin1(table));
        if (found != layout.end())
            found->removeAll(QString::fromLatin1(column));
    }
}

// The template's layout, less the columns start-up adds; false with the
// reason when it cannot be read.
bool readTemplate(const QString &templateFile, Layout &layout, QString &problem)
{
    // All three must hold: the file exists, it could be opened and read, and it has at least one
    // table. An empty required layout would let every database pass missingFrom.
    if (QFileInfo(templateFile).isFile() &&
        DatabaseFileCheck::readOnly(templateFile,
                                    [&layout](const QSqlDatabase &db) { layout = readLayout(db); }) &&
        !layout.isEmpty()) {
        dropColumnsAddedAtStart(layout);
        return true;
    }
    problem =
        QStringLiteral("อ่านแฟ้มฐานข้อมูลต้นแบบ %1 ไม่ได้ จึงตรวจฐานข้อมูลในแฟ้มสำรองไม่ได้").arg(Quoted(templateFile));
    return false;
}

// integrity_check passes and the layout is the template's; empty then.
QString checkOpenCopy(const QSqlDatabase &db, const Layout &required)
{
    // SQLite answers with the single row "ok" for a sound database and with descriptions of the
    // damage otherwise, so the first row is enough.
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok"))
        return QStringLiteral("ฐานข้อมูลในแฟ้มสำรองเสียหาย");
    return layoutProblem(db, required);
}

// Tells what the extracted file is before opening it as a database. Access files are sorted out
// first because they get their own advice; an unreadable or short file fails the header test.
QString checkCopy(const QString &file, const Layout &required)
{
    QFile in(file);
    const QByteArray header = in.open(QIODevice::ReadOnly) ? in.read(100) : QByteArray();
    in.close();
    if (AccessCopy::isAccessFile(file))
        return QStringLiteral("แฟ้มในแฟ้มสำรองเป็นฐานข้อมูล Microsoft Access ซึ่งนำกลับโดยตรงไม่ได้ ") +
               QString::fromUtf8(ImportHint);
    if (!header.startsWith(SqliteMagic))
        return QStringLiteral("แฟ้มในแฟ้มสำรองไม่ใช่ฐานข้อมูลของโปรแกรม");
    // Preset to "damaged", so that this answer stands when the file cannot be opened and the
    // function below is never called. Otherwise checkOpenCopy's answer replaces it.
    QString problem = QStringLiteral("ฐานข้อมูลในแฟ้มสำรองเสียหาย");
    DatabaseFileCheck::readOnly(file, [&](const QSqlDatabase &db) { problem = checkOpenCopy(db, required); });
    return problem;
}

// The entry to restore, or null with the problem.
const ZipArchive::Entry *findEntry(const QVector<ZipArchive::Entry> &entries, const QString &wanted,
                                   QString &problem)
{
    // The first entry whose whole name matches decides, even if it is refused and another would
    // follow. An entry inside a folder, such as "old/x.db", does not match "x.db". The returned
    // pointer leads into entries, which must stay alive and unchanged while it is used.
    for (const ZipArchive::Entry &entry : entries) {
        if (entry.name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (!isPlainName(entry.name) || entry.symlink || entry.directory) {
            problem = QStringLiteral("%1 ในแฟ้มสำรองไม่ใช่แฟ้มข้อมูลธรรมดา จึงไม่นำกลับ").arg(Quoted(entry.name));
            return nullptr;
        }
        return &entry;
    }
    problem = QStringLiteral("ไม่พบแฟ้มฐานข้อมูล %1 ในแฟ้มสำรอง").arg(Quoted(wanted));
    return nullptr;
}

QString megabytes(qint64 bytes)
{
    // 1 << 20 is 1048576 bytes, so 1572864 bytes become "1.5".
    return QString::number(double(bytes) / (1 << 20), 'f', 1);
}

QString diskFullText(const QString &folder)
{
    return QStringLiteral("ดิสก์เต็ม พื้นที่ว่างในโฟลเดอร์ %1 ไม่พอสำหรับแตกแฟ้มฐานข้อมูลจากแฟ้มสำรอง "
                          "กรุณาเพิ่มพื้นที่ว่างแล้วลองอีกครั้ง")
        .arg(Quoted(folder));
}

// The entry's declared size is that of a database of the program and fits
// into the free space beside the database. Empty, or why not.
QString sizeProblem(const ZipArchive::Entry &entry, const QString &databaseFile)
{
    if (entry.size > LargestDatabase)
        return QStringLiteral("%1 ในแฟ้มสำรองมีขนาด %2 MB ซึ่งใหญ่เกินกว่าฐานข้อมูลของโปรแกรม (ไม่เกิน %3 MB) "
                              "จึงไม่นำกลับ")
            .arg(Quoted(entry.name), megabytes(entry.size), megabytes(LargestDatabase));
    const QString folder = QFileInfo(databaseFile).absolutePath();
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    // bytesAvailable gives -1 when the volume cannot be determined; the check is then skipped and
    // a full disk shows up during extraction. An entry exactly as large as the free space is let
    // through.
    if (free >= 0 && entry.size > free)
        return diskFullText(folder) +
               QStringLiteral(" (ต้องใช้ %1 MB มีว่าง %2 MB)").arg(megabytes(entry.size), megabytes(free));
    return {};
}

QString extractionProblem(const ZipArchive::Extraction &extraction, const QString &entryName,
                          const QString &copy)
{
    switch (extraction.failure) {
    case ZipArchive::Failure::DiskFull:
        return diskFullText(QFileInfo(copy).absolutePath()) + QStringLiteral(" (%1)").arg(extraction.error);
    case ZipArchive::Failure::Destination:
        return QStringLiteral("เขียนแฟ้ม %1 ไม่ได้ (%2)").arg(Quoted(copy), extraction.error);
    // Whatever is neither a full disk nor an unwritable destination is put down to the archive.
    default:
        return QStringLiteral("เกิดข้อผิดพลาดกับแฟ้มข้อมูล ") + entryName +
               QStringLiteral(" แฟ้มสำรองเสียหาย แตกแฟ้มไม่ได้ (%1)").arg(extraction.error);
    }
}

} // namespace

FileQuestion ArchiveQuestion()
{
    return {QStringLiteral("แฟ้มข้อมูลสำรอง"),
            {QStringLiteral("Zip Archive Format (*.zip)")},
            {},
            QStringLiteral("zip")};
}

QString Backup(const ConnectionSettings &database, const QString &zipPath,
               const ZipArchive::Progress &progress)
{
    // VACUUM INTO refuses a target that already has content, hence a free name. It writes a
    // consistent copy, so zipping does not read the live file while the program may be changing
    // it.
    const QString copy = FreeNameBeside(database.databaseFile, QStringLiteral("backup"));
    QString why;
    try {
        // The connection lives only inside the try block, so it is gone before the copy is zipped
        // and removed.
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
        // The entry takes the database's file name, not the copy's temporary one, because
        // findEntry searches for that name.
        const QString zipWhy =
            ZipArchive::writeSingleFile(zipPath, copy, QFileInfo(database.databaseFile).fileName(), progress);
        if (!zipWhy.isEmpty())
            why = QStringLiteral("เขียนแฟ้มสำรอง %1 ไม่ได้ (%2)").arg(Quoted(zipPath), zipWhy);
    }
    // Reached after success and failure alike, so the copy does not stay behind.
    QFile::remove(copy);
    return why;
}

RestoreCandidate PrepareRestore(const QString &zipPath, const QString &databaseFile,
                                const QString &templateFile, const ZipArchive::Progress &progress)
{
    RestoreCandidate result;
    Layout required;
    // Without the template nothing could be judged, so the archive is not even opened.
    if (!readTemplate(templateFile, required, result.problem))
        return result;
    QVector<ZipArchive::Entry> entries;
    QString error;
    if (!ZipArchive::list(zipPath, entries, error)) {
        result.problem = QStringLiteral("อ่านแฟ้มสำรอง %1 ไม่ได้ (%2)").arg(Quoted(zipPath), error);
        return result;
    }
    const ZipArchive::Entry *entry = findEntry(entries, QFileInfo(databaseFile).fileName(), result.problem);
    if (entry)
        result.problem = sizeProblem(*entry, databaseFile);
    // A null entry has always left a problem behind, so from here on entry can be used.
    if (!result.problem.isEmpty())
        return result;
    const QString copy = FreeNameBeside(databaseFile, QStringLiteral("restore"));
    // Extraction goes by index into a name chosen here, so the entry's own name never becomes a
    // path.
    const ZipArchive::Extraction extraction = ZipArchive::extract(zipPath, entry->index, copy, progress);
    result.problem =
        extraction.done() ? checkCopy(copy, required) : extractionProblem(extraction, entry->name, copy);
    // The copy survives only if every check passed; the caller then owns the file and has to move
    // or delete it. On a problem, file stays unset and a partly extracted copy is removed too.
    if (result.problem.isEmpty())
        result.file = copy;
    else
        QFile::remove(copy);
    return result;
}

// The same version and layout check for a database that is already open, without the integrity
// test. Empty when it fits, otherwise the reason, which may also be that the template could not be
// read.
QString LayoutProblem(const QSqlDatabase &db, const QString &templateFile)
{
    Layout required;
    QString problem;
    return readTemplate(templateFile, required, problem) ? layoutProblem(db, required) : problem;
}

} // namespace DatabaseArchive
