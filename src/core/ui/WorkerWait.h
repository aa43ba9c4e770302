#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Runs a job on a worker thread of its own while the calling thread (the
// user interface's) waits for it, for at most a time limit. While it waits,
// windows paint and timers run, the mouse shows the wait cursor, and user
// input (clicks, keys, the wheel, a window's close box) is dropped, not kept
// for later. The job hands its results to the waiting thread step by step.
// A job that outlasts the limit is left to end on its own on its worker:
// whatever it hands over after the limit is dropped, and the wait refuses
// new jobs until it has ended. Such a job must hold what it works on itself
// (nothing of the caller's that may go away).
class WorkerWait
{
  public:
    enum class Outcome {
        Finished, // the job ended within the limit; all it handed over has run
        TimedOut, // the limit passed; the job was left running
        Refused,  // a job left running earlier has not ended; nothing was run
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
    ~WorkerWait(); // a job left running is not waited for

    std::chrono::milliseconds Limit() const { return m_limit; }
    void SetLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Runs job and waits for it as the class describes. A job or step that
    // throws within the limit has its exception rethrown here once the job
    // has ended.
    Outcome Run(Job job);
    // True while a job left running after its limit has not ended.
    bool Busy() const;
    // Blocks until a job left running has ended, at most timeout; true when
    // none runs any more. For closing down and for tests.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

  private:
    std::chrono::milliseconds m_limit;
    std::shared_ptr<State> m_left; // the job left running by the last Run, if any
};
