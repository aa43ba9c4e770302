#pragma once

#include <QString>
#include <functional>

class QSqlDatabase;

// Tells what a file offered as the program's file database is, before the
// connection opens it. Opening a file for use writes to it (the journal mode
// is switched, side files appear beside it, an empty file becomes a
// database), so a file that is not a database of this program must be
// recognised first and left exactly as it is. Everything here only reads.
namespace DatabaseFileCheck
{

enum class Kind {
    Missing,     // nothing at the path
    NotAFile,    // a folder or another thing that is no regular file
    Unreadable,  // the file cannot be opened for reading
    Empty,       // zero bytes
    Access,      // a Jet or ACE (Microsoft Access) header
    Damaged,     // an SQLite header, but its layout cannot be read
    OtherSQLite, // an SQLite database without the program's SysMConfig table
    Program,     // an SQLite database with SysMConfig (of any DatabaseVersion)
    Other,       // anything else
};

// What the file at path is. An SQLite file is opened read-only and as
// immutable (no locks, no journal, no -wal or -shm file), and only its layout
// is read.
Kind kindOf(const QString &path);

// Runs look on a connection of its own to the SQLite file at path, opened
// read-only and as immutable (no locks, no journal, no -wal or -shm file: the
// file is read as it lies on disk); the connection is removed afterwards.
// False, without calling look, when the file cannot be opened.
bool readOnly(const QString &path, const std::function<void(const QSqlDatabase &db)> &look);

// Why the file database at path cannot be used, as a sentence in Thai for
// the connection dialog; empty when it is a database of this program that
// the program may write to (the file and its folder are writable, since the
// connection keeps its journal beside the file).
QString problem(const QString &path);

} // namespace DatabaseFileCheck
