/*
 * Edits a date as masked text with a Buddhist year and keeps it in step with a field through a
 * FieldDataLink. Typing puts the query into edit and marks the link modified; leaving the editor
 * or pressing Enter then has the link write, which comes back to writeText(). The calendar takes
 * the same way through setDate(). While the code itself replaces the text, m_loading is set, so
 * that the change is not taken for typing.
 */
#include "platform/widgets/DBDateEdit.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/FieldDataLink.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

namespace
{

constexpr int BuddhistOffset = 543;
// A typed year below this is a Gregorian year.
constexpr int FirstBuddhistYear = 2400;

} // namespace

DBDateEdit::DBDateEdit(QWidget *parent)
    : QWidget(parent), m_link(new FieldDataLink(this)), m_edit(new QLineEdit(this)),
      m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_edit->setInputMask(QStringLiteral("99/99/9999;_"));
    // Focus and key events go to the inner line edit, not to this widget, so they are caught there
    // by eventFilter().
    m_edit->installEventFilter(this);
    m_button->setArrowType(Qt::DownArrow);
    // The button must not take the focus: a click on it would otherwise count as leaving the line
    // edit and write a half-typed date.
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_link, &FieldDataLink::dataChanged, this, &DBDateEdit::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBDateEdit::updateLook);
    connect(m_edit, &QLineEdit::textEdited, this, &DBDateEdit::onTextEdited);
    connect(m_button, &QToolButton::clicked, this, &DBDateEdit::showCalendar);
    m_link->updateData = [this] { writeText(); };
    updateLook();
}

DataSource *DBDateEdit::dataSource() const
{
    return m_link->dataSource();
}

void DBDateEdit::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBDateEdit::dataField() const
{
    return m_link->fieldName();
}

void DBDateEdit::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

QString DBDateEdit::toThaiText(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Day and month are padded to two digits to fit the mask: 5 March 2024 becomes "05/03/2567".
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year() + BuddhistOffset, 4, 10, QLatin1Char('0'));
}

QDate DBDateEdit::fromThaiText(const QString &text, bool *ok)
{
    QString digits = text;
    // An untouched mask still yields its slashes, so the text counts as empty once blanks,
    // underscores and slashes are gone.
    digits.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    if (digits.remove(QLatin1Char('/')).isEmpty()) {
        if (ok)
            *ok = true;
        return {};
    }
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(QString(text).remove(QLatin1Char('_')));
    QDate date;
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        // "05/03/2567" gives 2567 - 543 = 2024, while "05/03/2024" is below 2400 and keeps its
        // year. Both read as 5 March 2024.
        if (year >= FirstBuddhistYear)
            year -= BuddhistOffset;
        date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    // The pattern checks only the shape. "31/02/2567" matches it but makes an invalid QDate, so ok
    // becomes false here.
    if (ok)
        *ok = date.isValid();
    return date;
}

QString DBDateEdit::text() const
{
    return m_edit->text();
}

QDate DBDateEdit::date() const
{
    return fromThaiText(m_edit->text(), nullptr);
}

void DBDateEdit::setDate(const QDate &date)
{
    if (m_readOnly)
        return;
    m_loading = true;
    m_edit->setText(toThaiText(date));
    m_loading = false;
    if (!m_link->edit()) {
        reload();
        return;
    }
    m_link->setModified();
    m_link->updateRecord();
}

void DBDateEdit::reload()
{
    m_loading = true;
    Field *f = m_link->field();
    QDate date;
    // A missing field or a NULL leaves the date invalid, which shows as an empty mask.
    if (f && !f->isNull())
        date = f->asDateTime().date();
    m_edit->setText(toThaiText(date));
    m_edit->setModified(false);
    m_link->setModified(false);
    m_loading = false;
}

void DBDateEdit::updateLook()
{
    m_readOnly = !m_link->canModify();
    m_edit->setReadOnly(m_readOnly);
    m_button->setEnabled(!m_readOnly);
    // Without an active query there is no value to show, so what was shown before is cleared.
    if (!m_link->isActive())
        reload();
}

void DBDateEdit::onTextEdited()
{
    if (m_loading)
        return;
    if (!m_link->isEditing()) {
        // Going into edit may reload the editor and overwrite the first typed character, so text
        // and cursor are kept and put back.
        const QString typed = m_edit->text();
        const int cursor = m_edit->cursorPosition();
        if (!m_link->edit()) {
            reload();
            return;
        }
        if (m_edit->text() != typed) {
            m_loading = true;
            m_edit->setText(typed);
            m_edit->setCursorPosition(cursor);
            m_loading = false;
        }
    }
    m_link->setModified();
}

bool DBDateEdit::writeText()
{
    bool ok = false;
    const QDate date = fromThaiText(m_edit->text(), &ok);
    if (!ok) {
        // Taken before reload() replaces it, so that the message can name what the user typed.
        const QString shown = m_edit->text();
        reload();
        m_link->refuse(QStringLiteral("'%1' ไม่ใช่วันที่ที่ถูกต้อง").arg(shown));
        return false;
    }
    // An invalid date that passed the check above can only be an empty text, and it is written as
    // NULL.
    const QVariant value = date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
    if (!m_link->writeValue(value)) {
        reload();
        return false;
    }
    // Shows the date in its regular form: a typed "05/03/2024" turns into "05/03/2567".
    reload();
    return true;
}

void DBDateEdit::showCalendar()
{
    if (m_readOnly)
        return;
    // Made on the first use and kept; this widget is its parent and deletes it.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
            m_calendar->hide();
            setDate(date);
            m_edit->setFocus();
        });
        // Enter in the calendar arrives as activated, not as clicked, so both signals choose the
        // date.
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &date) {
            m_calendar->hide();
            setDate(date);
            m_edit->setFocus();
        });
    }
    const QDate shown = date();
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    // The size must be settled before the placement below uses the calendar's height and width.
    m_calendar->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Without room below, the calendar opens above the editor. With a screen bottom at 1000,
        // an editor from 875 to 900 and a calendar 200 high, 900 + 200 is too far down, so it goes
        // to 875 - 200 = 675.
        if (pos.y() + m_calendar->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
        // The inner qMax keeps the upper bound from falling below the left edge when the calendar
        // is wider than the screen.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - m_calendar->width())));
    }
    m_calendar->move(pos);
    m_calendar->show();
    m_calendar->setFocus();
}

bool DBDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusOut) {
            if (m_link->isModified())
                m_link->updateRecord();
            // Emitted on each loss of focus, whether or not anything was typed.
            emit editingFinished();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down) {
                showCalendar();
                return true;
            }
            // Escape is consumed only when there is typing to drop; otherwise it goes on, for
            // example to close a dialog.
            if (key->key() == Qt::Key_Escape && m_link->isModified()) {
                reload();
                return true;
            }
            // Enter is not consumed, so the line edit still gets it after the date was written.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_link->isModified())
                    m_link->updateRecord();
                emit editingFinished();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
