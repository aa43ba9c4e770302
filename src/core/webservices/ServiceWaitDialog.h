#pragma once

#include <QDialog>

// The small notice shown while a web-service call waits for its reply. It
// is modal, has no close button and ignores Escape: only finish() closes it.
class ServiceWaitDialog : public QDialog
{
    Q_OBJECT

  public:
    explicit ServiceWaitDialog(QWidget *owner = nullptr);

    // Closes the notice; called when the call has ended.
    void finish();
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    bool m_finished = false;
};
