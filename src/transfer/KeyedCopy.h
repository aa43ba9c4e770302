#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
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
};

struct TableInfo;

// The target row being written: the target's own column names and values.
struct TargetRow {
    const TableInfo *table = nullptr;
    QVector<QPair<QString, QVariant>> values;
};

// One instance of the keyed row copy: one source statement into one target
// table, each source row found in the target by its natural key (edited when
// found, appended otherwise).
struct KeyedCopy {
    QString source;        // the source statement
    QString table;         // the target table
    QStringList key;       // the target's natural-key columns, in order
    QVariantMap constants; // key values fixed by the step (PersonTypeID)
    QVector<Remap> remaps;
    QStringList notCopied;              // source fields never copied, compared with case
    int start = 0;                      // the first source field copied
    bool keyOnAppend = false;           // an appended row takes the key values
    bool selectionFailureSkips = false; // a failed target selection skips the row, no row line
    bool logStatus = true;              // log the status text once the source opens
    QString rowStatus;                  // set as the status text before the rows, when not empty
    // The line logged for a row that could not be written: the row's key
    // text, then the ending.
    std::function<QString()> failedLine;
    QString unsaved = QStringLiteral(" จัดเก็บไม่ได้");
    // A version rule: true when it wrote the field itself. It may throw; the
    // row then fails like a refused row.
    std::function<bool(const QString &field, TargetRow &row)> convert;
};
