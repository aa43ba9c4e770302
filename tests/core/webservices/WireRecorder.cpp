/*
 * Listens on a loopback port chosen by the system, reads one HTTP request on a background thread
 * and answers it with a fixed body. The constructor binds the port and starts the thread, which
 * alone fills the request buffer. Reading that buffer joins the thread first, so the two sides
 * never touch it at the same time. Ask for the request after it has been sent, because the join
 * waits for a client.
 */
#include "WireRecorder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

WireRecorder::WireRecorder(QByteArray replyBody) : m_reply(std::move(replyBody))
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    listen(m_listener, 1);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

WireRecorder::~WireRecorder()
{
    // The shutdown wakes a thread still waiting in accept, so the join can end when no client ever
    // came.
    shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    close(m_listener);
}

QByteArray WireRecorder::request()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_request;
}

void WireRecorder::serve()
{
    const int peer = accept(m_listener, nullptr, nullptr);
    if (peer < 0)
        return;
    char buffer[4096];
    qsizetype expected = -1;
    // While expected is -1 the blank line has not arrived. With headerEnd 100 and a length of 20
    // it becomes 124, the full request size.
    while (expected < 0 || m_request.size() < expected) {
        const ssize_t got = recv(peer, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        m_request.append(buffer, got);
        const qsizetype headerEnd = m_request.indexOf("\r\n\r\n");
        if (expected < 0 && headerEnd >= 0) {
            const QByteArray headers = m_request.left(headerEnd).toLower();
            const qsizetype at = headers.indexOf("content-length:");
            const qsizetype lineEnd = headers.indexOf("\r\n", at);
            expected =
                headerEnd + 4 + (at < 0 ? 0 : headers.mid(at + 15, lineEnd - at - 15).trimmed().toLongLong());
        }
    }
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                             QByteArray::number(m_reply.size()) + "\r\nConnection: close\r\n\r\n" + m_reply;
    send(peer, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
    close(peer);
}
