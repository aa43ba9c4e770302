#pragma once

#include <QByteArray>
#include <thread>

// A one-shot HTTP peer on 127.0.0.1: takes one request, keeps its bytes
// and answers with a fixed reply. For checks of the wire that a server built
// from the same service description would not notice.
class WireRecorder
{
  public:
    explicit WireRecorder(QByteArray replyBody);
    ~WireRecorder();

    int port() const { return m_port; }
    // The whole request (headers and body); complete once the call returned.
    QByteArray request();

  private:
    void serve();
    QByteArray m_reply;
    QByteArray m_request;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
