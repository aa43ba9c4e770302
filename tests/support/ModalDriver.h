#pragma once

// Acts on modal dialogs that a screen creates itself: each queued step waits
// until a dialog of its type is the active modal window, then runs on it. The
// steps run in the order they were queued. A dialog that a step leaves open
// is closed after a few seconds and fails the test, so nothing hangs.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ModalDriver
{
  public:
    ModalDriver()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    }
    ~ModalDriver()
    {
        m_timer.stop();
        for (const auto &step : m_steps)
            ADD_FAILURE() << "no modal " << step.type << " came up";
    }

    template <class Dialog> void on(std::function<void(Dialog *)> act)
    {
        m_steps.push_back({Dialog::staticMetaObject.className(), [act](QWidget *widget) -> bool {
                               auto *dialog = qobject_cast<Dialog *>(widget);
                               if (!dialog)
                                   return false;
                               act(dialog);
                               return true;
                           }});
        if (!m_timer.isActive()) {
            m_clock.start();
            m_timer.start();
        }
    }

    bool done() const { return m_steps.empty(); }

  private:
    struct Step {
        const char *type;
        std::function<bool(QWidget *)> run;
    };

    void poll()
    {
        if (m_steps.empty()) {
            m_timer.stop();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_lastActed && modal->isVisible()) {
            Step step = m_steps.front();
            QPointer<QWidget> guard(modal);
            if (step.run(modal)) {
                m_steps.erase(m_steps.begin());
                m_lastActed = modal;
                m_clock.start();
                QTimer::singleShot(5000, modal, [guard] {
                    if (guard && guard->isVisible()) {
                        ADD_FAILURE() << "a dialog stayed open: " << guard->metaObject()->className();
                        if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                            dialog->reject();
                    }
                });
                return;
            }
        }
        if (m_clock.elapsed() > 5000) {
            ADD_FAILURE() << "no modal " << m_steps.front().type << " came up";
            m_steps.clear();
            m_timer.stop();
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<Step> m_steps;
    QPointer<QWidget> m_lastActed;
};
