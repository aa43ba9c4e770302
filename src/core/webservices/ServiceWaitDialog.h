#pragma once

#include <QDialog>

// The small notice shown while a web-service call waits for its reply. It
// is modal, has no close button and ignores Escape: only finish() closes it.
class ServiceWaitDialog : public QDialog
{
    Q_OBJECT

  public:
    explicit ServiceWaitDialog(QWidget *owner = nullptr);

    // The window that owns the notices: the program's main window once it
    // is set, none before (or after it has gone). Never the active window:
    // that may be a dialog already closed and about to free itself, which
    // would free the notice with it while the notice still waits.
    static void setOwnerWindow(QWidget *window);
    static QWidget *ownerWindow();

    // Closes the notice; called when the call has ended.
    void finish();
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    bool m_finished = false;
};
