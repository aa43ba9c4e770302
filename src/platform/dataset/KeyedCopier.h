#pragma once

#include "platform/dataset/KeyedCopy.h"

#include <QHash>
#include <QSet>
#include <QVector>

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
//
// The ids a copy looks up are kept for the rest of that copy: its look-ups
// read tables the copy does not write (a transcript row's person and
// subject), so many rows of the same person cost one look-up.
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
    // A natural key as the database compares it: numbers by value, texts
    // without case; "" when a value cannot be told so (the row is then looked for).
    static QString appendedKey(const KeyedCopy &copy, const TableInfo &table, const QVariantList &key);
    // Whether the target may hold a row of this key, so that it must be looked for.
    static bool mayHold(const CopyTarget &target, const QString &appendedKey);
    // The remapped id of the current row, from the copy's ids looked up so far.
    QString lookedUp(const Remap &remap, const QVariantList &params);
    // The source columns a copy writes, each with the position of the first
    // column of its name: worked out once per copy, not per row.
    void planColumns(const KeyedCopy &copy);
    // Remembers a row of table that could not be written, by its natural
    // key, and counts it.
    void refuse(const QString &table, const QVariantList &key);

    TargetWriter &m_writer;
    KeyedCopyHost &m_host;
    int m_batchSize = 300;
    RowSource *m_source = nullptr; // while a copy runs
    Batch *m_batch = nullptr;      // while a copy runs
    QSet<QString> m_refused;       // rows that could not be written, by rowKey
    QHash<QString, QString> m_ids; // the running copy's look-ups: statement and values -> id
    struct CopiedColumn {
        QString name;
        int position;
    };
    QVector<CopiedColumn> m_columns; // the running copy's copied columns
};
