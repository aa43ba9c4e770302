#pragma once

#include "platform/formats/ZipArchive.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QProgressBar;
class QThread;
class QTimer;

// One backup or restore of a screen, run on a worker thread: the wait cursor
// while it runs, its percent done shown in the screen's bar, and its end
// handed back on the screen's thread. The screen refuses to be left while the
// job runs; should it be freed all the same (the program ends), the job is
// waited for and its abandon step runs instead of its end, so that it never
// leaves a file or the wait cursor behind.
class ArchiveJob : public QObject
{
    Q_OBJECT

  public:
    // Work runs on the worker and reports its percent done through the given
    // progress; done runs on this object's thread once the work has ended;
    // abandon runs instead when this object is destroyed before that.
    using Work = std::function<void(const ZipArchive::Progress &progress)>;

    ArchiveJob(QProgressBar *bar, QObject *parent);
    ~ArchiveJob() override;

    bool Running() const { return m_running; }
    // Starts a job; nothing happens while one runs.
    void Start(Work work, std::function<void()> done, std::function<void()> abandon);

  private:
    void Finish();
    void ShowPercent();

    QProgressBar *m_bar;
    QTimer *m_poll;
    QPointer<QThread> m_thread;
    std::shared_ptr<std::atomic<int>> m_percent = std::make_shared<std::atomic<int>>(0);
    std::function<void()> m_done;
    std::function<void()> m_abandon;
    bool m_running = false;
};
