// vorn-access-copy: copies every user table of an Access file (.mdb/.accdb)
// into a new SQLite file. It runs as a process of its own so that a malformed
// file that makes the reader crash cannot take the program down.
//
//   vorn-access-copy [--bind-size BYTES] [--with-objects] [--table NAME]...
//                    [--optional-table NAME]... [--] <access file> <new sqlite file>
//
// Every user table is copied. With --with-objects the file's table of
// objects, "MSysObjects", is copied too: it tells which tables are links to
// tables of other files (Type 6, with the file in Database and the table's
// name there in ForeignName). The other system tables are not read.
//
// A table with a column of a kind libmdb cannot read refuses the file
// (ConverterExit::unreadable) when it is needed: every table, or with
// --table and --optional-table only the tables named (in any letter case); a
// table not named is then left out of the copy instead. A table named with
// --table must be in the file (ConverterExit::missingTable), as a table of
// its own or, with --with-objects, as a link to a table of another file; one
// named with --optional-table may be missing.
//
// The exit codes are those of ConverterExit.h; on failure the message is the
// last line on stderr and no output file is left. A file is taken as
// damaged when libmdb cannot read any page, row or value of what is read
// whole: libmdb itself only warns and goes on, so its warnings are caught
// (MessageTrap), the tables' row counts, their rows' columns, the long
// values' chains and the table of objects' entries are checked.

#include "Failure.h"
#include "MessageTrap.h"
#include "SqliteCopy.h"
#include "TableCopy.h"
#include "platform/formats/AccessHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace
{

// libmdb's bind size for text values to start with.
constexpr std::size_t initialBindSize = 1024 * 1024;

struct MdbCloser {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
using MdbFile = std::unique_ptr<MdbHandle, MdbCloser>;

// True when the path names anything.
bool exists(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0;
}

// The file's size; fails when it is missing.
std::uint64_t fileSize(const char *path)
{
    struct stat info;
    if (stat(path, &info) != 0)
        fail(std::string("ไม่พบแฟ้ม ") + path);
    return std::uint64_t(info.st_size);
}

// JET3 text is stored in the code page the file's header names; a file that
// names none was written on a Thai system, so code page 874 is taken.
void useDeclaredCodePage(MdbHandle *mdb)
{
    if (mdb->f->jet_version != MDB_VER_JET3)
        return;
    const unsigned codePage = mdb->f->code_page ? mdb->f->code_page : 874;
    const std::string charset = "CP" + std::to_string(codePage);
    setenv("MDB_JET3_CHARSET", charset.c_str(), 1);
    mdb_iconv_close(mdb);
    mdb_iconv_init(mdb);
}

// The file's first page, or as much of it as the file holds.
std::vector<unsigned char> firstPage(const char *path)
{
    std::vector<unsigned char> page(AccessHeader::firstPageSize);
    FILE *file = std::fopen(path, "rb");
    if (!file)
        fail(std::string("เปิดแฟ้ม ") + path + " ไม่ได้");
    page.resize(std::fread(page.data(), 1, page.size(), file));
    std::fclose(file);
    return page;
}

// A file is a whole number of pages: one cut short was truncated.
FileBounds boundsOf(const MdbHandle *mdb, std::uint64_t size)
{
    const auto pageSize = std::uint64_t(mdb->fmt->pg_size);
    if (size % pageSize != 0)
        failDamaged("แฟ้มถูกตัดขาด: ขนาด " + std::to_string(size) + " ไบต์ไม่ใช่จำนวนหน้าเต็ม (หน้าละ " +
                    std::to_string(pageSize) + " ไบต์)");
    FileBounds bounds;
    bounds.size = size;
    bounds.pages = std::uint32_t(size / pageSize);
    return bounds;
}

bool isUserTable(MdbCatalogEntry *entry)
{
    return mdb_is_user_table(entry) && std::strncmp(entry->object_name, "MSys", 4) != 0;
}

bool sameName(const std::string &a, const std::string &b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool contains(const std::vector<std::string> &names, const std::string &name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string &other) { return sameName(other, name); });
}

// What is copied, as the arguments ask.
struct CopyRequest {
    bool withObjects = false;
    std::vector<std::string> neededTables;   // must be in the file
    std::vector<std::string> optionalTables; // needed when they are there
};

bool isNeeded(const CopyRequest &request, const char *table)
{
    if (request.neededTables.empty() && request.optionalTables.empty())
        return true;
    return contains(request.neededTables, table) || contains(request.optionalTables, table);
}

// libmdb's list of tables holds an entry for each table the table of
// objects lists, with its name; two tables of one name are damage, as
// Access names each table once (in any letter case).
void checkCatalog(MdbHandle *mdb, const ObjectList &objects)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        if (entry->object_name[0] == '\0')
            failDamaged("รายชื่อตารางของแฟ้มเสียหาย: มีตารางที่ไม่มีชื่อ");
        if (contains(names, entry->object_name))
            failDamaged(std::string("รายชื่อตารางของแฟ้มเสียหาย: มีตารางชื่อ ") + entry->object_name + " ซ้ำกัน");
        names.emplace_back(entry->object_name);
    }
    if (names.size() != objects.localTables.size())
        failDamaged("รายชื่อตารางของแฟ้มเสียหาย: อ่านได้ " + std::to_string(names.size()) + " จาก " +
                    std::to_string(objects.localTables.size()) + " ตาราง");
}

// Fails when a table the copy must have is not in the source file.
void checkNeededTablesThere(const char *source, const CopyRequest &request, const ObjectList &objects)
{
    std::string missing;
    for (const std::string &table : request.neededTables) {
        if (contains(objects.localTables, table) || (request.withObjects && contains(objects.links, table)))
            continue;
        missing += (missing.empty() ? "" : ", ") + table;
    }
    if (!missing.empty())
        fail(std::string("แฟ้ม ") + source + " ไม่มีตาราง " + missing, ConverterExit::missingTable);
}

// Copies the user tables, and the table of objects when asked; the other
// system tables hold nothing the copy is for, but are read through, so that
// a file cut short is found wherever it was cut.
void copyTables(FileReading &file, const char *source, const char *target, const CopyRequest &request)
{
    MdbHandle *mdb = file.mdb;
    // libmdb reads the objects' properties without bounds and skips an
    // object it cannot read without a word: the table of objects is read
    // through and checked first.
    const ObjectList objects = readObjectTable(file);
    // libmdb binds the objects' properties into buffers of its bind size.
    mdb_set_bind_size(mdb, std::max<std::size_t>(file.bindSize, MDB_BIND_SIZE));
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        failDamaged("อ่านรายชื่อตารางของแฟ้มไม่ได้");
    file.trap->check("อ่านรายชื่อตารางของแฟ้มไม่ได้");
    checkCatalog(mdb, objects);
    SqliteCopy out(target);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        if (isUserTable(entry))
            readTable(file, entry, &out,
                      isNeeded(request, entry->object_name) ? TableNeed::always : TableNeed::whenReadable);
        else if (request.withObjects && std::strcmp(entry->object_name, "MSysObjects") == 0)
            readTable(file, entry, &out, TableNeed::always);
        else
            readTable(file, entry, nullptr);
    }
    checkNeededTablesThere(source, request, objects);
    out.commit();
}

// Copies the Access file into the new SQLite file; throws Failure.
void copyFile(const char *source, const char *target, std::size_t bindSize, const CopyRequest &request)
{
    // Text comes out as UTF-8 whatever the caller's environment says.
    setenv("MDB_ICONV", "UTF-8", 1);
    const std::uint64_t size = fileSize(source);
    const std::vector<unsigned char> page = firstPage(source);
    if (!AccessHeader::hasAccessSignature(page.data(), page.size()))
        fail(std::string("แฟ้ม ") + source + " ไม่ใช่แฟ้ม Access (.mdb, .mde หรือ .accdb)",
             ConverterExit::notAccess);
    if (AccessHeader::isPasswordEncrypted(page.data(), page.size()))
        fail(std::string("แฟ้ม ") + source + " ถูกเข้ารหัสด้วยรหัสผ่าน", ConverterExit::encrypted);
    MessageTrap trap;
    MdbFile mdb(mdb_open(source, MDB_NOFLAGS));
    if (!mdb)
        failDamaged(std::string("เปิดแฟ้ม ") + source + " ไม่ได้");
    trap.check(std::string("เปิดแฟ้ม ") + source + " ไม่ได้");
    FileReading file;
    file.mdb = mdb.get();
    file.bounds = boundsOf(mdb.get(), size);
    file.trap = &trap;
    file.bindSize = bindSize;
    useDeclaredCodePage(mdb.get());
    copyTables(file, source, target, request);
}

// Removes what the copy left: the file and its journal.
void removeOutput(const std::string &target)
{
    std::remove(target.c_str());
    std::remove((target + "-journal").c_str());
}

// Tells how the program is called; the exit code of wrong arguments.
int usage()
{
    std::fputs("usage: vorn-access-copy [--bind-size BYTES] [--with-objects] [--table NAME]... "
               "[--optional-table NAME]... "
               "[--] <access file> <new sqlite file>\n",
               stderr);
    return ConverterExit::usage;
}

// Ends a failed conversion: no output left, the message last on stderr.
int failed(const char *target, int code, const std::string &message)
{
    removeOutput(target);
    std::fprintf(stderr, "%s\n", message.c_str());
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    std::size_t bindSize = initialBindSize;
    CopyRequest request;
    std::vector<const char *> paths;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--bind-size" && i + 1 < argc) {
            bindSize = std::strtoul(argv[++i], nullptr, 10);
            if (bindSize < 16)
                return usage();
        } else if (options && arg == "--with-objects") {
            request.withObjects = true;
        } else if (options && arg == "--table" && i + 1 < argc) {
            request.neededTables.emplace_back(argv[++i]);
        } else if (options && arg == "--optional-table" && i + 1 < argc) {
            request.optionalTables.emplace_back(argv[++i]);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2)
        return usage();
    if (exists(paths[1])) {
        std::fprintf(stderr, "มีแฟ้ม %s อยู่แล้ว\n", paths[1]);
        return ConverterExit::usage;
    }
    try {
        copyFile(paths[0], paths[1], bindSize, request);
    } catch (const Failure &failure) {
        return failed(paths[1], failure.code, failure.message);
    } catch (const std::bad_alloc &) {
        return failed(paths[1], ConverterExit::damaged, "หน่วยความจำไม่พอสำหรับอ่านแฟ้ม");
    } catch (const std::exception &error) {
        return failed(paths[1], ConverterExit::failed, error.what());
    }
    return ConverterExit::copied;
}
