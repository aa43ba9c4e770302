#pragma once

// Drives a modal dialog from a test: what the user does is queued before the
// dialog's Execute is called and runs once the dialog's modal loop is running.

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <memory>

class DialogDriver
{
  public:
    struct State {
        bool acted = false;
        bool shownModal = false; // the dialog was visible and modal when act ran
        bool watchdogFired = false;
    };

    // Runs act(dialog) once the dialog's modal loop runs. A watchdog closes
    // the dialog after a few seconds if it is still open, so that a dialog
    // that does not close fails the test instead of hanging it.
    template <class Dialog> void whenShown(Dialog *dialog, std::function<void(Dialog *)> act)
    {
        std::shared_ptr<State> state = m_state;
        QTimer::singleShot(0, dialog, [state, dialog, act] {
            state->acted = true;
            state->shownModal = dialog->isVisible() && dialog->isModal();
            act(dialog);
        });
        QTimer::singleShot(5000, dialog, [state, dialog] {
            if (!dialog->isVisible())
                return;
            state->watchdogFired = true;
            dialog->reject();
        });
    }

    bool acted() const { return m_state->acted; }
    bool shownModal() const { return m_state->shownModal; }
    bool watchdogFired() const { return m_state->watchdogFired; }

  private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Frees what was handed to deleteLater (the dialogs free themselves so).
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
