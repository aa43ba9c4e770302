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
// The file is whole, but a table that is needed has a column of a kind the
// reader cannot read; the last line on stderr names the table and column.
constexpr int unreadable = 5;
// The file is not an Access file at all (no JET or ACE signature).
constexpr int notAccess = 6;
// The file is whole, but a table that is needed is not in it; the last line
// on stderr names the tables missing.
constexpr int missingTable = 7;

} // namespace ConverterExit
