#pragma once

#include "VornSoapH.h"

#include <chrono>

// The time limits of a client's calls, kept through its SOAP context's
// connect, send and receive hooks: each blocking step waits only for the
// time its call has left. Opening the connection takes at most its own
// limit; sending the request and receiving the whole reply take at most the
// call limit from the moment the connection stands; a limit in all, when
// one is set, bounds the whole call, connection included. The clock also
// tells a call that ran out of time from a peer that hung up early, which
// gSOAP reports alike.
class CallClock
{
  public:
    // Takes over the context's connect, send and receive. The clock must
    // outlive every call made on the context.
    void attach(soap *context);
    // Starts the limits of the next call, in milliseconds; totalMs 0 sets
    // no limit in all.
    void start(int connectMs, int callMs, int totalMs);
    // Whether the last call stopped because one of its limits had passed.
    bool ranOut() const { return m_ranOut; }
    // Leaves the context's limits as gSOAP should describe the last call's
    // failure: the time the reply was given when it ran out of time, none
    // when the peer hung up (gSOAP's text then speaks of no time-out).
    void settle(soap *context) const;

  private:
    using Clock = std::chrono::steady_clock;

    static CallClock &of(soap *context);
    static SOAP_SOCKET open(soap *context, const char *endpoint, const char *host, int port);
    static int send(soap *context, const char *data, size_t size);
    static size_t receive(soap *context, char *data, size_t size);

    // The earlier of the deadline and the limit in all.
    Clock::time_point within(Clock::time_point deadline) const;
    // Notes that the deadline has passed, if it has; returns whether it has.
    bool passed(Clock::time_point deadline);

    SOAP_SOCKET (*m_open)(soap *, const char *, const char *, int) = nullptr;
    int (*m_send)(soap *, const char *, size_t) = nullptr;
    size_t (*m_receive)(soap *, char *, size_t) = nullptr;
    Clock::duration m_callLimit{};
    Clock::time_point m_connectDeadline, m_callDeadline, m_connectedAt;
    Clock::time_point m_totalDeadline = Clock::time_point::max();
    bool m_ranOut = false;
};
