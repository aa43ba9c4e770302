#pragma once

#include <QString>
#include <QStringList>

// Reads a real Access file (.mdb/.accdb) into a new SQLite file through the
// converter program, run as a separate process with limits of its own, so
// that a malformed file that crashes the reader, or makes it loop or take
// memory without end, can take neither the program nor the machine down.
namespace AccessCopy
{

struct Result {
    bool ok = false;
    bool encrypted = false; // a password-protected file the reader cannot open
    // A damaged file: a part of it could not be read whole, or the converter
    // crashed, ran out of time or outgrew its memory limit on it.
    bool damaged = false;
    bool notAccess = false; // the file is not an Access file at all
    QString error;          // why it failed, for the log; empty when ok
};

// How far the converter may go before it is stopped.
struct Limits {
    qint64 memoryBytes = 0; // its address space; 0 sets no limit
    int timeoutMs = 0;
};

// The limits for a file of this size: a minute plus a second per megabyte;
// memory of 1 GiB plus four times the file.
Limits limitsFor(qint64 fileSize);

// True when the file begins with an Access (JET3, JET4 or ACE) header.
bool isAccessFile(const QString &path);

// True when the file is an .accdb encrypted with a password (its header
// says so; a damaged header is not taken for one).
bool isPasswordEncrypted(const QString &path);

// Whether the tables a copy is asked for must be in the file.
enum class TablePresence {
    required, // a table named that the file does not hold refuses it
    optional, // such a table is only missing from the copy
};

// Writes every user table of accessFile into sqliteFile, which must not exist
// yet. A table with a column of a kind the reader cannot read refuses the
// file, with a reason naming the table and its columns, when it is needed:
// any table when neededTables is empty, else a table named there (in any
// letter case); a table that is not needed is then left out of the copy.
// A table named there that the file does not hold refuses it, naming the
// tables missing, unless `presence` is optional.
// Waits for the converter (within limitsFor the file's size): call it from a
// worker thread. The copy has the file's own table and column names in their
// order, types the data-set layer reads (dates as "YYYY-MM-DD HH:MM:SS", GUIDs
// as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", text in UTF-8, OLE pictures as
// blobs); on failure no sqliteFile is left and the source is untouched.
Result toSqlite(const QString &accessFile, const QString &sqliteFile, const QStringList &neededTables = {},
                TablePresence presence = TablePresence::required);

// toSqlite, the copy also holding the file's table of objects (objectTableName).
// A row of it whose Type is linkedAccessTableType is a table the file only links
// to: Name is its name here, Database the path of the Access file that holds
// it, as the linking file stored it, and ForeignName its name in that file.
// A needed table that is such a link counts as in the file.
Result toSqliteWithObjects(const QString &accessFile, const QString &sqliteFile,
                           const QStringList &neededTables = {},
                           TablePresence presence = TablePresence::required);
QString objectTableName();
constexpr int linkedAccessTableType = 6;

// The converter: beside the program when it is there, else where the build
// put it.
QString converterPath();

// toSqlite with a given converter program, extra arguments before the file
// names, and limits.
Result runConverter(const QString &program, const QStringList &options, const QString &accessFile,
                    const QString &sqliteFile, const Limits &limits);

} // namespace AccessCopy
