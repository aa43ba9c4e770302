#pragma once

#include "LongValues.h"

#include <cstddef>
#include <string>
#include <vector>

class MessageTrap;
class SqliteCopy;

// What every table of one file is read with.
struct FileReading {
    MdbHandle *mdb = nullptr;
    FileBounds bounds;
    MessageTrap *trap = nullptr;
    // libmdb's bind size: it caps the UTF-8 bytes of one text value and is
    // raised for a longer memo.
    std::size_t bindSize = 0;
};

// Whether a copied table must be had whole.
enum class TableNeed {
    // A column of a kind libmdb cannot read refuses the file.
    always,
    // Such a table is left out of the copy.
    whenReadable,
};

// Reads the table of a catalog entry and writes it to `out` as a table of
// the same name, columns and rows. Without `out` the table is only read
// through, its pages, rows and long values checked, not its values turned
// into text (a table that is not copied may hold kinds libmdb cannot read).
// A page, row or long value libmdb cannot read whole, or fewer rows than the
// table declares (it may hold more: Access does not keep the count exact),
// fails as damage.
//
// Every row must agree with the table's definition: it may hold fewer
// columns than the table (a row written before the last columns were added
// lacks them, they come out null), never more, and never lack a column
// while it holds a later one.
void readTable(FileReading &file, MdbCatalogEntry *entry, SqliteCopy *out,
               TableNeed need = TableNeed::always);

// What the file's table of objects lists, from which libmdb builds its list
// of tables.
struct ObjectList {
    std::vector<std::string> localTables; // Type 1
    std::vector<std::string> links;       // Type 6 (an Access file) and 4 (ODBC)
};

// Reads the table of objects through (readTable) and each of its rows: one
// without an id, a name or a type fails as damage, because libmdb would skip
// it without a word and the table it stands for would be missing.
ObjectList readObjectTable(FileReading &file);
