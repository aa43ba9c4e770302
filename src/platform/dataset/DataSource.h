#pragma once

#include <QObject>
#include <QPointer>

class Query;
class Field;

// Binds a query to editors, grids and the record navigator: they listen to
// the data source, which passes on what happens to its query.
class DataSource : public QObject
{
    Q_OBJECT

  public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(Query *dataSet, QObject *parent = nullptr);

    Query *dataSet() const;
    void setDataSet(Query *dataSet);

  signals:
    void dataSetReplaced();
    void stateChanged();
    void dataSetChanged();
    void currentChanged();
    void fieldChanged(Field *field);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void updateRecordRequested();

  private:
    QPointer<Query> m_dataSet;
};
