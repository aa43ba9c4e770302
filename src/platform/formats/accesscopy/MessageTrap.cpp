/*
 * Turns text written to stderr into a failure: while a MessageTrap lives, the stderr descriptor
 * leads into a pipe, and check calls failDamaged with the first non-empty line found there. The
 * destructor puts the saved stderr back.
 */
#include "MessageTrap.h"

#include "Failure.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace
{

constexpr std::size_t longestLine = 300;

} // namespace

MessageTrap::MessageTrap()
{
    int ends[2];
    // Non-blocking, so that take sees an empty pipe as the end instead of waiting, and a writer is
    // not held up by a full one.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("สร้างช่องรับข้อความของตัวอ่านแฟ้มไม่ได้");
    std::fflush(stderr);
    m_savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_savedStderr < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
        close(ends[0]);
        close(ends[1]);
        throw std::runtime_error("สร้างช่องรับข้อความของตัวอ่านแฟ้มไม่ได้");
    }
    close(ends[1]);
    m_read = ends[0];
}

MessageTrap::~MessageTrap()
{
    std::fflush(stderr);
    dup2(m_savedStderr, STDERR_FILENO);
    close(m_savedStderr);
    close(m_read);
    std::clearerr(stderr);
}

void MessageTrap::check(const std::string &reading)
{
    std::string line;
    if (take(line))
        failDamaged(reading + ": " + (line.empty() ? std::string("?") : line));
}

bool MessageTrap::take(std::string &line)
{
    bool any = false;
    bool lineDone = false;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(m_read, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return any;
        any = true;
        // Once a line is complete the rest is still read but dropped, so the next check does not
        // report old messages.
        for (ssize_t i = 0; i < count && !lineDone; ++i) {
            if (buffer[i] == '\n')
                lineDone = !line.empty();
            else if (line.size() < longestLine)
                line += buffer[i];
        }
    }
}
