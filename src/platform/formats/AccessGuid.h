#pragma once

#include <string>

// Access keeps a GUID (a replication id) as its 16 bytes in the order of
// Windows' GUID structure: a 32-bit and two 16-bit numbers, little-endian,
// then eight bytes as they are.
namespace AccessGuid
{

constexpr int storedSize = 16;

// The standard form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", in capitals.
std::string toText(const unsigned char *stored);

} // namespace AccessGuid
