#pragma once

#include <QString>
#include <QStringList>

// Reads a real Access file (.mdb/.accdb) into a new SQLite file through the
// converter program, run as a separate process so that a malformed file that
// crashes the reader cannot take the program down.
namespace AccessCopy
{

struct Result {
    bool ok = false;
    bool encrypted = false; // a password-protected file the reader cannot open
    QString error;          // why it failed, for the log; empty when ok
};

// True when the file begins with an Access (JET3, JET4 or ACE) header.
bool isAccessFile(const QString &path);

// Writes every table of accessFile into sqliteFile, which must not exist yet.
// Waits for the converter (up to ten minutes): call it from a worker thread.
// The copy has the file's own table and column names in their order, types
// the data-set layer reads (dates as "YYYY-MM-DD HH:MM:SS", text in UTF-8,
// OLE pictures as blobs); on failure no sqliteFile is left.
Result toSqlite(const QString &accessFile, const QString &sqliteFile);

// The converter: beside the program when it is there, else where the build
// put it.
QString converterPath();

// toSqlite with a given converter program, extra arguments before the file
// names, and time-out.
Result runConverter(const QString &program, const QStringList &options, const QString &accessFile,
                    const QString &sqliteFile, int timeoutMs);

} // namespace AccessCopy
