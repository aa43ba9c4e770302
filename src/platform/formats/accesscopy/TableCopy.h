#pragma once

#include "LongValues.h"

#include <cstddef>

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
void readTable(FileReading &file, MdbCatalogEntry *entry, SqliteCopy *out,
               TableNeed need = TableNeed::always);
