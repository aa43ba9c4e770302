#pragma once

#include <QByteArray>
#include <functional>

class TDM;
struct TCardPersonData;
struct TCardAddressData;

// One card session of the data module (OpenCard, SelectCardApplet, the
// person, address and photo reads, CloseCard) run on a worker thread while
// the calling thread waits: its windows keep painting but take no input
// until the session has ended. Each read's outcome is handed to the calling
// thread as soon as it is read, in that order; nothing is handed over when
// the card cannot be opened or its identity application not selected.
// CloseCard follows every OpenCard that succeeded. A handler that throws
// ends the session early; the exception leaves Run once the card is closed.
class CardSession
{
  public:
    std::function<void(bool read, const TCardPersonData &person)> person;
    std::function<void(bool read, const TCardAddressData &address)> address;
    std::function<void(bool read, const QByteArray &photo)> photo;

    void Run(TDM &dm);
};
