/*
 * Runs jobs through a helper that keeps the interface thread's events going while it waits, up to
 * a limit, for a job on another thread. A job hands steps back with Handover::post; the tests
 * follow these steps when the job ends in time, outlasts its limit or has a step that throws. They
 * also cover a second Run during a wait, the notice shown meanwhile, and a call from a thread
 * other than the interface's. Before a test claims that a late step was dropped it lets the job
 * end and processes events, since a step still queued would otherwise go unseen.
 */
#include "core/ui/WorkerWait.h"
#include "core/ui/WaitNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// The job blocks on a promise instead of sleeping, so it is certain to be still running when the
// limit passes and when the second Run is refused.
TEST(WorkerWait, JobPastItsLimitIsLeftRunningAndRefusesNewJobsUntilItEnds)
{
    WorkerWait wait(300ms);
    QStringList handed;
    std::promise<void> release;
    // A shared future can be copied into the job's closure, which a plain future cannot.
    std::shared_future<void> released = release.get_future().share();
    // Written on the job's thread and read here, hence atomic; the list is plain because only
    // posted steps and this thread touch it.
    std::atomic_bool stoppedWhenLate{false};
    const auto late = wait.Run([&handed, released, &stoppedWhenLate](WorkerWait::Handover &handover) {
        handover.post([&handed] { handed << QStringLiteral("before the limit"); });
        released.wait();
        stoppedWhenLate = handover.stopped();
        handover.post([&handed] { handed << QStringLiteral("after the limit"); });
    });
    EXPECT_EQ(late, WorkerWait::Outcome::TimedOut);
    EXPECT_TRUE(wait.Busy());
    bool ran = false;
    EXPECT_EQ(wait.Run([&ran](WorkerWait::Handover &) { ran = true; }), WorkerWait::Outcome::Refused);
    EXPECT_FALSE(ran);

    // Has to come before WaitUntilIdle: the job cannot end until it is released.
    release.set_value();
    ASSERT_TRUE(wait.WaitUntilIdle(5s));
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, QStringList{QStringLiteral("before the limit")}) << "what comes late is dropped";
    EXPECT_TRUE(stoppedWhenLate) << "the late job is told to stop";

    // Once the late job has ended the same helper takes work again, and the steps dropped earlier
    // do not turn up among the new ones.
    const auto next = wait.Run([&handed](WorkerWait::Handover &handover) {
        for (const char *step : {"one", "two", "three"})
            handover.post([&handed, step] { handed << QString::fromLatin1(step); });
    });
    EXPECT_EQ(next, WorkerWait::Outcome::Finished);
    EXPECT_EQ(handed, (QStringList{QStringLiteral("before the limit"), QStringLiteral("one"),
                                   QStringLiteral("two"), QStringLiteral("three")}))
        << "a job that ends in time has every step run, in order";
}

TEST(WorkerWait, EachCallWaitsForItsOwnLimitOrElseTheHelpers)
{
    using Outcome = WorkerWait::Outcome;
    struct Case {
        const char *what;
        std::chrono::milliseconds helperLimit;
        std::optional<std::chrono::milliseconds> callLimit;
        std::chrono::milliseconds jobTakes;
        Outcome outcome;
    };
    // The last two cases set the call's limit against the helper's in both directions: 200 ms cuts
    // short a helper's 5 s, and 3 s lets a 400 ms job finish although the helper allows 200 ms.
    const Case cases[] = {
        {"within the helper's limit", 3s, std::nullopt, 50ms, Outcome::Finished},
        // a job that outlasts its limit by far, so that the wait's own margin is ten times the limit
        {"past the helper's limit", 200ms, std::nullopt, 3s, Outcome::TimedOut},
        {"past a call's limit shorter than the helper's", 5s, 200ms, 3s, Outcome::TimedOut},
        {"within a call's limit longer than the helper's", 200ms, 3s, 400ms, Outcome::Finished},
    };
    for (const Case &c : cases) {
        WorkerWait wait(c.helperLimit);
        bool delivered = false;
        const WorkerWait::Job job = [takes = c.jobTakes, &delivered](WorkerWait::Handover &handover) {
            std::this_thread::sleep_for(takes);
            handover.post([&delivered] { delivered = true; });
        };
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = c.callLimit ? wait.Run(job, *c.callLimit) : wait.Run(job);
        const qint64 waited = clock.elapsed();
        EXPECT_EQ(outcome, c.outcome) << c.what;
        if (c.outcome == Outcome::TimedOut) {
            const qint64 limit = c.callLimit.value_or(c.helperLimit).count();
            // Allows a wait that ends slightly early by this clock: with a limit of 200 ms, 180 ms
            // still passes.
            EXPECT_GE(waited, limit - 20) << c.what;
            // For a 200 ms limit the bound is 2000 ms, while the job takes 3000 ms; a call that
            // waited for the job's end would therefore fail here.
            EXPECT_LT(waited, 10 * limit)
                << c.what << ": the call returns at its limit, not at the job's end";
        }
        // A job past its limit still has some 2.8 s to run and its closure refers to a local of
        // this loop, so it must end before the next round.
        ASSERT_TRUE(wait.WaitUntilIdle(30s)) << c.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(delivered, c.outcome == Outcome::Finished) << c.what;
    }
}

// The job is released only after the inner scope has destroyed the wait, so a destructor that
// waited for its job would hang here. What the job works on must therefore not belong to the wait.
TEST(WorkerWait, AbandonedJobEndsLaterOnWhatItOwnsOnceTheWaitAndItsCallerHaveGone)
{
    std::promise<void> release, ended;
    std::future<void> endedFuture = ended.get_future();
    // The closure holds its own share, which keeps the vector alive for as long as the job needs
    // it.
    auto owned = std::make_shared<std::vector<int>>();
    bool lateStepRan = false;
    {
        WorkerWait wait(200ms);
        std::shared_future<void> released = release.get_future().share();
        const auto outcome =
            wait.Run([owned, released, &ended, &lateStepRan](WorkerWait::Handover &handover) {
                released.wait();
                owned->assign(100000, 7);
                handover.post([&lateStepRan] { lateStepRan = true; });
                ended.set_value();
            });
        EXPECT_EQ(outcome, WorkerWait::Outcome::TimedOut);
    }
    release.set_value();
    // Also keeps this function from returning while the job still uses the promise it holds by
    // reference.
    ASSERT_EQ(endedFuture.wait_for(5s), std::future_status::ready);
    QCoreApplication::processEvents();
    EXPECT_FALSE(lateStepRan) << "what the late job hands over is dropped";
    EXPECT_EQ(owned->size(), 100000u);
}

TEST(WorkerWait, TimersFireDuringTheWaitAndCannotStartASecondWait)
{
    WorkerWait wait(5s);
    int ticks = 0;
    std::optional<WorkerWait::Outcome> nested;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Tried on the first tick only, while the outer job is running; the result is kept for the
        // check after the wait.
        if (!nested)
            nested = wait.Run([](WorkerWait::Handover &) {});
    });
    timer.start(20);
    EXPECT_EQ(wait.Run([](WorkerWait::Handover &) { std::this_thread::sleep_for(400ms); }),
              WorkerWait::Outcome::Finished);
    // A 20 ms timer could tick about twenty times in the 400 ms of the job; asking for five leaves
    // room for a slow machine.
    EXPECT_GE(ticks, 5) << "the timer fired while the job ran";
    EXPECT_EQ(nested, WorkerWait::Outcome::Refused) << "a timer's Run during the wait";
}

// The notice of a wait as a timer sees it during the wait.
struct SeenNotice {
    bool shown = false;
    QString title, text;
    QWidget *owner = nullptr;
    bool stayedOpen = false; // after Escape, reject() and close()
};

TEST(WorkerWait, NoticeShowsWhileWaitingOwnedByTheMainWindowAndOnlyTheEndClosesIt)
{
    QWidget mainWindow;
    WaitNotice::setOwnerWindow(&mainWindow);
    // Declared after the window, so it is destroyed first: the owner is reset while the window
    // still exists, also when the test leaves early.
    struct OwnerReset {
        ~OwnerReset() { WaitNotice::setOwnerWindow(nullptr); }
    } ownerReset;
    SeenNotice seen;
    bool anyModal = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        anyModal = anyModal || modal;
        auto *notice = qobject_cast<WaitNotice *>(modal);
        // Only the first tick that finds the notice looks at it and tries to close it; later ticks
        // would repeat the attempts.
        if (!notice || seen.shown)
            return;
        seen.shown = true;
        seen.title = notice->windowTitle();
        if (auto *label = notice->findChild<QLabel *>(QStringLiteral("LabelWait")))
            seen.text = label->text();
        seen.owner = notice->parentWidget();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(notice, &escape);
        notice->reject();
        notice->close();
        seen.stayedOpen = notice->isVisible();
    });
    timer.start(30);
    const WorkerWait::Job job = [](WorkerWait::Handover &) { std::this_thread::sleep_for(400ms); };

    // The wait without a notice has to run first, because anyModal is never reset and the second
    // wait sets it.
    WorkerWait plain(5s);
    EXPECT_EQ(plain.Run(job), WorkerWait::Outcome::Finished);
    EXPECT_FALSE(anyModal) << "a wait without a notice shows none";

    WorkerWait noticed(5s);
    noticed.SetNotice(QStringLiteral("Web Services"), QStringLiteral("กรุณารอสักครู่"));
    EXPECT_EQ(noticed.Run(job), WorkerWait::Outcome::Finished);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Web Services"));
    EXPECT_EQ(seen.text, QStringLiteral("กรุณารอสักครู่"));
    EXPECT_EQ(seen.owner, &mainWindow);
    EXPECT_TRUE(seen.stayedOpen) << "neither Escape nor closing ends the notice";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the end of the wait closes it";
    EXPECT_TRUE(mainWindow.findChildren<WaitNotice *>().isEmpty()) << "and frees it";
}

// All locals are captured by reference and read only after join(), so they need no atomics.
TEST(WorkerWait, OffTheInterfaceThreadTheJobRunsInPlaceWithoutALimit)
{
    WorkerWait wait(50ms);
    std::thread::id callerThread, jobThread;
    std::optional<WorkerWait::Outcome> outcome;
    QStringList steps;
    bool failed = false, stoppedAfterFailure = false;
    std::thread caller([&] {
        callerThread = std::this_thread::get_id();
        outcome = wait.Run([&](WorkerWait::Handover &handover) {
            jobThread = std::this_thread::get_id();
            std::this_thread::sleep_for(150ms); // past the limit
            handover.post([&steps] { steps << QStringLiteral("one"); });
            handover.post([&steps] { steps << QStringLiteral("two"); });
        });
        // Caught inside the thread, since an exception that leaves a thread's function ends the
        // program.
        try {
            wait.Run([&](WorkerWait::Handover &handover) {
                handover.post([] { throw std::runtime_error("step failed"); });
                // Reached although the step before it threw: post() keeps the exception and marks
                // the job as stopped, and Run throws it once the job has returned.
                stoppedAfterFailure = handover.stopped();
                handover.post([&steps] { steps << QStringLiteral("after the failure"); });
            });
        } catch (const std::runtime_error &) {
            failed = true;
        }
    });
    caller.join();
    EXPECT_EQ(outcome, WorkerWait::Outcome::Finished);
    EXPECT_EQ(jobThread, callerThread);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(failed) << "a step's exception leaves Run";
    EXPECT_TRUE(stoppedAfterFailure);
}

TEST(WorkerWait, StepThatThrowsStopsTheJobAndLeavesRunOnceTheJobHasEnded)
{
    WorkerWait wait(5s);
    std::atomic_bool sawStop{false}, jobEnded{false};
    int stepsRun = 0;
    EXPECT_THROW(wait.Run([&](WorkerWait::Handover &handover) {
        handover.post([] { throw std::runtime_error("fill failed"); });
        handover.post([&stepsRun] { ++stepsRun; });
        // Polls for at least four seconds if no stop comes, so a missing stop shows as a failed
        // check instead of an endless job.
        for (int i = 0; i < 4000 && !handover.stopped(); ++i)
            std::this_thread::sleep_for(1ms);
        sawStop = handover.stopped();
        jobEnded = true;
    }),
                 std::runtime_error);
    EXPECT_TRUE(sawStop);
    // The flag is set on the job's last line, so finding it true here shows that Run held the
    // exception back until the job was through with the locals it refers to.
    EXPECT_TRUE(jobEnded);
    EXPECT_EQ(stepsRun, 0) << "the steps after the failure are dropped";
    EXPECT_FALSE(wait.Busy());
}

} // namespace
