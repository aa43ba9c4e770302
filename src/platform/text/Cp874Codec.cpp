/*
 * Converts between UTF-16 and the one-byte code page by two separate routes: decoding looks the
 * upper half up in a table, encoding uses an offset and a switch. The two must agree, so a change
 * to one needs the same change in the other for a text to survive the round trip. Neither
 * conversion reports failure; a character or byte without a counterpart is replaced.
 */
#include "platform/text/Cp874Codec.h"

#include <QStringView>

namespace
{

// Serves both as the table's marker and as the decoded character, so toUnicode needs no test for
// undefined bytes.
constexpr char16_t kUndefined = 0xFFFD;

// Bytes 0x80-0xFF; 0xFFFD marks a byte the code page leaves undefined.
constexpr char16_t kHighHalf[128] = {
    // 0x80
    0x20AC, kUndefined, kUndefined, kUndefined, kUndefined, 0x2026, kUndefined, kUndefined, kUndefined,
    kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined,
    // 0x90
    kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, kUndefined, kUndefined, kUndefined,
    kUndefined, kUndefined, kUndefined, kUndefined, kUndefined,
    // 0xA0
    0x00A0, 0x0E01, 0x0E02, 0x0E03, 0x0E04, 0x0E05, 0x0E06, 0x0E07, 0x0E08, 0x0E09, 0x0E0A, 0x0E0B, 0x0E0C,
    0x0E0D, 0x0E0E, 0x0E0F,
    // 0xB0
    0x0E10, 0x0E11, 0x0E12, 0x0E13, 0x0E14, 0x0E15, 0x0E16, 0x0E17, 0x0E18, 0x0E19, 0x0E1A, 0x0E1B, 0x0E1C,
    0x0E1D, 0x0E1E, 0x0E1F,
    // 0xC0
    0x0E20, 0x0E21, 0x0E22, 0x0E23, 0x0E24, 0x0E25, 0x0E26, 0x0E27, 0x0E28, 0x0E29, 0x0E2A, 0x0E2B, 0x0E2C,
    0x0E2D, 0x0E2E, 0x0E2F,
    // 0xD0
    0x0E30, 0x0E31, 0x0E32, 0x0E33, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E38, 0x0E39, 0x0E3A, kUndefined,
    kUndefined, kUndefined, kUndefined, 0x0E3F,
    // 0xE0
    0x0E40, 0x0E41, 0x0E42, 0x0E43, 0x0E44, 0x0E45, 0x0E46, 0x0E47, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C,
    0x0E4D, 0x0E4E, 0x0E4F,
    // 0xF0
    0x0E50, 0x0E51, 0x0E52, 0x0E53, 0x0E54, 0x0E55, 0x0E56, 0x0E57, 0x0E58, 0x0E59, 0x0E5A, 0x0E5B,
    kUndefined, kUndefined, kUndefined, kUndefined};

} // namespace

namespace Cp874
{

int byteFor(char32_t codePoint)
{
    if (codePoint < 0x80)
        return int(codePoint);
    // The Thai block sits at a fixed offset: U+0E01-U+0E3A -> 0xA1-0xDA, U+0E3F-U+0E5B -> 0xDF-0xFB.
    if ((codePoint >= 0x0E01 && codePoint <= 0x0E3A) || (codePoint >= 0x0E3F && codePoint <= 0x0E5B))
        return int(codePoint - 0x0E01 + 0xA1);
    // These share no common offset, so each is listed; the bytes must match the places in
    // kHighHalf, as 0x85 for U+2026 at index 5.
    switch (codePoint) {
    case 0x20AC:
        return 0x80;
    case 0x2026:
        return 0x85;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x00A0:
        return 0xA0;
    default:
        return -1;
    }
}

bool defines(unsigned char byte)
{
    // The low half is tested first because a byte below 0x80 would give a negative index.
    return byte < 0x80 || kHighHalf[byte - 0x80] != kUndefined;
}

QByteArray fromUnicode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size(); ++i) {
        const QChar c = view[i];
        char32_t codePoint = c.unicode();
        // Both halves of a pair are consumed together. A lone surrogate goes to byteFor as it is
        // and also ends as "?".
        if (c.isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, view[i + 1]);
            ++i;
        }
        const int b = byteFor(codePoint);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString toUnicode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Where char is signed, 0xA1 is negative and would pass the test for the low half without
        // this cast.
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80]));
    }
    return out;
}

} // namespace Cp874
