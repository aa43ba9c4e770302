/*
 * Carries frames between vpcd's socket and a CardImage. serve accepts one connection at a time and
 * resets the card for it; serveConnection then reads frames, passes commands to the card and acts
 * on the fate that comes back. The thaw counter is shared by the whole process, so one thaw
 * releases every card frozen at that moment.
 */
#include "VpcdLink.h"

#include "CardImage.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// recv may deliver only part of what was asked, so it is repeated until size bytes are in. A
// closed connection or an error gives false.
bool readAll(int socket, char *buffer, size_t size)
{
    while (size > 0) {
        const ssize_t n = recv(socket, buffer, size, 0);
        if (n <= 0)
            return false;
        buffer += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool sendFrame(int socket, const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF)).append(payload);
    // MSG_NOSIGNAL turns a vanished peer into a failed send instead of a SIGPIPE that would end
    // the process.
    return send(socket, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL) == frame.size();
}

enum class Served { VpcdGone, PulledOut };

std::mutex g_thawLock;
std::condition_variable g_thawed;
int g_thaws = 0; // how often the card was thawed

// Holds a frozen card's answer back until the next thaw.
void waitForThaw()
{
    std::unique_lock<std::mutex> lock(g_thawLock);
    // Comparing with the count at the start means earlier thaws do not release this card, and a
    // spurious wake-up goes back to waiting.
    const int before = g_thaws;
    g_thawed.wait(lock, [before] { return g_thaws != before; });
}

Served serveConnection(int client, CardImage &card)
{
    for (;;) {
        unsigned char header[2];
        if (!readAll(client, reinterpret_cast<char *>(header), 2))
            return Served::VpcdGone;
        QByteArray payload(header[0] << 8 | header[1], '\0');
        if (!readAll(client, payload.data(), static_cast<size_t>(payload.size())))
            return Served::VpcdGone;
        if (payload.size() == 1) {
            // Only code 4 gets a frame in return; the other control codes just reset the card.
            if (payload[0] == 4) {
                if (!sendFrame(client, card.atr()))
                    return Served::VpcdGone;
            } else {
                card.reset();
            }
            continue;
        }
        CardImage::Fate fate = CardImage::Fate::Answered;
        const QByteArray answer = card.answer(payload, fate);
        // A pulled-out card sends nothing, so this comes before any reply.
        if (fate == CardImage::Fate::PulledOut)
            return Served::PulledOut;
        if (fate == CardImage::Fate::Frozen)
            waitForThaw();
        if (!sendFrame(client, answer))
            return Served::VpcdGone;
    }
}

} // namespace

int VpcdLink::listenOnLoopback(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(s, 4) != 0) {
        close(s);
        return -1;
    }
    return s;
}

int VpcdLink::boundPort(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}

void VpcdLink::serve(int listening, CardImage &card)
{
    for (;;) {
        const int client = accept(listening, nullptr, nullptr);
        if (client < 0)
            return;
        card.reset();
        const Served served = serveConnection(client, card);
        close(client);
        if (served == Served::PulledOut) {
            // With the listening socket closed too, vpcd cannot connect to the removed card again.
            close(listening);
            return;
        }
    }
}

void VpcdLink::thaw()
{
    {
        // Counting under the lock keeps a thaw from slipping in between a waiter's check and its
        // sleep.
        std::lock_guard<std::mutex> lock(g_thawLock);
        ++g_thaws;
    }
    g_thawed.notify_all();
}
