#pragma once

#include "platform/dataset/Query.h"
#include "platform/widgets/DBGridDelegate.h"
#include "platform/widgets/DataGridModel.h"

#include <QList>
#include <QTableView>

class DataSource;

// A data-aware grid over a DataSource: text, look-up-combo and check-box
// columns (see DataGridModel), Tab and Enter moving cell to cell, appending a
// row by moving below the last one, multi-row selection, columns fitted to
// the width, and the program's grid colours. The grid's current row and the
// query's are kept the same both ways: choosing a row moves the query there
// (a row that cannot be left keeps both where they were), and moving the
// query makes its row current and scrolls to it.
class DBGrid : public QTableView
{
    Q_OBJECT

  public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    Query *dataSet() const;
    DataGridModel *gridModel() const { return m_model; }
    DBGridDelegate *gridDelegate() const { return m_delegate; }

    // Forwarded to the model (a data source must be set first); return the column index.
    int addColumn(const QString &fieldName, const QString &caption, int width = 0);
    int addTextColumn(const QString &fieldName, const QString &caption, int width = 0, bool readOnly = false);
    int addLookupColumn(const QString &fieldName, const QString &caption, DataSource *list,
                        const QString &listKeyField, const QString &listField, int width = 0);
    int addCheckColumn(const QString &fieldName, const QString &caption, const QVariant &checked = 1,
                       const QVariant &unchecked = 0, int width = 0);

    // Cells can be edited (default true).
    void setEditable(bool editable);
    bool isEditable() const;

    // Moving down from the last row (Down, or Enter/Tab past its last cell)
    // appends a row and focuses its first cell (default false).
    void setAppending(bool appending);
    bool appending() const { return m_appending; }

    // Ctrl/Shift choose several rows (default false: one row). The selection
    // is then the user's choice of rows: moving the query only moves the
    // current row, choosing nothing.
    void setMultiSelect(bool multiSelect);
    bool multiSelect() const { return m_multiSelect; }
    // The selected rows, 0-based and ascending.
    QList<int> selectedRows() const;
    // The bookmarks of the selected rows, ascending. Visits each selected row
    // (ending a pending edit) and returns to the row that was current.
    QList<Bookmark> selectedBookmarks();
    // Moves the query to each selected row in turn and calls visit; the query
    // stays on the last selected row. The selection is kept.
    void visitSelectedRows(const std::function<void(Query &)> &visit);

    // Columns share the width in proportion to their preferred widths
    // (default true).
    void setColumnAutoWidth(bool autoWidth);
    bool columnAutoWidth() const { return m_autoWidth; }
    void fitColumns();

    // Scrolls the current row into view, also right after the rows were read again.
    void showCurrentRow();

    // Moves to the next cell (wrapping to the next row, appending past the
    // last row when allowed); what Tab and Enter do.
    void focusNextCell();

  protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

  private:
    QModelIndex moveCursorTo(CursorAction cursorAction, Qt::KeyboardModifiers modifiers,
                             const QModelIndex &current);
    QModelIndex appendRow();
    QModelIndex nextCell(const QModelIndex &from);
    void onRowInserted(int row);
    // Gives the columns their preferred widths (fitColumns may share the
    // width out afterwards).
    void applyWidths();
    // Makes the query's row current (and, with single selection, selected)
    // and scrolls to it; no row when the query has none.
    void followQueryRow();
    void onCurrentRowChanged(const QModelIndex &current);
    // While suspended, moves of the query leave the grid alone (used while
    // visiting selected rows). Resuming makes the query's row current without
    // changing the selection.
    void suspendFollowing();
    void resumeFollowing();
    void commitOpenEditor();
    void dropEditorAfterEdit();
    void applyLook();

    DataGridModel *m_model = nullptr;
    DBGridDelegate *m_delegate = nullptr;
    bool m_appending = false;
    bool m_multiSelect = false;
    bool m_autoWidth = true;
    bool m_editable = true;
    bool m_movingCursor = false;   // the view sets the current cell itself
    bool m_followingQuery = false; // the grid moves its current row to the query's
    int m_suspended = 0;
};
