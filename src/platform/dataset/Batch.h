#pragma once

#include <QString>
#include <functional>
#include <memory>

class DbConnection;
class DatabaseError;
class QSqlQuery;

// The open write transaction of a worker's connection: committed every
// rowsPerTransaction rows, in commitNow() and when destroyed. A row is written
// under a savepoint of its own, so a row the database refuses is undone
// alone while the rows before it stay in the transaction. The statements are
// the connection's dialect's.
class Batch
{
  public:
    // Begins the first transaction; throws DatabaseError when it cannot.
    explicit Batch(DbConnection &connection, int rowsPerTransaction = 300);
    // Commits what is open; an error here is not reported (the error that
    // ended the writes is the one that matters).
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // One row, written by write(); false when the database refused it (its
    // changes undone, the error given to onError). Any other exception of
    // write() leaves the batch as it is and goes on to the caller.
    bool row(const std::function<void()> &write, const std::function<void(const DatabaseError &)> &onError);
    // As row(), for a row that write() writes with one statement: SQLite undoes a statement it
    // refuses by itself and keeps the transaction, so there it needs no savepoint of its own.
    bool statementRow(const std::function<void()> &write,
                      const std::function<void(const DatabaseError &)> &onError);
    // Commits what is open; a further row begins a new transaction. Called
    // at the end of the writes, and by a worker before it waits for the user,
    // so that no lock is held while it waits and other connections can write.
    void commitNow();

  private:
    void begin();
    // Counts a row written, committing every m_rowsPerTransaction rows.
    void rowDone();
    void run(const QString &sql);
    // The row statements run for every row: prepared once.
    void runRowStatement(std::unique_ptr<QSqlQuery> &statement, const QString &sql);

    DbConnection &m_connection;
    std::unique_ptr<QSqlQuery> m_savepoint, m_release, m_rollback;
    int m_rowsPerTransaction;
    bool m_open = false;
    int m_rows = 0;
};
