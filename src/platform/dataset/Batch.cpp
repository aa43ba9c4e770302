/*
 * Groups row writes into transactions of limited size, so that a refused row does not undo its
 * neighbours. row and statementRow run the caller's write and then rowDone, which commits a full
 * group and begins the next. m_open tells whether a transaction is running; after commitNow the
 * next row begins one.
 */
#include "platform/dataset/Batch.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace
{

const QString RowSavepoint = QStringLiteral("batch_row");

} // namespace

Batch::Batch(DbConnection &connection, int rowsPerTransaction)
    : m_connection(connection), m_rowsPerTransaction(qMax(1, rowsPerTransaction))
{
    begin();
}

Batch::~Batch()
{
    if (m_open) {
        // An exception leaving a destructor would end the program, so none may pass.
        try {
            commitNow();
        } catch (...) {
            // the error that ended the writes is the one reported
        }
    }
}

bool Batch::row(const std::function<void()> &write, const std::function<void(const DatabaseError &)> &onError)
{
    if (!m_open)
        begin();
    const SqlDialect &dialect = SqlDialect::forKind(m_connection.kind());
    runRowStatement(m_savepoint, dialect.savepoint(RowSavepoint));
    bool ok = true;
    try {
        write();
        runRowStatement(m_release, dialect.releaseSavepoint(RowSavepoint));
    } catch (const DatabaseError &error) {
        ok = false;
        // In SQLite, rolling back to a savepoint undoes the changes but keeps the savepoint, so it
        // is released as well; otherwise savepoints would pile up within the transaction.
        runRowStatement(m_rollback, dialect.rollbackToSavepoint(RowSavepoint));
        runRowStatement(m_release, dialect.releaseSavepoint(RowSavepoint));
        onError(error);
    }
    rowDone();
    return ok;
}

bool Batch::statementRow(const std::function<void()> &write,
                         const std::function<void(const DatabaseError &)> &onError)
{
    if (m_connection.kind() != DatabaseKind::SQLite)
        return row(write, onError);
    if (!m_open)
        begin();
    bool ok = true;
    try {
        write();
    } catch (const DatabaseError &error) {
        ok = false;
        onError(error);
    }
    rowDone();
    return ok;
}

void Batch::rowDone()
{
    // Refused rows count too: with a limit of 300, 299 written rows and 1 refused row cause a
    // commit.
    if (++m_rows >= m_rowsPerTransaction) {
        commitNow();
        begin();
    }
}

void Batch::commitNow()
{
    if (!m_open)
        return;
    // Cleared before the commit runs, so that the destructor does not try again after a commit
    // that throws.
    m_open = false;
    run(SqlDialect::forKind(m_connection.kind()).commitWrite());
}

void Batch::begin()
{
    run(SqlDialect::forKind(m_connection.kind()).beginWrite());
    m_open = true;
    m_rows = 0;
}

void Batch::run(const QString &sql)
{
    if (!sql.isEmpty())
        m_connection.execute(sql);
}

void Batch::runRowStatement(std::unique_ptr<QSqlQuery> &statement, const QString &sql)
{
    // An empty text means the dialect has no statement for this step.
    if (sql.isEmpty())
        return;
    // SQL Server runs its transaction statements unprepared, as it always did
    if (m_connection.kind() != DatabaseKind::SQLite) {
        run(sql);
        return;
    }
    if (!statement) {
        statement = std::make_unique<QSqlQuery>(m_connection.database());
        if (!statement->prepare(sql)) {
            // The error text is copied before reset destroys the statement that holds it.
            const QString why = statement->lastError().text();
            statement.reset();
            throw DatabaseError(why);
        }
    }
    if (!statement->exec()) {
        const QString why = statement->lastError().text();
        statement->finish();
        throw DatabaseError(why);
    }
    // Resets the statement so that it does not stay active on the connection, and keeps it
    // prepared for the next row.
    statement->finish();
}
