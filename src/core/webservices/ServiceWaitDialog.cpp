/*
 * A modal notice that a user cannot dismiss: reject() and closeEvent() both do nothing until
 * finish() has set m_finished.
 */
#include "core/webservices/ServiceWaitDialog.h"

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

// CustomizeWindowHint turns off the default title bar buttons; only the title is asked back.
ServiceWaitDialog::ServiceWaitDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ServiceWaitDialog"));
    setWindowTitle(QStringLiteral("Web Services"));
    setModal(true);
    Look::applyWindowStyle(this);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("กำลังติดต่อเครื่องแม่ข่าย กรุณารอสักครู่..."), this);
    label->setObjectName(QStringLiteral("LabelWait"));
    layout->addWidget(label);
    layout->setContentsMargins(24, 16, 24, 16);
}

void ServiceWaitDialog::setOwnerWindow(QWidget *window)
{
    g_ownerWindow = window;
}

QWidget *ServiceWaitDialog::ownerWindow()
{
    return g_ownerWindow;
}

void ServiceWaitDialog::finish()
{
    // Set before accept(), because closeEvent() refuses while it is false.
    m_finished = true;
    accept();
}

void ServiceWaitDialog::reject()
{
    if (m_finished)
        QDialog::reject();
}

void ServiceWaitDialog::closeEvent(QCloseEvent *event)
{
    // An ignored event keeps the window open, even when the window manager asks it to close.
    if (m_finished)
        event->accept();
    else
        event->ignore();
}
