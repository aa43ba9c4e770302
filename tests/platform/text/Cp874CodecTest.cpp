/*
 * Checks the conversion between Unicode text and the single-byte code page 874 in both directions.
 * Thai letters, the punctuation of the upper half and finally all 256 byte values are taken
 * through it. What has no counterpart becomes a question mark on the way to bytes and U+FFFD on
 * the way to text, so such input is replaced, not dropped.
 */
#include "platform/text/Cp874Codec.h"

#include <gtest/gtest.h>

namespace
{

TEST(Cp874, ThaiLettersRoundTrip)
{
    QString thai;
    QByteArray expected;
    // The Thai characters form two runs with a gap between them, hence two loops. The first maps
    // U+0E01 to U+0E3A onto 0xA1 to 0xDA, the second U+0E3F to U+0E5B onto 0xDF to 0xFB.
    for (char16_t u = 0x0E01; u <= 0x0E3A; ++u) {
        thai.append(QChar(u));
        expected.append(char(u - 0x0E01 + 0xA1));
    }
    for (char16_t u = 0x0E3F; u <= 0x0E5B; ++u) {
        thai.append(QChar(u));
        expected.append(char(u - 0x0E3F + 0xDF));
    }
    EXPECT_EQ(Cp874::fromUnicode(thai), expected);
    EXPECT_EQ(Cp874::toUnicode(expected), thai);

    const QString word = QStringLiteral("โรงเรียน ABC 123");
    EXPECT_EQ(Cp874::toUnicode(Cp874::fromUnicode(word)), word);
}

TEST(Cp874, PunctuationOfTheUpperHalf)
{
    const struct {
        char16_t unicode;
        unsigned char byte;
    } cases[] = {
        {0x20AC, 0x80},                                                                 // euro
        {0x2026, 0x85},                                                                 // ellipsis
        {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, // bullet
        {0x2013, 0x96},                                                                 // en dash
        {0x2014, 0x97},                                                                 // em dash
        {0x00A0, 0xA0},                                                                 // no-break space
    };
    for (const auto &c : cases) {
        // Cast to int so that the trace prints a number and not a raw character.
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(Cp874::fromUnicode(QString(QChar(c.unicode))), QByteArray(1, char(c.byte)));
        EXPECT_EQ(Cp874::toUnicode(QByteArray(1, char(c.byte))), QString(QChar(c.unicode)));
    }
}

TEST(Cp874, CharactersOutsideBecomeOneQuestionMarkEach)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("caf\u00e9"), "caf?"},
        {QStringLiteral("\u4e2d\u6587"), "??"},
        {QStringLiteral("a\U0001F600b"), "a?b"},                     // a surrogate pair is one character
        {QString(QChar(0xD83D)) + QLatin1Char('x'), "?x"},           // a lone surrogate
        {QStringLiteral("\u0E3B\u0E3C\u0E3D\u0E3E\u0E5C"), "?????"}, // gaps of the Thai block
        {QStringLiteral("\u00a9\u2122"), "??"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Cp874::fromUnicode(c.text), c.bytes);
    }
}

TEST(Cp874, UndefinedBytesBecomeReplacementCharacter)
{
    // 0xDB and 0xDE bound the gap between the two Thai runs, and 0xFC and 0xFF the one after the
    // last Thai byte.
    for (const unsigned char b : {0x81, 0x84, 0x86, 0x90, 0x98, 0x9F, 0xDB, 0xDE, 0xFC, 0xFF}) {
        SCOPED_TRACE(int(b));
        EXPECT_EQ(Cp874::toUnicode(QByteArray(1, char(b))), QString(QChar(0xFFFD)));
    }
}

TEST(Cp874, EveryDefinedByteMapsBackToItself)
{
    // Counted because the loop skips undefined bytes: one missing from both defines and toUnicode
    // would otherwise go unnoticed.
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString text = Cp874::toUnicode(byte);
        // An ASSERT, since text[0] is read next and must exist.
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(Cp874::defines(uchar(b)), text[0] != QChar(0xFFFD)) << "byte " << b;
        if (text[0] == QChar(0xFFFD))
            continue;
        ++defined;
        EXPECT_EQ(Cp874::fromUnicode(text), byte) << "byte " << b;
    }
    // 128 ASCII + euro, ellipsis, 7 quotes and dashes, no-break space, 58 + 29 Thai
    EXPECT_EQ(defined, 225);
}

} // namespace
