#pragma once

#include "platform/dataset/DatabaseError.h"

#include <QString>
#include <exception>
#include <functional>
#include <utility>

// The application's standard exception dialog. Handlers that catch an error
// they cannot deal with hand it here; a silent AbortError is dropped.
namespace ExceptionReport
{

void report(const std::exception &error);
void reportMessage(const QString &message);

// Replaces how the message is shown (tests record it instead of showing a box).
void setPresenter(std::function<void(const QString &message)> presenter);

// Runs a call on behalf of the user (a click, a menu choice) and reports what
// it throws, so that the error ends there: an AbortError silently (whoever
// raised it has shown why), any other exception through report(). True when
// the call ran to its end.
template <class Call> bool guarded(Call &&call)
{
    try {
        std::forward<Call>(call)();
        return true;
    } catch (const AbortError &) {
    } catch (const std::exception &e) {
        report(e);
    }
    return false;
}

} // namespace ExceptionReport
