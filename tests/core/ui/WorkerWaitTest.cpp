#include "core/ui/WorkerWait.h"

#include <QCoreApplication>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace
{

using namespace std::chrono_literals;

TEST(WorkerWait, JobPastItsLimitIsLeftRunningAndRefusesNewJobsUntilItEnds)
{
    WorkerWait wait(300ms);
    QStringList handed;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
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

    release.set_value();
    ASSERT_TRUE(wait.WaitUntilIdle(5s));
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, QStringList{QStringLiteral("before the limit")}) << "what comes late is dropped";
    EXPECT_TRUE(stoppedWhenLate) << "the late job is told to stop";

    const auto next = wait.Run([&handed](WorkerWait::Handover &handover) {
        for (const char *step : {"one", "two", "three"})
            handover.post([&handed, step] { handed << QString::fromLatin1(step); });
    });
    EXPECT_EQ(next, WorkerWait::Outcome::Finished);
    EXPECT_EQ(handed, (QStringList{QStringLiteral("before the limit"), QStringLiteral("one"),
                                   QStringLiteral("two"), QStringLiteral("three")}))
        << "a job that ends in time has every step run, in order";
}

TEST(WorkerWait, StepThatThrowsStopsTheJobAndLeavesRunOnceTheJobHasEnded)
{
    WorkerWait wait(5s);
    std::atomic_bool sawStop{false}, jobEnded{false};
    int stepsRun = 0;
    EXPECT_THROW(wait.Run([&](WorkerWait::Handover &handover) {
        handover.post([] { throw std::runtime_error("fill failed"); });
        handover.post([&stepsRun] { ++stepsRun; });
        for (int i = 0; i < 4000 && !handover.stopped(); ++i)
            std::this_thread::sleep_for(1ms);
        sawStop = handover.stopped();
        jobEnded = true;
    }),
                 std::runtime_error);
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(jobEnded);
    EXPECT_EQ(stepsRun, 0) << "the steps after the failure are dropped";
    EXPECT_FALSE(wait.Busy());
}

} // namespace
