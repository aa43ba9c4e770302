#include "platform/dataset/Batch.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/SqlDialect.h"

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
    if (!m_open)
        return;
    try {
        commitNow();
    } catch (...) {
        // the error that ended the writes is the one reported
    }
}

bool Batch::row(const std::function<void()> &write, const std::function<void(const DatabaseError &)> &onError)
{
    if (!m_open)
        begin();
    const SqlDialect &dialect = SqlDialect::forKind(m_connection.kind());
    run(dialect.savepoint(RowSavepoint));
    bool ok = true;
    try {
        write();
        run(dialect.releaseSavepoint(RowSavepoint));
    } catch (const DatabaseError &error) {
        ok = false;
        run(dialect.rollbackToSavepoint(RowSavepoint));
        run(dialect.releaseSavepoint(RowSavepoint));
        onError(error);
    }
    if (++m_rows >= m_rowsPerTransaction) {
        commitNow();
        begin();
    }
    return ok;
}

void Batch::commitNow()
{
    if (!m_open)
        return;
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
