#include "core/data/DatabaseFileCheck.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

namespace DatabaseFileCheck
{

namespace
{

// The first 16 bytes of every SQLite 3 database file.
const QByteArray SqliteMagic("SQLite format 3\0", 16);
// A Jet (.mdb) or ACE (.accdb) file: four bytes of page 0, then the name.
const QByteArray JetName("Standard Jet DB\0", 16);
const QByteArray AceName("Standard ACE DB\0", 16);

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vorn-file-check-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Whether the SQLite file at path has a SysMConfig table with the columns
// ConfigID and DatabaseVersion; the value of the version does not matter (an
// older one is for the upgrade). Damaged when the layout cannot be read.
//
// The file is read as immutable: what another connection still holds in a
// -wal file is not seen, which does not matter here: SysMConfig is part of
// the file from its first copy on.
Kind sqliteKind(const QString &path)
{
    Kind kind = Kind::Damaged;
    readOnly(path, [&kind](const QSqlDatabase &db) {
        QSqlQuery table(db);
        if (!table.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                       "name = 'SysMConfig' COLLATE NOCASE")) ||
            !table.next())
            return;
        QStringList columns;
        QSqlQuery info(db);
        if (table.value(0).toInt() > 0 && info.exec(QStringLiteral("PRAGMA table_info(SysMConfig)")))
            while (info.next())
                columns << info.value(1).toString().toLower();
        kind =
            columns.contains(QLatin1String("configid")) && columns.contains(QLatin1String("databaseversion"))
                ? Kind::Program
                : Kind::OtherSQLite;
    });
    return kind;
}

QString quoted(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

} // namespace

bool readOnly(const QString &path, const std::function<void(const QSqlDatabase &db)> &look)
{
    const QString name = newConnectionName();
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
                           QStringLiteral("?mode=ro&immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        opened = db.open();
        if (opened)
            look(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

Kind kindOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    if (!info.isFile())
        return Kind::NotAFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Kind::Unreadable;
    const QByteArray header = file.read(100);
    file.close();
    if (header.isEmpty())
        return Kind::Empty;
    if (header.startsWith(SqliteMagic))
        return sqliteKind(path);
    const QByteArray name = header.mid(4, 16);
    if (name == JetName || name == AceName)
        return Kind::Access;
    return Kind::Other;
}

QString problem(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("ไม่พบโฟลเดอร์ %1 ที่เก็บแฟ้มฐานข้อมูล").arg(quoted(folder.filePath()));
    const QString untouched = QStringLiteral(" โปรแกรมไม่ได้แก้ไขแฟ้มนี้");
    switch (kindOf(path)) {
    case Kind::Missing:
        return QStringLiteral("ไม่พบแฟ้มฐานข้อมูล %1").arg(quoted(path));
    case Kind::NotAFile:
        return QStringLiteral("%1 ไม่ใช่แฟ้ม จึงใช้เป็นฐานข้อมูลไม่ได้").arg(quoted(path));
    case Kind::Unreadable:
        return QStringLiteral("อ่านแฟ้มฐานข้อมูล %1 ไม่ได้ (ไม่มีสิทธิ์อ่านแฟ้มนี้)").arg(quoted(path));
    case Kind::Empty:
        return QStringLiteral("แฟ้ม %1 เป็นแฟ้มว่าง (0 ไบต์) ไม่ใช่ฐานข้อมูลของโปรแกรม").arg(quoted(path)) + untouched;
    case Kind::Access:
        return QStringLiteral("แฟ้ม %1 เป็นฐานข้อมูล Microsoft Access ซึ่งโปรแกรมนี้ใช้เป็นฐานข้อมูลโดยตรงไม่ได้")
                   .arg(quoted(path)) +
               untouched;
    case Kind::Damaged:
        return QStringLiteral("แฟ้ม %1 เป็นแฟ้ม SQLite ที่เสียหาย อ่านโครงสร้างฐานข้อมูลไม่ได้").arg(quoted(path)) +
               untouched;
    case Kind::OtherSQLite:
        return QStringLiteral("แฟ้ม %1 เป็นฐานข้อมูล SQLite ของโปรแกรมอื่น ไม่ใช่ฐานข้อมูลของโปรแกรมนี้")
                   .arg(quoted(path)) +
               untouched;
    case Kind::Other:
        return QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรม").arg(quoted(path)) + untouched;
    case Kind::Program:
        break;
    }
    if (!file.isWritable())
        return QStringLiteral("แฟ้มฐานข้อมูล %1 เป็นแบบอ่านอย่างเดียว โปรแกรมบันทึกข้อมูลลงแฟ้มนี้ไม่ได้").arg(quoted(path));
    if (!folder.isWritable())
        return QStringLiteral(
                   "โฟลเดอร์ %1 เป็นแบบอ่านอย่างเดียว โปรแกรมต้องสร้างแฟ้มบันทึกการเปลี่ยนแปลงไว้ข้างแฟ้มฐานข้อมูลได้")
            .arg(quoted(folder.filePath()));
    return {};
}

} // namespace DatabaseFileCheck
