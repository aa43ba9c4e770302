#include "core/smartcard/CardSession.h"

#include "core/data/DataModule.h"
#include "core/smartcard/CardReader.h"

#include <memory>

namespace
{

using Handlers = std::shared_ptr<const CardSession>;

// The reads of a session whose card is open and its application selected;
// each outcome goes to its handler on the waiting thread.
void readCard(TCardReaderContext &reader, const Handlers &session, WorkerWait::Handover &handover)
{
    TCardPersonData person;
    const bool personRead = CardReadPerson(reader, person) == SCARD_S_SUCCESS;
    handover.post([session, personRead, person] { session->person(personRead, person); });
    if (handover.stopped())
        return;
    TCardAddressData address;
    const bool addressRead = CardReadAddress(reader, address) == SCARD_S_SUCCESS;
    handover.post([session, addressRead, address] { session->address(addressRead, address); });
    if (handover.stopped())
        return;
    QByteArray photo;
    const bool photoRead = CardReadPhoto(reader, photo) == SCARD_S_SUCCESS;
    handover.post([session, photoRead, photo] { session->photo(photoRead, photo); });
}

} // namespace

WorkerWait::Outcome CardSession::Run(TDM &dm)
{
    // The job holds the reader and a copy of the handlers itself: one
    // abandoned after its wait may outlive the data module and this session.
    std::shared_ptr<TCardReaderContext> reader = dm.CardReader;
    Handlers handlers = std::make_shared<const CardSession>(*this);
    return dm.CardWait->Run([handlers, reader](WorkerWait::Handover &handover) {
        if (!reader || CardConnect(*reader) != SCARD_S_SUCCESS)
            return;
        if (CardSelectApplet(*reader) == SCARD_S_SUCCESS)
            readCard(*reader, handlers, handover);
        CardDisconnect(*reader);
    });
}
