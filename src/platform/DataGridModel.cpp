/*
 * Presents the rows of a query to Qt views and links the current row of both sides. Signals of the
 * data source lead to reset or the row handlers, which change m_rows between the begin and end
 * calls. In the other direction, a row chosen in a view reaches the query's setRecNo through
 * onViewCurrentChanged. Moves of the query end in selectCurrentRow, whose m_syncing flag keeps the
 * selection it makes from being taken for a choice of the user.
 */
#include "DataGridModel.h"

#include "DataSource.h"
#include "DatabaseError.h"
#include "ExceptionReport.h"
#include "Field.h"
#include "FieldValue.h"
#include "Query.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace
{

bool isNumberKind(FieldKind kind)
{
    return isIntegerKind(kind) || kind == FieldKind::Float;
}

void applyWidths(QAbstractItemView *view, const QList<DataGridModel::Column> &columns)
{
    // The horizontal header belongs to QTableView, so other kinds of view keep their own layout.
    auto *table = qobject_cast<QTableView *>(view);
    if (!table)
        return;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            table->horizontalHeader()->resizeSection(i, columns[i].width);
}

} // namespace

DataGridModel::DataGridModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
    if (source) {
        connect(source, &DataSource::dataSetReplaced, this, &DataGridModel::reset);
        connect(source, &DataSource::dataSetChanged, this, &DataGridModel::reset);
        connect(source, &DataSource::rowInserted, this, &DataGridModel::onRowInserted);
        connect(source, &DataSource::rowRemoved, this, &DataGridModel::onRowRemoved);
        connect(source, &DataSource::rowChanged, this, &DataGridModel::onRowChanged);
        connect(source, &DataSource::currentChanged, this, &DataGridModel::onCurrentChanged);
    }
    // The query may already be open when the model is created, and no signal would then announce
    // its rows, so they are counted here.
    const Query *query = dataSet();
    m_rows = query && query->isActive() ? query->recordCount() : 0;
}

DataSource *DataGridModel::dataSource() const
{
    return m_source;
}

Query *DataGridModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

int DataGridModel::addColumn(const QString &fieldName, const QString &caption, int width)
{
    const int column = int(m_columns.size());
    beginInsertColumns(QModelIndex(), column, column);
    m_columns.append(Column{fieldName, caption, width});
    endInsertColumns();
    // A header section can be resized only once it exists, so this follows endInsertColumns. Every
    // column with a preferred width is set again, which also undoes a width the user dragged in an
    // attached view.
    for (const auto &view : std::as_const(m_views))
        if (view)
            applyWidths(view, m_columns);
    return column;
}

void DataGridModel::clearColumns()
{
    // Without columns the last index would be -1, which is no valid range for beginRemoveColumns.
    if (m_columns.isEmpty())
        return;
    beginRemoveColumns(QModelIndex(), 0, int(m_columns.size()) - 1);
    m_columns.clear();
    endRemoveColumns();
}

int DataGridModel::columnOf(const QString &fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field *DataGridModel::fieldAt(int column) const
{
    const Query *query = dataSet();
    if (!query || column < 0 || column >= m_columns.size())
        return nullptr;
    return query->findField(m_columns[column].fieldName);
}

void DataGridModel::attachView(QAbstractItemView *view)
{
    if (!view)
        return;
    // setModel gives the view a new selection model, so the connection below must come after it.
    view->setModel(this);
    m_views.removeAll(nullptr);
    if (!m_views.contains(view))
        m_views.append(view);
    QPointer<QAbstractItemView> guarded(view);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, guarded](const QModelIndex &current) {
                if (guarded)
                    onViewCurrentChanged(guarded, current);
            });
    applyWidths(view, m_columns);
    selectCurrentRow(view);
}

// ---------------------------------------------------------------- table

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_rows;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Query *query = dataSet();
    const Field *field = fieldAt(index.column());
    // The query changes before its signal arrives. After a removal a view may still ask for row 4
    // while the query holds only 4 rows (0 to 3); such a cell is empty.
    if (!query || !field || index.row() >= query->recordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return FieldValue::displayText(field->kind(), query->valueAt(index.row(), field));
    case Qt::EditRole:
        return query->valueAt(index.row(), field);
    case Qt::TextAlignmentRole:
        if (isNumberKind(field->kind()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A column without a caption is headed by its field name. Vertical headers go to the base
    // class, which numbers the rows from 1.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].caption.isEmpty() ? m_columns[section].fieldName
                                                    : m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// ---------------------------------------------------------------- following the query

void DataGridModel::reset()
{
    beginResetModel();
    const Query *query = dataSet();
    m_rows = query && query->isActive() ? query->recordCount() : 0;
    endResetModel();
    // A reset drops the views' selection; the query's row is still current.
    onCurrentChanged();
}

void DataGridModel::onRowInserted(int row)
{
    // A row outside the known count means the model is out of step with the query, so it is read
    // afresh. A row equal to m_rows is an append: with 3 rows, 3 is inserted and 4 causes a reset.
    if (row < 0 || row > m_rows) {
        reset();
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
}

void DataGridModel::onRowRemoved(int row)
{
    // Unlike an insertion, a removal needs an existing row, so m_rows itself is already out of
    // range.
    if (row < 0 || row >= m_rows) {
        reset();
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

void DataGridModel::onRowChanged(int row)
{
    if (row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataGridModel::onCurrentChanged()
{
    m_views.removeAll(nullptr);
    for (const auto &view : std::as_const(m_views))
        selectCurrentRow(view);
}

void DataGridModel::selectCurrentRow(QAbstractItemView *view)
{
    QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    // The view may have been given another model since it was attached; indexes of this model
    // would not fit its selection.
    if (!selection || selection->model() != this)
        return;
    const Query *query = dataSet();
    // recNo counts from 1, so record 1 is row 0. A closed query, or a recNo of 0, gives -1 and
    // clears the selection below.
    const int row = query && query->isActive() ? query->recNo() - 1 : -1;
    // The former value is restored at the end instead of false, so that a nested call does not
    // lift the guard of the call around it.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    if (row >= 0 && row < m_rows && !m_columns.isEmpty()) {
        const QModelIndex current = selection->currentIndex();
        // Only the row follows the query; the view stays in the column it was in, or starts in
        // column 0.
        const int column = current.isValid() ? current.column() : 0;
        const QModelIndex target = index(row, column);
        if (current != target || !selection->isRowSelected(row, QModelIndex()))
            selection->setCurrentIndex(target,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(target);
    } else {
        selection->clear();
    }
    m_syncing = wasSyncing;
}

void DataGridModel::onViewCurrentChanged(QAbstractItemView *view, const QModelIndex &current)
{
    if (m_syncing || !current.isValid())
        return;
    Query *query = dataSet();
    // When the query is already on the row, calling setRecNo would be a needless move.
    if (!query || !query->isActive() || query->recNo() == current.row() + 1)
        return;
    try {
        query->setRecNo(current.row() + 1);
        return;
    } catch (const std::exception &error) {
        // Leaving an edited row may fail (its post is refused); the query then
        // stays where it was, and so must the view.
        ExceptionReport::report(error);
    }
    // The selection model is still in the middle of its change here, so the view is put back from
    // the event loop. The view may be destroyed before that; the pointer is then null and
    // selectCurrentRow returns.
    QPointer<QAbstractItemView> guarded(view);
    QMetaObject::invokeMethod(
        this, [this, guarded] { selectCurrentRow(guarded); }, Qt::QueuedConnection);
}
