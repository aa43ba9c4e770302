#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class TDM;

// The steps that move, rename or replace the program's database file (the
// upgrade at start, restore). SQLite keeps recent writes in a -wal file
// beside the database until they are checkpointed, so a file is only moved
// once every connection to it is closed, the log written into the file and
// no -wal or -shm file left. Every step is checked; a step that fails puts the
// original file back where it was. Texts returned are Thai, for the user.
namespace DatabaseFiles
{

// A path in double quotes, for messages.
QString Quoted(const QString &path);

// "<file>.<tag>-<time>", numbered on when taken: a name beside file that no
// file has yet.
QString FreeNameBeside(const QString &file, const QString &tag);

// "<appDir>/DBB<yyyyMMddHHmmss>.mdb", the moved-aside database of an upgrade.
QString UpgradeCopyName(const QString &appDir, const QDateTime &time);

// The template "DBM.mdb" of the program folder.
QString TemplateFile(const TDM &dm);

// Whether a -wal or -shm file lies beside file.
bool SideFilesLeft(const QString &file);

// Closes the program's database for a step on its file: refused while a
// worker runs (Worker::Busy); the write-ahead log is checkpointed into
// the file, the connection closed, and no -wal/-shm file may be left. On
// failure the database is opened again and the reason is returned; empty
// when closed.
QString CloseForFileStep(TDM &dm);

// Puts newFile in the place of the program's database file and opens it:
// closes the database (CloseForFileStep), moves it aside, renames newFile into
// its place, opens that and runs check on it (empty: it passes). The original
// is removed only then; when any step fails it is put back and opened again,
// newFile is removed, and the reason is returned; empty on success.
QString ReplaceDatabase(TDM &dm, const QString &newFile, const std::function<QString()> &check = {});

// The first half of the upgrade: moves the database file aside to copyName
// and puts a fresh copy of the template in its place, opened. The template's
// existence is checked before anything is touched. On failure the original
// is back in its place (and opened again when it is a database of this
// program) and the reason is returned; empty on success.
QString MoveAside(TDM &dm, const QString &copyName);

// Undoes MoveAside: the fresh copy is closed and removed and copyName moved
// back into the database file's place. Empty on success.
QString PutBack(TDM &dm, const QString &copyName);

} // namespace DatabaseFiles
