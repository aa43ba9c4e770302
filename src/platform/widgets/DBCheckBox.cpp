/*
 * Shows a field as checked or unchecked and writes the matching value back through a
 * FieldDataLink. The link's signals lead to reload() and updateLook(). A click goes through
 * nextCheckState(), which needs the query in edit before it marks the link modified; the value
 * itself is written by writeState(), the link's updateData.
 */
#include "platform/widgets/DBCheckBox.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FieldDataLink.h"

namespace
{

bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    // A NULL turns into an empty text, so without this test it would match an empty value below.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // The text comparison lets a field holding the text "1" match the number 1.
    return a == b || a.toString() == b.toString();
}

} // namespace

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &DBCheckBox::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBCheckBox::updateLook);
    m_link->updateData = [this] { writeState(); };
    updateLook();
}

DataSource *DBCheckBox::dataSource() const
{
    return m_link->dataSource();
}

void DBCheckBox::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBCheckBox::dataField() const
{
    return m_link->fieldName();
}

void DBCheckBox::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBCheckBox::setValueChecked(const QVariant &value)
{
    m_valueChecked = value;
    reload();
}

void DBCheckBox::setValueUnchecked(const QVariant &value)
{
    m_valueUnchecked = value;
    reload();
}

void DBCheckBox::reload()
{
    Field *f = m_link->field();
    setChecked(f && !f->isNull() && sameStoredValue(f->value(), m_valueChecked));
    m_link->setModified(false);
}

void DBCheckBox::updateLook()
{
    m_readOnly = !m_link->canModify();
    FieldDataLink::applyReadOnlyLook(this, m_readOnly);
    if (!m_link->isActive())
        reload();
}

void DBCheckBox::nextCheckState()
{
    if (m_readOnly)
        return;
    // Kept from before edit(), since a reload on the way into edit may change the box.
    const bool was = isChecked();
    if (!m_link->isEditing() && !m_link->edit()) {
        reload();
        return;
    }
    setChecked(!was);
    if (m_immediatePost) {
        m_link->setModified();
        m_link->updateRecord();
    } else {
        m_link->setModified();
    }
}

void DBCheckBox::writeState()
{
    // A refused write puts the box back to the field's value.
    if (!m_link->writeValue(isChecked() ? m_valueChecked : m_valueUnchecked))
        reload();
}

void DBCheckBox::focusOutEvent(QFocusEvent *event)
{
    QCheckBox::focusOutEvent(event);
    m_link->updateRecord();
}
