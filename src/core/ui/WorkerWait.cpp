#include "core/ui/WorkerWait.h"

#include "core/ui/WaitNotice.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace
{

// The waiting thread's side of one Run: runs the steps handed over and notes
// the end of the job.
class Delivery : public QObject
{
  public:
    explicit Delivery(std::atomic_bool &stop) : m_stop(stop) {}

    std::exception_ptr stepFailure;
    bool jobEnded = false;
    std::function<void()> onJobEnded;

    void runStep(const std::function<void()> &step)
    {
        if (stepFailure)
            return;
        try {
            step();
        } catch (...) {
            stepFailure = std::current_exception();
            m_stop = true;
        }
    }
    void endJob()
    {
        jobEnded = true;
        if (onJobEnded)
            onJobEnded();
    }

  private:
    std::atomic_bool &m_stop;
};

} // namespace

// What the waiting thread and the job share; the job keeps it after the wait.
struct WorkerWait::State {
    std::mutex lock;
    std::condition_variable endedSignal;
    Delivery *receiver = nullptr; // in the waiting Run's frame; null once the wait has ended
    bool inPlace = false;         // the job runs on the waiting thread itself
    bool ended = false;           // the job has returned
    std::atomic_bool stop{false};
    std::exception_ptr jobFailure; // written before ended is set

    // Has call run by the receiver on the waiting thread while the wait
    // lasts (at once when the job runs in place); drops it afterwards.
    void deliver(std::function<void(Delivery &)> call)
    {
        std::unique_lock<std::mutex> guard(lock);
        Delivery *target = receiver;
        if (!target)
            return;
        if (inPlace) {
            guard.unlock();
            call(*target);
            return;
        }
        QMetaObject::invokeMethod(
            target, [target, call = std::move(call)] { call(*target); }, Qt::QueuedConnection);
    }

    // Runs the job with a handover to this state; what it throws is kept.
    void runJob(const std::shared_ptr<State> &self, const Job &job)
    {
        Handover handover(self);
        try {
            job(handover);
        } catch (...) {
            jobFailure = std::current_exception();
        }
        deliver([](Delivery &target) { target.endJob(); });
        std::lock_guard<std::mutex> guard(lock);
        ended = true;
        endedSignal.notify_all();
    }
};

namespace
{

// The events a user makes; the window system's close box counts among them.
bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        return event->spontaneous();
    default:
        return false;
    }
}

// For as long as it lives: user input to the application is dropped and the
// mouse shows the wait cursor.
class InputDrop : public QObject
{
  public:
    InputDrop()
    {
        QCoreApplication::instance()->installEventFilter(this);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~InputDrop() override
    {
        QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override { return isUserInput(event); }
};

// Whether the calling thread is the user interface's, which waits for a job
// on a worker; any other runs the job in place.
bool waitsOnWorker()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// Runs the job on a worker of its own that outlives the wait if it must.
void startWorker(std::shared_ptr<WorkerWait::State> state, WorkerWait::Job job)
{
    std::thread([state = std::move(state), job = std::move(job)] { state->runJob(state, job); }).detach();
}

// Marks a Run of the wait under way for as long as it lives.
class Waiting
{
  public:
    explicit Waiting(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Waiting() { m_flag = false; }

  private:
    bool &m_flag;
};

} // namespace

WorkerWait::Handover::Handover(std::shared_ptr<State> state) : m_state(std::move(state)) {}

void WorkerWait::Handover::post(std::function<void()> step)
{
    m_state->deliver([step = std::move(step)](Delivery &receiver) { receiver.runStep(step); });
}

bool WorkerWait::Handover::stopped() const
{
    return m_state->stop;
}

WorkerWait::WorkerWait(std::chrono::milliseconds limit) : m_limit(limit) {}

WorkerWait::~WorkerWait() = default;

void WorkerWait::SetNotice(const QString &title, const QString &text)
{
    m_notice = Notice{title, text};
}

WorkerWait::Outcome WorkerWait::Run(Job job)
{
    return Run(std::move(job), m_limit);
}

WorkerWait::Outcome WorkerWait::Run(Job job, std::chrono::milliseconds limit)
{
    if (m_waiting || Busy())
        return Outcome::Refused;
    m_left.reset();
    Waiting waiting(m_waiting);
    auto state = std::make_shared<State>();
    Delivery delivery(state->stop);
    state->receiver = &delivery;
    if (waitsOnWorker()) {
        waitOnWorker(state, std::move(job), limit);
    } else {
        state->inPlace = true;
        state->runJob(state, job);
    }
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->receiver = nullptr;
        state->stop = true;
    }
    if (!delivery.jobEnded)
        m_left = state;
    if (delivery.stepFailure)
        std::rethrow_exception(delivery.stepFailure);
    if (delivery.jobEnded && state->jobFailure)
        std::rethrow_exception(state->jobFailure);
    return delivery.jobEnded ? Outcome::Finished : Outcome::TimedOut;
}

void WorkerWait::waitOnWorker(const std::shared_ptr<State> &state, Job job, std::chrono::milliseconds limit)
{
    QEventLoop loop;
    state->receiver->onJobEnded = [&loop] { loop.quit(); };
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    InputDrop inputDrop;
    // The owner may free its children during the wait; the notice goes with it then.
    QPointer<WaitNotice> notice;
    if (m_notice) {
        notice = new WaitNotice(WaitNotice::ownerWindow(), m_notice->title, m_notice->text);
        notice->show();
    }
    startWorker(state, std::move(job));
    timer.start(limit);
    loop.exec();
    state->receiver->onJobEnded = nullptr;
    if (notice) {
        notice->finish();
        delete notice.data();
    }
}

bool WorkerWait::Busy() const
{
    if (!m_left)
        return false;
    std::lock_guard<std::mutex> guard(m_left->lock);
    return !m_left->ended;
}

bool WorkerWait::WaitUntilIdle(std::chrono::milliseconds timeout) const
{
    if (!m_left)
        return true;
    std::unique_lock<std::mutex> guard(m_left->lock);
    return m_left->endedSignal.wait_for(guard, timeout, [this] { return m_left->ended; });
}
