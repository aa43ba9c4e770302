/*
 * Checks the byte and text entry points of an MD5 implementation against fixed digests, Qt's own
 * MD5 and each other. Fixed messages and a sweep of lengths pin the one-shot functions, whose
 * result then serves as the reference for the Md5Init, Md5Update, Md5Final sequence. Two tests
 * read the context's words directly, so its layout is fixed here too. The last two cover text,
 * which is turned into code page 874 bytes before hashing, and the password hash, which keeps the
 * first ten hex digits of that digest.
 */
#include "core/data/Md5.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace
{

struct DigestCase {
    const char *input;
    const char *hex;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, RfcTestSuite)
{
    for (const auto &c : kRfcSuite) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Md5DigestHex(QByteArray(c.input)), QString::fromLatin1(c.hex));
        // The same digest is expected through the text function because these inputs are plain
        // ASCII, which code page 874 encodes unchanged.
        EXPECT_EQ(Md5Hex(QString::fromLatin1(c.input)), QString::fromLatin1(c.hex));
    }
}

// Messages of "a" around the padding boundaries (55 still fits the length in the same block,
// 56 does not) and block boundaries. Expected values from md5sum.
TEST(Md5, PaddingBoundaries)
{
    // The padding adds one byte and an eight-byte length: 55 + 9 = 64 fills one block, 56 + 9 = 65
    // needs a second. 119 and 120 repeat that pair one block later, as 119 + 9 = 128.
    const struct {
        int length;
        const char *hex;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(Md5DigestHex(QByteArray(c.length, 'a')), QString::fromLatin1(c.hex));
    }
}

TEST(Md5, AgreesWithAnotherImplementationOverManyLengths)
{
    QByteArray data;
    // The step 37 is odd, so the pattern (11, 48, 85, ...) runs through all 256 byte values before
    // it repeats.
    for (int i = 0; i < 300; ++i)
        data.append(char((i * 37 + 11) & 0xFF)); // includes bytes above 0x7F
    // The bound is inclusive, so the empty message and the full 300 bytes are both hashed.
    for (int length = 0; length <= data.size(); ++length) {
        const QByteArray part = data.left(length);
        ASSERT_EQ(Md5DigestHex(part),
                  QString::fromLatin1(QCryptographicHash::hash(part, QCryptographicHash::Md5).toHex()))
            << "length " << length;
    }
}

TEST(Md5, UpdateInPiecesGivesTheSameDigest)
{
    QByteArray data;
    for (int i = 0; i < 333; ++i)
        data.append(char(i * 7));
    const QString whole = Md5DigestHex(data);

    // Sizes on both sides of 56 and 64 make the calls end at different offsets in a block; 200
    // puts several blocks into one call.
    for (const int piece : {1, 3, 55, 56, 63, 64, 65, 200}) {
        SCOPED_TRACE(piece);
        Md5Context ctx;
        Md5Init(ctx);
        for (qsizetype at = 0; at < data.size(); at += piece) {
            // The last piece is shorter when the size does not divide 333: pieces of 200 give 200
            // and 133, pieces of 64 leave 13.
            const qsizetype n = std::min<qsizetype>(piece, data.size() - at);
            Md5Update(ctx, reinterpret_cast<const unsigned char *>(data.constData() + at), std::size_t(n));
        }
        const Md5Digest digest = Md5Final(ctx);
        EXPECT_EQ(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest.data()), 16).toHex()),
                  whole);
    }
}

TEST(Md5, BitCountIsTwoWordsLowFirstAndCarries)
{
    Md5Context ctx;
    Md5Init(ctx);
    const unsigned char bytes[3] = {'a', 'b', 'c'};
    Md5Update(ctx, bytes, 3);
    // The count is in bits: 3 bytes give 24.
    EXPECT_EQ(ctx.count[0], 24u);
    EXPECT_EQ(ctx.count[1], 0u);

    // A count of 2^32 - 8 bits plus one byte carries into the high word.
    ctx.count[0] = 0xFFFFFFF8u;
    ctx.count[1] = 0;
    Md5Update(ctx, bytes, 1);
    // 0xFFFFFFF8 + 8 is 2^32, so the low word wraps to 0 and the high word becomes 1.
    EXPECT_EQ(ctx.count[0], 0u);
    EXPECT_EQ(ctx.count[1], 1u);
}

TEST(Md5, InitialChainingWords)
{
    Md5Context ctx;
    Md5Init(ctx);
    EXPECT_EQ(ctx.state[0], 0x67452301u);
    EXPECT_EQ(ctx.state[1], 0xefcdab89u);
    EXPECT_EQ(ctx.state[2], 0x98badcfeu);
    EXPECT_EQ(ctx.state[3], 0x10325476u);
}

// Thai texts are hashed over their code-page-874 bytes, as the Windows program did. Expected values
// from: printf TEXT | iconv -f utf-8 -t cp874 | md5sum
TEST(Md5, ThaiTextIsHashedOverCodePage874Bytes)
{
    const struct {
        QString text;
        const char *hex;
    } cases[] = {
        {QStringLiteral("รหัส"), "e6c1bbae7bf086056624c604b106cce2"},
        {QStringLiteral("รหัสผ่าน1234"), "1987241acec0983357b88964140211b5"},
        // 99 bytes in code page 874, so it spans two blocks
        {QStringLiteral("The quick brown fox jumps over the lazy dog. สวัสดีครับ นักเรียนทุกคน "
                        "ยินดีต้อนรับสู่โรงเรียนของเรา"),
         "dee2de7330aef6ef4b47dd6ae373255e"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Md5Hex(c.text), QString::fromLatin1(c.hex));
        EXPECT_EQ(HashPassword(c.text), QString::fromLatin1(c.hex).left(10));
    }
}

TEST(Md5, HashPassword)
{
    EXPECT_EQ(HashPassword(QStringLiteral("admin")), QStringLiteral("21232f297a"));
    // A null string hashes as the empty message, so this is the start of the first digest in
    // kRfcSuite.
    EXPECT_EQ(HashPassword(QString()), QStringLiteral("d41d8cd98f"));
    // A character outside code page 874 is hashed as "?".
    EXPECT_EQ(HashPassword(QStringLiteral("a\u00e9")), HashPassword(QStringLiteral("a?")));
}

} // namespace
