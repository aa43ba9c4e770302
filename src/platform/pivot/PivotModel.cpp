/*
 * Serves a computed pivot table to item views. It keeps a reference to the table and its own copy
 * of the last result, so the table must outlive it, and changes made to the table show only after
 * refresh(). A toggle writes the collapsed state into the table and refreshes; cell roles, spans
 * and total lines are read from the stored result.
 */
#include "platform/pivot/PivotModel.h"

PivotModel::PivotModel(PivotTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    m_result = m_table.compute();
}

void PivotModel::refresh()
{
    beginResetModel();
    m_result = m_table.compute();
    endResetModel();
}

bool PivotModel::toggleGroup(const QModelIndex &index)
{
    const PivotHeader *header = index.isValid() ? m_result.headerAt(index.row(), index.column()) : nullptr;
    if (!header || !header->collapsible)
        return false;
    // The header points into the stored result, which refresh() replaces, so it must not be used
    // after that call.
    m_table.setCollapsed(header->area, header->path, !header->collapsed);
    refresh();
    return true;
}

int PivotModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_result.cells.rowCount();
}

int PivotModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_result.cells.columnCount();
}

// Whether the cell lies on a row or column whose header is a total. The grand total of an axis
// without fields is the only line there, and no total to set apart.
bool PivotModel::isTotalLine(int row, int column) const
{
    const auto isTotal = [](const PivotHeader *h, int fieldCount) {
        return h && (h->kind == PivotHeader::Kind::GroupTotal ||
                     (h->kind == PivotHeader::Kind::GrandTotal && fieldCount > 0));
    };
    // A row total is one line high and has its header cell in that very row, so the header columns
    // of this row are enough.
    if (row >= m_result.headerRows)
        for (int c = 0; c < m_result.headerColumns; ++c)
            if (isTotal(m_result.headerAt(row, c), m_result.rowFieldCount))
                return true;
    if (column < m_result.headerColumns)
        return false;
    // A column header covers the column from its own cell at the left.
    for (int r = 0; r < m_result.headerRows; ++r)
        for (int c = column; c >= m_result.headerColumns; --c) {
            // A column total spans one column per data field, so the walk goes left to the cell
            // that starts the span. With a total at column 3 spanning 2, column 4 is covered,
            // column 3 is found and 3 + 2 > 4 holds. The span test rejects a neighbour that ends
            // before the column, as when the column is covered from a row above.
            const TableCell &cell = m_result.cells.cell(r, c);
            if (cell.covered)
                continue;
            if (c + cell.columnSpan > column && isTotal(m_result.headerAt(r, c), m_result.columnFieldCount))
                return true;
            break;
        }
    return false;
}

QVariant PivotModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TableCell &cell = m_result.cells.cell(index.row(), index.column());
    const PivotHeader *header = m_result.headerAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.covered ? QString() : cell.text;
    case Qt::TextAlignmentRole:
        return int(cell.isNumber ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case HeaderRole:
        return cell.header;
    case HeaderKindRole:
        return header ? QVariant(int(header->kind)) : QVariant();
    case TotalRole:
        return isTotalLine(index.row(), index.column());
    case CollapsibleRole:
        return header && header->collapsible;
    case CollapsedRole:
        return header && header->collapsed;
    default:
        return {};
    }
}

QSize PivotModel::span(const QModelIndex &index) const
{
    if (!index.isValid())
        return QSize(1, 1);
    const TableCell &cell = m_result.cells.cell(index.row(), index.column());
    return QSize(cell.columnSpan, cell.rowSpan);
}
