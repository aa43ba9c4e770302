#pragma once

#include "core/jobs/JobProgress.h"
#include "platform/dataset/DbConnection.h"

#include <QString>
#include <QThread>
#include <functional>
#include <memory>

// The base of the program's background workers. A worker runs Work() on a
// thread of its own and reports through a JobProgress it shares with the
// screen that follows it. It never touches the user interface itself: what
// needs the user goes through OnUiThread.
//
// The run wrapper (Execute) always ends the same way, however Work() ends:
// an exception becomes a log line and a failed outcome, the connections are
// closed, an exclusive worker clears the busy flag, and the outcome is set
// last.
//
// How a starter uses it:
//   auto *worker = new MyWorker(...);
//   if (!Worker::Start(worker, name)) show Worker::BusyMessage();
//   else follow worker's progress (JobRegistry::find(name)).
class Worker : public QThread
{
    Q_OBJECT

  public:
    explicit Worker(std::shared_ptr<JobProgress> progress = {});
    ~Worker() override;

    // --- the busy guard: one exclusive worker at a time in the program
    static bool Busy();
    // Sets the busy flag; false when it was already set.
    static bool Claim();
    static void Release();
    // The message a starter shows when Start refuses.
    static QString BusyMessage();

    // Takes worker over. An exclusive worker is refused while another runs
    // (then worker is deleted and nothing starts). Otherwise registers its
    // progress under name (when given), makes it free itself once it has
    // ended and starts it at QThread::LowPriority.
    static bool Start(Worker *worker, const QString &name = {});

    // Starts the thread at QThread::LowPriority.
    void Resume();
    // The thread deletes itself (deleteLater) once it has finished.
    void setFreeOnTerminate(bool free);

    // The run wrapper, also callable on the current thread (tests, benchmark).
    void Execute();

    const std::shared_ptr<JobProgress> &progress() const { return m_progress; }

    // Whether the worker holds the busy flag while it runs (true unless set
    // otherwise before Start).
    bool Exclusive = true;
    // The pause after each status text, in milliseconds (0 in tests).
    int PauseMs = 1000;
    // Run before the worker waits for the user: the worker commits what it
    // has open there, so that nothing stays locked while the user decides.
    std::function<void()> CommitHook;

    // The worker whose Execute runs on the calling thread; nullptr elsewhere.
    static Worker *Current();
    // Runs request on the user-interface thread and waits for it to end,
    // after the calling worker's CommitHook. On the user-interface thread
    // (or without an application) request runs at once. The user-interface
    // thread must never wait for a worker (QThread::wait) that may come here:
    // both would wait for each other.
    static void OnUiThread(const std::function<void()> &request);

    // --- the log protocol (inside Work)
    // Appends "<count+1>: text" to the log and counts it.
    void AddLog(const QString &text);
    // The lines of a row an import did not store, as every import writes them: its failed-row
    // line, counted, and the reason under it.
    void AddRefusedRow(const QString &failedLine, const QString &reason);
    // A line under the last one, indented and not counted: more of what that line says.
    void AddUnderLine(const QString &text);
    // The text of the line of a target statement that cannot be opened (its words as the log has
    // always read them).
    static QString UnopenedStatementText(const QString &statement);
    // The line that ends a phase of an import: rows stored, rows not stored, rows whose person
    // was not found.
    static QString CountText(int stored, int refused, int notFound);

  protected:
    virtual void Work() = 0;
    // The status text of a run stopped by an exception.
    virtual QString failedStatus() const;
    // Closes the worker's connections; called once Work() has ended.
    virtual void closeConnections();

    void run() override;

    // The status text; a position above 0 also moves the overall bar.
    void setStatus(int totalPosition, const QString &text);
    // The status text of a run that stops short: its outcome will be failed.
    void fail(const QString &text);
    // Waits PauseMs, so that a status can be read before the next one.
    void pause();
    void setTotalMax(int max);
    void setPhaseMax(int max);
    void setPhasePosition(int position);

    // Opens the worker's own connection to the database of main (m_target):
    // SQLite in write-ahead-log mode with a busy time-out, or SQL Server.
    // False, with its reason logged, when it cannot.
    bool openTarget(const DbConnection &main);

    std::unique_ptr<DbConnection> m_target;

  private:
    std::shared_ptr<JobProgress> m_progress;
};

// A worker whose work is a function of it (a backup, a file probe): the
// function reports through worker.progress().
class FunctionWorker : public Worker
{
    Q_OBJECT

  public:
    using Job = std::function<void(FunctionWorker &worker)>;

    explicit FunctionWorker(Job work, std::shared_ptr<JobProgress> progress = {});

  protected:
    void Work() override;

  private:
    Job m_work;
};
