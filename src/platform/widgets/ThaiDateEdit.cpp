#include "platform/widgets/ThaiDateEdit.h"

#include "platform/widgets/DBDateEdit.h"

#include <QKeyEvent>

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

void ThaiDateEdit::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    const QDate shown = date();
    if (step == 0 || !shown.isValid()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // dd/mm/yyyy: the day before the first slash, the month before the second, then the year
    const int cursor = cursorPosition();
    const QDate stepped = cursor <= 2   ? shown.addDays(step)
                          : cursor <= 5 ? shown.addMonths(step)
                                        : shown.addYears(step);
    setDate(stepped);
    setCursorPosition(cursor);
}

void ThaiDateEdit::takeText()
{
    setDate(date());
}
