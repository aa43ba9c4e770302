#include "TableCopy.h"

#include "Failure.h"
#include "MessageTrap.h"
#include "SqliteCopy.h"
#include "platform/formats/AccessDate.h"
#include "platform/formats/AccessGuid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <strings.h>
#include <vector>

namespace
{

constexpr int rowOffsetMask = 0x1fff;
// The table of objects starts on this page in every format.
constexpr unsigned long objectTablePage = 2;
// The types of the table of objects' rows that stand for tables.
constexpr int localTableType = 1;
constexpr int odbcLinkType = 4;
constexpr int accessLinkType = 6;
// Buffers of columns whose text is at most one page long (text, numbers,
// GUIDs): a page holds 4096 bytes, at most three UTF-8 bytes each.
constexpr std::size_t shortBufferSize = 64 * 1024;
// libmdb copies an OLE value's pages into its column's buffer, one chunk of
// up to 64 times its default bind size at a time.
constexpr std::size_t oleBufferSize = MDB_BIND_SIZE * 64 + MDB_PGSIZE;
// A memo that would need a bind size above this is refused rather than cut.
constexpr std::size_t bindSizeCeiling = std::size_t(1) << 31;

struct TableCloser {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using MdbTable = std::unique_ptr<MdbTableDef, TableCloser>;

bool isJet3(const MdbHandle *mdb)
{
    return mdb->f->jet_version == MDB_VER_JET3;
}

// The most columns a row of the table may hold, as its definition page
// (first_page, read whole) says: the columns ever added, deleted ones
// included, so it may exceed the columns the table has now. It lies just
// before the counts of variable-length and of all columns.
unsigned maxRowColumns(const MdbHandle *mdb, const unsigned char *definition)
{
    return mdb_get_int16(const_cast<unsigned char *>(definition), mdb->fmt->tab_num_cols_offset - 4);
}

// The column's type in the copy, one the data-set layer reads.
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

// A single-precision value as the double of its shortest decimal form: the
// 0.15 a user typed is stored as 0.15, not as 0.150000005960464, so that a
// narrow text column it is later written into does not cut it short.
double singleAsDouble(float value)
{
    if (!std::isfinite(value))
        return value;
    char text[32];
    const char *end = std::to_chars(text, text + sizeof text, value).ptr;
    double result = value;
    std::from_chars(text, end, result);
    return result;
}

// True for the kinds libmdb turns into values; the file may hold others
// (Access 2019's extended date-time, fields of kinds later versions add).
bool isReadableType(int type)
{
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
    case MDB_TEXT:
    case MDB_OLE:
    case MDB_MEMO:
    case MDB_REPID:
    case MDB_NUMERIC:
    case MDB_COMPLEX:
        return true;
    default:
        return false;
    }
}

// The name Access gives a kind libmdb cannot read, with its code.
std::string unreadableTypeName(int type)
{
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", unsigned(type) & 0xffu);
    switch (type) {
    case 0x13:
        return std::string("ตัวเลขขนาดใหญ่ (Large Number, รหัส ") + code + ")";
    case 0x14:
        return std::string("วันที่/เวลาแบบขยาย (Date/Time Extended, รหัส ") + code + ")";
    default:
        return std::string("ที่ไม่รู้จัก (รหัส ") + code + ")";
    }
}

// True for the kinds whose values may lie on pages of their own.
bool isLongValue(const MdbColumn *col)
{
    return col->col_type == MDB_MEMO || col->col_type == MDB_OLE;
}

// Reads one table's rows, checks them and writes them to the copy.
class TableCopy
{
  public:
    // Only a table that is copied has its columns bound: libmdb then turns
    // each value into text, which a column of a kind it cannot read fails.
    TableCopy(FileReading &file, MdbTableDef *table, unsigned maxColumns, bool copying)
        : m_file(file), m_mdb(file.mdb), m_table(table), m_maxColumns(maxColumns), m_copying(copying),
          m_fields(table->num_cols), m_buffers(table->num_cols), m_lengths(table->num_cols)
    {
        for (unsigned i = 0; i < table->num_cols; ++i)
            m_columns.push_back(static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i)));
        mdb_set_bind_size(m_mdb, m_file.bindSize);
        for (unsigned i = 0; m_copying && i < table->num_cols; ++i)
            bind(i);
    }

    // The copy's columns: the file's names, with the types of declaredType.
    std::vector<SqliteCopy::Column> layout() const
    {
        std::vector<SqliteCopy::Column> result;
        for (const MdbColumn *col : m_columns)
            result.push_back({col->name, declaredType(m_mdb, col)});
        return result;
    }

    // Column i (from 0) of the column named so, or -1; it is bound, so that
    // text() gives its value.
    int bindByName(const char *name)
    {
        for (unsigned i = 0; i < m_columns.size(); ++i) {
            if (std::strcmp(m_columns[i]->name, name) == 0) {
                bind(i);
                return int(i);
            }
        }
        return -1;
    }

    // The current row's values, for the hook of copyRows.
    std::uint64_t rowNumber() const { return m_rows + 1; }
    bool isNull(unsigned i) const { return m_fields[i].is_null || m_fields[i].siz <= 0; }
    std::int64_t integer(unsigned i) const
    {
        const MdbField &field = m_fields[i];
        if (m_columns[i]->col_type == MDB_INT && field.siz >= 2)
            return std::int16_t(mdb_get_int16(m_mdb->pg_buf, field.start));
        if (m_columns[i]->col_type == MDB_LONGINT && field.siz >= 4)
            return std::int32_t(mdb_get_int32(m_mdb->pg_buf, field.start));
        return 0;
    }
    std::string text(unsigned i) const { return m_buffers[i].empty() ? std::string() : m_buffers[i].data(); }

    // Every row, in the file's order, to `out` (when there is one); `eachRow`
    // sees each row once it is checked.
    void copyRows(SqliteCopy *out, const std::function<void()> &eachRow = {})
    {
        mdb_rewind_table(m_table);
        m_rows = 0;
        while (fetchRow()) {
            crackRow();
            checkLongValues();
            if (m_copying && raiseBindSize()) {
                mdb_read_row(m_table, m_table->cur_row - 1);
                m_file.trap->check(readingRows());
            }
            if (eachRow)
                eachRow();
            if (out) {
                for (unsigned i = 0; i < m_columns.size(); ++i)
                    writeValue(*out, i);
                out->insertRow();
            }
            ++m_rows;
        }
        // Access does not keep the declared count exact: it may fall behind
        // the rows a table holds, never run ahead of them but in a cut file.
        if (m_rows < m_table->num_rows)
            failDamaged("ตาราง " + tableName() + " บันทึกไว้ว่ามี " + std::to_string(m_table->num_rows) +
                        " แถว แต่อ่านได้ " + std::to_string(m_rows) + " แถว");
    }

  private:
    std::string tableName() const { return m_table->name; }
    // The message of a failed read of this table's rows.
    std::string readingRows() const { return "อ่านแถวของตาราง " + tableName() + " ไม่ได้"; }

    // The next row; libmdb's complaints while it looked for it are errors.
    bool fetchRow()
    {
        const bool fetched = mdb_fetch_row(m_table) != 0;
        m_file.trap->check(readingRows());
        return fetched;
    }

    // The size of the buffer a column's values are bound to.
    std::size_t bufferSize(const MdbColumn *col) const
    {
        if (col->col_type == MDB_MEMO)
            return m_file.bindSize;
        return col->col_type == MDB_OLE ? oleBufferSize : shortBufferSize;
    }

    // Binds column i (from 0) to a new buffer of its size.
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
            failDamaged(readingRows());
        std::vector<MdbField> fields(m_columns.size());
        if (mdb_crack_row(m_table, start & rowOffsetMask, length, fields.data()) < 0)
            failDamaged(readingRows());
        for (const MdbField &field : fields)
            m_fields[field.colnum] = field;
        checkRowColumns(start & rowOffsetMask, length);
    }

    // The row's own count of columns (deleted ones included) and of those of
    // variable length, from the start of the row and the end of its variable
    // part; libmdb has checked that they lie within the row.
    struct RowCounts {
        unsigned columns = 0;
        unsigned variable = 0;
    };
    RowCounts rowCounts(int start, std::size_t length) const
    {
        const bool jet3 = isJet3(m_mdb);
        RowCounts counts;
        counts.columns = jet3 ? mdb_get_byte(m_mdb->pg_buf, start) : mdb_get_int16(m_mdb->pg_buf, start);
        const int end = start + int(length) - 1;
        const int nullMaskSize = int(counts.columns + 7) / 8;
        if (m_table->num_var_cols > 0)
            counts.variable = jet3 ? mdb_get_byte(m_mdb->pg_buf, end - nullMaskSize)
                                   : mdb_get_int16(m_mdb->pg_buf, end - nullMaskSize - 1);
        return counts;
    }

    // A row holds the columns numbered below its count: a row written before
    // the last columns were added lacks them, and they are null. A row that
    // claims more columns than the table ever had, or whose columns of
    // variable length or fixed size do not match its count, was never
    // written by Access: it is damaged, and libmdb would read its values from
    // the wrong bytes.
    void checkRowColumns(int start, std::size_t length)
    {
        const RowCounts counts = rowCounts(start, length);
        if (counts.columns == 0 || counts.columns > m_maxColumns)
            failDamaged(badRow() + "บันทึกไว้ว่ามี " + std::to_string(counts.columns) + " คอลัมน์ แต่ตารางมีได้ไม่เกิน " +
                        std::to_string(m_maxColumns) + " คอลัมน์");
        if (counts.variable > counts.columns)
            failDamaged(badRow() + "บันทึกไว้ว่ามีคอลัมน์ความยาวผันแปร " + std::to_string(counts.variable) +
                        " คอลัมน์ จากทั้งหมด " + std::to_string(counts.columns) + " คอลัมน์");
        for (unsigned i = 0; i < m_columns.size(); ++i) {
            const MdbColumn *col = m_columns[i];
            MdbField &field = m_fields[i];
            const bool held = unsigned(col->col_num) < counts.columns;
            const bool hasSlot = col->is_fixed ? field.value != nullptr : col->var_col_num < counts.variable;
            if (held && (!hasSlot || field.siz < 0))
                failDamaged(badRow() + "ขาดคอลัมน์ " + col->name + " ทั้งที่มีคอลัมน์หลังจากนั้น");
            if (!held && hasSlot && !col->is_fixed)
                failDamaged(badRow() + "มีค่าของคอลัมน์ " + col->name + " ซึ่งแถวนี้ไม่ได้นับไว้");
            if (!held) {
                // libmdb counts fixed-size values without regard to deleted
                // columns, and reads the null flag past the row's own.
                field.is_null = 1;
                field.siz = 0;
            }
        }
    }

    // The start of the message of a damaged row.
    std::string badRow() const
    {
        return "แถวที่ " + std::to_string(m_rows + 1) + " ของตาราง " + tableName() + " เสียหาย: ";
    }

    // Fails as damage when a memo or OLE value of the row is not whole.
    void checkLongValues() const
    {
        for (unsigned i = 0; i < m_columns.size(); ++i) {
            if (!isLongValue(m_columns[i]))
                continue;
            const std::string problem = longValueProblem(m_mdb, m_fields[i], m_file.bounds);
            if (!problem.empty())
                failDamaged("ค่าในคอลัมน์ " + std::string(m_columns[i]->name) + " ของตาราง " + tableName() +
                            " เสียหาย: " + problem);
        }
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
        if (needed <= m_file.bindSize)
            return false;
        if (needed > bindSizeCeiling)
            fail("ข้อความในตาราง " + tableName() + " ยาวเกินกว่าจะอ่านได้");
        m_file.bindSize = std::max(needed, 2 * m_file.bindSize);
        mdb_set_bind_size(m_mdb, m_file.bindSize);
        for (unsigned i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i]->col_type == MDB_MEMO)
                bind(i);
        }
        return true;
    }

    // Sets parameter i of the copy's insert to the row's value of column i.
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
            out.setReal(int(i), singleAsDouble(mdb_get_single(m_mdb->pg_buf, field.start)));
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
            out.setText(int(i), m_buffers[i].data(), std::strlen(m_buffers[i].data()));
            break;
        case MDB_REPID:
            writeGuid(out, i);
            break;
        case MDB_OLE:
            writeOle(out, i);
            break;
        default: // MDB_BINARY and kinds libmdb does not name: the stored bytes
            out.setBlob(int(i), data, std::size_t(std::max(field.siz, 0)));
            break;
        }
    }

    // A date as text, or null when it lies outside the calendar.
    static void writeDate(SqliteCopy &out, unsigned i, double stored)
    {
        const std::string text = AccessDate::toText(stored);
        if (text.empty())
            out.setNull(int(i));
        else
            out.setText(int(i), text.data(), text.size());
    }

    // A GUID in its standard form (libmdb's text of it lacks a dash).
    void writeGuid(SqliteCopy &out, unsigned i)
    {
        const MdbField &field = m_fields[i];
        if (field.siz != AccessGuid::storedSize)
            failDamaged("ค่าในคอลัมน์ " + std::string(m_columns[i]->name) + " ของตาราง " + tableName() +
                        " เสียหาย: GUID ยาว " + std::to_string(field.siz) + " ไบต์ แทนที่จะเป็น 16 ไบต์");
        const std::string text = AccessGuid::toText(m_mdb->pg_buf + field.start);
        out.setText(int(i), text.data(), text.size());
    }

    // The value's chain was checked (checkLongValues), so libmdb's read of
    // it ends.
    void writeOle(SqliteCopy &out, unsigned i)
    {
        if (m_fields[i].siz < MDB_MEMO_OVERHEAD) {
            out.setBlob(int(i), "", 0);
            return;
        }
        std::size_t size = 0;
        void *data = mdb_ole_read_full(m_mdb, m_columns[i], &size);
        if (!data)
            failDamaged("อ่านรูปหรือวัตถุ OLE ในตาราง " + tableName() + " ไม่ได้");
        out.setBlob(int(i), data, size);
        std::free(data);
        m_file.trap->check("อ่านรูปหรือวัตถุ OLE ในตาราง " + tableName() + " ไม่ได้");
    }

    FileReading &m_file;
    MdbHandle *m_mdb;
    MdbTableDef *m_table;
    unsigned m_maxColumns;
    bool m_copying;
    std::uint64_t m_rows = 0;
    std::vector<MdbColumn *> m_columns;
    std::vector<MdbField> m_fields;
    std::vector<std::vector<char>> m_buffers;
    std::vector<int> m_lengths;
};

} // namespace

namespace
{

// True for a calculated column (Access 2010 and later): its values are
// stored wrapped in a form of their own that libmdb reads as other bytes.
bool isCalculated(const MdbColumn *col)
{
    const char *expression = mdb_col_get_prop(col, "Expression");
    return expression && *expression;
}

// What makes a column one the copy cannot carry; empty when it can.
std::string unreadableKind(const MdbColumn *col)
{
    if (!isReadableType(col->col_type))
        return "ข้อมูลชนิด" + unreadableTypeName(col->col_type);
    if (isCalculated(col))
        return "คอลัมน์คำนวณ (Calculated)";
    return {};
}

// Why a table with columns the copy cannot carry (each with what it is) is
// not copied.
std::string unreadableColumnsText(const std::string &table,
                                  const std::vector<std::pair<std::string, std::string>> &columns)
{
    std::string named;
    for (const auto &[column, kind] : columns)
        named += (named.empty() ? "" : ", ") + column + " เป็น" + kind;
    const bool one = columns.size() == 1;
    return "ตาราง " + table + " มีคอลัมน์ " + named +
           " ซึ่งโปรแกรมอ่านไม่ได้: ให้เปิดแฟ้มใน Microsoft Access แล้วลบคอลัมน์" + (one ? "นี้" : "เหล่านี้") +
           "หรือเปลี่ยนเป็นชนิดอื่นก่อน";
}

MdbColumn *columnAt(MdbTableDef *table, unsigned i)
{
    return static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
}

// The columns of the table that the copy cannot carry, with what each is.
std::vector<std::pair<std::string, std::string>> unreadableColumns(MdbTableDef *table)
{
    std::vector<std::pair<std::string, std::string>> result;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const std::string kind = unreadableKind(columnAt(table, i));
        if (!kind.empty())
            result.emplace_back(columnAt(table, i)->name, kind);
    }
    return result;
}

// Access gives every column a name of its own (in any letter case); a
// definition with a column without one, or two of the same name, is damaged.
void checkColumnNames(MdbTableDef *table, const std::string &tableName)
{
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const char *name = columnAt(table, i)->name;
        if (*name == '\0')
            failDamaged("โครงสร้างตาราง " + tableName + " เสียหาย: คอลัมน์ที่ " + std::to_string(i + 1) + " ไม่มีชื่อ");
        for (unsigned j = 0; j < i; ++j) {
            if (strcasecmp(columnAt(table, j)->name, name) == 0)
                failDamaged("โครงสร้างตาราง " + tableName + " เสียหาย: มีคอลัมน์ชื่อ " + name + " ซ้ำกัน");
        }
    }
}

// The table's definition, read whole: its columns and the most columns a
// row of it may hold.
struct TableDefinition {
    MdbTable table;
    unsigned maxColumns = 0;
};

TableDefinition readDefinition(FileReading &file, MdbCatalogEntry *entry)
{
    const std::string failed = "อ่านโครงสร้างตาราง " + std::string(entry->object_name) + " ไม่ได้";
    // libmdb reads the table's definition into buffers of its default bind
    // size; a smaller bind size (--bind-size) applies to the rows only.
    mdb_set_bind_size(file.mdb, std::max<std::size_t>(file.bindSize, MDB_BIND_SIZE));
    TableDefinition definition;
    if (entry->table_pg >= file.bounds.pages || mdb_read_pg(file.mdb, entry->table_pg) <= 0)
        failDamaged(failed);
    definition.maxColumns = maxRowColumns(file.mdb, file.mdb->pg_buf);
    definition.table.reset(mdb_read_table(entry));
    if (!definition.table || !mdb_read_columns(definition.table.get()))
        failDamaged(failed);
    file.trap->check(failed);
    return definition;
}

} // namespace

void readTable(FileReading &file, MdbCatalogEntry *entry, SqliteCopy *out, TableNeed need)
{
    TableDefinition definition = readDefinition(file, entry);
    MdbTableDef *table = definition.table.get();
    if (out) {
        const auto unreadable = unreadableColumns(table);
        if (!unreadable.empty() && need == TableNeed::whenReadable)
            return;
        if (!unreadable.empty())
            fail(unreadableColumnsText(entry->object_name, unreadable), ConverterExit::unreadable);
        checkColumnNames(table, entry->object_name);
    }
    TableCopy copy(file, table, definition.maxColumns, out != nullptr);
    if (out)
        out->beginTable(entry->object_name, copy.layout());
    copy.copyRows(out);
    if (out)
        out->endTable();
}

ObjectList readObjectTable(FileReading &file)
{
    MdbCatalogEntry objects{};
    objects.mdb = file.mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = objectTablePage;
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    TableDefinition definition = readDefinition(file, &objects);
    // The names are read whole whatever bind size the rows are read with.
    FileReading reading = file;
    reading.bindSize = std::max<std::size_t>(file.bindSize, MDB_BIND_SIZE);
    TableCopy copy(reading, definition.table.get(), definition.maxColumns, false);
    const int id = copy.bindByName("Id");
    const int name = copy.bindByName("Name");
    const int type = copy.bindByName("Type");
    if (id < 0 || name < 0 || type < 0)
        failDamaged("รายชื่อตารางของแฟ้ม (MSysObjects) เสียหาย: ไม่มีคอลัมน์ Id, Name หรือ Type");
    ObjectList list;
    copy.copyRows(nullptr, [&] {
        std::string missing;
        for (const auto &[column, what] : {std::pair{id, "รหัส"}, {name, "ชื่อ"}, {type, "ชนิด"}}) {
            if (copy.isNull(unsigned(column)) || (column == name && copy.text(unsigned(name)).empty()))
                missing += (missing.empty() ? "" : ", ") + std::string(what);
        }
        if (!missing.empty())
            failDamaged("รายชื่อตารางของแฟ้ม (MSysObjects) เสียหาย: รายการที่ " + std::to_string(copy.rowNumber()) +
                        " ไม่มี" + missing);
        const std::int64_t kind = copy.integer(unsigned(type));
        if (kind == localTableType)
            list.localTables.push_back(copy.text(unsigned(name)));
        else if (kind == accessLinkType || kind == odbcLinkType)
            list.links.push_back(copy.text(unsigned(name)));
    });
    return list;
}
