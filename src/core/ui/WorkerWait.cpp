#include "core/ui/WorkerWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace
{

// The waiting thread's side of one Run: runs the steps handed over and ends
// the wait when the job says it has ended.
class Delivery : public QObject
{
  public:
    explicit Delivery(std::atomic_bool &stop) : m_stop(stop) {}

    QEventLoop loop;
    std::exception_ptr stepFailure;
    bool jobEnded = false;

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
        loop.quit();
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
    bool ended = false;           // the job has returned
    std::atomic_bool stop{false};
    std::exception_ptr jobFailure; // written before ended is set

    // Has call run by the receiver on the waiting thread while the wait
    // lasts; drops it afterwards.
    void deliver(std::function<void(Delivery &)> call)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (receiver)
            QMetaObject::invokeMethod(
                receiver, [receiver = receiver, call = std::move(call)] { call(*receiver); },
                Qt::QueuedConnection);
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
        if (m_cursor)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~InputDrop() override
    {
        if (m_cursor)
            QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override { return isUserInput(event); }

  private:
    const bool m_cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
};

// Runs the job on a worker of its own that outlives the wait if it must.
void startWorker(std::shared_ptr<WorkerWait::State> state, WorkerWait::Job job)
{
    std::thread([state = std::move(state), job = std::move(job)] {
        WorkerWait::Handover handover(state);
        try {
            job(handover);
        } catch (...) {
            state->jobFailure = std::current_exception();
        }
        state->deliver([](Delivery &receiver) { receiver.endJob(); });
        std::lock_guard<std::mutex> guard(state->lock);
        state->ended = true;
        state->endedSignal.notify_all();
    }).detach();
}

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

WorkerWait::Outcome WorkerWait::Run(Job job)
{
    if (Busy())
        return Outcome::Refused;
    m_left.reset();
    auto state = std::make_shared<State>();
    Delivery delivery(state->stop);
    state->receiver = &delivery;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &delivery.loop, &QEventLoop::quit);
    {
        InputDrop inputDrop;
        startWorker(state, std::move(job));
        limit.start(m_limit);
        delivery.loop.exec();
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
