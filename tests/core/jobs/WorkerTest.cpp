// The worker base with small workers of its own: the busy guard, the run
// wrapper's end, the pause, snapshots taken while a worker writes, a screen
// gone before its worker, and a dialog a worker needs.

#include "core/jobs/Worker.h"
#include "core/ui/ProgressPanel.h"
#include "support/DataModuleFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSemaphore>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// A worker whose work is given by the test.
struct TestWorker : Worker {
    // Receives the worker itself, so that a test's lambda can call the protected members made
    // public below.
    std::function<void(TestWorker &)> work;
    // Set to true by the destructor when not null; the bool pointed to must outlive the worker.
    bool *destroyed = nullptr;

    explicit TestWorker(std::function<void(TestWorker &)> w) : work(std::move(w)) {}
    ~TestWorker() override
    {
        if (destroyed)
            *destroyed = true;
    }

    using Worker::fail;
    using Worker::pause;
    using Worker::setPhasePosition;
    using Worker::setStatus;

  protected:
    void Work() override { work(*this); }
};

// Handles events until done() or ten seconds have passed.
bool processUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    // Events have to be handled while waiting, since some conditions depend on work queued to this
    // thread. The condition is asked once more after the loop, so a timeout returns false unless
    // it has just come true.
    while (!done() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Takes the shared progress rather than the worker, because a started worker may already have
// freed itself when this is asked.
bool ended(const std::shared_ptr<JobProgress> &progress)
{
    return !progress->snapshot().running();
}

TEST(WorkerTest, ASecondWorkerIsRefusedWhileOneRunsAndTheFirstFreesItselfAtItsEnd)
{
    QSemaphore gate;
    // Holds the first worker inside its run until the test releases the gate; the ten-second limit
    // keeps a failed test from blocking the thread forever.
    auto *first = new TestWorker([&gate](TestWorker &) { gate.tryAcquire(1, 10000); });
    QPointer<Worker> firstAlive(first);
    // Fetched before the start: the worker is gone by the time the outcome is read, and this
    // pointer keeps the progress alive.
    const std::shared_ptr<JobProgress> progress = first->progress();
    ASSERT_TRUE(Worker::Start(first));
    EXPECT_TRUE(Worker::Busy());
    // QThread reports a priority only for a running thread, so this is read while the gate is
    // still closed.
    EXPECT_EQ(first->priority(), QThread::LowPriority);

    bool secondDestroyed = false, secondRan = false;
    auto *second = new TestWorker([&secondRan](TestWorker &) { secondRan = true; });
    second->destroyed = &secondDestroyed;
    EXPECT_FALSE(Worker::Start(second));
    // Start takes ownership even when it returns false. The destructor has run by the time it
    // returns, so the caller must not touch the pointer afterwards.
    EXPECT_TRUE(secondDestroyed) << "a refused worker is not left behind";
    EXPECT_EQ(Worker::BusyMessage(), "This thread is still running.  You are going to hurt yourself!");

    // A worker that does not hold the flag runs beside it.
    auto *beside = new TestWorker([](TestWorker &worker) { worker.AddLog("beside"); });
    // Has to be set before Start, which would otherwise refuse this worker like the second one.
    beside->Exclusive = false;
    const std::shared_ptr<JobProgress> besideProgress = beside->progress();
    ASSERT_TRUE(Worker::Start(beside));
    ASSERT_TRUE(processUntil([&] { return ended(besideProgress); }));
    EXPECT_TRUE(Worker::Busy()) << "the worker beside leaves the flag to the first";

    gate.release();
    // Waits for the object to be destroyed, not just for the run to end, as the test is about the
    // worker freeing itself.
    ASSERT_TRUE(processUntil([&] { return firstAlive.isNull(); }));
    EXPECT_FALSE(Worker::Busy());
    EXPECT_EQ(progress->snapshot().outcome, JobOutcome::Done);
    EXPECT_FALSE(secondRan);
}

TEST(WorkerTest, AnExceptionEndsTheRunFailedWithALineAndTheFlagClear)
{
    const struct {
        const char *name;
        std::function<void(TestWorker &)> work;
        JobOutcome outcome;
        QStringList log;
        QString status;
    } cases[] = {
        {"done", [](TestWorker &w) { w.setStatus(3, "เสร็จ"); }, JobOutcome::Done, {}, "เสร็จ"},
        {"a std::exception",
         [](TestWorker &w) {
             w.AddLog("ก่อน");
             throw std::runtime_error("disk gone");
         },
         JobOutcome::Failed,
         {"1: ก่อน", "2: disk gone"},
         "งานไม่สำเร็จ"},
        {"anything else",
         [](TestWorker &) { throw 42; },
         JobOutcome::Failed,
         {"1: เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ"},
         "งานไม่สำเร็จ"},
        {"stopped short by the worker",
         [](TestWorker &w) { w.fail("เปิดไม่ได้"); },
         JobOutcome::Failed,
         {},
         "เปิดไม่ได้"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Execute is called directly here, so the flag is claimed by hand to show that the run's
        // end clears it. The next case could not claim it otherwise.
        ASSERT_TRUE(Worker::Claim());
        // Can live on the stack because Execute runs on the calling thread and leaves the object
        // to its owner.
        TestWorker worker(c.work);
        worker.Execute();
        EXPECT_FALSE(Worker::Busy());
        const JobSnapshot snapshot = worker.progress()->snapshot();
        EXPECT_EQ(snapshot.outcome, c.outcome);
        EXPECT_EQ(snapshot.log, c.log);
        EXPECT_EQ(snapshot.status, c.status);
    }
}

TEST(WorkerTest, ThePauseAfterAStatusLastsPauseMs)
{
    for (const int pauseMs : {0, 60}) {
        SCOPED_TRACE(pauseMs);
        TestWorker worker([](TestWorker &w) {
            for (int i = 0; i < 5; ++i)
                w.pause();
        });
        worker.PauseMs = pauseMs;
        QElapsedTimer clock;
        clock.start();
        worker.Execute();
        if (pauseMs == 0) // far below the five seconds of the default pauses, whatever the load
            EXPECT_LT(clock.elapsed(), 2500);
        else
            EXPECT_GE(clock.elapsed(), 5 * pauseMs);
    }
}

// Read while the worker writes, a snapshot never shows half of a change:
// the log's lines and its count agree, and values changed together are
// seen together.
TEST(WorkerTest, SnapshotsTakenWhileTheWorkerWritesAreNeverTorn)
{
    constexpr int Rounds = 20000;
    auto *worker = new TestWorker([](TestWorker &w) {
        for (int i = 1; i <= Rounds; ++i) {
            w.AddLog(QStringLiteral("แถว"));
            // Both values change inside one update call; with two calls a reader could see the new
            // position beside the old maximum. The log line above is a separate change, so a
            // reader may find i lines with the position still at i - 1, and the check below does
            // not compare those two.
            w.progress()->update([i](JobSnapshot &state) {
                state.phasePosition = i;
                state.phaseMax = 2 * i;
            });
        }
    });
    const std::shared_ptr<JobProgress> progress = worker->progress();
    ASSERT_TRUE(Worker::Start(worker));
    int reads = 0, torn = 0;
    JobSnapshot snapshot;
    // The loop condition tests the same copy that was checked, so the last copy comes from after
    // the end and holds the final counts.
    do {
        snapshot = progress->snapshot();
        ++reads;
        // A copy with logCount 7 must hold seven lines, the last beginning "7: ", and its maximum
        // must be twice its position. The last line is looked at only when there is one.
        if (snapshot.log.size() != snapshot.logCount || snapshot.phaseMax != 2 * snapshot.phasePosition ||
            (snapshot.logCount > 0 &&
             !snapshot.log.last().startsWith(QString::number(snapshot.logCount) + QStringLiteral(": "))))
            ++torn;
    } while (snapshot.running());
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(snapshot.logCount, Rounds);
    EXPECT_EQ(snapshot.phasePosition, Rounds);
    // The end of the run can be visible before the flag is clear, and a later test needs the flag
    // free.
    ASSERT_TRUE(processUntil([] { return !Worker::Busy(); }));
}

// A screen freed while its worker runs: the worker ends on its own, and a
// screen opened afterwards reads how the run ended through the registry.
TEST(WorkerTest, AScreenGoneBeforeItsWorkerLeavesTheOutcomeToTheNextScreen)
{
    QSemaphore gate;
    auto *worker = new TestWorker([&gate](TestWorker &w) {
        w.AddLog("เริ่ม");
        // Keeps the worker between its two log lines until the screen is gone, so the second line
        // and the final status are written with no panel watching.
        gate.tryAcquire(1, 10000);
        w.progress()->setTotalMax(4);
        w.setStatus(4, "จบ");
        w.AddLog("จบ");
    });
    QPointer<Worker> alive(worker);
    {
        QWidget screen;
        QProgressBar total, phase;
        QLabel status;
        // The log and the panel are children of the screen and are deleted with it at the end of
        // this block.
        auto *log = new QTextEdit(&screen);
        auto *panel = new ProgressPanel(&total, &phase, &status, log, &screen);
        const std::shared_ptr<JobProgress> progress = worker->progress();
        ASSERT_TRUE(panel->start(worker, QStringLiteral("test-job")));
        ASSERT_TRUE(processUntil([&] { return progress->snapshot().logCount == 1; }));
        // Called by hand so the widgets show the current state at once.
        panel->tick();
        EXPECT_EQ(log->toPlainText(), "1: เริ่ม");
    }
    gate.release();
    ASSERT_TRUE(processUntil([&] { return alive.isNull(); }));

    QProgressBar total, phase;
    QLabel status;
    QTextEdit log;
    ProgressPanel next(&total, &phase, &status, &log, nullptr);
    // Only a run still going is followed by name; the registry nevertheless keeps the ended run's
    // progress, which find() returns after the worker itself is gone.
    EXPECT_FALSE(next.followRunning(QStringLiteral("test-job"))) << "the run has ended";
    const std::shared_ptr<JobProgress> progress = JobRegistry::find(QStringLiteral("test-job"));
    ASSERT_NE(progress, nullptr);
    // Stays empty until the signal arrives, so the comparison with Done also fails if ended is
    // never emitted. The connection is made before follow() so that the signal cannot be missed.
    std::optional<JobOutcome> outcome;
    QObject::connect(&next, &ProgressPanel::ended, [&](JobOutcome o) { outcome = o; });
    next.follow(progress);
    next.tick();
    EXPECT_EQ(outcome, JobOutcome::Done);
    EXPECT_EQ(status.text(), "จบ");
    // The new panel shows the log from its first line, not just what was added since the old
    // screen closed.
    EXPECT_EQ(log.toPlainText(), "1: เริ่ม\n2: จบ");
    // An untouched QProgressBar has the value -1 and the maximum 100, so equality shows that the
    // panel filled it.
    EXPECT_EQ(total.value(), total.maximum());
}

// A failed post on a worker: the worker commits what it holds first, then
// the dialog shows on the user-interface thread while the worker waits. On
// the user-interface thread itself the dialog runs at once.
struct WorkerDialogTest : DataModuleFixture {
};

TEST_F(WorkerDialogTest, ADatabaseErrorOfAWorkerIsShownOnTheUserInterfaceThreadAfterItsCommit)
{
    for (const bool onAThreadOfItsOwn : {true, false}) {
        SCOPED_TRACE(onAThreadOfItsOwn ? "started" : "executed on the user-interface thread");
        QStringList order;
        // note() is called from the worker's thread and, for the dialog, from this one, so the
        // list needs a lock.
        QMutex orderLock;
        auto note = [&](const QString &what) {
            QMutexLocker lock(&orderLock);
            order << what;
        };
        QThread *dialogThread = nullptr;
        dm.DataSetErrorDialog = [&](Query &, const DatabaseError &error) {
            dialogThread = QThread::currentThread();
            note(QStringLiteral("dialog: ") + error.message());
        };
        // Starts as a value other than the expected one, so that Abort at the end proves the
        // handler changed it.
        DataAction action = DataAction::Fail;
        auto *worker = new TestWorker([&](TestWorker &w) {
            w.CommitHook = [&] { note(QStringLiteral("commit")); };
            Query query;
            // Returns only when the dialog is done, which is why "after" comes last in the order.
            dm.HandleDataSetError(query, DatabaseError(QStringLiteral("ซ้ำ")), action);
            note(QStringLiteral("after"));
        });
        const std::shared_ptr<JobProgress> progress = worker->progress();
        if (onAThreadOfItsOwn) {
            ASSERT_TRUE(Worker::Start(worker));
            // This thread must keep handling events here: the dialog runs on it while the worker
            // waits, so a plain blocking wait would leave both stuck. The lambdas also refer to
            // locals of this pass, which have to outlive the run.
            ASSERT_TRUE(processUntil([&] { return ended(progress); }));
            ASSERT_TRUE(processUntil([] { return !Worker::Busy(); }));
        } else {
            // Never started as a thread, so the worker does not free itself and is deleted by
            // hand.
            worker->Execute();
            delete worker;
        }
        // Both passes expect the same order: the commit comes before the dialog even when no
        // thread change is needed.
        EXPECT_EQ(order, QStringList({"commit", "dialog: ซ้ำ", "after"}));
        EXPECT_EQ(dialogThread, QApplication::instance()->thread());
        EXPECT_EQ(action, DataAction::Abort);
    }
}

} // namespace
