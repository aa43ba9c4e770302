#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <ctime>
#include <functional>

// Zip archives (deflate) through libzip: one file written into a new archive,
// and the entries of an archive listed and extracted one at a time. Nothing
// here decides which entries may be extracted where; the caller does.
namespace ZipArchive
{

// The percent done (0 to 100) of a write or an extraction.
using Progress = std::function<void(int percent)>;

struct Entry {
    int index = 0;
    QString name; // as stored, UTF-8 or guessed from the archive's code page
    qint64 size = 0;
    bool directory = false; // the name ends with "/"
    bool symlink = false;   // a Unix symbolic link
};

// Writes a new archive at zipPath holding the one file under entryName,
// deflated. The new archive is written to a temporary file beside zipPath and
// replaces an existing archive only once it is complete, so a failed write
// leaves the previous archive as it was. Returns empty, or why it failed.
QString writeSingleFile(const QString &zipPath, const QString &file, const QString &entryName,
                        const Progress &progress = {});

// The entries of the archive at zipPath; false with error when the file is no
// readable zip archive.
bool list(const QString &zipPath, QVector<Entry> &entries, QString &error);

// How an extraction ended: done, or which side failed.
enum class Failure {
    None,
    Archive,     // the archive cannot be read, the entry is damaged or holds more than it declares
    Destination, // the file cannot be created or written
    DiskFull,    // the file system ran out of space while writing
};

struct Extraction {
    Failure failure = Failure::None;
    QString error; // the library's or the system's text; empty when done
    bool done() const { return failure == Failure::None; }
};

// Writes the entry's content into destFile, which must not exist yet, and
// never more than the entry's declared size (an entry that inflates beyond
// it fails there). A checksum that does not match, or any other failure,
// removes what was written.
Extraction extract(const QString &zipPath, int index, const QString &destFile, const Progress &progress = {});

// An entry held in memory, for archives small enough to be read and written whole (workbooks).
struct Member {
    QByteArray name; // as stored
    QByteArray content;
    time_t modified = 0;
};

// The most an archive read whole may hold, each member and all of them together, by the sizes the
// archive declares and by what its members really hold. Above any workbook the exports update (a
// year's transcript of a big school holds some tens of megabytes as a whole, its sheet some twenty),
// and low enough that a workbook read whole and taken apart stays within a few hundred megabytes.
struct Bounds {
    qint64 memberBytes = qint64(32) << 20;
    qint64 totalBytes = qint64(64) << 20;
};

// Every entry of the archive at zipPath, in the archive's order; false with error when the file
// is no readable zip archive or an entry cannot be read whole. An archive whose declared sizes pass
// the bounds is refused before anything is read, and a member that holds other than it declares
// as soon as that shows; both with a reason in Thai.
bool readMembers(const QString &zipPath, QVector<Member> &members, QString &error, const Bounds &bounds = {});

// A new archive holding the members in this order, deflated, each with its own time; false with
// error when libzip cannot make it.
bool buildArchive(const QVector<Member> &members, QByteArray &archive, QString &error);

} // namespace ZipArchive
