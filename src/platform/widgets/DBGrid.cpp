#include "platform/widgets/DBGrid.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

namespace
{

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool sameKey(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return false;
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (okA && okB)
        return da == db;
    return a.toString().trimmed() == b.toString().trimmed();
}

DataGridModel::ColumnKind kindOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DataGridModel *>(index.model());
    if (!model || index.column() < 0 || index.column() >= model->columns().size())
        return DataGridModel::ColumnKind::Text;
    return model->columns()[index.column()].kind;
}

// The text a cell's line editor starts with: what a field accepts back.
QString editText(const Field *field, const QVariant &value)
{
    if (isNull(value))
        return {};
    if (field && field->kind() == FieldKind::DateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.isValid())
            return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                            : FieldValue::dateTimeToText(dt);
    }
    return field ? FieldValue::displayText(field->kind(), value) : value.toString();
}

constexpr int defaultColumnWidth = 64;

} // namespace

// ---------------------------------------------------------------- look-up editor

DBGridLookupEditor::DBGridLookupEditor(DataGridModel *model, int column, int row, QWidget *parent)
    : QComboBox(parent), m_model(model), m_column(column), m_row(row)
{
    setEditable(false);
    setFrame(false);
    reload();
    connect(this, &QComboBox::activated, this, [this](int item) {
        if (item < 0)
            return;
        m_key = itemData(item);
        m_chosen = true;
        emit keyPicked();
    });
}

DBGridLookupEditor::~DBGridLookupEditor()
{
    if (m_poppedUp && m_model)
        m_model->closeUpLookup(m_column);
}

void DBGridLookupEditor::reload()
{
    const QList<DataGridModel::LookupItem> items =
        m_model ? m_model->lookupItems(m_column) : QList<DataGridModel::LookupItem>();
    QSignalBlocker blocker(this);
    clear();
    for (const auto &item : items)
        addItem(item.second, item.first);
    if (m_model && !m_model->columns()[m_column].listColumns.isEmpty())
        showColumns(m_model->columns()[m_column]);
    setKey(m_key);
}

void DBGridLookupEditor::showColumns(const DataGridModel::Column &column)
{
    // The list shows several fields of each row side by side (a code with its
    // names, so that rows can be told apart); the box shows the first.
    auto *list = qobject_cast<QStandardItemModel *>(model());
    if (!list)
        return;
    const QList<QStringList> texts = m_model->lookupColumnTexts(m_column);
    list->setColumnCount(int(column.listColumns.size()));
    for (int row = 0; row < texts.size() && row < list->rowCount(); ++row)
        for (int c = 1; c < texts[row].size(); ++c)
            list->setItem(row, c, new QStandardItem(texts[row][c]));
    auto *table = qobject_cast<QTableView *>(view());
    if (!table) {
        table = new QTableView(this);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setShowGrid(false);
        table->setWordWrap(false);
        setView(table);
    }
    int width = 0;
    for (int c = 0; c < column.listColumns.size(); ++c) {
        const int w = column.listColumnWidths.value(c, 80);
        table->setColumnWidth(c, w);
        width += w;
    }
    table->setMinimumWidth(width + table->verticalScrollBar()->sizeHint().width() + 2);
}

void DBGridLookupEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_model &&
        m_model->columns()[m_column].clearOnDelete) {
        // Delete clears the key, as on the cell itself.
        m_key = QVariant();
        m_chosen = true;
        setKey(m_key);
        emit keyPicked();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBGridLookupEditor::setKey(const QVariant &key)
{
    m_key = key;
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (sameKey(itemData(i), key))
            found = i;
    QSignalBlocker blocker(this);
    setCurrentIndex(found);
    // A key the loaded items lack still shows its name.
    setPlaceholderText(found < 0 && m_model ? m_model->lookupName(m_column, key) : QString());
}

QVariant DBGridLookupEditor::key() const
{
    return m_key;
}

void DBGridLookupEditor::showPopup()
{
    if (!m_poppedUp && m_model) {
        m_poppedUp = true;
        m_model->popupLookup(m_column, m_row);
        reload();
    }
    QComboBox::showPopup();
}

void DBGridLookupEditor::hidePopup()
{
    QComboBox::hidePopup();
    if (m_poppedUp) {
        m_poppedUp = false;
        if (m_model)
            m_model->closeUpLookup(m_column);
    }
}

// ---------------------------------------------------------------- delegate

DBGridDelegate::DBGridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    auto *model = qobject_cast<DataGridModel *>(const_cast<QAbstractItemModel *>(index.model()));
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (kindOf(index) == DataGridModel::ColumnKind::CheckBox)
        return nullptr; // toggled in place
    // The row is in edit from the first key on, so that post and cancel apply to it.
    if (!model->beginEdit(index))
        return nullptr;
    if (kindOf(index) == DataGridModel::ColumnKind::LookupCombo) {
        auto *editor = new DBGridLookupEditor(model, index.column(), index.row(), parent);
        connect(editor, &DBGridLookupEditor::keyPicked, this,
                [this, editor] { emit const_cast<DBGridDelegate *>(this)->commitData(editor); });
        return startEditor(editor);
    }
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    if (const Field *field = model->fieldAt(index.column());
        field && (field->kind() == FieldKind::Text || field->kind() == FieldKind::Memo) && field->size() > 0)
        editor->setMaxLength(field->size());
    editor->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
    return startEditor(editor);
}

QWidget *DBGridDelegate::startEditor(QWidget *editor) const
{
    m_editor = editor;
    return editor;
}

void DBGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor == m_editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<DBGridLookupEditor *>(editor)) {
        combo->setKey(index.data(Qt::EditRole));
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const auto *model = qobject_cast<const DataGridModel *>(index.model());
        line->setText(editText(model ? model->fieldAt(index.column()) : nullptr, index.data(Qt::EditRole)));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<DBGridLookupEditor *>(editor)) {
        if (combo->keyChosen())
            model->setData(index, combo->key(), Qt::EditRole);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const auto *grid = qobject_cast<const DataGridModel *>(model);
        const QString before =
            editText(grid ? grid->fieldAt(index.column()) : nullptr, index.data(Qt::EditRole));
        if (line->text() != before)
            model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void DBGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->palette.setColor(QPalette::Highlight, Look::gridSelection());
    option->palette.setColor(QPalette::HighlightedText, Qt::black);
    option->state &= ~QStyle::State_HasFocus;
    const auto *model = qobject_cast<const DataGridModel *>(index.model());
    const QModelIndex focused = model ? model->focusedCell() : QModelIndex();
    if (focused.isValid() && focused.row() == index.row()) {
        // The focused row shows the model's focus colours, not the selection.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = index.data(Qt::BackgroundRole).value<QColor>();
        const QColor text = index.data(Qt::ForegroundRole).value<QColor>();
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::WindowText, text);
    }
    if (kindOf(index) == DataGridModel::ColumnKind::CheckBox)
        option->text.clear();
}

void DBGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    if (kindOf(index) != DataGridModel::ColumnKind::CheckBox) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A check cell: the cell's background with the box in its middle.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem background = opt;
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QStyleOptionViewItem box = opt;
    QRect rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    rect.moveCenter(opt.rect.center());
    box.rect = rect;
    box.state &= ~QStyle::State_HasFocus;
    box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool DBGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (kindOf(index) != DataGridModel::ColumnKind::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // each click of the two toggles once
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool DBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // Enter hands over what is typed and goes on to the next cell.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- grid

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

void DBGrid::setDataSource(DataSource *source)
{
    DataGridModel *old = m_model;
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
            m_model->column(index) = c;
        }
    }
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
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] {
        applyWidths();
        fitColumns();
    });
    if (old) {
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
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DBGrid::visitSelectedRows(const std::function<void(Query &)> &visit)
{
    Query *query = dataSet();
    const QList<int> rows = selectedRows();
    if (!query || !query->isActive() || rows.isEmpty())
        return;
    suspendFollowing();
    try {
        for (int row : rows) {
            if (row >= query->recordCount())
                continue;
            query->setRecNo(row + 1);
            if (query->recNo() == row + 1 && visit)
                visit(*query);
        }
    } catch (...) {
        resumeFollowing();
        throw;
    }
    resumeFollowing();
}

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
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            horizontalHeader()->resizeSection(i, columns[i].width);
}

void DBGrid::followQueryRow()
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection || selection->model() != m_model)
        return;
    const int row = m_model->queryRow();
    const bool wasFollowing = m_followingQuery;
    m_followingQuery = true;
    if (row >= 0 && m_model->columnCount() > 0) {
        const QModelIndex current = selection->currentIndex();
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
    if (m_followingQuery || m_suspended > 0 || m_model->changingRows() || !current.isValid())
        return;
    Query *query = dataSet();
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
    QMetaObject::invokeMethod(this, &DBGrid::followQueryRow, Qt::QueuedConnection);
}

void DBGrid::suspendFollowing()
{
    ++m_suspended;
}

void DBGrid::resumeFollowing()
{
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

void DBGrid::fitColumns()
{
    if (!m_autoWidth || !m_model)
        return;
    const QList<DataGridModel::Column> &columns = m_model->columns();
    const int available = viewport()->width();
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
        if (qint64(room) * preferred(i) / total >= caption) {
            ++k;
            continue;
        }
        widths[i] = caption;
        room -= caption;
        sharing.removeAt(k);
        k = 0;
    }
    qint64 total = 0;
    for (int i : std::as_const(sharing))
        total += preferred(i);
    int used = 0;
    for (int i : shown) {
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
    return row >= 0 && row < m_model->rowCount() ? m_model->index(row, 0) : QModelIndex();
}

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
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        const QModelIndex cell = currentIndex();
        if (cell.isValid() && m_model->columns()[cell.column()].clearOnDelete) {
            if (m_model->flags(cell) & Qt::ItemIsEditable)
                m_model->setData(cell, QVariant(), Qt::EditRole);
            event->accept();
            return;
        }
    }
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
    if (editor && !(query && query->isEditing()))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::onRowInserted(int row)
{
    const Query *query = dataSet();
    if (m_movingCursor || !query || query->state() != DataSetState::Insert || query->recNo() - 1 != row ||
        row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    // A new row starts in its first cell, with the keyboard in the grid, so
    // that typing after the navigator's insert goes into the new row.
    const QModelIndex first = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(first);
    if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
}
