#pragma once

// The converter's exit codes, read by the program that runs it.
namespace ConverterExit
{

constexpr int copied = 0;
constexpr int failed = 1; // the last line on stderr says why (a write error, ...)
constexpr int usage = 2;
constexpr int encrypted = 3; // an .accdb encrypted with a password
// The file is damaged: a page, row or value could not be read whole, or
// reading it took more memory than the converter may have.
constexpr int damaged = 4;

} // namespace ConverterExit
