/*
 * Builds the card's memory as one byte array and answers commands from it. A read takes two steps:
 * the read command stores the bytes in m_pending and replies 61 with their length, then GET
 * RESPONSE hands them over and empties m_pending. Reads are refused until a SELECT has matched the
 * application's identifier, and reset undoes both the selection and a pending read.
 */
#include "CardImage.h"

#include "platform/text/Cp874Codec.h"

#include <QFile>

namespace
{

// The photo runs from 379 to 5497, exactly where the address begins. Its 5118 bytes make 21
// chunks, 0 to 20, the last with 38 bytes.
constexpr int PersonOffset = 0x0004, PhotoOffset = 0x017B, PhotoChunk = 254, PhotoSize = 5118;
constexpr int AddressOffset = 0x1579, AddressLength = 160, NameLength = 100;

const QByteArray Aid = QByteArray::fromHex("A000000054480001");

QByteArray status(int sw1, int sw2)
{
    QByteArray bytes;
    bytes.append(char(sw1)).append(char(sw2));
    return bytes;
}

// A card text in code page 874, cut or padded with blanks to length bytes.
QByteArray cardText(const QString &text, int length)
{
    return Cp874::fromUnicode(text).left(length).leftJustified(length, ' ');
}

} // namespace

QString CardImage::load(const QMap<QString, QString> &fixture, const QString &fixtureDir)
{
    QFile photo(fixtureDir + QLatin1Char('/') + fixture.value(QStringLiteral("photo")));
    if (!photo.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the photo %1").arg(photo.fileName());
    const QByteArray picture = photo.readAll();
    // The size must match exactly, because replace would otherwise lengthen or shorten the memory
    // and shift the address behind the photo.
    if (picture.size() != PhotoSize)
        return QStringLiteral("the photo must be %1 bytes, not %2").arg(PhotoSize).arg(picture.size());

    // The order and widths fix each field's place: 13 + 100 + 100 + 8 + 1 = 222 bytes from offset
    // 4, so the block ends at 226, well before the photo.
    QByteArray person = cardText(fixture.value(QStringLiteral("citizen_id")), 13);
    person += cardText(fixture.value(QStringLiteral("thai_name")), NameLength);
    person += cardText(fixture.value(QStringLiteral("english_name")), NameLength);
    person += cardText(fixture.value(QStringLiteral("birth_date")), 8);
    person += cardText(fixture.value(QStringLiteral("gender")), 1);

    m_memory = QByteArray(AddressOffset + AddressLength, '\0');
    m_memory.replace(PersonOffset, person.size(), person);
    m_memory.replace(PhotoOffset, PhotoSize, picture);
    m_memory.replace(AddressOffset, AddressLength,
                     cardText(fixture.value(QStringLiteral("address")), AddressLength));
    return {};
}

QByteArray CardImage::atr() const
{
    if (olderGeneration)
        return QByteArray::fromHex("3B670000") + QByteArray("VORNCRD");
    if (!t1)
        return QByteArray::fromHex("3B680000") + QByteArray("VORNCARD");
    // TD1 offers T=1 only; the check byte closes an answer-to-reset that offers more than T=0.
    QByteArray bytes = QByteArray::fromHex("3B8801") + QByteArray("VORNCARD");
    char check = 0;
    // The XOR starts after the first byte, 3B. For these bytes the check is 98, which brings the
    // XOR of everything after 3B to zero.
    for (int i = 1; i < bytes.size(); ++i)
        check ^= bytes[i];
    return bytes.append(check);
}

void CardImage::reset()
{
    m_pending.clear();
    m_selected = false;
}

QByteArray CardImage::answer(const QByteArray &command, Fate &fate)
{
    fate = Fate::Answered;
    // Unsigned, since a plain char may be negative and 0x80 would then never match.
    const auto byte = [&command](int i) { return static_cast<unsigned char>(command[i]); };
    if (command.size() == 13 && command.startsWith(QByteArray::fromHex("00A4040008"))) {
        m_selected = hasApplet && command.mid(5) == Aid;
        return m_selected ? status(0x90, 0x00) : status(0x6A, 0x82);
    }
    if (command.size() == 7 && byte(0) == 0x80 && byte(1) == 0xB0 && byte(4) == 0x02 && byte(5) == 0x00) {
        // Example: 80 B0 01 7B 02 00 FE asks for 254 bytes at 379, the photo's first chunk, and is
        // answered 61 FE.
        const int offset = byte(2) << 8 | byte(3), length = byte(6);
        if (!m_selected)
            return status(0x69, 0x86);
        if (offset + length > m_memory.size())
            return status(0x6B, 0x00);
        if (pullOutAtPhotoChunk >= 0 && offset == PhotoOffset + PhotoChunk * pullOutAtPhotoChunk) {
            fate = Fate::PulledOut;
            return {};
        }
        if (freezeAtPhotoChunk >= 0 && offset == PhotoOffset + PhotoChunk * freezeAtPhotoChunk) {
            // Cleared so that a repeated read of this chunk is answered normally. The answer is
            // still prepared below; the caller holds it back.
            freezeAtPhotoChunk = -1;
            fate = Fate::Frozen;
        }
        m_pending = m_memory.mid(offset, length);
        return status(0x61, length);
    }
    if (command.size() == 5 && byte(0) == 0x00 && byte(1) == 0xC0 && byte(2) == 0x00) {
        if (byte(3) != (olderGeneration ? 0x01 : 0x00))
            return status(0x6A, 0x86);
        if (m_pending.isEmpty())
            return status(0x69, 0x85);
        const QByteArray data = statusOnly ? QByteArray() : m_pending.left(byte(4));
        // Each read can be fetched once; bytes beyond the requested length are dropped.
        m_pending.clear();
        return data + status(0x90, 0x00);
    }
    return status(0x6D, 0x00);
}
