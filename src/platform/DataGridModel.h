#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

class DataSource;
class Field;
class Query;
class QAbstractItemView;

// The rows of a data source's query as a table for Qt's item views: one row
// per row of the query, one column per field chosen with addColumn. Values
// are shown with the field's text rules. The model follows the query (opened,
// closed, refreshed, rows inserted, changed, removed) and, for the views
// attached to it, keeps the view's current row and the query's current row
// the same in both directions.
//
// The model is read-only. A column keeps its field name rather than the field,
// so columns survive reopening the query (a query rebuilds its fields then).
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

  public:
    struct Column {
        QString fieldName;
        QString caption;
        int width = 0; // preferred width in pixels; 0 leaves it to the view
    };

    explicit DataGridModel(DataSource *source, QObject *parent = nullptr);

    DataSource *dataSource() const;
    Query *dataSet() const;

    // Adds a column showing a field; returns its index.
    int addColumn(const QString &fieldName, const QString &caption, int width = 0);
    void clearColumns();
    const QList<Column> &columns() const { return m_columns; }
    int columnOf(const QString &fieldName) const; // -1 when no column shows it
    // The field a column shows in the open query; null when it has none.
    Field *fieldAt(int column) const;

    // Sets the model on the view and keeps the two current rows in step:
    // choosing a row in the view moves the query there, and moving the query
    // selects its row in the view.
    void attachView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  private:
    void reset();
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void onCurrentChanged();
    void onViewCurrentChanged(QAbstractItemView *view, const QModelIndex &current);
    void selectCurrentRow(QAbstractItemView *view);

    QPointer<DataSource> m_source;
    QList<Column> m_columns;
    // The number of rows the views were told about. The query reports a new or
    // removed row after the fact, so the count is kept here and changed only
    // inside begin/end pairs.
    int m_rows = 0;
    QList<QPointer<QAbstractItemView>> m_views;
    bool m_syncing = false;
};
