/*
 * Edits a text field in a plain text editor. A change by the user passes through onTextChanged,
 * which asks for edit mode and marks the link modified; writeText hands the whole text over later,
 * and a refused edit or write ends in reload, which restores the field's text.
 */
#include "platform/widgets/DBMemo.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FieldDataLink.h"

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &DBMemo::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBMemo::updateLook);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
    m_link->updateData = [this] { writeText(); };
    updateLook();
}

DataSource *DBMemo::dataSource() const
{
    return m_link->dataSource();
}

void DBMemo::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBMemo::dataField() const
{
    return m_link->fieldName();
}

void DBMemo::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBMemo::reload()
{
    // setPlainText emits textChanged; without the flag, merely showing a row would put the query
    // into edit.
    m_loading = true;
    Field *f = m_link->field();
    setPlainText(f ? f->asString() : QString());
    m_link->setModified(false);
    m_loading = false;
}

void DBMemo::updateLook()
{
    setReadOnly(!m_link->canModify());
    if (!m_link->isActive())
        reload();
}

void DBMemo::onTextChanged()
{
    if (m_loading)
        return;
    if (!m_link->isEditing() && !m_link->edit()) {
        reload();
        return;
    }
    m_link->setModified();
}

void DBMemo::writeText()
{
    Field *f = m_link->field();
    const QString text = toPlainText();
    // Keeps NULL from turning into an empty string when the user types something and deletes it
    // again.
    if (f && f->isNull() && text.isEmpty())
        return;
    if (!m_link->writeValue(text))
        reload();
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_link->updateRecord();
}
