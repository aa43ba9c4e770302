#pragma once

#include "platform/formats/AccessCopy.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DbConnection;

// The tables of a split front end: the chosen file only links them (its
// table of objects lists them as links to another Access file), the
// back-end file beside it holds them. Each is copied into the source copy
// from that file, found by its file name in the chosen file's folder.
class GpaLinkedTables
{
  public:
    using Reader = std::function<AccessCopy::Result(const QString &file, const QString &sqliteFile)>;
    using Log = std::function<void(const QString &line)>;

    // source: the copy of chosenFile, with its table of objects; the copies
    // of linked files are made in copyFolder by reader.
    GpaLinkedTables(DbConnection &source, const QString &chosenFile, const QString &copyFolder, Reader reader,
                    Log log);

    // Copies each of tables that the source copy lacks and that is a link
    // to a table of another Access file. False, with the log line, when a
    // linked table cannot be had.
    bool take(const QStringList &tables);

  private:
    struct Link {
        QString table, database, foreignName;
    };
    QList<Link> links() const;
    bool copyLinkedTable(const Link &link);
    QString linkedFileCopy(const Link &link);

    DbConnection &m_source;
    QString m_chosenFile;
    QString m_copyFolder;
    Reader m_reader;
    Log m_log;
    QHash<QString, QString> m_linkedCopies; // the linked file's path -> its copy
};
