/*
 * Turns a query's rows into cells for Qt's views and edits of those cells back into field writes.
 * Signals of the data source reach reset() and the row handlers, which keep m_rows in step inside
 * begin/end pairs; data() then reads the query by row number through fields cached per column.
 * setData() goes the other way: it moves the query to the row, starts an edit and sets the field.
 * A look-up column has a second source, a list query, whose signals rebuild a key-to-name table.
 * Columns, look-up states and the field cache share one index and must change together.
 */
#include "platform/widgets/DataGridModel.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

namespace
{

bool isNumberKind(FieldKind kind)
{
    return isIntegerKind(kind) || kind == FieldKind::Float;
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Two stored values are the same when both are numbers of equal value or have
// the same text (a stored 1 may come back as "1" or 1.0).
bool sameStored(const QVariant &a, const QVariant &b)
{
    // Two nulls are the same, but a null never equals a value, so NULL and 0 stay distinct
    // although a null converts to 0.
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (okA && okB)
        return da == db;
    return a.toString() == b.toString();
}

// Brings a key to one spelling for the name table, so that field and list may hold it in different
// types: 7, 7.0 and the text "7 " all become "7". Text is only trimmed, never read as a number, so
// "07" stays "07" and does not match 7.
QString keyText(const QVariant &key)
{
    // Integer keys may be held as int, qlonglong or a whole double.
    bool ok = false;
    const double d = key.toDouble(&ok);
    if (ok && key.typeId() != QMetaType::QString && d == qint64(d))
        return QString::number(qint64(d));
    return key.toString().trimmed();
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
        connect(source, &DataSource::currentChanged, this, &DataGridModel::queryRowChanged);
    }
    const Query *query = dataSet();
    // No view can be attached yet, so the count is set without the begin/end calls that later
    // changes need.
    m_rows = query && query->isActive() ? query->recordCount() : 0;
}

// The members go before the QObject base drops its connections, so the list connections, whose
// handlers use m_columns and m_lookups, are cut here first.
DataGridModel::~DataGridModel()
{
    for (auto &state : m_lookups)
        for (const auto &connection : state.connections)
            disconnect(connection);
}

DataSource *DataGridModel::dataSource() const
{
    return m_source;
}

Query *DataGridModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

// ---------------------------------------------------------------- columns

int DataGridModel::appendColumn(Column column)
{
    const int index = int(m_columns.size());
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.append(std::move(column));
    // The look-up state is added for text and check columns too, because m_lookups is indexed by
    // column number.
    m_lookups.emplace_back();
    m_fieldCacheValid = false;
    endInsertColumns();
    // Watching starts after endInsertColumns() because it may emit dataChanged for the new column,
    // which the views must know by then.
    if (m_columns[index].kind == ColumnKind::LookupCombo)
        watchList(index);
    // Before the first column there was no cell to make current.
    if (index == 0)
        emit queryRowChanged();
    return index;
}

int DataGridModel::addColumn(const QString &fieldName, const QString &caption, int width)
{
    return addTextColumn(fieldName, caption, width, false);
}

int DataGridModel::addTextColumn(const QString &fieldName, const QString &caption, int width, bool readOnly)
{
    Column column;
    column.fieldName = fieldName;
    column.caption = caption;
    column.width = width;
    column.readOnly = readOnly;
    return appendColumn(std::move(column));
}

int DataGridModel::addLookupColumn(const QString &fieldName, const QString &caption, DataSource *list,
                                   const QString &listKeyField, const QString &listField, int width)
{
    Column column;
    column.fieldName = fieldName;
    column.caption = caption;
    column.width = width;
    column.kind = ColumnKind::LookupCombo;
    column.list = list;
    column.listKeyField = listKeyField;
    column.listField = listField;
    return appendColumn(std::move(column));
}

int DataGridModel::addCheckColumn(const QString &fieldName, const QString &caption, const QVariant &checked,
                                  const QVariant &unchecked, int width)
{
    Column column;
    column.fieldName = fieldName;
    column.caption = caption;
    column.width = width;
    column.kind = ColumnKind::CheckBox;
    column.checkedValue = checked;
    column.uncheckedValue = unchecked;
    return appendColumn(std::move(column));
}

void DataGridModel::clearColumns()
{
    if (m_columns.isEmpty())
        return;
    beginRemoveColumns(QModelIndex(), 0, int(m_columns.size()) - 1);
    // The handlers hold a column number. Left connected, a list of an old column 2 would refresh
    // whatever column 2 is added later.
    for (auto &state : m_lookups)
        for (const auto &connection : state.connections)
            disconnect(connection);
    m_lookups.clear();
    m_columns.clear();
    m_fieldCacheValid = false;
    m_focused = QPersistentModelIndex();
    endRemoveColumns();
}

// Field names are compared without regard to case; when several columns show the same field, the
// first one is returned.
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
    // The cache is filled for all columns at once, with null for a name the query does not have.
    // The pointers belong to the query, so reset(), appendColumn() and clearColumns() mark the
    // cache invalid and the next call looks the names up again.
    if (!m_fieldCacheValid) {
        m_fieldCache.assign(m_columns.size(), nullptr);
        for (int i = 0; i < m_columns.size(); ++i)
            m_fieldCache[i] = query->findField(m_columns[i].fieldName);
        m_fieldCacheValid = true;
    }
    return m_fieldCache[column];
}

void DataGridModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Flags depend on m_editable, so the views are told to ask again for every cell. With no rows
    // or columns there is no valid index to send.
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

// ---------------------------------------------------------------- look-up lists

namespace
{

Query *listQuery(const DataGridModel::Column &column)
{
    return column.list ? column.list->dataSet() : nullptr;
}

} // namespace

void DataGridModel::watchList(int column)
{
    DataSource *list = m_columns[column].list;
    if (!list)
        return;
    auto &connections = m_lookups[column].connections;
    // The column is captured by number, which holds because columns are only appended or cleared
    // as a whole.
    const auto changed = [this, column] { onListChanged(column); };
    connections.push_back(connect(list, &DataSource::dataSetReplaced, this, changed));
    connections.push_back(connect(list, &DataSource::dataSetChanged, this, changed));
    connections.push_back(connect(list, &DataSource::rowInserted, this, changed));
    connections.push_back(connect(list, &DataSource::rowRemoved, this, changed));
    connections.push_back(connect(list, &DataSource::rowChanged, this, changed));
    // Reads the names at once, since a list that is already open may send no signal for a long
    // time.
    onListChanged(column);
}

void DataGridModel::onListChanged(int column)
{
    if (column < 0 || column >= int(m_lookups.size()))
        return;
    LookupState &state = m_lookups[column];
    const Query *list = listQuery(m_columns[column]);
    // A filtered list holds only some of the names; the names read while it
    // was whole stay in use until it is whole again.
    if (list && list->isActive() && list->filtered()) {
        state.dirty = true;
        return;
    }
    // The old table is kept for comparison, so a list signal that changes no name causes no
    // repaint of the column.
    const QHash<QString, QString> before = state.names;
    const bool wasBuilt = state.built;
    rebuildNames(column);
    if ((state.built != wasBuilt || state.names != before) && m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

// Reads the whole list into the column's table. Callers make sure the list is not filtered, or
// names of hidden rows would be lost. The flags are reset before the early returns, so a closed
// list or a missing field leaves built false and lookupName() tries again later.
void DataGridModel::rebuildNames(int column) const
{
    LookupState &state = m_lookups[column];
    const Column &c = m_columns[column];
    state.names.clear();
    state.built = false;
    state.dirty = false;
    const Query *list = listQuery(c);
    if (!list || !list->isActive())
        return;
    const Field *key = list->findField(c.listKeyField);
    const Field *name = list->findField(c.listField);
    if (!key || !name)
        return;
    const int count = list->recordCount();
    state.names.reserve(count);
    for (int row = 0; row < count; ++row) {
        const QString k = keyText(list->valueAt(row, key));
        // With duplicate keys the first row wins: rows (5, "A") and (5, "B") give "A" for 5, the
        // same row the scan in lookupName() would find.
        if (!state.names.contains(k))
            state.names.insert(k, FieldValue::displayText(name->kind(), list->valueAt(row, name)));
    }
    state.built = true;
}

// Resolves a key in three steps: rebuild the table if it is stale and the list is whole, look in
// the table, and, if the table is missing or stale, scan the rows the list shows now. A null key,
// a closed list or an unknown key gives an empty text.
QString DataGridModel::lookupName(int column, const QVariant &key) const
{
    if (column < 0 || column >= m_columns.size() || m_columns[column].kind != ColumnKind::LookupCombo ||
        isNull(key))
        return {};
    LookupState &state = m_lookups[column];
    const Column &c = m_columns[column];
    const Query *list = listQuery(c);
    if (!list || !list->isActive())
        return {};
    // Rebuilding waits while the list is filtered; the older names go on serving until the first
    // call after the filter is lifted.
    if ((state.dirty || !state.built) && !list->filtered())
        rebuildNames(column);
    const QString k = keyText(key);
    const auto found = state.names.constFind(k);
    if (found != state.names.constEnd())
        return *found;
    // A current table is complete, so a missing key has no name. A stale one may lack a newer row:
    // with keys 1 and 2 in the table and 3 added under a filter, 3 is searched for below.
    if (state.built && !state.dirty)
        return {};
    // Names never read while the list was whole: look in the rows it shows.
    const Field *keyField = list->findField(c.listKeyField);
    const Field *nameField = list->findField(c.listField);
    if (!keyField || !nameField)
        return {};
    for (int row = 0; row < list->recordCount(); ++row)
        if (keyText(list->valueAt(row, keyField)) == k)
            return FieldValue::displayText(nameField->kind(), list->valueAt(row, nameField));
    return {};
}

const Query *DataGridModel::openList(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return nullptr;
    const Query *list = listQuery(m_columns[column]);
    return list && list->isActive() ? list : nullptr;
}

// Reads the list as it stands, so a filter set by onPopup narrows the choice. Unlike the name
// table, duplicate keys stay as separate entries and keys keep their stored type, ready to be
// written to the field.
QList<DataGridModel::LookupItem> DataGridModel::lookupItems(int column) const
{
    QList<LookupItem> items;
    const Query *list = openList(column);
    if (!list)
        return items;
    const Column &c = m_columns[column];
    const Field *key = list->findField(c.listKeyField);
    const Field *name = list->findField(c.listField);
    if (!key || !name)
        return items;
    const int count = list->recordCount();
    items.reserve(count);
    for (int row = 0; row < count; ++row)
        items.append(
            {list->valueAt(row, key), FieldValue::displayText(name->kind(), list->valueAt(row, name))});
    return items;
}

QList<QStringList> DataGridModel::lookupColumnTexts(int column) const
{
    QList<QStringList> rows;
    const Query *list = openList(column);
    if (!list)
        return rows;
    const Column &c = m_columns[column];
    QList<const Field *> fields;
    // A name the list does not have is kept as a null field and gives empty texts, so the later
    // columns stay under their own widths.
    for (const QString &name : c.listColumns)
        fields << list->findField(name);
    const int count = list->recordCount();
    rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        QStringList texts;
        for (const Field *field : fields)
            texts << (field ? FieldValue::displayText(field->kind(), list->valueAt(row, field)) : QString());
        rows << texts;
    }
    return rows;
}

QList<DataGridModel::LookupItem> DataGridModel::popupLookup(int column, int row)
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // The hook is copied before it runs, so the callable stays alive even if the hook replaces the
    // column's onPopup or the columns themselves.
    if (const auto hook = m_columns[column].onPopup) {
        try {
            hook(row);
        } catch (const std::exception &error) {
            ExceptionReport::report(error);
        }
    }
    // Read after the hook, so its filter is in effect; if the hook threw, the list's rows are
    // offered as they then are.
    return lookupItems(column);
}

void DataGridModel::closeUpLookup(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    if (const auto hook = m_columns[column].onCloseUp) {
        try {
            hook();
        } catch (const std::exception &error) {
            ExceptionReport::report(error);
        }
    }
}

// ---------------------------------------------------------------- colours

void DataGridModel::setEvenRowColour(const QColor &colour)
{
    // An invalid colour turns the striping off, since data() tests isValid().
    m_evenRowColour = colour;
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void DataGridModel::setFocusedCell(const QModelIndex &cell)
{
    // A plain copy, because m_focused is overwritten below while the old row still has to be
    // repainted.
    const QModelIndex before = m_focused;
    if (before == cell)
        return;
    // A cell of another model, such as a proxy's, counts as no focus; its row numbers need not
    // match the ones here.
    m_focused =
        cell.isValid() && cell.model() == this ? QPersistentModelIndex(cell) : QPersistentModelIndex();
    const int last = int(m_columns.size()) - 1;
    if (last < 0)
        return;
    const QList<int> roles{Qt::BackgroundRole, Qt::ForegroundRole};
    if (before.isValid())
        emit dataChanged(index(before.row(), 0), index(before.row(), last), roles);
    // Moving from column 1 to column 3 of one row has already repainted that row above, so the new
    // row is sent only when it differs.
    if (m_focused.isValid() && (!before.isValid() || before.row() != m_focused.row()))
        emit dataChanged(index(m_focused.row(), 0), index(m_focused.row(), last), roles);
}

QModelIndex DataGridModel::focusedCell() const
{
    return m_focused;
}

// ---------------------------------------------------------------- the query's row

int DataGridModel::queryRow() const
{
    const Query *query = dataSet();
    // recNo() counts from 1: record 3 is row 2, and 0 becomes -1. The check against m_rows covers
    // a query that is ahead of the model: with 5 rows told to the views, record 6 gives -1 until
    // the insertion is passed on.
    const int row = query && query->isActive() ? query->recNo() - 1 : -1;
    return row >= 0 && row < m_rows ? row : -1;
}

// ---------------------------------------------------------------- table

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool DataGridModel::isChecked(int column, const QVariant &value) const
{
    return !isNull(value) && sameStored(value, m_columns[column].checkedValue);
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // Colours are settled before the query is looked at, as they need no field. The focused row
    // comes before the even-row colour, so striping does not show through it.
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        if (m_focused.isValid() && m_focused.row() == row) {
            if (role == Qt::ForegroundRole)
                return QColor(Qt::black);
            return m_focused.column() == column ? Look::focusedCell() : Look::gridFocus();
        }
        if (m_evenRowColour.isValid() && row % 2 == 0)
            return role == Qt::BackgroundRole ? m_evenRowColour : QColor(Qt::black);
        return {};
    }
    const Query *query = dataSet();
    const Field *field = fieldAt(column);
    // The query changes before the model passes it on, so m_rows can be one more than the query
    // has; such a row gives no data instead of a read past the end.
    if (!query || !field || row >= query->recordCount())
        return {};
    const ColumnKind kind = m_columns[column].kind;
    switch (role) {
    case Qt::DisplayRole:
        switch (kind) {
        case ColumnKind::Text:
            return FieldValue::displayText(field->kind(), query->valueAt(row, field));
        case ColumnKind::LookupCombo:
            return lookupName(column, query->valueAt(row, field));
        case ColumnKind::CheckBox:
            return {};
        }
        return {};
    case Qt::EditRole:
        // The raw stored value: for a look-up column this is the key, not the name shown.
        return query->valueAt(row, field);
    case Qt::CheckStateRole:
        if (kind != ColumnKind::CheckBox)
            return {};
        // Anything but the checked value, NULL included, shows as unticked.
        return isChecked(column, query->valueAt(row, field)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (kind == ColumnKind::CheckBox)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (kind == ColumnKind::Text && isNumberKind(field->kind()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

// Converts the input to a stored value, stops if nothing changes, then validates, moves the query,
// starts the edit and writes. It returns true when the field already holds the value and false
// when the edit is refused or fails.
bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    Query *query = dataSet();
    Field *field = fieldAt(index.column());
    if (!query || !query->isActive() || !field || index.row() >= query->recordCount())
        return false;
    const Column &column = m_columns[index.column()];
    QVariant stored;
    if (column.kind == ColumnKind::CheckBox) {
        // There is no third state: whatever is not Qt::Checked stores the unticked value.
        if (role == Qt::CheckStateRole)
            stored = value.toInt() == Qt::Checked ? column.checkedValue : column.uncheckedValue;
        else if (role == Qt::EditRole)
            stored = value.typeId() == QMetaType::Bool
                         ? (value.toBool() ? column.checkedValue : column.uncheckedValue)
                         : value;
        else
            return false;
    } else if (role == Qt::EditRole) {
        // An emptied editor means NULL, not an empty string, for text and look-up columns alike.
        stored = value;
        if (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
            stored = QVariant();
    } else {
        return false;
    }
    // An unchanged value leaves the row as it is (no edit state).
    const QVariant before = query->valueAt(index.row(), field);
    // Text fields are compared as text because sameStored() would take "01" and "1" as equal
    // numbers and drop the correction. For number fields that loose match is wanted: typing "5"
    // over 5 changes nothing.
    const bool textCompare = column.kind == ColumnKind::Text && !isNumberKind(field->kind());
    if (textCompare ? (isNull(before) && isNull(stored)) ||
                          (!isNull(before) && !isNull(stored) && before.toString() == stored.toString())
                    : sameStored(before, stored))
        return true;
    try {
        // A value the field cannot take is refused before the row is touched.
        FieldValue::toStorage(field->kind(), field->size(), stored, field->fieldName());
        // Moving comes before the isEditing() test, since leaving another row may post it and end
        // its edit state. The position is then read again: if the query did not arrive, writing
        // would change a different row.
        if (query->recNo() != index.row() + 1)
            query->setRecNo(index.row() + 1);
        if (query->recNo() != index.row() + 1)
            return false;
        // edit() is called only when no edit is under way, so a row being inserted stays in insert
        // state.
        if (!query->isEditing())
            query->edit();
        field->setValue(stored);
    } catch (const std::exception &error) {
        ExceptionReport::report(error);
        return false;
    }
    return true;
}

// Takes the same steps as setData() up to the write, so that the row is already being edited when
// an editor opens. The flags are not checked here, so callers choose a cell that may be changed.
bool DataGridModel::beginEdit(const QModelIndex &index)
{
    Query *query = dataSet();
    if (!index.isValid() || !query || !query->isActive() || index.row() >= query->recordCount())
        return false;
    try {
        if (query->recNo() != index.row() + 1)
            query->setRecNo(index.row() + 1);
        if (query->recNo() != index.row() + 1)
            return false;
        if (!query->isEditing())
            query->edit();
    } catch (const std::exception &error) {
        ExceptionReport::report(error);
        return false;
    }
    // Asks the query for its state instead of assuming that edit() took effect.
    return query->isEditing();
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        // A column without a caption is headed by its field name. Row headers fall through to Qt's
        // default, which numbers from 1.
        if (role == Qt::DisplayRole)
            return m_columns[section].caption.isEmpty() ? m_columns[section].fieldName
                                                        : m_columns[section].caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() >= m_columns.size())
        return flags;
    const Column &column = m_columns[index.column()];
    const Query *query = dataSet();
    const Field *field = fieldAt(index.column());
    // Each level can forbid writing: the model, the column, the query and the field, which must
    // exist and have the Data role. setData() relies on these flags, so a condition added here
    // also guards writes.
    const bool canWrite = m_editable && !column.readOnly && query && !query->readOnly() && field &&
                          !field->readOnly() && field->role() == FieldRole::Data;
    if (column.kind == ColumnKind::CheckBox) {
        // A read-only check column still shows its ticks; it is not toggled.
        if (canWrite)
            flags |= Qt::ItemIsUserCheckable;
    } else if (canWrite) {
        // Check columns do not get this flag, so the views toggle them in place and open no
        // editor.
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

// ---------------------------------------------------------------- following the query

void DataGridModel::reset()
{
    beginResetModel();
    const Query *query = dataSet();
    m_rows = query && query->isActive() ? query->recordCount() : 0;
    // A reopened query may have new Field objects, so the cached pointers must not be used again.
    m_fieldCacheValid = false;
    // Ending the reset also invalidates persistent indexes, so m_focused is empty until
    // setFocusedCell() is called again.
    endResetModel();
    emit queryRowChanged();
}

void DataGridModel::onRowInserted(int row)
{
    // A row equal to m_rows is valid here: it is an append. Any other number out of range means
    // the model has lost step with the query, and everything is read again.
    if (row < 0 || row > m_rows) {
        reset();
        return;
    }
    // The views' current rows shift with the rows; that is no move of the
    // query, which reports its own current row afterwards.
    const bool wasChanging = m_changingRows;
    // The earlier value is put back at the end instead of false, so a nested change does not clear
    // the flag for the outer one.
    m_changingRows = true;
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
    m_changingRows = wasChanging;
}

void DataGridModel::onRowRemoved(int row)
{
    // Unlike an insertion, row == m_rows is out of range here: with 5 rows, the last that can be
    // removed is 4.
    if (row < 0 || row >= m_rows) {
        reset();
        return;
    }
    // Removing a view's current row makes a neighbour current in the view
    // while the query is still finishing the removal (a cancelled insert is
    // still in insert state): that must not move, and so post, the query.
    const bool wasChanging = m_changingRows;
    m_changingRows = true;
    beginRemoveRows(QModelIndex(), row, row);
    // The count goes down by one instead of being read from the query, so it matches exactly the
    // one row announced to the views.
    --m_rows;
    endRemoveRows();
    m_changingRows = wasChanging;
}

void DataGridModel::onRowChanged(int row)
{
    // A row the views do not know has nothing to repaint, so it is ignored without a reset.
    if (row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    // The whole row is sent, because a change to one field can alter others shown beside it, such
    // as calculated ones.
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}
