/*
 * Ties a detail query to a master query by copying the master's field values into the detail's SQL
 * parameters. A master calls notifyDetails() when its row or values may have changed; each open
 * detail compares the link values with those it last used and reopens only when they differ.
 * Detail rows posted under a master that is not stored yet stay in m_store as pending, and are
 * later written inside the master's transaction or discarded with the master's new row.
 */
#include "platform/dataset/Query.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/QuerySupport.h"

using QuerySupport::sameValue;

// ---------------------------------------------------------------- master and detail

void Query::setMasterSource(DataSource *master, const QStringList &masterFields,
                            const QStringList &detailFields)
{
    // Leaves the former master's list while m_masterSource still leads to it, or that master would
    // go on notifying this query.
    if (Query *old = masterDataSet()) {
        auto &list = old->m_details;
        list.erase(
            std::remove_if(list.begin(), list.end(), [this](const QPointer<Query> &q) { return q == this; }),
            list.end());
    }
    m_masterSource = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields.isEmpty() ? masterFields : detailFields;
    m_linkedMasterValues.clear();
    if (Query *q = masterDataSet())
        q->m_details.push_back(this);
}

Query *Query::masterDataSet() const
{
    return m_masterSource ? m_masterSource->dataSet() : nullptr;
}

QVector<QVariant> Query::masterValues() const
{
    QVector<QVariant> values;
    Query *master = masterDataSet();
    for (const QString &name : m_masterFields) {
        const Field *f = master && master->isActive() ? master->findField(name) : nullptr;
        // An inactive master or an unknown name gives an empty value, so positions still match
        // m_detailFields.
        values.append(f ? f->value() : QVariant());
    }
    return values;
}

void Query::applyMasterParams()
{
    if (!masterDataSet())
        return;
    m_linkedMasterValues = masterValues();
    for (int i = 0; i < m_masterFields.size(); ++i) {
        Param *p = findParam(m_masterFields[i]);
        // The master's field name is tried first, then the detail's.
        if (!p && i < m_detailFields.size())
            p = findParam(m_detailFields[i]);
        if (p)
            p->setValue(m_linkedMasterValues[i]);
    }
}

void Query::notifyDetails()
{
    for (const auto &detail : m_details)
        if (detail)
            detail->masterChanged();
}

void Query::masterChanged()
{
    if (!isActive())
        return;
    const QVector<QVariant> values = masterValues();
    bool same = values.size() == m_linkedMasterValues.size();
    for (int i = 0; same && i < values.size(); ++i)
        same = sameValue(values[i], m_linkedMasterValues[i]);
    if (same)
        return;
    if (m_posting) {
        // The row being posted is written for the master's new values.
        applyMasterParams();
        return;
    }
    // A detail's open edit is posted or cancelled as usual, but simply dropped when the master is
    // on a new row.
    Query *master = masterDataSet();
    if (isEditing() && !(master && master->state() == DataSetState::Insert))
        checkBrowseMode();
    else if (isEditing())
        cancel();
    // Reopen for the master's new row.
    runEvent(beforeClose);
    m_store.clear();
    m_view.clear();
    m_buffer.clear();
    m_state = DataSetState::Inactive;
    try {
        open();
    } catch (const DatabaseError &) {
        // The old rows are already gone, so listeners hear of the closed, empty set before the
        // error goes on.
        emitIfEnabled(&Query::dataSetChanged);
        emitIfEnabled(&Query::stateChanged);
        throw;
    }
}

bool Query::hasPendingRows() const
{
    for (const auto &row : m_store)
        if (row->pending)
            return true;
    return false;
}

void Query::writePendingRows(std::vector<Written> &written)
{
    for (const auto &row : m_store) {
        if (!row->pending)
            continue;
        if (isEditing() && row.get() == m_view[m_current])
            continue; // the row being edited is written as an edited detail
        // The values are a copy; the row in memory takes them in applyWritten(), after the commit.
        QVector<QVariant> values = linkedToMaster(row->values);
        insertRow(values);
        written.push_back({this, row.get(), values, false});
    }
}

void Query::discardPendingRows()
{
    if (isEditing())
        cancel();
    if (!hasPendingRows())
        return;
    m_store.erase(
        std::remove_if(m_store.begin(), m_store.end(), [](const auto &row) { return row->pending; }),
        m_store.end());
    rebuildView();
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    ++m_generation;
    emitIfEnabled(&Query::dataSetChanged);
    emitIfEnabled(&Query::currentChanged);
}
