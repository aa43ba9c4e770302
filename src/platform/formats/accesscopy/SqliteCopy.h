#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The converter's output: a new SQLite file written in one transaction, its
// tables created with the Access file's own names (quoted) and filled through
// prepared statements.
class SqliteCopy
{
  public:
    struct Column {
        std::string name;
        std::string declaredType;
    };

    // Creates the file, which must not exist; throws std::runtime_error.
    explicit SqliteCopy(const std::string &path);
    ~SqliteCopy();
    SqliteCopy(const SqliteCopy &) = delete;
    SqliteCopy &operator=(const SqliteCopy &) = delete;

    // Creates the table and prepares its insert; the row setters below fill
    // the statement's parameters (0-based), insertRow() runs it.
    void beginTable(const std::string &table, const std::vector<Column> &columns);
    void setNull(int column);
    void setInteger(int column, std::int64_t value);
    void setReal(int column, double value);
    void setText(int column, const char *text, std::size_t length);
    void setBlob(int column, const void *data, std::size_t length);
    void insertRow();
    void endTable();

    // Commits and closes; without it the destructor leaves the transaction
    // open and the caller removes the file.
    void commit();

    static std::string quoted(const std::string &name);

  private:
    // `what` tells the user what failed, in place of the statement, which
    // may be long.
    void exec(const std::string &sql, const std::string &what);
    void check(int rc, const std::string &what);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};
