#pragma once

#include "core/ui/UserPrompts.h"
#include "platform/dataset/DbConnection.h"
#include "platform/formats/ZipArchive.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QSqlDatabase;

// The file work of backup and restore, without widgets; each call may run on
// a worker thread. Texts returned are Thai, for the user's log.
namespace DatabaseArchive
{

// The question for a backup archive, to write or to read.
FileQuestion ArchiveQuestion();

// Writes a consistent copy of the database (SQLite's VACUUM INTO on a
// connection of its own, so writes of other connections meanwhile are either
// wholly in it or not at all) into a temporary file beside the database, and
// zips that under the database file's name into zipPath. An archive already
// at zipPath is replaced only by a complete new one. Empty, or why it failed.
QString Backup(const ConnectionSettings &database, const QString &zipPath,
               const ZipArchive::Progress &progress = {});

// What PrepareRestore found.
struct RestoreCandidate {
    QString file;    // the extracted and checked copy, beside the database; empty on failure
    QString problem; // why nothing can be restored; empty when file is set
};

// The largest database file a backup may hold: the 2 GB an Access database of
// the product line could reach. A larger entry is no backup of this program.
constexpr qint64 LargestDatabase = qint64(2) << 30;

// Takes from the archive only the entry named as the database file, and only
// when it is a plain file under a plain name (no folder, no absolute path, no
// link); everything else in the archive is ignored. Before anything is
// written, the template at templateFile is read and the entry's declared size
// checked against LargestDatabase and the free space beside the database.
// The entry is then extracted (never beyond its declared size) to a temporary
// file beside the database and checked: an SQLite header (an Access file is
// pointed to the import screen), integrity_check, and LayoutProblem. A copy
// that fails a check is removed. Nothing else is written.
RestoreCandidate PrepareRestore(const QString &zipPath, const QString &databaseFile,
                                const QString &templateFile, const ZipArchive::Progress &progress = {});

// Whether the open SQLite database is one this program can run on: its
// layout version is RequiredDatabaseVersion (an older one is pointed to the
// import screen, which takes it over into the current layout; a newer one is
// refused) and it holds every table and column of the template at
// templateFile, but for the columns start-up adds (TDM::PatchSchema).
// Empty, or why not.
QString LayoutProblem(const QSqlDatabase &db, const QString &templateFile);

} // namespace DatabaseArchive
