#pragma once

#include <string>

// Catches what libmdb writes on stderr while it is alive. libmdb tells of a
// page it cannot read, a row it skips or a value it cannot decode only by a
// line on stderr, and goes on as if the data had ended; every such line is
// a read error. Stderr becomes a pipe whose write end never blocks: once it
// is full, further lines are dropped, so a flood of warnings costs neither
// memory nor time. The first line is kept for the message.
class MessageTrap
{
  public:
    // Redirects stderr; throws std::runtime_error when it cannot.
    MessageTrap();
    // Puts the former stderr back.
    ~MessageTrap();
    MessageTrap(const MessageTrap &) = delete;
    MessageTrap &operator=(const MessageTrap &) = delete;

    // Fails as damage, with `reading` (what was being read) and libmdb's
    // first line, when libmdb wrote anything since the last check.
    void check(const std::string &reading);

  private:
    // Drains the pipe; true when it held anything. `line` gets the first
    // line that is not blank.
    bool take(std::string &line);

    int m_read = -1;
    int m_savedStderr = -1;
};
