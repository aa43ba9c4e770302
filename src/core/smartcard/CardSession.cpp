#include "core/smartcard/CardSession.h"

#include "core/data/DataModule.h"
#include "core/smartcard/CardReader.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <exception>
#include <memory>

namespace
{

// Runs the handlers on the calling thread, in the order the worker hands
// them over; after the first that throws, the rest are dropped.
struct Handover {
    QObject receiver;
    std::exception_ptr failure;
    std::atomic_bool stop{false};

    void post(std::function<void()> step)
    {
        QMetaObject::invokeMethod(
            &receiver,
            [this, step = std::move(step)] {
                if (failure)
                    return;
                try {
                    step();
                } catch (...) {
                    failure = std::current_exception();
                    stop = true;
                }
            },
            Qt::QueuedConnection);
    }
};

// The reads of a session whose card is open and its application selected.
void readCard(TDM &dm, const CardSession &session, Handover &handover)
{
    TCardPersonData person;
    const bool personRead = dm.ReadCardPerson(person);
    handover.post([&session, personRead, person] { session.person(personRead, person); });
    if (handover.stop)
        return;
    TCardAddressData address;
    const bool addressRead = dm.ReadCardAddress(address);
    handover.post([&session, addressRead, address] { session.address(addressRead, address); });
    if (handover.stop)
        return;
    QByteArray photo;
    const bool photoRead = dm.ReadCardPhoto(photo);
    handover.post([&session, photoRead, photo] { session.photo(photoRead, photo); });
}

} // namespace

void CardSession::Run(TDM &dm)
{
    Handover handover;
    std::unique_ptr<QThread> worker(QThread::create([this, &dm, &handover] {
        if (!dm.OpenCard())
            return;
        if (dm.SelectCardApplet())
            readCard(dm, *this, handover);
        dm.CloseCard();
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (gui)
        QGuiApplication::restoreOverrideCursor();
    if (handover.failure)
        std::rethrow_exception(handover.failure);
}
