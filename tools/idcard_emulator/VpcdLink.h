#pragma once

#include <QByteArray>

class CardImage;

// vpcd's socket protocol, seen from the card: each frame is a 2-byte
// big-endian length and the payload. A 1-byte payload is a control code
// (0 power off, 1 power on, 2 reset, 4 send the answer-to-reset); anything
// longer is a command, answered with one frame.
namespace VpcdLink
{

// A listening socket on 127.0.0.1 only; port 0 picks a free one. -1 on failure.
int listenOnLoopback(int port);
int boundPort(int socket);
// Accepts vpcd's connections on the socket one after the other and serves
// the card on each until vpcd goes or the card is pulled out (then the
// socket is closed and the function returns). A frozen card holds its
// answer back until thaw is called.
void serve(int listening, CardImage &card);
// Lets a frozen card answer again; a card that freezes later waits anew.
void thaw();

} // namespace VpcdLink
