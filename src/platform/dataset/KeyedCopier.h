#pragma once

#include "platform/dataset/KeyedCopy.h"

#include <QHash>
#include <QSet>

class Batch;
class DatabaseError;
class RowSource;

// What a keyed copy reports to the worker that runs it.
class KeyedCopyHost
{
  public:
    virtual ~KeyedCopyHost() = default;
    // A numbered line of the worker's log.
    virtual void log(const QString &text) = 0;
    // The selection that finds a row's target row failed.
    virtual void selectionFailed(const QString &sql) = 0;
    virtual QString statusText() = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void setStepMax(int max) = 0;
    virtual void setStepPosition(int position) = 0;
    // Called before each source row is written, with the target table and
    // the row's number; an exception thrown here ends the copy.
    virtual void beforeRow(const QString &table, int row) = 0;
    // A row not written, or merged into an earlier one.
    virtual void countFailure() = 0;
};

// The engine of the keyed row copy: writes each row of a source into the
// target table, found by its natural key. Rows that cannot be written are
// remembered by their key for the whole life of the copier, so that a later
// copy whose rows refer to one of them says why they are skipped.
class KeyedCopier
{
  public:
    KeyedCopier(TargetWriter &writer, KeyedCopyHost &host);
    ~KeyedCopier();

    void setBatchSize(int rows) { m_batchSize = rows; }
    // Opens the source and copies its rows, in transactions of the batch size
    // with a savepoint per row. Throws DatabaseError when the target lacks the
    // table or the source cannot be read, and what beforeRow throws.
    void run(const KeyedCopy &copy, RowSource &source);
    // Logs the reason (when given) and the row's failed-row line; the row
    // counts as failed.
    void failRow(const KeyedCopy &copy, const QVariantList &key, const QString &reason = {});
    // Commits the rows written so far, while a copy runs (before its worker
    // waits for the user).
    void commitNow();

    // A row's identity for the sets of refused and merged rows: the table and
    // its key values as text.
    static QString rowKey(const QString &table, const QVariantList &values);

  private:
    void copyRow(const KeyedCopy &copy, CopyTarget &target, int number, Batch &batch);
    // The row's natural-key values: the copy's constants and the source's
    // values, null for the remapped ids.
    QVariantList sourceKey(const KeyedCopy &copy) const;
    // Why the row's own key values cannot find or make its target row (one
    // is empty, or its column cannot take it); "" when they can.
    QString keyProblem(const KeyedCopy &copy, const TableInfo &table, const QVariantList &key,
                       int number) const;
    // Looks up the remapped ids into ids; false when the row is skipped
    // (after its lines, when the row it refers to could not be written).
    bool remapIds(const KeyedCopy &copy, const QVariantList &key, QHash<QString, QString> &ids,
                  bool &missingId);
    // The target row of the current source row: its remapped ids, its key
    // when appended, its copied values. Throws when a value does not fit.
    TargetRow targetRow(const KeyedCopy &copy, const TableInfo &table, const QHash<QString, QString> &ids,
                        const QVariantList &keyValues, bool found) const;
    // Remembers a row of table that could not be written, by its natural
    // key, and counts it.
    void refuse(const QString &table, const QVariantList &key);

    TargetWriter &m_writer;
    KeyedCopyHost &m_host;
    int m_batchSize = 300;
    RowSource *m_source = nullptr; // while a copy runs
    Batch *m_batch = nullptr;      // while a copy runs
    QSet<QString> m_refused;       // rows that could not be written, by rowKey
};
