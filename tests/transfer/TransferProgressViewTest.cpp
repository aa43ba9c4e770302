// The starters' timer tick: what the bars, the status and the log show while
// the worker runs, after it has ended, and after a failed run.

#include "transfer/TransferProgressView.h"
#include "support/DataModuleFixture.h"
#include "transfer/ImportThread.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{

struct TransferProgressViewTest : DataModuleFixture {
    QProgressBar total, step;
    QLabel status;
    QTextEdit log;

    void setProgress(bool running, const QString &text, int totalPosition, int stepMax, int stepPosition)
    {
        dm.ThreadRunning = running;
        QMutexLocker lock(&dm.ProgressLock);
        dm.TotalMax = 27;
        dm.TotalPosition = totalPosition;
        dm.StepMax = stepMax;
        dm.StepPosition = stepPosition;
        dm.StatusText = text;
        dm.Log = {QStringLiteral("1: กำลังโอนสถานศึกษา"), QStringLiteral("2: ") + text};
    }
};

TEST_F(TransferProgressViewTest, BarsFollowTheRunAndShowCompleteOnlyAfterOneThatEnded)
{
    const struct {
        const char *name;
        bool running;
        QString text;
        int atTotal, atStepMax, atStep;               // where the run stands
        int totalValue, totalMax, stepValue, stepMax; // what the bars show
    } cases[] = {
        {"running", true, QStringLiteral("กำลังโอนนักเรียน"), 9, 400, 120, 9, 27, 120, 400},
        {"ended", false, QStringLiteral("การโอนสิ้นสุด"), 27, 400, 400, 10, 10, 10, 10},
        {"failed", false, TImportThread::FailedText(), 9, 400, 120, 9, 27, 120, 400},
        // Stopped before its first step: empty bars, and no busy indicator
        // for the step that never had a size.
        {"source not opened", false, TImportThread::OpenFailedText(), 0, 0, 0, 0, 27, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        total.setRange(0, 10);
        total.setValue(10);
        step.setRange(0, 10);
        step.setValue(10);
        setProgress(c.running, c.text, c.atTotal, c.atStepMax, c.atStep);
        EXPECT_EQ(ShowTransferProgress(dm, &total, &step, &status, &log), c.running);
        EXPECT_EQ(total.value(), c.totalValue);
        EXPECT_EQ(total.maximum(), c.totalMax);
        EXPECT_EQ(step.value(), c.stepValue);
        EXPECT_EQ(step.maximum(), c.stepMax);
        EXPECT_EQ(status.text(), c.text);
        EXPECT_EQ(log.toPlainText(), dm.Log.join(QLatin1Char('\n')));
        EXPECT_TRUE(log.textCursor().atEnd()) << "the newest line is in view";
    }
}

} // namespace
