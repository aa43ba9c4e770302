/*
 * Edits an integer field in a spin box that can also show NULL. A spin box always holds a number,
 * so the control's minimum lies one below the allowed range and stands for NULL, shown as a blank.
 * onValueChanged marks user changes, writeValue hands them over, and m_loading keeps changes made
 * by code from counting as the user's.
 */
#include "platform/widgets/DBSpinEdit.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/FieldDataLink.h"

DBSpinEdit::DBSpinEdit(QWidget *parent) : QSpinBox(parent), m_link(new FieldDataLink(this))
{
    // A blank (not empty: an empty text turns the special value off).
    setSpecialValueText(QStringLiteral(" "));
    setValueRange(0, 9999);
    connect(m_link, &FieldDataLink::dataChanged, this, &DBSpinEdit::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBSpinEdit::updateLook);
    connect(this, &QSpinBox::valueChanged, this, &DBSpinEdit::onValueChanged);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { m_link->updateRecord(); });
    m_link->updateData = [this] { writeValue(); };
    updateLook();
}

DataSource *DBSpinEdit::dataSource() const
{
    return m_link->dataSource();
}

void DBSpinEdit::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBSpinEdit::dataField() const
{
    return m_link->fieldName();
}

void DBSpinEdit::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBSpinEdit::setValueRange(int minimum, int maximum)
{
    m_loading = true;
    // The range 0 to 9999 becomes -1 to 9999, with -1 as the blank. At the smallest int there is
    // no room below, so the minimum stays.
    setRange(minimum > std::numeric_limits<int>::min() ? minimum - 1 : minimum, maximum);
    m_loading = false;
    reload();
}

void DBSpinEdit::reload()
{
    m_loading = true;
    Field *f = m_link->field();
    if (!f || f->isNull())
        setValue(minimum());
    else
        setValue(f->asIntegerOr(minimum()));
    m_link->setModified(false);
    m_loading = false;
}

void DBSpinEdit::updateLook()
{
    setReadOnly(!m_link->canModify());
    if (!m_link->isActive())
        reload();
}

void DBSpinEdit::onValueChanged()
{
    if (m_loading)
        return;
    if (!m_link->isEditing()) {
        // A reload during edit() could put the field's old number back: after a step from 5 to 6
        // the box would show 5 again, so the 6 is remembered and restored.
        const int shown = value();
        if (!m_link->edit()) {
            reload();
            return;
        }
        if (value() != shown) {
            m_loading = true;
            setValue(shown);
            m_loading = false;
        }
    }
    m_link->setModified();
}

void DBSpinEdit::writeValue()
{
    const QVariant v = isNull() ? QVariant() : QVariant(value());
    if (!m_link->writeValue(v))
        reload();
}

void DBSpinEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class goes first, because it turns text still being typed into the value that
    // updateRecord then hands over.
    QSpinBox::focusOutEvent(event);
    m_link->updateRecord();
}
