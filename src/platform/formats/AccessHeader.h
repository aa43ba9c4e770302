#pragma once

#include <cstddef>

// The first page of an Access file, as far as it is read before the file is
// opened. Plain C++: the converter program shares it.
namespace AccessHeader
{

// Bytes of the first page the checks below need (an .accdb page).
constexpr std::size_t firstPageSize = 4096;

// Bytes of the first page that tell an Access file: a JET or ACE signature.
constexpr std::size_t signatureSize = 19;

// True when the page holds, from its fifth byte, the signature of an Access
// file (JET3, JET4 or ACE).
bool hasAccessSignature(const unsigned char *page, std::size_t size);

// True when the page is that of an .accdb encrypted with a password, which
// libmdb cannot read: the header carries an encoding key and, after it, an
// encryption header of a scheme Access writes (RC4, RC4 CryptoAPI, standard
// AES, extensible or agile). A damaged header that only looks keyed is not
// taken for one.
bool isPasswordEncrypted(const unsigned char *page, std::size_t size);

} // namespace AccessHeader
