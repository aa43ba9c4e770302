#pragma once

#include <QString>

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
Result toSqlite(const QString &accessFile, const QString &sqliteFile);

} // namespace AccessCopy
