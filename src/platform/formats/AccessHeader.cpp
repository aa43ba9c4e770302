#include "platform/formats/AccessHeader.h"

#include <cstdint>
#include <cstring>

namespace AccessHeader
{
namespace
{

constexpr std::size_t versionAt = 0x14;
constexpr std::uint32_t firstAceVersion = 2; // Access 2007 and later
// The encoding key, masked like the header's other bytes from 0x18 on; the
// mask over the key is this constant.
constexpr std::size_t keyAt = 0x3e;
constexpr std::uint32_t keyMask = 0x4ebc8afb;
// The encryption header: its length (16 bits), then the scheme's major and
// minor version (16 bits each) and the scheme's own data.
constexpr std::size_t encryptionAt = 0x299;
constexpr std::size_t encryptionVersionBytes = 4;

std::uint32_t le16(const unsigned char *page, std::size_t at)
{
    return std::uint32_t(page[at]) | std::uint32_t(page[at + 1]) << 8;
}

std::uint32_t le32(const unsigned char *page, std::size_t at)
{
    return le16(page, at) | le16(page, at + 2) << 16;
}

// The versions of the encryption schemes: RC4 1.1; RC4 CryptoAPI and
// standard AES 2.2 to 4.2; extensible 3.3 and 4.3; agile 4.4.
bool isKnownScheme(std::uint32_t major, std::uint32_t minor)
{
    return (major == 1 && minor == 1) || (major >= 2 && major <= 4 && minor == 2) ||
           ((major == 3 || major == 4) && minor == 3) || (major == 4 && minor == 4);
}

} // namespace

bool hasAccessSignature(const unsigned char *page, std::size_t size)
{
    if (size < signatureSize)
        return false;
    const char *name = reinterpret_cast<const char *>(page) + 4;
    return std::memcmp(name, "Standard Jet DB", 15) == 0 || std::memcmp(name, "Standard ACE DB", 15) == 0;
}

bool isPasswordEncrypted(const unsigned char *page, std::size_t size)
{
    if (size < firstPageSize || le32(page, versionAt) < firstAceVersion)
        return false;
    if ((le32(page, keyAt) ^ keyMask) == 0)
        return false;
    const std::size_t length = le16(page, encryptionAt);
    if (length < encryptionVersionBytes || encryptionAt + 2 + length > firstPageSize)
        return false;
    return isKnownScheme(le16(page, encryptionAt + 2), le16(page, encryptionAt + 4));
}

} // namespace AccessHeader
