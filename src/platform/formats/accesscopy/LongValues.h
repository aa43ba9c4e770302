#pragma once

// mdbtools.h includes glib inside extern "C"; glib's C++ parts must come first.
#include <glib.h>
#include <mdbtools.h>

#include <cstdint>
#include <string>

// What the file's size allows: no length stored in it is longer than the
// file, no page it names lies beyond its last page.
struct FileBounds {
    std::uint64_t size = 0;
    std::uint32_t pages = 0;
};

// Checks the stored form of a memo or OLE value (a field of the row in
// mdb->pg_buf) before its text or bytes are taken: the length it declares
// against the file, and each link of its chain of long-value pages (a page
// of the file, of the long-value kind, a row that page has), and that the
// pieces add up to the declared length. libmdb follows these links without
// bounds and takes a link it cannot follow for the end of the value, so a
// damaged value would come out cut short, empty or without end. Returns
// what is wrong, empty when the value is whole.
std::string longValueProblem(MdbHandle *mdb, const MdbField &field, const FileBounds &bounds);
