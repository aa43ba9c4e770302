/*
 * Runs a job on its own thread and turns whatever happens in Work() into log lines, a status and
 * an outcome. Start() claims the program-wide busy flag for exclusive workers, registers the
 * progress and starts the thread; run() then enters Execute(), which calls Work(), closes the
 * connections, frees the flag and finishes the progress. A thread-local pointer tells static code
 * such as OnUiThread() which worker is calling it.
 */
#include "core/jobs/Worker.h"

#include "platform/dataset/DatabaseError.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <exception>

namespace
{

std::atomic<bool> busyFlag{false};
thread_local Worker *currentWorker = nullptr;

// Marks the calling thread as running worker for as long as it lives.
struct CurrentScope {
    // The previous pointer is put back at the end, so an Execute() nested in another on the same
    // thread leaves the outer worker current.
    Worker *outer;
    explicit CurrentScope(Worker *worker) : outer(currentWorker) { currentWorker = worker; }
    ~CurrentScope() { currentWorker = outer; }
};

} // namespace

// A missing progress is replaced by a new one, so the other methods use m_progress without a null
// check.
Worker::Worker(std::shared_ptr<JobProgress> progress)
    : m_progress(progress ? std::move(progress) : std::make_shared<JobProgress>())
{
}

Worker::~Worker() = default;

bool Worker::Busy()
{
    return busyFlag.load();
}

bool Worker::Claim()
{
    bool expected = false;
    // Test and set are one atomic step: of two threads claiming at once, one changes false to true
    // and the other gets false.
    return busyFlag.compare_exchange_strong(expected, true);
}

void Worker::Release()
{
    busyFlag = false;
}

QString Worker::BusyMessage()
{
    return QStringLiteral("This thread is still running.  You are going to hurt yourself!");
}

bool Worker::Start(Worker *worker, const QString &name)
{
    // After a refusal the worker is already deleted, so the caller must not touch its pointer
    // again.
    if (worker->Exclusive && !Claim()) {
        delete worker;
        return false;
    }
    // Registered before the thread starts, so that a follower looking up the name finds this run
    // and not an earlier one.
    if (!name.isEmpty())
        JobRegistry::put(name, worker->progress());
    worker->setFreeOnTerminate(true);
    worker->Resume();
    return true;
}

void Worker::Resume()
{
    start(QThread::LowPriority);
}

void Worker::setFreeOnTerminate(bool free)
{
    if (free)
        connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::UniqueConnection);
    else
        disconnect(this, &QThread::finished, this, &QObject::deleteLater);
}

void Worker::run()
{
    Execute();
}

void Worker::Execute()
{
    {
        CurrentScope current(this);
        try {
            Work();
        } catch (const std::exception &error) {
            AddLog(QString::fromUtf8(error.what()));
            fail(failedStatus());
        } catch (...) {
            AddLog(QStringLiteral("เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ"));
            fail(failedStatus());
        }
        // Closed before the busy flag is freed, so the next exclusive run cannot start while this
        // one still holds its target.
        closeConnections();
    }
    // The flag first: whoever sees the run ended may start the next one.
    if (Exclusive)
        Release();
    m_progress->finish();
}

QString Worker::failedStatus() const
{
    return QStringLiteral("งานไม่สำเร็จ");
}

void Worker::closeConnections()
{
    m_target.reset();
}

Worker *Worker::Current()
{
    return currentWorker;
}

void Worker::OnUiThread(const std::function<void()> &request)
{
    // The hook also runs when the request is then called directly, as when Execute() was called on
    // the user-interface thread.
    if (Worker *worker = Current(); worker && worker->CommitHook)
        worker->CommitHook();
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        request();
        return;
    }
    // An exception must not cross the threads: it is taken back here.
    std::exception_ptr thrown;
    // The blocking connection keeps this stack frame alive until the lambda has run, which is why
    // it may capture locals by reference.
    QMetaObject::invokeMethod(
        application,
        [&] {
            try {
                request();
            } catch (...) {
                thrown = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (thrown)
        std::rethrow_exception(thrown);
}

void Worker::AddLog(const QString &text)
{
    m_progress->addLog(text);
}

void Worker::AddRefusedRow(const QString &failedLine, const QString &reason)
{
    AddLog(failedLine);
    AddUnderLine(reason);
}

void Worker::AddUnderLine(const QString &text)
{
    const QString under = QStringLiteral("  ") + text;
    // Goes through update() to append without a number: after "7: row" comes the indented reason,
    // and the count stays 7.
    m_progress->update([&under](JobSnapshot &state) { state.log << under; });
}

QString Worker::CountText(int stored, int refused, int notFound)
{
    return QStringLiteral("จัดเก็บ %1 รายการ จัดเก็บไม่ได้ %2 รายการ ไม่พบรหัส %3 รายการ")
        .arg(stored)
        .arg(refused)
        .arg(notFound);
}

QString Worker::UnopenedStatementText(const QString &statement)
{
    return QStringLiteral("ไม่สามารถเป็นตารางข้อมูล ") + statement;
}

void Worker::setStatus(int totalPosition, const QString &text)
{
    m_progress->setStatus(totalPosition, text);
}

// Position 0 leaves the overall bar where it stopped. Work() is not interrupted, so the caller
// must return by itself.
void Worker::fail(const QString &text)
{
    m_progress->markFailed();
    m_progress->setStatus(0, text);
}

void Worker::pause()
{
    if (PauseMs > 0)
        QThread::msleep(PauseMs);
}

void Worker::setTotalMax(int max)
{
    m_progress->setTotalMax(max);
}

void Worker::setPhaseMax(int max)
{
    m_progress->setPhaseMax(max);
}

void Worker::setPhasePosition(int position)
{
    m_progress->setPhasePosition(position);
}

// Only a DatabaseError is handled here; other exceptions reach Execute(). False does not mark the
// run failed: that takes a call to fail().
bool Worker::openTarget(const DbConnection &main)
{
    try {
        m_target = main.cloneForThread();
        return true;
    } catch (const DatabaseError &error) {
        AddLog(error.message());
        return false;
    }
}

FunctionWorker::FunctionWorker(Job work, std::shared_ptr<JobProgress> progress)
    : Worker(std::move(progress)), m_work(std::move(work))
{
}

void FunctionWorker::Work()
{
    m_work(*this);
}
