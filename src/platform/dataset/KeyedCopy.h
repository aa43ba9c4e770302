#pragma once

#include "platform/dataset/TargetWriter.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <algorithm>
#include <functional>

// An id of the target looked up for each source row through a natural key
// the row carries (a person's code, a subject's curriculum, year and code).
struct Remap {
    enum Use {
        SkipWhenEmpty,  // a row without the id is skipped silently
        WriteWhenFound, // the id is written only when found; the row goes on
        FailWhenEmpty,  // a row without the id fails like a failed target selection
    };
    QString column;      // the target column that receives the id
    QString field;       // the column the look-up returns
    QString sql;         // the look-up on the target; ? placeholders
    QStringList sources; // the source fields whose values fill the placeholders
    Use use = SkipWhenEmpty;
    // The table of the row the look-up finds, and the values of that row's
    // natural key that come before the sources' (a person's type): a row
    // skipped because that row could not be written says so.
    QString refersTo;
    QVariantList keyPrefix;
};

// The target rows one step meets, to tell a merge: a source row that finds a
// target row the same step has already appended or updated.
struct MergeCheck {
    QSet<QString> before;  // the keys of the target's rows when the step began
    QSet<QString> touched; // the keys of the rows the step found

    // Whether the target row found with this key was written earlier in the
    // step; remembers the key.
    bool merges(const QString &key)
    {
        const bool merged = !before.contains(key) || touched.contains(key);
        touched.insert(key);
        return merged;
    }
};

// Where one step writes: the target table, the statement that finds a row by
// its natural key, the key columns that statement returns, and its merges.
struct CopyTarget {
    const TableInfo *table = nullptr;
    QString selection;
    QStringList keyColumns;
    MergeCheck merges;
    // Set when the table had no row as the step began and its natural keys
    // compare as appendedKey tells: a row then needs no selection unless the
    // step has appended one of its key.
    bool tracksAppends = false;
    QSet<QString> appended; // the natural keys the step appended, by appendedKey
};

// One instance of the keyed row copy: the rows of one source into one target
// table, each source row found in the target by its natural key (edited when
// found, appended otherwise).
struct KeyedCopy {
    QString source;        // the source statement, for a source read by statement
    QString table;         // the target table
    QStringList key;       // the target's natural-key columns, in order
    QVariantMap constants; // key values fixed by the step (PersonTypeID)
    QVector<Remap> remaps;
    QStringList notCopied;              // source columns never copied, compared with case
    int start = 0;                      // the first source column copied
    bool keyOnAppend = false;           // an appended row takes the key values
    bool selectionFailureSkips = false; // a failed target selection skips the row, no row line
    bool logStatus = true;              // log the status text once the source opens
    QString rowStatus;                  // set as the status text before the rows, when not empty
    // The row's key text, which the lines of a row that could not be written
    // (then the ending) and of a merged row begin with.
    std::function<QString()> failedLine;
    QString unsaved = QStringLiteral(" จัดเก็บไม่ได้");
    // A version rule: true when it wrote the field itself. It may throw; the
    // row then fails like a refused row.
    std::function<bool(const QString &field, TargetRow &row)> convert;

    // Whether a key column takes its value from the source row (not from the
    // step's constants, nor a remapped id).
    bool keyFromSource(const QString &column) const
    {
        return !constants.contains(column) &&
               std::none_of(remaps.cbegin(), remaps.cend(),
                            [&](const Remap &remap) { return remap.column == column; });
    }
};
