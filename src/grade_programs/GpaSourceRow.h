#pragma once

#include "platform/dataset/RowSource.h"

#include <QHash>
#include <QString>
#include <QVariant>

// The current row of a GPA source statement, read through the text form of
// its values: a number as plain decimal text, a null as "". A column the
// statement does not have throws DatabaseError, so that a write reading it
// is skipped and a step deciding the flow ends the phase.
class SourceRow
{
  public:
    explicit SourceRow(RowSource &rows);

    QString text(const QString &column) const;
    // The value as the source gives it (a null as a null).
    QVariant value(const QString &column) const;
    bool has(const QString &column) const { return index(column) >= 0; }

  private:
    // The position of the first column of that name, as spelled or in any case; -1 when none.
    int index(const QString &column) const;
    int found(const QString &column) const;

    RowSource &m_rows;
    QHash<QString, int> m_positions; // by the name as spelled, and by its upper case
};
