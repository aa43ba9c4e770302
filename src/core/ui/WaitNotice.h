#pragma once

#include <QDialog>

// The small notice a wait shows while its job runs (core/ui/WorkerWait.h).
// It is modal, has no close button and ignores Escape: only finish() closes
// it.
class WaitNotice : public QDialog
{
    Q_OBJECT

  public:
    WaitNotice(QWidget *owner, const QString &title, const QString &text);

    // The window that owns the notices: the program's main window once it
    // is set, none before (or after it has gone). Never the active window:
    // that may be a dialog already closed and about to free itself, which
    // would free the notice with it while the notice still waits.
    static void setOwnerWindow(QWidget *window);
    static QWidget *ownerWindow();

    // Closes the notice; called when the wait has ended.
    void finish();
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    bool m_finished = false;
};
