#include "platform/widgets/ThaiDateEdit.h"

#include "platform/widgets/DBDateEdit.h"

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    // laid out as a date edit: as wide as the layout gives, not pushing its neighbours
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(this, &QLineEdit::editingFinished, this, &ThaiDateEdit::takeText);
}

QDate ThaiDateEdit::date() const
{
    bool ok = false;
    const QDate typed = DBDateEdit::fromThaiText(text(), &ok);
    return ok && typed.isValid() ? typed : m_date;
}

void ThaiDateEdit::setDate(const QDate &date)
{
    m_date = date;
    setText(DBDateEdit::toThaiText(date));
}

void ThaiDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // a masked text left unfinished gives no editingFinished
    takeText();
}

void ThaiDateEdit::takeText()
{
    setDate(date());
}
