/*
 * Reads a person, an address and a photo from an identity card through PC/SC. The calls build on
 * each other: CardDetect opens the context and finds the reader, CardConnect reserves the card,
 * CardSelectApplet picks the application, and the reads follow until CardDisconnect. They share
 * one TCardReaderContext, whose buffers hold just the last command and its answer, so an answer
 * must be taken out before the next command. Texts are decoded and then cut up by fixed position
 * or at "#" marks.
 */
#include "core/smartcard/CardReader.h"

#include "platform/text/Cp874Codec.h"

#include <algorithm>
#include <cstring>

namespace
{

// Where the identity application keeps its data.
constexpr int PersonOffset = 0x0004, PersonLength = 222;
// The areas adjoin: 0x017B plus the 5118 bytes of the photo is 0x1579, where the address starts.
constexpr int PhotoOffset = 0x017B, PhotoChunk = 254, PhotoChunks = 21;
constexpr int AddressOffset = 0x1579, AddressLength = 160;
// Person answer layout (1-based positions).
constexpr int CitizenIDAt = 1, ThaiNameAt = 14, EnglishNameAt = 114, NameLength = 100, BirthDateAt = 214,
              GenderAt = 222;

// Hands the result back so that a call can be recorded and tested in one expression; anything but
// 0 counts as a failure.
LONG keep(TCardReaderContext &reader, LONG result)
{
    reader.status = result;
    return result;
}

// Cards of the older generation (answer-to-reset 3B 67 ...) hand out the
// read data only to a GET RESPONSE with P2 = 01.
bool olderGeneration(const TCardReaderContext &reader)
{
    return reader.atrLength >= 2 && reader.atr[0] == 0x3B && reader.atr[1] == 0x67;
}

// Sends one command with the header of the protocol the card negotiated.
LONG transmit(TCardReaderContext &reader, const BYTE *command, int length)
{
    // answerWithoutData looks for the first zero byte, so nothing of an earlier, longer answer may
    // remain behind the new one.
    std::memset(reader.receive, 0, sizeof reader.receive);
    std::memset(reader.send, 0, sizeof reader.send);
    // The command must fit into the CardSendSize bytes of send; the longest one here is the select
    // command with 13.
    std::memcpy(reader.send, command, static_cast<size_t>(length));
    // Goes in as the room of the buffer and comes back as the number of bytes received, so it has
    // to be set again for each command.
    reader.receiveLength = CardReceiveSize;
    const SCARD_IO_REQUEST *header = reader.protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    return keep(reader, SCardTransmit(reader.card, header, reader.send, static_cast<DWORD>(length), nullptr,
                                      reader.receive, &reader.receiveLength));
}

// The data bytes of the last answer, at most length of them: what the card
// sent less its two status bytes.
QByteArray answerData(const TCardReaderContext &reader, int length)
{
    // A full person answer of 224 bytes gives 222 bytes of data; an answer of fewer than two bytes
    // gives an empty array rather than a negative length.
    const int received = std::max(0, static_cast<int>(reader.receiveLength) - 2);
    return QByteArray(reinterpret_cast<const char *>(reader.receive), std::min(length, received));
}

// An answer that, read as text up to its first zero byte, holds at most the
// two status bytes: the card has no data for the read.
bool answerWithoutData(const TCardReaderContext &reader)
{
    return strnlen(reinterpret_cast<const char *>(reader.receive), sizeof reader.receive) <= 2;
}

// Splits a "#"-separated card text into count fields with their rooms.
void splitParts(const QString &text, QString *const fields[], const int rooms[], int count)
{
    // The + 1 steps over the "#". With "A#B##C" the parts start at 1, 3, 5 and 6, and the third
    // one is empty. Once the text has run out, the remaining fields become empty.
    int position = 1;
    for (int i = 0; i < count; ++i)
        position += SplitCardField(*fields[i], rooms[i], text, position) + 1;
}

void splitName(const QString &text, QString &prefix, QString &first, QString &middle, QString &last)
{
    QString *const fields[] = {&prefix, &first, &middle, &last};
    const int rooms[] = {TCardPersonData::PrefixRoom, TCardPersonData::NameRoom,
                         TCardPersonData::MiddleNameRoom, TCardPersonData::NameRoom};
    splitParts(text, fields, rooms, 4);
}

// Where the card-text part that starts at index start ends: at its "#", a
// zero character or the end of the text.
qsizetype partEnd(const QString &source, qsizetype start)
{
    for (qsizetype i = start; i < source.size(); ++i)
        if (source[i] == QLatin1Char('#') || source[i].isNull())
            return i;
    return source.size();
}

// The text without the blanks at its end.
QString withoutTrailingBlanks(QString text)
{
    qsizetype length = text.size();
    while (length > 0 && text[length - 1] == QLatin1Char(' '))
        --length;
    text.truncate(length);
    return text;
}

} // namespace

TCardReaderContext::~TCardReaderContext()
{
    // The card goes before the context, since its handle belongs to that context.
    if (inSession)
        CardDisconnect(*this);
    if (context)
        SCardReleaseContext(context);
}

LONG CardDetect(TCardReaderContext &reader)
{
    reader.context = 0;
    if (keep(reader, SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &reader.context)))
        return reader.status;
    reader.readerListLength = 0;
    // Asked twice: without a buffer the call only tells the length needed, and the second call
    // fills a string of that size.
    if (keep(reader, SCardListReaders(reader.context, nullptr, nullptr, &reader.readerListLength)))
        return reader.status;
    reader.readerList.assign(reader.readerListLength, '\0');
    if (keep(reader,
             SCardListReaders(reader.context, nullptr, reader.readerList.data(), &reader.readerListLength)))
        return reader.status;
    reader.readerState = {};
    // c_str() ends at the first zero, which picks the first reader of the list. The pointer refers
    // to readerList's own memory, so that string must not change while readerState is in use.
    reader.readerState.szReader = reader.readerList.c_str();
    reader.readerState.dwCurrentState = SCARD_STATE_UNAWARE;
    // With the state unknown the answer comes at once; no wait for a card.
    return keep(reader, SCardGetStatusChange(reader.context, 0, &reader.readerState, 1));
}

LONG CardConnect(TCardReaderContext &reader)
{
    reader.card = 0;
    reader.readerNameLength = 0;
    DWORD active = 0;
    if (keep(reader, SCardConnect(reader.context, reader.readerList.c_str(), SCARD_SHARE_SHARED,
                                  SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &reader.card, &active)))
        return reader.status;
    reader.atrLength = sizeof reader.atr;
    // The protocol and the answer-to-reset fetched here decide the header in transmit and the GET
    // RESPONSE form in CardReadBinary, so this must come before any command.
    if (keep(reader, SCardStatus(reader.card, nullptr, &reader.readerNameLength, &reader.cardState,
                                 &reader.protocol, reader.atr, &reader.atrLength)) == SCARD_S_SUCCESS &&
        keep(reader, SCardBeginTransaction(reader.card)) == SCARD_S_SUCCESS) {
        reader.inSession = true;
        return SCARD_S_SUCCESS;
    }
    // The result of the disconnect is not kept, so the caller learns which step failed.
    const LONG failure = reader.status;
    SCardDisconnect(reader.card, SCARD_LEAVE_CARD);
    return keep(reader, failure);
}

LONG CardSelectApplet(TCardReaderContext &reader)
{
    static const BYTE select[] = {0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00,
                                  0x00, 0x00, 0x54, 0x48, 0x00, 0x01};
    // A result of 0 means that the exchange went through; the card's own reply, SW1 SW2, stays in
    // the receive buffer.
    return transmit(reader, select, sizeof select);
}

LONG CardReadBinary(TCardReaderContext &reader, int offset, int length)
{
    const BYTE le = static_cast<BYTE>(length);
    // The offset goes out high byte first: the second photo chunk, at 0x0279, is sent as 02 79.
    // The length is a single byte, hence the limit of 255 for one read.
    const BYTE read[] = {0x80, 0xB0, static_cast<BYTE>(offset >> 8), static_cast<BYTE>(offset & 0xFF), 0x02,
                         0x00, le};
    if (transmit(reader, read, sizeof read))
        return reader.status;
    const BYTE response[] = {0x00, 0xC0, 0x00, static_cast<BYTE>(olderGeneration(reader) ? 0x01 : 0x00), le};
    return transmit(reader, response, sizeof response);
}

LONG CardReadPerson(TCardReaderContext &reader, TCardPersonData &person)
{
    if (CardReadBinary(reader, PersonOffset, PersonLength) || answerWithoutData(reader))
        return reader.status;
    // The fixed positions count bytes, and they still hold after decoding because code page 874
    // has one byte for each character. The fields follow without gaps: the birth date takes 214 to
    // 221 and the gender 222, the last byte.
    const QString answer = Cp874::toUnicode(answerData(reader, PersonLength));
    CopyCardBytes(person.CitizenID, answer, CitizenIDAt, TCardPersonData::CitizenIDRoom - 1);
    QString name;
    CopyCardBytes(name, answer, ThaiNameAt, NameLength);
    splitName(name, person.ThaiPrefix, person.ThaiFirstName, person.ThaiMiddleName, person.ThaiLastName);
    CopyCardBytes(name, answer, EnglishNameAt, NameLength);
    splitName(name, person.EnglishPrefix, person.EnglishFirstName, person.EnglishMiddleName,
              person.EnglishLastName);
    CopyCardBytes(person.BirthDate, answer, BirthDateAt, TCardPersonData::BirthDateRoom - 1);
    CopyCardBytes(person.Gender, answer, GenderAt, TCardPersonData::GenderRoom - 1);
    return reader.status;
}

LONG CardReadAddress(TCardReaderContext &reader, TCardAddressData &address)
{
    if (CardReadBinary(reader, AddressOffset, AddressLength) || answerWithoutData(reader))
        return reader.status;
    QString text;
    CopyCardBytes(text, Cp874::toUnicode(answerData(reader, AddressLength)), 1, AddressLength);
    QString *fields[TCardAddressData::PartCount];
    // splitParts writes through pointers, so each one is aimed at its place in the record.
    for (int i = 0; i < TCardAddressData::PartCount; ++i)
        fields[i] = &address.Parts[i];
    splitParts(text, fields, TCardAddressData::Rooms, TCardAddressData::PartCount);
    return reader.status;
}

LONG CardReadPhoto(TCardReaderContext &reader, QByteArray &photo)
{
    // Collected apart, so that a read that fails halfway leaves the caller's photo as it was.
    QByteArray read;
    read.reserve(CardPhotoSize);
    for (int i = 0; i < PhotoChunks; ++i) {
        // The first 20 chunks bring 5080 bytes, which leaves 38 for the last one.
        const int length = i + 1 < PhotoChunks ? PhotoChunk : CardPhotoSize - PhotoChunk * i;
        if (CardReadBinary(reader, PhotoOffset + PhotoChunk * i, length))
            return reader.status;
        const QByteArray chunk = answerData(reader, length);
        if (chunk.size() < length)
            return keep(reader, SCARD_E_UNEXPECTED);
        read += chunk;
    }
    photo = read;
    return reader.status;
}

LONG CardDisconnect(TCardReaderContext &reader)
{
    // Cleared first, so that the destructor does not end the same session a second time.
    reader.inSession = false;
    const LONG ended = SCardEndTransaction(reader.card, SCARD_LEAVE_CARD);
    const LONG disconnected = SCardDisconnect(reader.card, SCARD_LEAVE_CARD);
    return keep(reader, ended ? ended : disconnected);
}

void CopyCardBytes(QString &destination, const QString &source, int position, int count)
{
    // Positions below 1 count as 1; a start behind the end of the source gives an empty text.
    const int from = std::max(position, 1) - 1;
    destination = from < source.size() ? source.mid(from, std::max(count, 0)) : QString();
    const qsizetype zero = destination.indexOf(QChar(0));
    if (zero >= 0)
        destination.truncate(zero);
}

int SplitCardField(QString &destination, int room, const QString &source, int position)
{
    const qsizetype start = std::max(position, 1) - 1;
    // A start behind the end of the text would give a negative length; this makes it 0.
    const qsizetype end = std::max(partEnd(source, start), start);
    // Blanks are dropped after the cut to the room, while the result counts the whole part. With
    // room 5, "ABCDEFG#H" gives "ABCD" and returns 7, so the next part starts at 9, the "H".
    destination =
        withoutTrailingBlanks(source.mid(start, std::min(end - start, qsizetype(std::max(room - 1, 0)))));
    return static_cast<int>(end - start);
}
