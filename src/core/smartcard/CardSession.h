#pragma once

#include "core/ui/WorkerWait.h"

#include <QByteArray>
#include <functional>

class TDM;
struct TCardPersonData;
struct TCardAddressData;

// One card session of the data module (open, select the identity
// application, the person, address and photo reads, close) run on a worker
// while the calling thread waits in the data module's CardWait: its windows
// keep painting but drop user input, for at most the wait's limit. Each
// read's outcome is handed to the calling thread as soon as it is read, in
// that order; nothing is handed over when the card cannot be opened or its
// identity application not selected. The card is closed after every open
// that succeeded. A handler that throws ends the session early; the
// exception leaves Run once the card is closed.
class CardSession
{
  public:
    std::function<void(bool read, const TCardPersonData &person)> person;
    std::function<void(bool read, const TCardAddressData &address)> address;
    std::function<void(bool read, const QByteArray &photo)> photo;

    // Runs the session on the data module's reader. TimedOut: the limit
    // passed; the session goes on by itself on the reader it holds, ends at
    // the next step and closes the card, and its later reads reach no
    // handler. Refused: such a session has not ended yet; nothing was read.
    WorkerWait::Outcome Run(TDM &dm);
};
