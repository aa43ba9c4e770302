#pragma once

#include "platform/dataset/RowSource.h"

#include <QSet>
#include <QString>

// The current row of a GPA source statement, read through the text form of
// its values: a number as plain decimal text, a null as "". A column the
// statement does not have throws DatabaseError, so that a write reading it
// is skipped and a step deciding the flow ends the phase.
class SourceRow
{
  public:
    explicit SourceRow(RowSource &rows);

    QString text(const QString &column) const;
    bool has(const QString &column) const
    {
        return m_names.contains(column) || m_columns.contains(column.toUpper());
    }

  private:
    RowSource &m_rows;
    QSet<QString> m_names;   // as the source spells them
    QSet<QString> m_columns; // upper case
};
