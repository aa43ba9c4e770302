#pragma once

#include "platform/dataset/DatabaseError.h"
#include "transfer/ImportThread.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>

// The open write transaction of the worker's target connection: committed
// every BatchSize rows and at every exit of a step. A row is written under a
// savepoint of its own, so a refused row is undone alone.
class TImportThread::Batch
{
  public:
    explicit Batch(TImportThread &engine) : m_engine(engine) { begin(); }
    ~Batch()
    {
        if (m_open) {
            try {
                commit();
            } catch (...) {
                // the error that ended the step is the one reported
            }
        }
    }
    // One row, written by write(); false when the database refused it (the
    // row's changes are undone, the error given to onError).
    bool row(const std::function<void()> &write, const std::function<void(const DatabaseError &)> &onError)
    {
        run(m_engine.m_target->kind() == DatabaseKind::SQLite
                ? QStringLiteral("SAVEPOINT transfer_row")
                : QStringLiteral("SAVE TRANSACTION transfer_row"));
        bool ok = true;
        try {
            write();
            if (m_engine.m_target->kind() == DatabaseKind::SQLite)
                run(QStringLiteral("RELEASE transfer_row"));
        } catch (const DatabaseError &error) {
            ok = false;
            if (m_engine.m_target->kind() == DatabaseKind::SQLite) {
                run(QStringLiteral("ROLLBACK TO transfer_row"));
                run(QStringLiteral("RELEASE transfer_row"));
            } else {
                run(QStringLiteral("ROLLBACK TRANSACTION transfer_row"));
            }
            onError(error);
        }
        if (++m_rows >= qMax(1, m_engine.BatchSize)) {
            commit();
            begin();
        }
        return ok;
    }
    void commit()
    {
        m_open = false;
        run(m_engine.m_target->kind() == DatabaseKind::SQLite ? QStringLiteral("COMMIT")
                                                              : QStringLiteral("COMMIT TRANSACTION"));
    }

  private:
    void begin()
    {
        // IMMEDIATE: the write lock is taken at the start, so that a reader
        // turning writer never meets a busy database it cannot wait for.
        run(m_engine.m_target->kind() == DatabaseKind::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                              : QStringLiteral("BEGIN TRANSACTION"));
        m_open = true;
        m_rows = 0;
    }
    void run(const QString &sql)
    {
        QSqlQuery query(m_engine.m_target->database());
        if (!query.exec(sql))
            throw DatabaseError(query.lastError().text());
    }

    TImportThread &m_engine;
    bool m_open = false;
    int m_rows = 0;
};
