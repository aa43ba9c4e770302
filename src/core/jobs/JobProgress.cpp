/*
 * Keeps the reported state of each run behind its own mutex, and a table from names to runs behind
 * a second one. A worker writes through the setters while followers call snapshot(), which copies
 * the whole state under the lock. The failure mark stays apart from the outcome until finish()
 * combines them, so markFailed() has to come before it.
 */
#include "core/jobs/JobProgress.h"

#include <QHash>
#include <QMutexLocker>

JobSnapshot JobProgress::snapshot() const
{
    QMutexLocker lock(&m_lock);
    return m_state;
}

void JobProgress::setStatus(int totalPosition, const QString &text)
{
    QMutexLocker lock(&m_lock);
    if (totalPosition > 0)
        m_state.totalPosition = totalPosition;
    m_state.status = text;
}

void JobProgress::setTotalMax(int max)
{
    QMutexLocker lock(&m_lock);
    m_state.totalMax = max;
}

void JobProgress::setPhaseMax(int max)
{
    QMutexLocker lock(&m_lock);
    m_state.phaseMax = max;
}

void JobProgress::setPhasePosition(int position)
{
    QMutexLocker lock(&m_lock);
    m_state.phasePosition = position;
}

void JobProgress::addLog(const QString &text)
{
    QMutexLocker lock(&m_lock);
    // Counted before the text is built: with logCount at 4 the line reads "5: text".
    ++m_state.logCount;
    m_state.log.append(QString::number(m_state.logCount) + QStringLiteral(": ") + text);
}

void JobProgress::addUncountedLog(const QString &text)
{
    QMutexLocker lock(&m_lock);
    m_state.log.append(QString::number(m_state.logCount) + QStringLiteral(": ") + text);
}

void JobProgress::update(const std::function<void(JobSnapshot &)> &change)
{
    QMutexLocker lock(&m_lock);
    // The mutex is not recursive, so a change that calls back into this object would deadlock.
    change(m_state);
}

void JobProgress::markFailed()
{
    QMutexLocker lock(&m_lock);
    m_failed = true;
}

void JobProgress::finish()
{
    QMutexLocker lock(&m_lock);
    m_state.outcome = m_failed ? JobOutcome::Failed : JobOutcome::Done;
}

namespace JobRegistry
{

namespace
{

QMutex registryLock;

QHash<QString, std::shared_ptr<JobProgress>> &runs()
{
    static QHash<QString, std::shared_ptr<JobProgress>> byName;
    return byName;
}

} // namespace

void put(const QString &name, std::shared_ptr<JobProgress> progress)
{
    QMutexLocker lock(&registryLock);
    runs().insert(name, std::move(progress));
}

std::shared_ptr<JobProgress> find(const QString &name)
{
    QMutexLocker lock(&registryLock);
    return runs().value(name);
}

} // namespace JobRegistry
