/*
 * Runs one piece of work at a time on a QThread and brings its end back to the thread that owns
 * the job. The worker reports through a shared atomic percent, which a 100 ms timer copies into
 * the bar. A started run is closed either by Finish or by the destructor.
 */
#include "transfer/ArchiveJob.h"

#include <QApplication>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

ArchiveJob::ArchiveJob(QProgressBar *bar, QObject *parent)
    : QObject(parent), m_bar(bar), m_poll(new QTimer(this))
{
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &ArchiveJob::ShowPercent);
}

ArchiveJob::~ArchiveJob()
{
    if (!m_running)
        return;
    if (m_thread)
        m_thread->wait();
    QApplication::restoreOverrideCursor();
    if (m_abandon)
        m_abandon();
}

void ArchiveJob::Start(Work work, std::function<void()> done, std::function<void()> abandon)
{
    if (m_running)
        return;
    m_running = true;
    m_done = std::move(done);
    m_abandon = std::move(abandon);
    m_percent->store(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_poll->start();
    // The worker keeps its own reference to the counter, so reporting never touches this object.
    auto percent = m_percent;
    m_thread =
        QThread::create([work = std::move(work), percent] { work([percent](int p) { percent->store(p); }); });
    connect(m_thread, &QThread::finished, this, &ArchiveJob::Finish);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

void ArchiveJob::Finish()
{
    m_poll->stop();
    ShowPercent();
    QApplication::restoreOverrideCursor();
    m_running = false;
    m_abandon = nullptr;
    // done may start the next job
    const std::function<void()> done = std::move(m_done);
    // The local copy keeps the function alive should done call Start, which assigns m_done.
    m_done = nullptr;
    if (done)
        done();
}

void ArchiveJob::ShowPercent()
{
    m_bar->setValue(m_percent->load());
}
