/*
 * Translates the signals of a data source into activeChanged and dataChanged for an editor, and
 * carries the editor's value back into the field. Notifications about data mostly pass through
 * fireDataChanged, which stays quiet while the link itself is calling edit() or setValue().
 * Pending input is flushed by updateRecord, either on the source's request or by a direct call.
 * Since the updateData callback returns nothing, its outcome travels back through m_writeFailed.
 */
#include "platform/widgets/FieldDataLink.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"

#include <QPalette>
#include <QWidget>

namespace
{

// Counts the link's own changes while it runs.
struct SelfChange {
    // A counter rather than a flag: when a write sets off another write inside it, the depth goes
    // 1, 2, 1 and the outer one stays muted.
    int &depth;
    explicit SelfChange(int &d) : depth(d) { ++depth; }
    ~SelfChange() { --depth; }
};

} // namespace

FieldDataLink::FieldDataLink(QObject *parent) : QObject(parent) {}

DataSource *FieldDataLink::dataSource() const
{
    return m_source;
}

void FieldDataLink::setDataSource(DataSource *source)
{
    if (m_source == source)
        return;
    // Also removes the lambda connections, because they were made with this link as their context;
    // otherwise the old source would go on driving the editor.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    connectSource();
    m_modified = false;
    emit activeChanged();
    emit dataChanged();
}

void FieldDataLink::setFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    m_modified = false;
    emit activeChanged();
    emit dataChanged();
}

void FieldDataLink::connectSource()
{
    if (!m_source)
        return;
    // Qt clears QPointers before it emits destroyed, so dataSet() and field() already return null
    // when the editor reacts to these signals.
    connect(m_source, &QObject::destroyed, this, [this] {
        emit activeChanged();
        emit dataChanged();
    });
    connect(m_source, &DataSource::dataSetReplaced, this, [this] {
        emit activeChanged();
        fireDataChanged();
    });
    // A change of state alone affects only the look, so the value is not reloaded and pending
    // input is kept.
    connect(m_source, &DataSource::stateChanged, this, &FieldDataLink::activeChanged);
    connect(m_source, &DataSource::dataSetChanged, this, [this] {
        emit activeChanged();
        fireDataChanged();
    });
    connect(m_source, &DataSource::currentChanged, this, &FieldDataLink::fireDataChanged);
    connect(m_source, &DataSource::fieldChanged, this, &FieldDataLink::onFieldChanged);
    connect(m_source, &DataSource::rowChanged, this, &FieldDataLink::onRowChanged);
    connect(m_source, &DataSource::updateRecordRequested, this, &FieldDataLink::onUpdateRecordRequested);
}

Query *FieldDataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

Field *FieldDataLink::field() const
{
    Query *query = dataSet();
    if (!query || !query->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return query->findField(m_fieldName);
}

bool FieldDataLink::isActive() const
{
    Query *query = dataSet();
    return query && query->isActive();
}

bool FieldDataLink::isEditing() const
{
    Query *query = dataSet();
    return query && query->isEditing();
}

bool FieldDataLink::canModify() const
{
    // A field that is found implies an open query, which is why dataSet() is used below without a
    // null check.
    Field *f = field();
    if (!f || f->readOnly() || f->role() == FieldRole::Calculated)
        return false;
    return dataSet()->canModify();
}

void FieldDataLink::report(const std::exception &error)
{
    ExceptionReport::report(error);
}

bool FieldDataLink::edit()
{
    Query *query = dataSet();
    if (!query)
        return false;
    if (query->isEditing())
        return true;
    // Declared outside the try block, so signals that arrive while the error is being reported are
    // muted too. Muting also keeps m_modified set, since fireDataChanged would clear it.
    SelfChange guard(m_selfChange);
    try {
        // Checked before the query is touched, so an unknown field name does not leave the query
        // in edit state.
        if (!field())
            throw DatabaseError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(m_fieldName));
        query->edit();
    } catch (const std::exception &e) {
        m_writeFailed = true;
        report(e);
        return false;
    }
    return query->isEditing();
}

bool FieldDataLink::writeValue(const QVariant &value)
{
    if (!edit())
        return false;
    SelfChange guard(m_selfChange);
    try {
        // Looked up again because edit() returns true without checking the field when the query is
        // already editing.
        Field *f = field();
        if (!f)
            throw DatabaseError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(m_fieldName));
        f->setValue(value);
    } catch (const std::exception &e) {
        m_writeFailed = true;
        report(e);
        return false;
    }
    m_modified = false;
    return true;
}

bool FieldDataLink::updateRecord()
{
    // A request that arrives while updateData is still running returns true at once instead of
    // starting a second write.
    if (!m_modified || m_updating)
        return true;
    m_updating = true;
    m_modified = false;
    // A failure left by an earlier edit(), writeValue() or refuse() must not count against this
    // run.
    m_writeFailed = false;
    if (updateData)
        updateData(); // writes through writeValue, which reports failures
    const bool ok = !m_writeFailed;
    m_updating = false;
    return ok;
}

void FieldDataLink::refuse(const QString &message)
{
    m_writeFailed = true;
    ExceptionReport::reportMessage(message);
}

void FieldDataLink::onUpdateRecordRequested()
{
    updateRecord();
}

void FieldDataLink::fireDataChanged()
{
    if (m_selfChange > 0)
        return;
    m_modified = false;
    emit dataChanged();
}

void FieldDataLink::onFieldChanged(Field *changed)
{
    if (m_selfChange > 0 || !changed)
        return;
    Field *own = field();
    if (!own)
        return;
    // A look-up or calculated field follows the other fields of the row.
    if (changed == own || own->role() != FieldRole::Data)
        fireDataChanged();
}

void FieldDataLink::onRowChanged(int row)
{
    // While the row is edited its changes come field by field; a changed row
    // in browse state was posted, cancelled or read again.
    Query *query = dataSet();
    // Rows count from 0 and recNo() from 1: row 4 is the current record when recNo() is 5. Changes
    // to other rows do not concern the editor.
    if (!query || query->isEditing() || row != query->recNo() - 1)
        return;
    fireDataChanged();
}

void FieldDataLink::applyReadOnlyLook(QWidget *widget, bool readOnly)
{
    if (!widget)
        return;
    const QVariant saved = widget->property("_dataNormalPalette");
    if (readOnly) {
        // Saved only on the first call; a second read-only call would otherwise store the greyed
        // palette as the normal one.
        if (!saved.isValid())
            widget->setProperty("_dataNormalPalette", QVariant::fromValue(widget->palette()));
        QPalette p = widget->palette();
        // The disabled colours are copied into the active and inactive groups, while the disabled
        // group stays as it was, so repeating this gives the same result.
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            const QColor grey = p.color(QPalette::Disabled, role);
            p.setColor(QPalette::Active, role, grey);
            p.setColor(QPalette::Inactive, role, grey);
        }
        widget->setPalette(p);
    } else if (saved.isValid()) {
        widget->setPalette(saved.value<QPalette>());
        // An invalid QVariant removes the dynamic property, so the next read-only call saves the
        // palette in use at that time.
        widget->setProperty("_dataNormalPalette", QVariant());
    }
    widget->setProperty("dataReadOnly", readOnly);
}
