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

// Reads the table of a catalog entry and writes it to `out` as a table of
// the same name, columns and rows; without `out` the table is only read
// through and checked. A page, row or value libmdb cannot read whole, or a
// row count other than the one the table declares, fails as damage.
void readTable(FileReading &file, MdbCatalogEntry *entry, SqliteCopy *out);
