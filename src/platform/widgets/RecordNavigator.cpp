/*
 * Builds a strip of tool buttons and keeps it in step with the query behind a data source. Signals
 * from the bound source lead to updateButtons, which works out every enabled state afresh from the
 * query. A click goes the other way: buttonClicked runs the beforeAction hook, runAction calls the
 * query and emits actionDone, and then the buttons are re-read. The query is looked up through the
 * source on each use and not stored, so a replaced data set or a lost source is noticed at the
 * next look.
 */
#include "platform/widgets/RecordNavigator.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>

namespace
{

// The name ends up in object names and the glyph on the button face.
struct ButtonLook {
    const char *name;
    const char *glyph;
};

// Indexed by NavigatorButton.
constexpr ButtonLook Looks[] = {
    {"First", "|◀"}, {"Prior", "◀"},  {"Next", "▶"}, {"Last", "▶|"},  {"Insert", "+"},
    {"Edit", "✎"},   {"Delete", "−"}, {"Post", "✔"}, {"Cancel", "✖"},
};

constexpr int ButtonWidth = 44;
constexpr int ButtonHeight = 25;

// The result indexes both Looks and m_buttons, so the order of the enum, the rows of Looks and the
// size of m_buttons must change together.
int indexOf(NavigatorButton which)
{
    return int(which);
}

} // namespace

RecordNavigator::RecordNavigator(QWidget *parent) : RecordNavigator(allButtons(), parent) {}

// With no source bound yet, the updateButtons call leaves all the buttons disabled.
RecordNavigator::RecordNavigator(const QList<NavigatorButton> &buttons, QWidget *parent) : QWidget(parent)
{
    buildButtons(buttons);
    updateButtons();
}

RecordNavigator::~RecordNavigator() = default;

QList<NavigatorButton> RecordNavigator::allButtons()
{
    return {NavigatorButton::First,  NavigatorButton::Prior,  NavigatorButton::Next,
            NavigatorButton::Last,   NavigatorButton::Insert, NavigatorButton::Edit,
            NavigatorButton::Delete, NavigatorButton::Post,   NavigatorButton::Cancel};
}

// Fills m_buttons, by enum value, and m_order, by position on screen. A button not asked for keeps
// a null entry in m_buttons, which the other methods test for.
void RecordNavigator::buildButtons(const QList<NavigatorButton> &buttons)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The flat program look, without the padding of labelled buttons so that
    // a glyph fits a narrow button.
    setStyleSheet(Look::buttonStyle() + QStringLiteral(" QToolButton { padding: 0px; border-radius: 0px; }"));
    for (NavigatorButton which : buttons) {
        // A filled slot marks a repeat: Next, Next, Last gives two buttons, and m_order holds two
        // entries.
        if (m_buttons[indexOf(which)])
            continue; // each button once
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(Looks[indexOf(which)].glyph));
        // A click leaves the keyboard focus where it was, for example in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        // The minimum width is 25, below the preferred 44, so a narrow layout can still squeeze
        // the buttons.
        b->setMinimumSize(ButtonHeight, ButtonHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(ButtonHeight);
        b->resize(ButtonWidth, ButtonHeight);
        b->setEnabled(false);
        // The value of which is captured by copy because the loop variable is gone by the time of
        // a click.
        connect(b, &QToolButton::clicked, this, [this, which] { buttonClicked(which); });
        layout->addWidget(b);
        m_buttons[indexOf(which)] = b;
        m_order << which;
    }
    // All nine buttons give 9 * 44 = 396 by 25 pixels; a skipped repeat adds no width, since
    // m_order is counted and not the argument.
    resize(ButtonWidth * int(m_order.size()), ButtonHeight);
}

QToolButton *RecordNavigator::button(NavigatorButton which) const
{
    return m_buttons[indexOf(which)];
}

QString RecordNavigator::buttonName(NavigatorButton which)
{
    return QString::fromLatin1(Looks[indexOf(which)].name);
}

// Walks m_order and not the whole enum, so button() cannot return null here.
void RecordNavigator::setButtonObjectNames(const QString &prefix)
{
    for (NavigatorButton which : m_order)
        button(which)->setObjectName(prefix + buttonName(which));
}

// A hint for a button that is not shown is dropped.
void RecordNavigator::setHint(NavigatorButton which, const QString &hint)
{
    if (QToolButton *b = button(which))
        b->setToolTip(hint);
}

QString RecordNavigator::hint(NavigatorButton which) const
{
    const QToolButton *b = button(which);
    return b ? b->toolTip() : QString();
}

void RecordNavigator::setDataSource(DataSource *source, const QList<NavigatorButton> &keptOff)
{
    // Stored before the test for the same source, so a repeated call can change the list without
    // connecting the signals twice. A call without a list clears the earlier one.
    m_keptOff = keptOff;
    if (m_source == source) {
        updateButtons();
        return;
    }
    // This also drops the destroyed handler of the old source; left connected, it would reset
    // m_source when the old source dies, even though a new one is bound by then.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    bindSignals();
    updateButtons();
}

// Expects that the current source has no connections to this navigator yet; setDataSource sees to
// that.
void RecordNavigator::bindSignals()
{
    if (!m_source)
        return;
    const auto update = [this] { updateButtons(); };
    connect(m_source, &DataSource::dataSetReplaced, this, update);
    connect(m_source, &DataSource::stateChanged, this, update);
    connect(m_source, &DataSource::dataSetChanged, this, update);
    connect(m_source, &DataSource::currentChanged, this, update);
    connect(m_source, &DataSource::rowInserted, this, update);
    connect(m_source, &DataSource::rowRemoved, this, update);
    connect(m_source, &DataSource::rowChanged, this, update);
    // The QPointer clears itself; the buttons follow at once.
    connect(m_source, &QObject::destroyed, this, [this] {
        m_source = nullptr;
        updateButtons();
    });
}

Query *RecordNavigator::boundQuery() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void RecordNavigator::updateButtons()
{
    const Query *q = boundQuery();
    // The tests below start from active, so a null query is not dereferenced.
    const bool active = q && q->isActive();
    // Positions count from 1. At record 1 of 3, First and Prior are off while Next and Last are
    // on; at record 3 of 3 it is the reverse.
    const int recNo = active ? q->recNo() : 0;
    const int count = active ? q->recordCount() : 0;
    const bool canModify = active && q->canModify();
    const bool editing = active && q->isEditing();
    const bool empty = !active || q->isEmpty();

    // Skips buttons that are not shown, and lets the kept-off list win over the state of the
    // query. Note that Delete, unlike Edit, stays available during editing.
    const auto set = [this](NavigatorButton which, bool enabled) {
        if (QToolButton *b = button(which))
            b->setEnabled(enabled && !m_keptOff.contains(which));
    };
    set(NavigatorButton::First, active && recNo > 1);
    set(NavigatorButton::Prior, active && recNo > 1);
    set(NavigatorButton::Next, active && recNo < count);
    set(NavigatorButton::Last, active && recNo < count);
    set(NavigatorButton::Insert, canModify);
    set(NavigatorButton::Edit, canModify && !editing && !empty);
    set(NavigatorButton::Delete, canModify && !empty);
    set(NavigatorButton::Post, canModify && editing);
    set(NavigatorButton::Cancel, canModify && editing);
}

void RecordNavigator::buttonClicked(NavigatorButton which)
{
    // A handler may stop the action on purpose (AbortError): nothing to report then.
    ExceptionReport::guarded([&] {
        // A throw from the hook leaves the lambda, so runAction is not reached.
        if (beforeAction)
            beforeAction(which);
        runAction(which);
    });
    // Stands outside the guarded call so that the buttons are also re-read after an action that
    // failed or was stopped.
    updateButtons();
}

void RecordNavigator::runAction(NavigatorButton which)
{
    // The hook may have unbound or closed the query.
    Query *q = boundQuery();
    // Leaving here means that actionDone is not emitted.
    if (!q || !q->isActive())
        return;
    switch (which) {
    case NavigatorButton::First:
        q->first();
        break;
    case NavigatorButton::Prior:
        q->prior();
        break;
    case NavigatorButton::Next:
        q->next();
        break;
    case NavigatorButton::Last:
        q->last();
        break;
    case NavigatorButton::Insert:
        q->insert();
        break;
    case NavigatorButton::Edit:
        q->edit();
        break;
    case NavigatorButton::Delete:
        // Returns instead of breaking out of the switch, so a refused delete emits no actionDone.
        if (!askDelete())
            return;
        q->remove();
        break;
    case NavigatorButton::Post:
        q->post();
        break;
    case NavigatorButton::Cancel:
        q->cancel();
        break;
    }
    // Still inside the guarded call of buttonClicked, and ahead of its closing updateButtons.
    emit actionDone(which);
}

// A confirmDelete hook replaces the message box altogether. In the box No is the default button,
// and any answer other than Yes keeps the row.
bool RecordNavigator::askDelete()
{
    if (confirmDelete)
        return confirmDelete();
    return QMessageBox::question(window(), QCoreApplication::applicationName(),
                                 QStringLiteral("ลบข้อมูลนี้หรือไม่ ?"), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
