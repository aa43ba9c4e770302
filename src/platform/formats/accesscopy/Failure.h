#pragma once

#include "ConverterExit.h"

#include <string>

// Why the conversion stopped: the exit code and the line for stderr.
struct Failure {
    int code;
    std::string message;
};

[[noreturn]] inline void fail(const std::string &message, int code = ConverterExit::failed)
{
    throw Failure{code, message};
}

// Stops the conversion because the file is damaged.
[[noreturn]] inline void failDamaged(const std::string &message)
{
    fail(message, ConverterExit::damaged);
}
