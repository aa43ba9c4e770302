/*
 * Passes on the signals of one query, so that listeners stay connected here while the query is
 * exchanged. setDataSet moves the connections from the old query to the new one and then announces
 * the exchange.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/Query.h"

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::DataSource(Query *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

Query *DataSource::dataSet() const
{
    return m_dataSet;
}

void DataSource::setDataSet(Query *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // A destroyed query has already cleared this pointer, and Qt has removed its connections.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &Query::stateChanged, this, &DataSource::stateChanged);
        connect(dataSet, &Query::dataSetChanged, this, &DataSource::dataSetChanged);
        connect(dataSet, &Query::currentChanged, this, &DataSource::currentChanged);
        connect(dataSet, &Query::fieldChanged, this, &DataSource::fieldChanged);
        connect(dataSet, &Query::rowInserted, this, &DataSource::rowInserted);
        connect(dataSet, &Query::rowRemoved, this, &DataSource::rowRemoved);
        connect(dataSet, &Query::rowChanged, this, &DataSource::rowChanged);
        connect(dataSet, &Query::updateRecordRequested, this, &DataSource::updateRecordRequested);
    }
    // Sent last, so that a listener calling dataSet() gets the new query; it is also sent when the
    // query becomes null.
    emit dataSetReplaced();
}
