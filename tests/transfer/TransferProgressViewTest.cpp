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

    void setProgress(bool running, const QString &text)
    {
        dm.ThreadRunning = running;
        QMutexLocker lock(&dm.ProgressLock);
        dm.TotalMax = 27;
        dm.TotalPosition = 9;
        dm.StepMax = 400;
        dm.StepPosition = 120;
        dm.StatusText = text;
        dm.Log = {QStringLiteral("1: กำลังโอนสถานศึกษา"), QStringLiteral("2: ") + text};
    }
};

TEST_F(TransferProgressViewTest, BarsFollowTheRunAndShowCompleteOnlyAfterASuccessfulOne)
{
    const struct {
        const char *name;
        bool running;
        QString text;
        int totalValue, totalMax, stepValue, stepMax;
    } cases[] = {
        {"running", true, QStringLiteral("กำลังโอนนักเรียน"), 9, 27, 120, 400},
        {"ended", false, QStringLiteral("การโอนสิ้นสุด"), 10, 10, 10, 10},
        {"failed", false, TImportThread::FailedText(), 9, 27, 120, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        total.setRange(0, 27);
        total.setValue(9);
        step.setRange(0, 400);
        step.setValue(120);
        setProgress(c.running, c.text);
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
