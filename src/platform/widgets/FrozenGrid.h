#pragma once

#include <QTableView>

// A table view whose first rows and first columns stay in view while the rest scrolls under them,
// as the headings of a pivot table do. Three views over the same model and selection lie on top of
// the viewport: the frozen rows (scrolled sideways with the table), the frozen columns (scrolled up
// and down with it) and their corner. A band that would leave less than two rows (or columns) of
// data in sight is not frozen.
class FrozenGrid : public QTableView
{
    Q_OBJECT

  public:
    explicit FrozenGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    // Every view of the grid paints its cells with the delegate.
    void setGridDelegate(QAbstractItemDelegate *delegate);

    // Keeps the first rows and columns in view; 0 freezes none.
    void setFrozen(int rows, int columns);
    int frozenRows() const { return m_rows; }
    int frozenColumns() const { return m_columns; }
    // The heights and widths of the bands in view (0 for a band left unfrozen).
    int frozenHeight() const;
    int frozenWidth() const;

    // Spans a cell over rows and columns in every view; clears every view's spans.
    void spanCells(int row, int column, int rows, int columns);
    void clearAllSpans();

    // The part of the viewport of the grid or of one of its bands that is not hidden under a band
    // lying over it, in that viewport's coordinates.
    QRect uncoveredArea(const QAbstractItemView *view) const;

    // The cell shown at a point of the viewport, the frozen bands included.
    QModelIndex indexAt(const QPoint &point) const override;
    // Scrolls a cell out from under the frozen bands.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

  protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QTableView *makeBand();
    void placeBands();
    int sizeOf(const QHeaderView *header, int count) const;
    QTableView *bandAt(const QPoint &point) const;

    QTableView *m_top;    // the frozen rows
    QTableView *m_left;   // the frozen columns
    QTableView *m_corner; // where they meet
    int m_rows = 0;
    int m_columns = 0;
};
