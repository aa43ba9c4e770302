/*
 * Carries a backup or restore screen through one run: a click passes the checks, the derived
 * screen picks the archive and startWork hands the work to runWork. The worker leaves its reason
 * in a shared string and its percent in the job's progress, which the panel follows. When the
 * panel reports the end, workEnded lets finish settle the result, logs it and emits Finished.
 * adopt has to come before the other steps, since they use the button, bar and panel it stores.
 */
#include "transfer/ArchiveScreen.h"

#include "core/data/DataModule.h"
#include "core/jobs/Worker.h"
#include "core/ui/ProgressPanel.h"
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

TFrameArchiveScreen::TFrameArchiveScreen(QWidget *owner, Texts texts)
    : TFrameMasterFrame(owner), m_texts(std::move(texts))
{
}

TFrameArchiveScreen::~TFrameArchiveScreen()
{
    if (!m_running)
        return;
    // The work must have ended before abandon runs, as abandon may clean up what the work is still
    // using.
    if (m_worker)
        m_worker->wait();
    QApplication::restoreOverrideCursor();
    if (m_abandon)
        m_abandon();
}

void TFrameArchiveScreen::adopt(QPushButton *button, QProgressBar *bar, QTextEdit *log,
                                const QList<QLabel *> &captions)
{
    m_button = button;
    m_bar = bar;
    m_panel = new ProgressPanel(bar, nullptr, nullptr, log, this);
    m_panel->timer()->setInterval(100);
    connect(m_panel, &ProgressPanel::ended, this, &TFrameArchiveScreen::workEnded);
    button->setStyleSheet(Look::buttonStyle());
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    for (QLabel *label : captions)
        label->setStyleSheet(caption);
    connect(button, &QPushButton::clicked, this, &TFrameArchiveScreen::BtnTransferClick);
}

void TFrameArchiveScreen::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        m_button->setEnabled(false);
    // When the frame does not open, the log's numbering goes on from where it was.
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    m_panel->restartNumbering();
}

QString TFrameArchiveScreen::LeaveRefusal() const
{
    return Busy() ? m_texts.leaveRefusal : QString();
}

void TFrameArchiveScreen::AddLog(const QString &text)
{
    m_panel->addLine(text);
}

void TFrameArchiveScreen::BtnTransferClick()
{
    if (Busy())
        return;
    m_bar->setValue(0);
    if (DM->Provider == ProviderSQLServer) {
        AddLog(m_texts.fileDatabaseOnly);
        return;
    }
    QString refusal = refusalBeforeChoice();
    if (!refusal.isEmpty()) {
        AddLog(refusal);
        return;
    }
    // The cheap refusals come first, so the user is not asked for an archive that could not be
    // used anyway. A cancelled choice ends here without a log line.
    const QString zipPath = chooseArchive();
    if (zipPath.isEmpty())
        return;
    refusal = archiveProblem(zipPath);
    if (!refusal.isEmpty()) {
        AddLog(refusal);
        return;
    }
    startWork(zipPath);
}

void TFrameArchiveScreen::runWork(Work work, bool exclusive, std::function<QString(const QString &)> finish,
                                  std::function<void()> abandon)
{
    // A fresh string for each run, held by both the worker's function and the screen, so it lives
    // as long as either needs it.
    m_why = std::make_shared<QString>();
    auto *worker = new FunctionWorker([work = std::move(work), why = m_why](FunctionWorker &self) {
        const std::shared_ptr<JobProgress> progress = self.progress();
        progress->setTotalMax(100);
        *why = work([progress](int percent) {
            progress->update([percent](JobSnapshot &state) { state.totalPosition = percent; });
        });
        // A non-empty reason also marks the job itself as failed, not only the text that workEnded
        // reads.
        if (!why->isEmpty())
            progress->markFailed();
    });
    worker->Exclusive = exclusive;
    m_worker = worker;
    // After a refused start the screen stays idle: m_running is still false, the cursor is
    // unchanged, and neither finish nor abandon is kept or called.
    if (!m_panel->start(worker)) {
        // another worker started after the checks
        const QString refusal = refusalBeforeChoice();
        AddLog(refusal.isEmpty() ? Worker::BusyMessage() : refusal);
        return;
    }
    m_finish = std::move(finish);
    m_abandon = std::move(abandon);
    m_running = true;
    m_button->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFrameArchiveScreen::workEnded()
{
    QApplication::restoreOverrideCursor();
    m_running = false;
    m_abandon = nullptr;
    // finish may start the next run
    const std::function<QString(const QString &)> finish = std::move(m_finish);
    m_finish = nullptr;
    // finish is called after a failure too and has the last word: an empty return is logged as
    // done, even if the work gave a reason.
    const QString why = finish ? finish(*m_why) : *m_why;
    QApplication::beep();
    m_button->setEnabled(true);
    if (why.isEmpty())
        AddLog(m_texts.done);
    else
        AddLog(m_texts.failed + why);
    emit Finished();
}
