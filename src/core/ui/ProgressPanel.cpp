#include "core/ui/ProgressPanel.h"

#include "core/jobs/Worker.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>

namespace
{

void setBar(QProgressBar *bar, int maximum, int position)
{
    if (!bar)
        return;
    bar->setMaximum(maximum);
    bar->setValue(position);
}

// A bar where an ended run left it. A maximum of 0 would make it a busy
// indicator, which an ended run must not show: it reads empty instead.
void setStoppedBar(QProgressBar *bar, int maximum, int position)
{
    setBar(bar, qMax(maximum, 1), maximum > 0 ? position : 0);
}

void setFullBar(QProgressBar *bar, int scale, int maximum)
{
    const int full = scale > 0 ? scale : qMax(maximum, 1);
    setBar(bar, full, full);
}

} // namespace

ProgressPanel::ProgressPanel(QProgressBar *total, QProgressBar *phase, QLabel *status, QTextEdit *log,
                             QObject *parent)
    : QObject(parent), m_total(total), m_phase(phase), m_status(status), m_log(log), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("ProgressTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ProgressPanel::tick);
    if (m_log) {
        m_log->document()->setMaximumBlockCount(MaxLogLines);
        m_log->setAcceptRichText(false);
        m_log->setUndoRedoEnabled(false); // a log is never undone, and an undo stack of its lines is slow
    }
}

bool ProgressPanel::start(Worker *worker, const QString &name)
{
    std::shared_ptr<JobProgress> progress = worker->progress();
    if (!Worker::Start(worker, name))
        return false;
    follow(std::move(progress));
    return true;
}

void ProgressPanel::follow(std::shared_ptr<JobProgress> progress)
{
    m_progress = std::move(progress);
    m_shownLines = 0;
    m_timer->start();
}

bool ProgressPanel::followRunning(const QString &name)
{
    std::shared_ptr<JobProgress> progress = JobRegistry::find(name);
    if (!progress || !progress->snapshot().running())
        return false;
    follow(std::move(progress));
    show(m_progress->snapshot());
    return true;
}

bool ProgressPanel::following() const
{
    return m_timer->isActive();
}

void ProgressPanel::tick()
{
    if (!m_progress) {
        m_timer->stop();
        return;
    }
    const JobSnapshot snapshot = m_progress->snapshot();
    show(snapshot);
    if (snapshot.running())
        return;
    m_timer->stop();
    emit ended(snapshot.outcome);
}

void ProgressPanel::show(const JobSnapshot &snapshot)
{
    showBars(snapshot);
    if (m_status)
        m_status->setText(snapshot.status);
    if (!m_log)
        return;
    // Only what the pane has not shown; a line beyond the pane's capacity
    // would be dropped at once. While the run goes on, a tick appends at most
    // TickLines, so that the screen stays quick; the end shows the rest.
    const int total = int(snapshot.log.size());
    const int from = qMax(m_shownLines, total - MaxLogLines);
    const int to = snapshot.running() ? qMin(total, from + TickLines) : total;
    appendLines(snapshot.log, from, to);
    m_shownLines = to;
    m_log->moveCursor(QTextCursor::End);
}

void ProgressPanel::showBars(const JobSnapshot &snapshot)
{
    switch (snapshot.outcome) {
    case JobOutcome::Running:
        setBar(m_total, snapshot.totalMax, snapshot.totalPosition);
        setBar(m_phase, snapshot.phaseMax, snapshot.phasePosition);
        break;
    case JobOutcome::Failed:
        setStoppedBar(m_total, snapshot.totalMax, snapshot.totalPosition);
        setStoppedBar(m_phase, snapshot.phaseMax, snapshot.phasePosition);
        break;
    case JobOutcome::Done:
        setFullBar(m_total, m_completeScale, snapshot.totalMax);
        setFullBar(m_phase, m_completeScale, snapshot.phaseMax);
        break;
    }
}

void ProgressPanel::addLine(const QString &text, bool numbered)
{
    if (!m_log)
        return;
    appendToPane(numbered ? QString::number(++m_lineNumber) + QStringLiteral(": ") + text : text);
    m_log->moveCursor(QTextCursor::End);
}

void ProgressPanel::appendLines(const QStringList &lines, int from, int to)
{
    if (from >= to)
        return;
    QString text;
    for (int i = from; i < to; ++i) {
        if (i > from)
            text += QLatin1Char('\n');
        text += lines[i];
    }
    appendToPane(text);
}

void ProgressPanel::appendToPane(const QString &line)
{
    QTextCursor cursor(m_log->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_log->document()->isEmpty() || m_log->document()->blockCount() > 1)
        cursor.insertBlock();
    cursor.insertText(line);
}
