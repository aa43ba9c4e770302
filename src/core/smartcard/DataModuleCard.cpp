// The data module's card services: thin wrappers over the card-reader module.
#include "core/data/DataModule.h"
#include "core/smartcard/CardReader.h"

void TDM::DetectCardReader()
{
    // Each call installs a new context; a card session still running on the old one keeps that
    // alive through its own shared pointer.
    CardReader = std::make_shared<TCardReaderContext>();
    CardReaderAvailable = CardDetect(*CardReader) == SCARD_S_SUCCESS;
}

bool TDM::OpenCard()
{
    // While no context is held, the short circuit answers false without any reader call; the
    // wrappers below work the same way.
    return CardReader && CardConnect(*CardReader) == SCARD_S_SUCCESS;
}

bool TDM::SelectCardApplet()
{
    return CardReader && CardSelectApplet(*CardReader) == SCARD_S_SUCCESS;
}

bool TDM::ReadCardPerson(TCardPersonData &person)
{
    return CardReader && CardReadPerson(*CardReader, person) == SCARD_S_SUCCESS;
}

bool TDM::ReadCardAddress(TCardAddressData &address)
{
    return CardReader && CardReadAddress(*CardReader, address) == SCARD_S_SUCCESS;
}

bool TDM::ReadCardPhoto(QByteArray &photo)
{
    return CardReader && CardReadPhoto(*CardReader, photo) == SCARD_S_SUCCESS;
}

bool TDM::CloseCard()
{
    return CardReader && CardDisconnect(*CardReader) == SCARD_S_SUCCESS;
}
