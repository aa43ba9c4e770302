#include "transfer/TransferProgressView.h"

#include "core/data/DataModule.h"
#include "transfer/ImportThread.h"

#include <QLabel>
#include <QMutexLocker>
#include <QProgressBar>
#include <QTextEdit>

namespace
{

void setBar(QProgressBar *bar, int maximum, int position)
{
    bar->setMaximum(maximum);
    bar->setValue(position);
}

// A bar where an ended run left it. A maximum of 0 would make it a busy
// indicator, which an ended run must not show: it reads empty instead.
void setStoppedBar(QProgressBar *bar, int maximum, int position)
{
    setBar(bar, qMax(maximum, 1), maximum > 0 ? position : 0);
}

} // namespace

bool ShowTransferProgress(TDM &dm, QProgressBar *total, QProgressBar *step, QLabel *status, QTextEdit *log)
{
    const bool running = dm.ThreadRunning.load();
    QMutexLocker lock(&dm.ProgressLock);
    if (running) {
        setBar(total, dm.TotalMax, dm.TotalPosition);
        setBar(step, dm.StepMax, dm.StepPosition);
    } else if (TImportThread::StoppedShort(dm.StatusText)) {
        setStoppedBar(total, dm.TotalMax, dm.TotalPosition);
        setStoppedBar(step, dm.StepMax, dm.StepPosition);
    } else {
        setBar(total, 10, 10);
        setBar(step, 10, 10);
    }
    status->setText(dm.StatusText);
    log->setPlainText(dm.Log.join(QLatin1Char('\n')));
    log->moveCursor(QTextCursor::End);
    return running;
}
