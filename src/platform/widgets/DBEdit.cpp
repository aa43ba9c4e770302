/*
 * Binds a line edit to a field through a FieldDataLink. The first keystroke puts the query into
 * edit in onTextEdited(); later the link calls writeText(), which turns the text into a value with
 * valueFromText() and then shows what the field really stored. Subclasses change both directions
 * of the conversion through the two virtual methods. As in the other editors, m_loading marks text
 * set by the code.
 */
#include "platform/widgets/DBEdit.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/FieldDataLink.h"

#include <QKeyEvent>

namespace
{

bool isTextKind(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::Memo || kind == FieldKind::Unknown;
}

} // namespace

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &DBEdit::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBEdit::updateLook);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] { m_link->updateRecord(); });
    m_link->updateData = [this] { writeText(); };
    // A reload from here uses DBEdit's own textFromField(), because a virtual call inside a
    // constructor does not reach a subclass.
    updateLook();
}

DataSource *DBEdit::dataSource() const
{
    return m_link->dataSource();
}

void DBEdit::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBEdit::dataField() const
{
    return m_link->fieldName();
}

void DBEdit::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

QString DBEdit::textFromField() const
{
    Field *f = m_link->field();
    return f ? f->asString() : QString();
}

QVariant DBEdit::valueFromText(const QString &text, bool &write) const
{
    write = true;
    Field *f = m_link->field();
    if (!f)
        return {};
    if (isTextKind(f->kind())) {
        // Looking at an empty value is no change.
        if (text.isEmpty() && f->isNull())
            write = false;
        // A null QString would be read as NULL.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    // Number and date fields have no empty value, so blanks alone are written as NULL.
    if (text.trimmed().isEmpty())
        return {};
    return text;
}

void DBEdit::reload()
{
    m_loading = true;
    setText(textFromField());
    setModified(false);
    m_link->setModified(false);
    m_loading = false;
}

void DBEdit::updateLook()
{
    setReadOnly(!m_link->canModify());
    Field *f = m_link->field();
    // An input mask sets the length by itself. Without one, a text field of size 20 stops typing
    // at 20 characters, and other kinds get QLineEdit's default of 32767.
    if (inputMask().isEmpty())
        setMaxLength(f && f->kind() == FieldKind::Text && f->size() > 0 ? f->size() : 32767);
    if (!m_link->isActive())
        reload();
}

void DBEdit::onTextEdited()
{
    if (m_loading)
        return;
    if (!m_link->isEditing()) {
        // The text as typed survives the query going into edit (or appending
        // a row to an empty set).
        const QString typed = text();
        // setText() moves the cursor to the end, so typing in the middle would jump without this.
        const int cursor = cursorPosition();
        if (!m_link->edit()) {
            reload();
            return;
        }
        if (text() != typed) {
            m_loading = true;
            setText(typed);
            setCursorPosition(cursor);
            m_loading = false;
        }
    }
    m_link->setModified();
}

void DBEdit::writeText()
{
    bool write = true;
    const QVariant value = valueFromText(text(), write);
    if (!write)
        return;
    if (!m_link->writeValue(value)) {
        reload();
        return;
    }
    // Show the value as the field holds it (a number read back, a text cut).
    const QString stored = textFromField();
    if (stored != text()) {
        const int cursor = cursorPosition();
        m_loading = true;
        setText(stored);
        // The stored text may be shorter: with the cursor at 12 and a text cut to 10 characters,
        // it goes to 10.
        setCursorPosition(qMin(cursor, int(stored.size())));
        m_loading = false;
    }
    setModified(false);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    // With nothing typed, Escape is left to the base class and those after it.
    if (event->key() == Qt::Key_Escape && m_link->isModified()) {
        // Escape drops what was typed into this editor.
        reload();
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // QLineEdit does not emit editingFinished while an input mask is incompletely filled, so the
    // link is asked here as well.
    m_link->updateRecord();
}
