#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class DataSource;
class Field;
class Query;

// The rows of a data source's query as a table for Qt's item views: one row
// per row of the query, one column per field chosen with the add*Column
// calls. Values are shown with the field's text rules. The model follows the
// query (opened, closed, refreshed, rows inserted, changed, removed) and
// signals when the query's current row moves; it never touches a view (DBGrid
// keeps its view's current row and the query's in step).
//
// Rows are read with Query::valueAt, so painting never moves the query.
//
// Columns are of three kinds:
//  - Text: the field's value as text, edited as text (optionally read-only);
//  - LookupCombo: the field holds a key; the cell shows the name the key has
//    in a list query and is edited by choosing from that list. The list may be
//    filtered for one row while it is dropped down (onPopup/onCloseUp); names
//    are still resolved over all rows of the list;
//  - CheckBox: the field holds one of two stored values (1/0 by default),
//    shown and edited as a check state.
//
// The model is read-only until setEditable(true) (DBGrid turns it on). An edit
// moves the query to the row, puts it into edit state (an inserted row stays
// in insert state) and writes the field; the row is posted when the query
// leaves it or by the navigator. Errors go to ExceptionReport (AbortError is
// silent).
//
// A column keeps its field name rather than the field, so columns survive
// reopening the query (a query rebuilds its fields then).
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

  public:
    enum class ColumnKind { Text, LookupCombo, CheckBox };

    struct Column {
        QString fieldName;
        QString caption;
        int width = 0; // preferred width in pixels; 0 leaves it to the view
        ColumnKind kind = ColumnKind::Text;
        bool readOnly = false;
        // The Delete key on the cell (not while it is edited) clears its field.
        bool clearOnDelete = false;

        // LookupCombo: the list and its key and shown fields.
        QPointer<DataSource> list;
        QString listKeyField;
        QString listField;
        // Run when the list drops down for a row (0-based) and after it
        // closes, e.g. to filter the list query by a value of the row.
        std::function<void(int row)> onPopup;
        std::function<void()> onCloseUp;
        // Fields of the list shown side by side in the drop-down, with their
        // widths (the first is the shown field); empty shows the shown field alone.
        QStringList listColumns;
        QList<int> listColumnWidths;

        // CheckBox: the values stored for ticked and unticked.
        QVariant checkedValue = 1;
        QVariant uncheckedValue = 0;
    };

    // One entry of a look-up list: the stored key and the shown name.
    using LookupItem = QPair<QVariant, QString>;

    explicit DataGridModel(DataSource *source, QObject *parent = nullptr);
    ~DataGridModel() override;

    DataSource *dataSource() const;
    Query *dataSet() const;

    // Adds a column; returns its index.
    int addColumn(const QString &fieldName, const QString &caption, int width = 0); // a text column
    int addTextColumn(const QString &fieldName, const QString &caption, int width = 0, bool readOnly = false);
    int addLookupColumn(const QString &fieldName, const QString &caption, DataSource *list,
                        const QString &listKeyField, const QString &listField, int width = 0);
    int addCheckColumn(const QString &fieldName, const QString &caption, const QVariant &checked = 1,
                       const QVariant &unchecked = 0, int width = 0);
    void clearColumns();
    const QList<Column> &columns() const { return m_columns; }
    // For setting a column's hooks or read-only flag after adding it.
    Column &column(int column) { return m_columns[column]; }
    int columnOf(const QString &fieldName) const; // -1 when no column shows it
    // The field a column shows in the open query; null when it has none.
    Field *fieldAt(int column) const;

    // Whether cells can be changed at all (read-only columns never can).
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // Look-up columns. lookupName resolves a key over all rows of the list
    // query, also while the list is filtered. lookupItems are the list's
    // current rows (after a filter). popupLookup runs the column's onPopup for
    // a row and returns the list's rows then; closeUpLookup runs onCloseUp.
    QString lookupName(int column, const QVariant &key) const;
    QList<LookupItem> lookupItems(int column) const;
    // The texts of the column's listColumns for each of lookupItems, in the same order.
    QList<QStringList> lookupColumnTexts(int column) const;
    QList<LookupItem> popupLookup(int column, int row);
    void closeUpLookup(int column);

    // Moves the query to the cell's row and puts it into edit (a new row stays
    // in insert), as an editor opening on the cell does. Refusals are
    // reported; returns whether the row is being edited.
    bool beginEdit(const QModelIndex &index);

    // Colours given as BackgroundRole/ForegroundRole. All are off until set.
    // Even rows (0, 2, 4, ...) take the even-row colour. With a focused cell,
    // that cell takes Look::focusedCell() and the other cells of its row
    // Look::gridFocus() with black text.
    void setEvenRowColour(const QColor &colour);
    void setFocusedCell(const QModelIndex &index);
    QModelIndex focusedCell() const;

    // The query's current row, 0-based, when it is one of the model's rows;
    // else -1.
    int queryRow() const;
    // True while the model passes on a row the query inserted or removed: a
    // view's current row that moves with the rows then is no choice of the
    // user's (the query reports its own current row afterwards).
    bool changingRows() const { return m_changingRows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  signals:
    // The query's current row may be another one: the query moved, its rows
    // were read again (a reset drops a view's selection while the query's
    // row is still current), or the first column came (before it no cell
    // could be current).
    void queryRowChanged();

  private:
    struct LookupState {
        QHash<QString, QString> names; // key as text -> name, over all rows of the list
        bool built = false;
        bool dirty = true;
        std::vector<QMetaObject::Connection> connections;
    };

    int appendColumn(Column column);
    // The list query of a look-up column when it is open, else null.
    const Query *openList(int column) const;
    void reset();
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void watchList(int column);
    void onListChanged(int column);
    void rebuildNames(int column) const;
    bool isChecked(int column, const QVariant &value) const;

    QPointer<DataSource> m_source;
    QList<Column> m_columns;
    mutable std::vector<LookupState> m_lookups; // one per column
    mutable std::vector<Field *> m_fieldCache;  // one per column; cleared when the query's fields may change
    mutable bool m_fieldCacheValid = false;
    // The number of rows the views were told about. The query reports a new or
    // removed row after the fact, so the count is kept here and changed only
    // inside begin/end pairs.
    int m_rows = 0;
    bool m_changingRows = false;
    bool m_editable = false;
    QColor m_evenRowColour;
    QPersistentModelIndex m_focused;
};
