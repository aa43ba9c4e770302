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

} // namespace

bool ShowTransferProgress(TDM &dm, QProgressBar *total, QProgressBar *step, QLabel *status, QTextEdit *log)
{
    const bool running = dm.ThreadRunning.load();
    QMutexLocker lock(&dm.ProgressLock);
    if (running) {
        setBar(total, dm.TotalMax, dm.TotalPosition);
        setBar(step, dm.StepMax, dm.StepPosition);
    } else if (dm.StatusText != TImportThread::FailedText()) {
        setBar(total, 10, 10);
        setBar(step, 10, 10);
    }
    status->setText(dm.StatusText);
    log->setPlainText(dm.Log.join(QLatin1Char('\n')));
    log->moveCursor(QTextCursor::End);
    return running;
}
