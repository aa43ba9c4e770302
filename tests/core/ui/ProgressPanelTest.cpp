// The progress panel: what the bars, the status and the log show while a run
// goes on, after it was done and after it failed; the log pane's new lines
// and its cap.

#include "core/ui/ProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{

struct ProgressPanelTest : ::testing::Test {
    QProgressBar total, step;
    QLabel status;
    QTextEdit log;
    ProgressPanel panel{&total, &step, &status, &log, nullptr};
    std::shared_ptr<JobProgress> progress = std::make_shared<JobProgress>();

    void addLines(int from, int to)
    {
        for (int i = from; i <= to; ++i)
            progress->addLog(QStringLiteral("แถว %1").arg(i));
    }
};

TEST_F(ProgressPanelTest, BarsFollowTheRunAndShowCompleteOnlyAfterOneThatWasDone)
{
    panel.setCompleteScale(10);
    const struct {
        const char *name;
        JobOutcome outcome;
        QString text;
        int atTotal, atStepMax, atStep;               // where the run stands
        int totalValue, totalMax, stepValue, stepMax; // what the bars show
    } cases[] = {
        {"running", JobOutcome::Running, QStringLiteral("กำลังโอนนักเรียน"), 9, 400, 120, 9, 27, 120, 400},
        {"ended", JobOutcome::Done, QStringLiteral("การโอนสิ้นสุด"), 27, 400, 400, 10, 10, 10, 10},
        {"failed", JobOutcome::Failed, QStringLiteral("การโอนไม่สำเร็จ"), 9, 400, 120, 9, 27, 120, 400},
        // Stopped before its first step: empty bars, and no busy indicator
        // for the step that never had a size.
        {"source not opened", JobOutcome::Failed, QStringLiteral("ไม่สามารถเปิดแฟ้มข้อมูลดังกล่าวได้"), 0, 0, 0, 0,
         27, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        total.setRange(0, 10);
        total.setValue(10);
        step.setRange(0, 10);
        step.setValue(10);
        log.clear();
        progress = std::make_shared<JobProgress>();
        progress->update([&](JobSnapshot &state) {
            state.totalMax = 27;
            state.totalPosition = c.atTotal;
            state.phaseMax = c.atStepMax;
            state.phasePosition = c.atStep;
            state.status = c.text;
        });
        progress->addLog(QStringLiteral("กำลังโอนสถานศึกษา"));
        progress->addLog(c.text);
        if (c.outcome == JobOutcome::Failed)
            progress->markFailed();
        if (c.outcome != JobOutcome::Running)
            progress->finish();
        panel.follow(progress);
        panel.tick();
        EXPECT_EQ(panel.following(), c.outcome == JobOutcome::Running);
        EXPECT_EQ(total.value(), c.totalValue);
        EXPECT_EQ(total.maximum(), c.totalMax);
        EXPECT_EQ(step.value(), c.stepValue);
        EXPECT_EQ(step.maximum(), c.stepMax);
        EXPECT_EQ(status.text(), c.text);
        EXPECT_EQ(log.toPlainText(), progress->snapshot().log.join(QLatin1Char('\n')));
        EXPECT_TRUE(log.textCursor().atEnd()) << "the newest line is in view";
    }
}

// Each tick appends the lines the pane has not shown: the lines already
// there are left alone (a mark on them stays), and text that looks like
// markup stays text.
TEST_F(ProgressPanelTest, ATickAppendsOnlyTheNewLinesAsPlainText)
{
    panel.follow(progress);
    addLines(1, 2);
    panel.tick();
    log.document()->firstBlock().setUserState(7);
    progress->addLog(QStringLiteral("<b>ตัวหนา</b>"));
    panel.tick();
    panel.tick(); // nothing new
    EXPECT_EQ(log.document()->firstBlock().userState(), 7);
    EXPECT_EQ(log.toPlainText(), "1: แถว 1\n2: แถว 2\n3: <b>ตัวหนา</b>");
}

// A run of thousands of refused rows keeps its first lines, the ones a school
// needs to mend its sheet; only a log past the cap loses its oldest lines.
TEST_F(ProgressPanelTest, ThePaneKeepsEveryLineOfARunUpToItsCap)
{
    const int cap = ProgressPanel::MaxLogLines;
    const struct {
        const char *name;
        QList<int> batches; // lines added before each tick
    } cases[] = {{"four thousand at once", {4000}},
                 {"over two ticks", {1500, 2500}},
                 {"exactly the cap", {cap}},
                 {"past the cap", {cap - 300, 800}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        progress = std::make_shared<JobProgress>();
        log.clear();
        panel.follow(progress);
        int added = 0;
        for (const int batch : c.batches) {
            addLines(added + 1, added + batch);
            added += batch;
            panel.tick();
        }
        progress->finish();
        panel.tick(); // the end shows what the ticks of the run had no room for
        const int kept = qMin(added, cap);
        const QStringList lines = log.toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), kept);
        EXPECT_EQ(lines.first(), QStringLiteral("%1: แถว %1").arg(added - kept + 1));
        EXPECT_EQ(lines.last(), QStringLiteral("%1: แถว %1").arg(added));
    }
}

// While the run goes on, a tick appends a bounded batch and the next ones the
// rest, in order.
TEST_F(ProgressPanelTest, ATickAppendsABatchAndTheNextTicksTheRest)
{
    panel.follow(progress);
    addLines(1, ProgressPanel::TickLines + 10);
    panel.tick();
    EXPECT_EQ(log.document()->blockCount(), ProgressPanel::TickLines);
    panel.tick();
    const QStringList lines = log.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), ProgressPanel::TickLines + 10);
    EXPECT_EQ(lines[ProgressPanel::TickLines],
              QStringLiteral("%1: แถว %1").arg(ProgressPanel::TickLines + 1));
}

TEST_F(ProgressPanelTest, TheScreensOwnLinesAreNumberedFromOneAfterARestart)
{
    panel.addLine(QStringLiteral("ก"));
    panel.addLine(QStringLiteral("ข"), false);
    panel.restartNumbering();
    panel.addLine(QStringLiteral("ค"));
    EXPECT_EQ(log.toPlainText(), "1: ก\nข\n1: ค");
}

} // namespace
