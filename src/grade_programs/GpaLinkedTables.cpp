/*
 * Fills the source copy with tables that the chosen Access file merely links to. The path runs
 * from take, which picks the wanted tables that are missing and linked, through copyLinkedTable,
 * which attaches a SQLite copy of the back-end file and creates the table from it, to
 * linkedFileCopy, which finds that file and has the reader convert it. Finished conversions are
 * remembered in m_linkedCopies, so several links into one file share a single reading. A linked
 * table that cannot be had ends take with false after a log line.
 */
#include "grade_programs/GpaLinkedTables.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/SqlRows.h"
#include "platform/dataset/TargetWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// The file name of a path the linking file stored, Windows form or not.
QString fileNameOf(const QString &storedPath)
{
    // A separator that does not occur gives -1, so a bare name starts at 0 and comes back whole.
    // For "C:\data\back.mdb" the last backslash is at 7 and the result is "back.mdb".
    const qsizetype slash = std::max(storedPath.lastIndexOf(u'\\'), storedPath.lastIndexOf(u'/'));
    return storedPath.mid(slash + 1);
}

} // namespace

GpaLinkedTables::GpaLinkedTables(DbConnection &source, const QString &chosenFile, const QString &copyFolder,
                                 Reader reader, Log log)
    : m_source(source), m_chosenFile(chosenFile), m_copyFolder(copyFolder), m_reader(std::move(reader)),
      m_log(std::move(log))
{
}

bool GpaLinkedTables::take(const QStringList &tables)
{
    const QList<Link> known = links();
    // No links means nothing to copy, which counts as success even if some of the tables are
    // missing.
    if (known.isEmpty())
        return true;
    bool copied = false;
    for (const QString &table : tables) {
        // A table the source copy already has is left as it is, even if a link of the same name
        // exists.
        if (m_source.tableInfo(table))
            continue;
        // The first link whose name matches in any letter case is taken. A missing table without a
        // link is passed over without a log line, and take can still return true.
        for (const Link &link : known) {
            if (link.table.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            if (!copyLinkedTable(link))
                return false;
            copied = true;
            break;
        }
    }
    // Called once after the loop, and not at all when no table was created.
    if (copied)
        m_source.forgetLayout();
    return true;
}

QList<GpaLinkedTables::Link> GpaLinkedTables::links() const
{
    QList<Link> links;
    if (!m_source.tableInfo(AccessCopy::objectTableName()))
        return links;
    // The table of objects is read as data, so its columns may differ from those named here; the
    // query error is then caught and the list returned as it stands.
    try {
        QSqlQuery q =
            m_source.exec(QStringLiteral("SELECT Name, Database, ForeignName FROM %1 WHERE Type = :type")
                              .arg(TargetWriter::quoted(AccessCopy::objectTableName())),
                          {{QStringLiteral("type"), AccessCopy::linkedAccessTableType}});
        while (nextRow(q))
            links.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    } catch (const DatabaseError &) {
        // a table of objects without these columns lists no link
    }
    return links;
}

bool GpaLinkedTables::copyLinkedTable(const Link &link)
{
    const QString copy = linkedFileCopy(link);
    if (copy.isEmpty())
        return false;
    QString foundName;
    try {
        m_source.exec(QStringLiteral("ATTACH DATABASE :file AS linked"), {{QStringLiteral("file"), copy}});
        {
            // The inner block destroys the query before the DETACH below, because SQLite refuses
            // to detach a database while a statement on it is still open.
            QSqlQuery q =
                m_source.exec(QStringLiteral("SELECT name FROM linked.sqlite_master "
                                             "WHERE type = 'table' AND name = :name COLLATE NOCASE"),
                              {{QStringLiteral("name"), link.foreignName}});
            // The name is kept as the linked file spells it; an empty foundName means that the
            // file has no such table.
            if (nextRow(q))
                foundName = q.value(0).toString();
        }
        // The new table takes the name of the link, not that of the foreign table. CREATE TABLE AS
        // brings over columns and rows, but no keys or indexes.
        if (!foundName.isEmpty())
            m_source.execute(QStringLiteral("CREATE TABLE main.%1 AS SELECT * FROM linked.%2")
                                 .arg(TargetWriter::quoted(link.table), TargetWriter::quoted(foundName)));
        // Detached before the missing-table check, so that the next link can attach its file under
        // the same schema name.
        m_source.execute(QStringLiteral("DETACH DATABASE linked"));
    } catch (const DatabaseError &error) {
        m_log(error.message());
        return false;
    }
    if (foundName.isEmpty()) {
        m_log(QStringLiteral("ไม่พบตาราง %1 ในแฟ้ม %2").arg(link.foreignName, fileNameOf(link.database)));
        return false;
    }
    return true;
}

QString GpaLinkedTables::linkedFileCopy(const Link &link)
{
    const QString name = fileNameOf(link.database);
    const QDir folder = QFileInfo(m_chosenFile).absoluteDir();
    // The name as stored first; else in any letter case, as Windows finds it.
    QString linkedFile;
    if (!name.isEmpty() && QFileInfo(folder.filePath(name)).isFile())
        linkedFile = folder.absoluteFilePath(name);
    // Matters on file systems that tell letter case apart: a stored "BACK.MDB" finds "back.mdb"
    // here. The first match stays, since linkedFile is then no longer empty.
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (linkedFile.isEmpty() && !name.isEmpty() &&
            entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            linkedFile = entry.absoluteFilePath();
    if (linkedFile.isEmpty()) {
        m_log(QStringLiteral("ตาราง %1 เชื่อมโยงกับแฟ้ม %2 ซึ่งไม่พบในโฟลเดอร์ %3")
                  .arg(link.table, link.database, QDir::toNativeSeparators(folder.path())));
        return {};
    }
    if (const auto known = m_linkedCopies.constFind(linkedFile); known != m_linkedCopies.constEnd())
        return known.value();
    // The number comes from the copies made so far: linked1.db, then linked2.db. A failed reading
    // is not counted, so the next file reuses its number.
    const QString copy =
        QDir(m_copyFolder).filePath(QStringLiteral("linked%1.db").arg(m_linkedCopies.size() + 1));
    const AccessCopy::Result result = m_reader(linkedFile, copy);
    if (!result.ok) {
        m_log(QStringLiteral("ตาราง %1 เชื่อมโยงกับแฟ้ม %2 ซึ่งอ่านไม่ได้: %3")
                  .arg(link.table, QFileInfo(linkedFile).fileName(),
                       result.encrypted ? QStringLiteral("แฟ้มนี้มีรหัสผ่าน (encrypted)") : result.error));
        return {};
    }
    // Recorded after a successful reading only, so a file that failed is tried again if another
    // link asks for it.
    m_linkedCopies.insert(linkedFile, copy);
    return copy;
}
