/*
 * Shows a query's rows in a table and keeps the grid's current row and the query's record together
 * in both directions. followQueryRow() moves the grid after the query, onCurrentRowChanged() moves
 * the query after the user, and m_followingQuery keeps the first from setting off the second. Bulk
 * walks over the selection switch the following off through a counter. Cell movement can append
 * rows, and an open cell editor is committed or closed as the data source asks for a record or
 * changes state. Grid rows count from 0, the query's records from 1.
 */
#include "platform/widgets/DBGrid.h"

#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace
{

constexpr int defaultColumnWidth = 64;

} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    m_delegate = new DBGridDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyLook();
    // Builds a model even without a source, so that columns can be added and options set before
    // there is any data.
    setDataSource(nullptr);
}

DBGrid::~DBGrid() = default;

void DBGrid::applyLook()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, Look::gridSelection());
    palette.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(palette);
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; border: none;"
                       " border-right: 1px solid %2; padding: 2px 4px; }")
            .arg(Look::css(Look::strip()), Look::css(Look::back())));
}

// Replaces the model by one on the new source and carries the columns over. The order matters: the
// old model's signals are cut first, the view gets the new model next, and the old one is deleted
// only when nothing in the view uses it.
void DBGrid::setDataSource(DataSource *source)
{
    DataGridModel *old = m_model;
    // The test for an old model lets the constructor's call with a null source through, which has
    // to create the first one.
    if (old && old->dataSource() == source)
        return;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    m_model = new DataGridModel(source, this);
    m_model->setEditable(m_editable);
    m_model->setEvenRowColour(Look::gridContentEven());
    if (old) {
        // The columns stay with the grid.
        for (const DataGridModel::Column &c : old->columns()) {
            int index = 0;
            switch (c.kind) {
            case DataGridModel::ColumnKind::Text:
                index = m_model->addTextColumn(c.fieldName, c.caption, c.width, c.readOnly);
                break;
            case DataGridModel::ColumnKind::LookupCombo:
                index = m_model->addLookupColumn(c.fieldName, c.caption, c.list, c.listKeyField, c.listField,
                                                 c.width);
                break;
            case DataGridModel::ColumnKind::CheckBox:
                index = m_model->addCheckColumn(c.fieldName, c.caption, c.checkedValue, c.uncheckedValue,
                                                c.width);
                break;
            }
            // The add calls take only part of a column's settings; copying the whole record brings
            // over the rest, such as clearOnDelete.
            m_model->column(index) = c;
        }
    }
    // setModel() makes a new selection model but does not delete the one it replaces, so that is
    // done here.
    QItemSelectionModel *oldSelection = old ? selectionModel() : nullptr;
    setModel(m_model);
    delete oldSelection;
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DBGrid::onCurrentRowChanged);
    connect(m_model, &DataGridModel::queryRowChanged, this, [this] {
        if (m_suspended == 0)
            followQueryRow();
    });
    applyWidths();
    followQueryRow();
    if (source) {
        connect(source, &DataSource::rowInserted, this, &DBGrid::onRowInserted);
        connect(source, &DataSource::updateRecordRequested, this, &DBGrid::commitOpenEditor);
        connect(source, &DataSource::stateChanged, this, &DBGrid::dropEditorAfterEdit);
    }
    // Connected only after the old columns were copied, so it answers to columns added later by
    // the caller.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] {
        applyWidths();
        fitColumns();
    });
    if (old) {
        // The old source is a different one here, as the same source returned at the top, so the
        // connections just made to the new one stay.
        if (DataSource *oldSource = old->dataSource())
            disconnect(oldSource, nullptr, this, nullptr);
        delete old;
    }
    setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
    fitColumns();
}

DataSource *DBGrid::dataSource() const
{
    return m_model ? m_model->dataSource() : nullptr;
}

Query *DBGrid::dataSet() const
{
    return m_model ? m_model->dataSet() : nullptr;
}

int DBGrid::addColumn(const QString &fieldName, const QString &caption, int width)
{
    return m_model->addColumn(fieldName, caption, width);
}

int DBGrid::addTextColumn(const QString &fieldName, const QString &caption, int width, bool readOnly)
{
    return m_model->addTextColumn(fieldName, caption, width, readOnly);
}

int DBGrid::addLookupColumn(const QString &fieldName, const QString &caption, DataSource *list,
                            const QString &listKeyField, const QString &listField, int width)
{
    return m_model->addLookupColumn(fieldName, caption, list, listKeyField, listField, width);
}

int DBGrid::addCheckColumn(const QString &fieldName, const QString &caption, const QVariant &checked,
                           const QVariant &unchecked, int width)
{
    return m_model->addCheckColumn(fieldName, caption, checked, unchecked, width);
}

void DBGrid::setEditable(bool editable)
{
    m_editable = editable;
    m_model->setEditable(editable);
}

bool DBGrid::isEditable() const
{
    return m_editable;
}

void DBGrid::setAppending(bool appending)
{
    m_appending = appending;
}

void DBGrid::setMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        if (!rows.contains(index.row()))
            rows.append(index.row());
    // The selection model gives no promised order; sorting makes the callers walk from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Puts the query on each selected row in turn and calls visit there. Rows 2 and 5 of the grid
// become records 3 and 6. The query stays on the last row reached, and the grid's current cell
// goes there at the end without changing the selection.
void DBGrid::visitSelectedRows(const std::function<void(Query &)> &visit)
{
    Query *query = dataSet();
    // Collected before the query moves, so the walk does not depend on the selection while it
    // runs.
    const QList<int> rows = selectedRows();
    if (!query || !query->isActive() || rows.isEmpty())
        return;
    suspendFollowing();
    try {
        for (int row : rows) {
            // The visitor may have shortened the set, so a row number can lie past its end by now.
            if (row >= query->recordCount())
                continue;
            query->setRecNo(row + 1);
            // The visitor runs only if the query really arrived at the row; otherwise it would
            // work on another record.
            if (query->recNo() == row + 1 && visit)
                visit(*query);
        }
    } catch (...) {
        // The counter must come down on this path too, or the grid would stay cut off from the
        // query for good.
        resumeFollowing();
        throw;
    }
    resumeFollowing();
}

// Walks the selection like visitSelectedRows(), but brings the query back to its starting record
// afterwards.
QList<Bookmark> DBGrid::selectedBookmarks()
{
    QList<Bookmark> bookmarks;
    Query *query = dataSet();
    if (!query || !query->isActive() || selectedRows().isEmpty())
        return bookmarks;
    suspendFollowing();
    try {
        const Bookmark start = query->bookmark();
        QList<int> rows = selectedRows();
        for (int row : rows) {
            if (row >= query->recordCount())
                continue;
            query->setRecNo(row + 1);
            if (query->recNo() == row + 1)
                bookmarks.append(query->bookmark());
        }
        // A bookmark of 0 means there is no record to return to.
        if (start != 0)
            query->gotoBookmark(start);
    } catch (...) {
        resumeFollowing();
        throw;
    }
    resumeFollowing();
    return bookmarks;
}

// ---------------------------------------------------------------- following the query

void DBGrid::applyWidths()
{
    const QList<DataGridModel::Column> &columns = m_model->columns();
    // A column without a width of its own keeps the section size the header gave it.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            horizontalHeader()->resizeSection(i, columns[i].width);
}

void DBGrid::followQueryRow()
{
    QItemSelectionModel *selection = selectionModel();
    // While the model is being exchanged, the selection may still belong to the other one, and an
    // index from m_model would not fit it.
    if (!selection || selection->model() != m_model)
        return;
    const int row = m_model->queryRow();
    // The former value is put back at the end, so a nested call does not clear the flag for the
    // outer one.
    const bool wasFollowing = m_followingQuery;
    m_followingQuery = true;
    if (row >= 0 && m_model->columnCount() > 0) {
        const QModelIndex current = selection->currentIndex();
        // Only the row follows the query; the user's column stays.
        const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
        if (m_multiSelect) {
            // Rows are chosen by the user alone: the query's row becomes the
            // current one without choosing it or dropping the others.
            if (current != target)
                selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        } else if (current != target || !selection->isRowSelected(row, QModelIndex())) {
            selection->setCurrentIndex(target,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        scrollTo(target);
    } else {
        selection->clear();
    }
    m_followingQuery = wasFollowing;
}

void DBGrid::onCurrentRowChanged(const QModelIndex &current)
{
    // Changes that come from the query, from a suspended walk or from the model's own row changes
    // are not the user's and must not move the query.
    if (m_followingQuery || m_suspended > 0 || m_model->changingRows() || !current.isValid())
        return;
    Query *query = dataSet();
    // When the query is already on the row, as after a move to another column, nothing is asked of
    // it.
    if (!query || !query->isActive() || query->recNo() == current.row() + 1)
        return;
    try {
        query->setRecNo(current.row() + 1);
        return;
    } catch (const std::exception &error) {
        // Leaving an edited row may fail (its post is refused); the query then
        // stays where it was, and so must the grid.
        ExceptionReport::report(error);
    }
    // Queued, because the selection model is still in the middle of the change that led here; the
    // grid goes back to the query's row once that is finished.
    QMetaObject::invokeMethod(this, &DBGrid::followQueryRow, Qt::QueuedConnection);
}

void DBGrid::suspendFollowing()
{
    // A counter rather than a flag, so that suspensions can be nested; only the last resume
    // catches up.
    ++m_suspended;
}

void DBGrid::resumeFollowing()
{
    // A resume without a matching suspend does nothing, so the counter cannot go below zero.
    if (m_suspended == 0 || --m_suspended > 0)
        return;
    QItemSelectionModel *selection = selectionModel();
    const int row = m_model->queryRow();
    if (!selection || row < 0 || m_model->columnCount() == 0)
        return;
    const QModelIndex current = selection->currentIndex();
    const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
    const bool wasFollowing = m_followingQuery;
    m_followingQuery = true;
    // Unlike followQueryRow(), this leaves the selection alone in single selection too, so the
    // rows just walked stay chosen.
    selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    scrollTo(target);
    m_followingQuery = wasFollowing;
}

// ---------------------------------------------------------------- widths

void DBGrid::setColumnAutoWidth(bool autoWidth)
{
    m_autoWidth = autoWidth;
    setHorizontalScrollBarPolicy(autoWidth ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fitColumns();
}

// Spreads the viewport's width over the shown columns in proportion to their preferred widths.
// Take 300 pixels, widths 100, 100 and 200, and captions needing 40, 90 and 50. The second
// column's share of 75 is too small, so it is fixed at 90. The other two divide the remaining 210
// into 70 and 140.
void DBGrid::fitColumns()
{
    if (!m_autoWidth || !m_model)
        return;
    const QList<DataGridModel::Column> &columns = m_model->columns();
    const int available = viewport()->width();
    // Always above zero, so the totals used as divisors below cannot be zero while a column is
    // still sharing.
    const auto preferred = [&](int i) {
        return columns[i].width > 0 ? columns[i].width : defaultColumnWidth;
    };
    // Hidden columns take no share. A column whose share would cut its
    // caption short gets the caption's width; the others share the rest.
    QList<int> sharing;
    for (int i = 0; i < columns.size(); ++i)
        if (!isColumnHidden(i))
            sharing << i;
    if (sharing.isEmpty() || available <= 0)
        return;
    const QList<int> shown = sharing;
    QHash<int, int> widths;
    int room = available;
    for (int k = 0; k < sharing.size();) {
        qint64 total = 0;
        for (int i : std::as_const(sharing))
            total += preferred(i);
        const int i = sharing[k];
        const int caption = horizontalHeader()->sectionSizeHint(i);
        // The product is taken in 64 bits so that large widths do not overflow; dividing last
        // keeps the rounding small.
        if (qint64(room) * preferred(i) / total >= caption) {
            ++k;
            continue;
        }
        widths[i] = caption;
        room -= caption;
        sharing.removeAt(k);
        // A fixed column takes room from all the others, so a column accepted earlier may now be
        // too narrow and is tested again. Each restart removes a column, which ends the loop.
        k = 0;
    }
    qint64 total = 0;
    for (int i : std::as_const(sharing))
        total += preferred(i);
    int used = 0;
    for (int i : shown) {
        // Room may have gone negative when the captions together are wider than the viewport,
        // hence the lower bound of 0.
        if (!widths.contains(i))
            widths[i] = int(qint64(qMax(room, 0)) * preferred(i) / total);
        used += widths[i];
    }
    // The rounding left over goes to the last sharing column, so the columns fill the width.
    if (!sharing.isEmpty())
        widths[sharing.last()] += available - used;
    for (int i : shown)
        horizontalHeader()->resizeSection(i, qMax(widths[i], 8));
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_model)
        m_model->setFocusedCell(current);
}

// Appends a record and returns its first cell, or an invalid index when the query or the grid does
// not allow it. Callers take an invalid index as a sign to move as if no row could be added.
QModelIndex DBGrid::appendRow()
{
    Query *query = dataSet();
    if (!query || !query->isActive() || !query->canModify() || !m_editable)
        return {};
    const int last = m_model->rowCount() - 1;
    // An untouched new last row is not followed by another.
    if (query->state() == DataSetState::Insert && !query->isModified() && query->recNo() - 1 == last)
        return m_model->index(last, 0);
    try {
        query->append();
    } catch (const std::exception &error) {
        ExceptionReport::report(error);
        return {};
    }
    const int row = query->recNo() - 1;
    // The row is checked against the model, which might not show the query's new record.
    return row >= 0 && row < m_model->rowCount() ? m_model->index(row, 0) : QModelIndex();
}

// Goes right, then to the start of the next row, then to an appended row. With 3 columns and 2
// rows, cell (0, 2) leads to (1, 0); from (1, 2) a row is appended if allowed, or the same cell
// comes back, which callers read as no move.
QModelIndex DBGrid::nextCell(const QModelIndex &from)
{
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    if (columns == 0)
        return {};
    if (!from.isValid())
        return rows > 0 ? m_model->index(0, 0) : QModelIndex();
    if (from.column() + 1 < columns)
        return m_model->index(from.row(), from.column() + 1);
    if (from.row() + 1 < rows)
        return m_model->index(from.row() + 1, 0);
    if (m_appending) {
        const QModelIndex appended = appendRow();
        if (appended.isValid())
            return appended;
    }
    return from;
}

QModelIndex DBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!m_model)
        return QTableView::moveCursor(cursorAction, modifiers);
    // A row appended here is made current by the caller, which compares the
    // cell returned with the current one.
    const bool wasMoving = m_movingCursor;
    // onRowInserted() looks at this flag and leaves the current cell alone while it is set.
    m_movingCursor = true;
    const QModelIndex target = moveCursorTo(cursorAction, modifiers, current);
    m_movingCursor = wasMoving;
    return target;
}

QModelIndex DBGrid::moveCursorTo(CursorAction cursorAction, Qt::KeyboardModifiers modifiers,
                                 const QModelIndex &current)
{
    switch (cursorAction) {
    case MoveNext:
        return nextCell(current);
    case MovePrevious:
        if (!current.isValid())
            return {};
        if (current.column() > 0)
            return m_model->index(current.row(), current.column() - 1);
        if (current.row() > 0)
            return m_model->index(current.row() - 1, m_model->columnCount() - 1);
        return current;
    case MoveDown:
        // Down appends only from the last row or in an empty grid; when no row comes of it, the
        // usual movement below applies.
        if (m_appending &&
            (m_model->rowCount() == 0 || (current.isValid() && current.row() == m_model->rowCount() - 1))) {
            const QModelIndex appended = appendRow();
            if (appended.isValid())
                return appended;
        }
        return QTableView::moveCursor(cursorAction, modifiers);
    default:
        return QTableView::moveCursor(cursorAction, modifiers);
    }
}

void DBGrid::showCurrentRow()
{
    // A view lays its rows out lazily; a scroll asked for before that is lost.
    doItemsLayout();
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void DBGrid::focusNextCell()
{
    // Taken before nextCell(), which may append a row and thereby let onRowInserted() change the
    // current cell.
    const QModelIndex current = currentIndex();
    const QModelIndex next = nextCell(current);
    if (next.isValid() && next != current) {
        selectionModel()->setCurrentIndex(next,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(next);
    }
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // While a cell is being edited, Delete belongs to its editor.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        const QModelIndex cell = currentIndex();
        if (cell.isValid() && m_model->columns()[cell.column()].clearOnDelete) {
            if (m_model->flags(cell) & Qt::ItemIsEditable)
                m_model->setData(cell, QVariant(), Qt::EditRole);
            // Consumed even if the cell cannot be changed, so the key does nothing else in such a
            // column.
            event->accept();
            return;
        }
    }
    // Only these three modifiers are excluded, because Enter on the number pad carries the keypad
    // modifier and must work too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        focusNextCell();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && tabKeyNavigation() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab stays in the grid, moving cell to cell.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const QModelIndex target = moveCursor(back ? MovePrevious : MoveNext, Qt::NoModifier);
        if (target.isValid() && target != currentIndex()) {
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
            scrollTo(target);
        }
        // Accepted even when there is no cell to go to, so at the last or first cell the focus
        // does not leave the grid.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::commitOpenEditor()
{
    // A post (the navigator's, or leaving the row) takes the text of the cell
    // still being edited too.
    if (QWidget *editor = m_delegate->openEditor())
        commitData(editor);
}

void DBGrid::dropEditorAfterEdit()
{
    // After a post or a cancel the editor's text is no longer the row's.
    const Query *query = dataSet();
    QWidget *editor = m_delegate->openEditor();
    // Closing without a hint neither writes the text nor opens an editor in a neighbouring cell.
    if (editor && !(query && query->isEditing()))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::onRowInserted(int row)
{
    const Query *query = dataSet();
    // Acts only on the row the query itself is inserting: the signal's row must be the query's
    // current record, and the model must already show it. During cursor movement the caller of
    // moveCursor() sets the cell instead.
    if (m_movingCursor || !query || query->state() != DataSetState::Insert || query->recNo() - 1 != row ||
        row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    // A new row starts in its first cell, with the keyboard in the grid, so
    // that typing after the navigator's insert goes into the new row.
    const QModelIndex first = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(first);
    // A hidden or disabled grid does not pull the focus away from where the user is working.
    if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
}
