#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// The MD5 digest unit of the data module (RFC 1321), and the password hash built on it.

// The state of one MD5 computation.
struct Md5Context {
    unsigned char buffer[64]; // the block being filled
    std::uint32_t count[2];   // message length in bits, low word first
    std::uint32_t state[4];   // chaining words A, B, C, D
};

using Md5Digest = std::array<unsigned char, 16>;

void Md5Init(Md5Context &ctx);
void Md5Update(Md5Context &ctx, const unsigned char *input, std::size_t length);
// Pads the message, appends its bit length and returns the digest. The context is wiped afterwards.
Md5Digest Md5Final(Md5Context &ctx);

// The digest of the bytes as 32 lowercase hexadecimal characters.
QString Md5DigestHex(const QByteArray &bytes);

// The digest of the text's code-page-874 bytes as 32 lowercase hexadecimal characters.
QString Md5Hex(const QString &text);

// The stored form of a user's password: the first 10 characters of Md5Hex. There is no salt.
QString HashPassword(const QString &password);
