#pragma once

#include "platform/pivot/PivotTable.h"

#include <QAbstractTableModel>
#include <QSize>

// The computed pivot table as an item model: every cell of the table, headers included, is an
// item; a header cell spans rows and columns as span() says. The model is recomputed by refresh()
// after the table's rows or layout changed.
class PivotModel : public QAbstractTableModel
{
    Q_OBJECT

  public:
    enum Role {
        HeaderRole = Qt::UserRole + 1, // bool: a header cell (caption, value, total)
        HeaderKindRole,                // int: PivotHeader::Kind of a header cell
        TotalRole,                     // bool: a cell of a group total's or the grand total's line
        CollapsibleRole,               // bool: a group that expands and collapses
        CollapsedRole,                 // bool
    };

    explicit PivotModel(PivotTable &table, QObject *parent = nullptr);

    PivotTable &table() const { return m_table; }
    const PivotResult &result() const { return m_result; }

    // Computes the table afresh and resets the model.
    void refresh();
    // Expands a collapsed group or collapses an expanded one, by its header cell; false when the
    // cell is no such header.
    bool toggleGroup(const QModelIndex &index);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QSize span(const QModelIndex &index) const override;

  private:
    bool isTotalLine(int row, int column) const;

    PivotTable &m_table;
    PivotResult m_result;
};
