#pragma once

#include <QString>
#include <exception>
#include <functional>

// The application's standard exception dialog. Handlers that catch an error
// they cannot deal with hand it here; a silent AbortError is dropped.
namespace ExceptionReport {

void report(const std::exception &error);
void reportMessage(const QString &message);

// Replaces how the message is shown (tests record it instead of showing a box).
void setPresenter(std::function<void(const QString &message)> presenter);

} // namespace ExceptionReport
