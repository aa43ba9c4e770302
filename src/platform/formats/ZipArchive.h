#pragma once

#include <QString>
#include <QVector>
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

} // namespace ZipArchive
