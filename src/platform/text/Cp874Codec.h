#pragma once

#include <QByteArray>
#include <QString>

// The Thai ANSI code page 874 as Windows defines it. Texts inside the program are QString; this
// converts at the boundary to files and devices that hold code-page-874 bytes.
namespace Cp874
{

// Each character the code page cannot hold becomes one "?" (a surrogate pair is one character).
QByteArray fromUnicode(const QString &text);

// Bytes the code page leaves undefined become U+FFFD.
QString toUnicode(const QByteArray &bytes);

// The byte for one code point, or -1 when the code page has none.
int byteFor(char32_t codePoint);

// Whether the code page gives the byte a character (0xDB-0xDE, 0xFC-0xFF and most of 0x81-0x9F
// it leaves undefined).
bool defines(unsigned char byte);

} // namespace Cp874
