/*
 * Shows a modal notice that the user cannot dismiss: reject() and closeEvent() refuse until
 * finish() has set m_finished.
 */
#include "core/ui/WaitNotice.h"

#include "platform/widgets/Look.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace
{

// Becomes null by itself when the window is destroyed, so ownerWindow() never returns a dangling
// pointer.
QPointer<QWidget> g_ownerWindow;

} // namespace

WaitNotice::WaitNotice(QWidget *owner, const QString &title, const QString &text)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WaitNotice"));
    setWindowTitle(title);
    setModal(true);
    Look::applyWindowStyle(this);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("LabelWait"));
    layout->addWidget(label);
    layout->setContentsMargins(24, 16, 24, 16);
}

void WaitNotice::setOwnerWindow(QWidget *window)
{
    g_ownerWindow = window;
}

QWidget *WaitNotice::ownerWindow()
{
    return g_ownerWindow;
}

void WaitNotice::finish()
{
    m_finished = true;
    accept();
}

void WaitNotice::reject()
{
    // QDialog turns Escape into reject(), which does nothing before finish().
    if (m_finished)
        QDialog::reject();
}

void WaitNotice::closeEvent(QCloseEvent *event)
{
    // An ignored close event, from Alt+F4 say, leaves the notice open.
    if (m_finished)
        event->accept();
    else
        event->ignore();
}
