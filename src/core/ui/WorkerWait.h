#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Runs a job on a worker thread of its own while the calling thread (the
// user interface's) waits for it, for at most a time limit. While it waits,
// the calling thread's event loop runs: windows paint and timers fire (their
// handlers run during the wait, between the job's steps), the mouse shows
// the wait cursor, and user input (clicks, keys, the wheel, a window's close
// box) is dropped, not kept for later. A wait given a notice shows it, modal
// and owned by WaitNotice::ownerWindow(), until the wait ends. The job hands
// its results to the waiting thread step by step.
//
// A job that outlasts the limit is abandoned: it goes on to its end on its
// worker, whatever it hands over after the limit is dropped, and the wait
// refuses new jobs until it has ended. A job must therefore own what it
// works on (a copy, or a share of it), never refer to what lives on the
// caller's stack or may be freed once Run has returned; only the steps it
// hands over, which run during the wait or not at all, may refer to the
// caller's things.
//
// Off the thread of a QApplication, or without one, the job runs in place on
// the calling thread: no limit, no notice, and each step runs as it is handed
// over.
class WorkerWait
{
  public:
    enum class Outcome {
        Finished, // the job ended within the limit; all it handed over has run
        TimedOut, // the limit passed; the job was abandoned
        Refused,  // a job of this wait is still running; nothing was run
    };

    struct State;

    // What the job is given to reach the waiting thread. Safe to use after
    // the wait has ended: what is posted then is dropped.
    class Handover
    {
      public:
        explicit Handover(std::shared_ptr<State> state);
        // Runs step on the waiting thread, after the steps posted before it,
        // while the wait lasts. A step that throws drops the steps after it;
        // its exception leaves Run.
        void post(std::function<void()> step);
        // True once a step has thrown or the wait has ended: the job should
        // stop early, ending what it must end.
        bool stopped() const;

      private:
        std::shared_ptr<State> m_state;
    };

    using Job = std::function<void(Handover &handover)>;

    static constexpr std::chrono::milliseconds DefaultLimit{10000};

    explicit WorkerWait(std::chrono::milliseconds limit = DefaultLimit);
    ~WorkerWait(); // an abandoned job is not waited for
    WorkerWait(const WorkerWait &) = delete;
    WorkerWait &operator=(const WorkerWait &) = delete;

    std::chrono::milliseconds Limit() const { return m_limit; }
    void SetLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // The notice shown during each later wait; none until one is set.
    void SetNotice(const QString &title, const QString &text);

    // Runs job and waits for it as the class describes, for at most Limit(),
    // or for at most limit. A job or step that throws within the limit has
    // its exception rethrown here once the job has ended. Refused while a
    // job of this wait runs: an abandoned one, or one an outer Run waits for
    // (a timer's handler may call Run during a wait).
    Outcome Run(Job job);
    Outcome Run(Job job, std::chrono::milliseconds limit);
    // True while an abandoned job has not ended.
    bool Busy() const;
    // Blocks until an abandoned job has ended, at most timeout; true when
    // none runs any more. For closing down and for tests.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

  private:
    struct Notice {
        QString title;
        QString text;
    };

    void waitOnWorker(const std::shared_ptr<State> &state, Job job, std::chrono::milliseconds limit);

    std::chrono::milliseconds m_limit;
    std::optional<Notice> m_notice;
    bool m_waiting = false;        // a Run of this wait is under way
    std::shared_ptr<State> m_left; // the job abandoned by the last Run, if any
};
