// vorn-access-copy: copies every user table of an Access file (.mdb/.accdb)
// into a new SQLite file. It runs as a process of its own so that a malformed
// file that makes the reader crash cannot take the program down.
//
//   vorn-access-copy [--bind-size BYTES] [--] <access file> <new sqlite file>
//
// Exit codes: 0 copied; 1 failed (the message is on stderr, no output file is
// left); 2 wrong arguments; 3 an encrypted file the reader cannot open.

#include "SqliteCopy.h"
#include "platform/formats/AccessDate.h"

// mdbtools.h includes glib inside extern "C"; glib's C++ parts must come first.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

constexpr int exitFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitEncrypted = 3;

constexpr int rowOffsetMask = 0x1fff;
// Buffers of columns whose text is at most one page long (text, numbers,
// GUIDs): a page holds 4096 bytes, at most three UTF-8 bytes each.
constexpr std::size_t shortBufferSize = 64 * 1024;
// libmdb copies an OLE value's pages into its column's buffer, one chunk of
// up to 64 times its default bind size at a time.
constexpr std::size_t oleBufferSize = MDB_BIND_SIZE * 64 + MDB_PGSIZE;
// libmdb's bind size caps the UTF-8 bytes of one text value. It starts here
// and is raised for a longer memo; a memo that would need more than the
// ceiling is refused rather than cut.
constexpr std::size_t initialBindSize = 1024 * 1024;
constexpr std::size_t bindSizeCeiling = std::size_t(1) << 31;

struct Failure {
    int code;
    std::string message;
};

[[noreturn]] void fail(const std::string &message, int code = exitFailed)
{
    throw Failure{code, message};
}

struct MdbCloser {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
using MdbFile = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableCloser {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using MdbTable = std::unique_ptr<MdbTableDef, TableCloser>;

bool exists(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0;
}

bool isJet3(const MdbHandle *mdb)
{
    return mdb->f->jet_version == MDB_VER_JET3;
}

// JET3 text is stored in the code page the file's header names; a file that
// names none was written on a Thai system, so code page 874 is taken.
void useDeclaredCodePage(MdbHandle *mdb)
{
    if (!isJet3(mdb))
        return;
    const unsigned codePage = mdb->f->code_page ? mdb->f->code_page : 874;
    const std::string charset = "CP" + std::to_string(codePage);
    setenv("MDB_JET3_CHARSET", charset.c_str(), 1);
    mdb_iconv_close(mdb);
    mdb_iconv_init(mdb);
}

// An .accdb whose header carries an encoding key is encrypted with a
// password, which libmdb cannot read. The header's bytes from 0x18 on are
// masked; the mask over the key at 0x3e is the constant below.
bool isEncrypted(const char *path)
{
    unsigned char header[0x42];
    FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    const bool complete = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    if (!complete)
        return false;
    const auto le32 = [&](int at) {
        return std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 |
               std::uint32_t(header[at + 2]) << 16 | std::uint32_t(header[at + 3]) << 24;
    };
    const std::uint32_t keyMask = 0x4ebc8afb;
    return le32(0x14) >= MDB_VER_ACCDB_2007 && (le32(0x3e) ^ keyMask) != 0;
}

std::string declaredType(const MdbHandle *mdb, const MdbColumn *col)
{
    switch (col->col_type) {
    case MDB_BOOL:
        return "BIT";
    case MDB_BYTE:
        return "TINYINT";
    case MDB_INT:
        return "SMALLINT";
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return "INT";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return "DOUBLE";
    case MDB_DATETIME:
        return "DATETIME";
    case MDB_TEXT: {
        // JET4 and later count the width in bytes of UTF-16.
        const int chars = isJet3(mdb) ? col->col_size : col->col_size / 2;
        return "VARCHAR(" + std::to_string(chars > 0 ? chars : 255) + ")";
    }
    case MDB_MEMO:
        return "TEXT";
    case MDB_REPID:
        return "VARCHAR(38)";
    default: // MDB_OLE, MDB_BINARY and kinds libmdb does not name
        return "BLOB";
    }
}

// Reads one table's rows and writes them to the copy.
class TableCopy
{
  public:
    TableCopy(MdbHandle *mdb, MdbTableDef *table, std::size_t &bindSize)
        : m_mdb(mdb), m_table(table), m_bindSize(bindSize), m_fields(table->num_cols),
          m_buffers(table->num_cols), m_lengths(table->num_cols)
    {
        for (unsigned i = 0; i < table->num_cols; ++i)
            m_columns.push_back(static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i)));
        mdb_set_bind_size(mdb, m_bindSize);
        for (unsigned i = 0; i < table->num_cols; ++i)
            bind(i);
    }

    std::vector<SqliteCopy::Column> layout() const
    {
        std::vector<SqliteCopy::Column> result;
        for (const MdbColumn *col : m_columns)
            result.push_back({col->name, declaredType(m_mdb, col)});
        return result;
    }

    void copyRows(SqliteCopy &out)
    {
        mdb_rewind_table(m_table);
        while (mdb_fetch_row(m_table)) {
            crackRow();
            if (raiseBindSize())
                mdb_read_row(m_table, m_table->cur_row - 1);
            for (unsigned i = 0; i < m_columns.size(); ++i)
                writeValue(out, i);
            out.insertRow();
        }
    }

  private:
    std::size_t bufferSize(const MdbColumn *col) const
    {
        if (col->col_type == MDB_MEMO)
            return m_bindSize;
        return col->col_type == MDB_OLE ? oleBufferSize : shortBufferSize;
    }

    void bind(unsigned i)
    {
        m_buffers[i].assign(bufferSize(m_columns[i]), '\0');
        mdb_bind_column(m_table, int(i) + 1, m_buffers[i].data(), &m_lengths[i]);
    }

    // The fetched row's fields, in column order: libmdb's bound text does not
    // tell a null from an empty string, the fields' null flags do.
    void crackRow()
    {
        int start = 0;
        std::size_t length = 0;
        if (mdb_find_row(m_mdb, int(m_table->cur_row) - 1, &start, &length) != 0)
            fail("อ่านแถวของตาราง " + std::string(m_table->name) + " ไม่ได้");
        std::vector<MdbField> fields(m_columns.size());
        const int count = mdb_crack_row(m_table, start & rowOffsetMask, length, fields.data());
        if (count < int(m_columns.size()))
            fail("อ่านแถวของตาราง " + std::string(m_table->name) + " ไม่ได้");
        for (const MdbField &field : fields)
            m_fields[field.colnum] = field;
    }

    // Bytes of UTF-8 a text value may need: three for each stored byte.
    std::size_t neededText(unsigned i) const
    {
        const MdbField &field = m_fields[i];
        if (field.is_null || field.siz <= 0)
            return 0;
        std::size_t stored = std::size_t(field.siz);
        if (m_columns[i]->col_type == MDB_MEMO) {
            if (field.siz < MDB_MEMO_OVERHEAD)
                return 0;
            stored = std::size_t(mdb_get_int32(m_mdb->pg_buf, field.start)) & 0x3fffffff;
        }
        return 3 * stored + 1;
    }

    // Raises libmdb's bind size when a text of this row would not fit, so
    // that memos come out whole; true when the row must be bound again.
    bool raiseBindSize()
    {
        std::size_t needed = 0;
        for (unsigned i = 0; i < m_columns.size(); ++i) {
            const int type = m_columns[i]->col_type;
            if (type == MDB_TEXT || type == MDB_MEMO)
                needed = std::max(needed, neededText(i));
        }
        if (needed <= m_bindSize)
            return false;
        if (needed > bindSizeCeiling)
            fail("ข้อความในตาราง " + std::string(m_table->name) + " ยาวเกินกว่าจะอ่านได้");
        m_bindSize = std::max(needed, 2 * m_bindSize);
        mdb_set_bind_size(m_mdb, m_bindSize);
        for (unsigned i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i]->col_type == MDB_MEMO)
                bind(i);
        }
        return true;
    }

    void writeValue(SqliteCopy &out, unsigned i)
    {
        const MdbColumn *col = m_columns[i];
        const MdbField &field = m_fields[i];
        const unsigned char *data = m_mdb->pg_buf + field.start;
        if (col->col_type == MDB_BOOL) { // kept in the null mask: set is true
            out.setInteger(int(i), field.is_null ? 0 : 1);
            return;
        }
        if (field.is_null) {
            out.setNull(int(i));
            return;
        }
        switch (col->col_type) {
        case MDB_BYTE:
            out.setInteger(int(i), mdb_get_byte(m_mdb->pg_buf, field.start));
            break;
        case MDB_INT:
            out.setInteger(int(i), std::int16_t(mdb_get_int16(m_mdb->pg_buf, field.start)));
            break;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            out.setInteger(int(i), std::int32_t(mdb_get_int32(m_mdb->pg_buf, field.start)));
            break;
        case MDB_MONEY: { // a 64-bit integer of ten-thousandths
            std::int64_t units = 0;
            std::memcpy(&units, data, sizeof units);
            out.setReal(int(i), double(units) / 10000.0);
            break;
        }
        case MDB_FLOAT:
            out.setReal(int(i), mdb_get_single(m_mdb->pg_buf, field.start));
            break;
        case MDB_DOUBLE:
            out.setReal(int(i), mdb_get_double(m_mdb->pg_buf, field.start));
            break;
        case MDB_NUMERIC:
            out.setReal(int(i), std::strtod(m_buffers[i].data(), nullptr));
            break;
        case MDB_DATETIME:
            writeDate(out, i, mdb_get_double(m_mdb->pg_buf, field.start));
            break;
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            out.setText(int(i), m_buffers[i].data(), std::strlen(m_buffers[i].data()));
            break;
        case MDB_OLE:
            writeOle(out, i);
            break;
        default: // MDB_BINARY and kinds libmdb does not name: the stored bytes
            out.setBlob(int(i), data, std::size_t(std::max(field.siz, 0)));
            break;
        }
    }

    static void writeDate(SqliteCopy &out, unsigned i, double stored)
    {
        const std::string text = AccessDate::toText(stored);
        if (text.empty())
            out.setNull(int(i));
        else
            out.setText(int(i), text.data(), text.size());
    }

    void writeOle(SqliteCopy &out, unsigned i)
    {
        if (m_fields[i].siz < MDB_MEMO_OVERHEAD) {
            out.setBlob(int(i), "", 0);
            return;
        }
        std::size_t size = 0;
        void *data = mdb_ole_read_full(m_mdb, m_columns[i], &size);
        if (!data)
            fail("อ่านรูปหรือวัตถุ OLE ในตาราง " + std::string(m_table->name) + " ไม่ได้");
        out.setBlob(int(i), data, size);
        std::free(data);
    }

    MdbHandle *m_mdb;
    MdbTableDef *m_table;
    std::size_t &m_bindSize;
    std::vector<MdbColumn *> m_columns;
    std::vector<MdbField> m_fields;
    std::vector<std::vector<char>> m_buffers;
    std::vector<int> m_lengths;
};

bool isUserTable(MdbCatalogEntry *entry)
{
    return entry->object_type == MDB_TABLE && mdb_is_user_table(entry) &&
           std::strncmp(entry->object_name, "MSys", 4) != 0;
}

void copyTable(MdbCatalogEntry *entry, SqliteCopy &out, std::size_t &bindSize)
{
    // libmdb reads the table's definition into buffers of its default bind
    // size; a smaller bind size (--bind-size) applies to the rows only.
    mdb_set_bind_size(entry->mdb, std::max<std::size_t>(bindSize, MDB_BIND_SIZE));
    MdbTable table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        fail("อ่านโครงสร้างตาราง " + std::string(entry->object_name) + " ไม่ได้");
    TableCopy copy(entry->mdb, table.get(), bindSize);
    out.beginTable(entry->object_name, copy.layout());
    copy.copyRows(out);
    out.endTable();
}

void copyFile(const char *source, const char *target, std::size_t bindSize)
{
    // Text comes out as UTF-8 whatever the caller's environment says.
    setenv("MDB_ICONV", "UTF-8", 1);
    if (!exists(source))
        fail(std::string("ไม่พบแฟ้ม ") + source);
    if (isEncrypted(source))
        fail(std::string("แฟ้ม ") + source + " ถูกเข้ารหัสด้วยรหัสผ่าน", exitEncrypted);
    MdbFile mdb(mdb_open(source, MDB_NOFLAGS));
    if (!mdb)
        fail(std::string("เปิดแฟ้ม ") + source + " ไม่ได้: ไม่ใช่แฟ้ม Access หรือแฟ้มเสียหาย");
    useDeclaredCodePage(mdb.get());
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        fail(std::string("อ่านรายชื่อตารางของแฟ้ม ") + source + " ไม่ได้");

    SqliteCopy out(target);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (isUserTable(entry))
            copyTable(entry, out, bindSize);
    }
    out.commit();
}

void removeOutput(const std::string &target)
{
    std::remove(target.c_str());
    std::remove((target + "-journal").c_str());
}

int usage()
{
    std::fputs("usage: vorn-access-copy [--bind-size BYTES] [--] <access file> <new sqlite file>\n", stderr);
    return exitUsage;
}

} // namespace

int main(int argc, char **argv)
{
    std::size_t bindSize = initialBindSize;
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
        return exitUsage;
    }
    try {
        copyFile(paths[0], paths[1], bindSize);
    } catch (const Failure &failure) {
        removeOutput(paths[1]);
        std::fprintf(stderr, "%s\n", failure.message.c_str());
        return failure.code;
    } catch (const std::exception &error) {
        removeOutput(paths[1]);
        std::fprintf(stderr, "%s\n", error.what());
        return exitFailed;
    }
    return 0;
}
