#include "core/webservices/CallClock.h"

#include <algorithm>

namespace
{

// A step that stops this close to its deadline stopped because of it: a
// wait of the operating system may end a little before the time asked.
constexpr std::chrono::milliseconds Slack{5};

// gSOAP takes a time-out in whole seconds, or in microseconds as a negative
// number; at least one microsecond, so that zero never means "no limit".
int soapTimeout(std::chrono::steady_clock::duration left)
{
    const long long us =
        std::max<long long>(std::chrono::duration_cast<std::chrono::microseconds>(left).count(), 1);
    if (us % 1'000'000 == 0 || us >= 1'000'000'000LL)
        return int((us + 999'999) / 1'000'000);
    return -int(us);
}

} // namespace

void CallClock::attach(soap *context)
{
    context->user = this;
    m_open = context->fopen;
    m_send = context->fsend;
    m_receive = context->frecv;
    context->fopen = &CallClock::open;
    context->fsend = &CallClock::send;
    context->frecv = &CallClock::receive;
}

void CallClock::start(int connectMs, int callMs, int totalMs)
{
    const Clock::time_point now = Clock::now();
    m_ranOut = false;
    m_callLimit = std::chrono::milliseconds(callMs);
    m_totalDeadline = totalMs > 0 ? now + std::chrono::milliseconds(totalMs) : Clock::time_point::max();
    m_connectDeadline = within(now + std::chrono::milliseconds(connectMs));
    m_callDeadline = within(m_connectDeadline + m_callLimit);
    m_connectedAt = now;
}

void CallClock::settle(soap *context) const
{
    const int limit = m_ranOut ? soapTimeout(m_callDeadline - m_connectedAt) : 0;
    context->send_timeout = context->recv_timeout = limit;
    context->transfer_timeout = 0;
}

CallClock &CallClock::of(soap *context)
{
    return *static_cast<CallClock *>(context->user);
}

CallClock::Clock::time_point CallClock::within(Clock::time_point deadline) const
{
    return std::min(deadline, m_totalDeadline);
}

bool CallClock::passed(Clock::time_point deadline)
{
    if (Clock::now() + Slack < deadline)
        return false;
    m_ranOut = true;
    return true;
}

SOAP_SOCKET CallClock::open(soap *context, const char *endpoint, const char *host, int port)
{
    CallClock &clock = of(context);
    // The TLS handshake runs inside the connect and waits as it does.
    const int left = soapTimeout(clock.m_connectDeadline - Clock::now());
    context->connect_timeout = context->send_timeout = context->recv_timeout = left;
    const SOAP_SOCKET socket = clock.m_open(context, endpoint, host, port);
    if (!soap_valid_socket(socket))
        clock.passed(clock.m_connectDeadline);
    clock.m_connectedAt = Clock::now();
    clock.m_callDeadline = clock.within(clock.m_connectedAt + clock.m_callLimit);
    return socket;
}

int CallClock::send(soap *context, const char *data, size_t size)
{
    CallClock &clock = of(context);
    if (clock.passed(clock.m_callDeadline)) {
        context->errnum = 0;
        return SOAP_EOF;
    }
    context->send_timeout = soapTimeout(clock.m_callDeadline - Clock::now());
    const int result = clock.m_send(context, data, size);
    if (result != SOAP_OK)
        clock.passed(clock.m_callDeadline);
    return result;
}

size_t CallClock::receive(soap *context, char *data, size_t size)
{
    CallClock &clock = of(context);
    if (clock.passed(clock.m_callDeadline)) {
        context->errnum = 0;
        return 0;
    }
    context->recv_timeout = soapTimeout(clock.m_callDeadline - Clock::now());
    const size_t got = clock.m_receive(context, data, size);
    if (got == 0)
        clock.passed(clock.m_callDeadline);
    return got;
}
