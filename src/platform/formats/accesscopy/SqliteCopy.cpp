/*
 * Writes tables into one SQLite database inside a single transaction, opened by the constructor
 * and ended by commit(). For each table, beginTable() prepares one insert, the setters bind a
 * row's values to it, insertRow() runs it and endTable() releases it. One statement is held at a
 * time, so a table must be ended before the next begins.
 */
#include "SqliteCopy.h"

SqliteCopy::SqliteCopy(const std::string &path)
{
    const int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string detail = sqlite3_errstr(rc);
        // A failed open can still leave a handle to release; closing null does nothing.
        sqlite3_close(m_db);
        throw std::runtime_error("เปิดแฟ้ม SQLite ไม่ได้: " + detail);
    }
    try {
        exec("BEGIN", "เริ่มเขียนแฟ้ม SQLite");
    } catch (...) {
        // The destructor does not run when the constructor throws.
        sqlite3_close(m_db);
        throw;
    }
}

SqliteCopy::~SqliteCopy()
{
    sqlite3_finalize(m_insert);
    sqlite3_close(m_db);
}

std::string SqliteCopy::quoted(const std::string &name)
{
    std::string result = "\"";
    for (const char c : name) {
        // A quote inside the name is doubled: a"b becomes "a""b".
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

void SqliteCopy::beginTable(const std::string &table, const std::vector<Column> &columns)
{
    std::string create = "CREATE TABLE " + quoted(table) + " (";
    std::string insert = "INSERT INTO " + quoted(table) + " VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            create += ", ";
            insert += ", ";
        }
        create += quoted(columns[i].name) + ' ' + columns[i].declaredType;
        insert += '?';
    }
    exec(create + ")", "สร้างตาราง " + table);
    check(sqlite3_prepare_v2(m_db, (insert + ")").c_str(), -1, &m_insert, nullptr), "เตรียมคำสั่งเพิ่มแถว");
}

void SqliteCopy::setNull(int column)
{
    // SQLite numbers parameters from 1, so column 0 is parameter 1.
    check(sqlite3_bind_null(m_insert, column + 1), "ใส่ค่า");
}

void SqliteCopy::setInteger(int column, std::int64_t value)
{
    check(sqlite3_bind_int64(m_insert, column + 1, value), "ใส่ค่า");
}

void SqliteCopy::setReal(int column, double value)
{
    check(sqlite3_bind_double(m_insert, column + 1, value), "ใส่ค่า");
}

void SqliteCopy::setText(int column, const char *text, std::size_t length)
{
    check(sqlite3_bind_text64(m_insert, column + 1, text, length, SQLITE_TRANSIENT, SQLITE_UTF8), "ใส่ค่า");
}

void SqliteCopy::setBlob(int column, const void *data, std::size_t length)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, so the caller may free them before
    // insertRow().
    check(sqlite3_bind_blob64(m_insert, column + 1, data, length, SQLITE_TRANSIENT), "ใส่ค่า");
}

void SqliteCopy::insertRow()
{
    const int rc = sqlite3_step(m_insert);
    if (rc != SQLITE_DONE)
        check(rc, "เพิ่มแถว");
    sqlite3_reset(m_insert);
    // A reset keeps the bindings; clearing them makes a column not set in the next row null.
    sqlite3_clear_bindings(m_insert);
}

void SqliteCopy::endTable()
{
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
}

void SqliteCopy::commit()
{
    // sqlite3_close refuses while a statement is unfinalized.
    endTable();
    exec("COMMIT", "บันทึกแฟ้ม SQLite");
    check(sqlite3_close(m_db), "ปิดแฟ้ม SQLite");
    m_db = nullptr;
}

void SqliteCopy::exec(const std::string &sql, const std::string &what)
{
    check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), what);
}

void SqliteCopy::check(int rc, const std::string &what)
{
    if (rc == SQLITE_OK)
        return;
    const char *detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    throw std::runtime_error(what + ": " + detail);
}
