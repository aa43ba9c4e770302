#pragma once

#include <QString>
#include <stdexcept>

// A failure reported by the database or by the data-set layer. Carries the
// message as the user should read it.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A silent stop: raised by an event handler (or by an error handler that chose
// to abort) to cancel the operation in progress without any message. Whoever
// started the operation from the user interface swallows it.
class AbortError : public std::exception
{
public:
    const char *what() const noexcept override { return "aborted"; }
};
