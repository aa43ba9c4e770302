#pragma once

#include <PCSC/winscard.h>
#include <QByteArray>
#include <QString>
#include <string>

// The card-reader module: the identity card's own command set sent through
// pcsc-lite. Each operation keeps every PC/SC result in the context's status
// and returns the result of the step that stopped it, or 0 (SCARD_S_SUCCESS).
// Nothing here shows a message or throws; the caller decides.

// Sizes of the card's answers and of the buffers that hold them.
constexpr int CardReceiveSize = 5120;
constexpr int CardSendSize = 69;
constexpr int CardPhotoSize = 5118;

// The one PC/SC state of the run, held by TDM::CardReader and by a card
// session that still runs on it. The PC/SC context is released when the
// record goes.
struct TCardReaderContext {
    TCardReaderContext() = default;
    TCardReaderContext(const TCardReaderContext &) = delete;
    TCardReaderContext &operator=(const TCardReaderContext &) = delete;
    ~TCardReaderContext();

    LONG status = SCARD_S_SUCCESS; // the last PC/SC result of any operation
    SCARDCONTEXT context = 0;
    DWORD readerListLength = 0;
    SCARDHANDLE card = 0;
    // Answers of the status query after connecting.
    DWORD readerNameLength = 0;
    DWORD cardState = 0;
    DWORD protocol = 0;
    BYTE atr[MAX_ATR_SIZE] = {};
    DWORD atrLength = 0;
    // The reader list (names, each ending with a zero) and the state of its first reader.
    std::string readerList;
    SCARD_READERSTATE readerState = {};
    // True from a successful CardConnect until the next CardDisconnect.
    bool inSession = false;
    // The last command and its answer: data bytes followed by SW1 SW2.
    DWORD receiveLength = 0;
    BYTE receive[CardReceiveSize] = {};
    BYTE send[CardSendSize] = {};
};

// The person on the card. Texts are decoded from the card's code page 874;
// each holds at most its room less one character (the room counts the
// terminating zero of the card format).
struct TCardPersonData {
    static constexpr int CitizenIDRoom = 14, PrefixRoom = 20, NameRoom = 50, MiddleNameRoom = 20,
                         BirthDateRoom = 9, GenderRoom = 2;
    QString CitizenID;  // 13 digits
    QString ThaiPrefix; // as the card writes it ("ด.ญ.")
    QString ThaiFirstName;
    QString ThaiMiddleName;
    QString ThaiLastName;
    QString EnglishPrefix;
    QString EnglishFirstName;
    QString EnglishMiddleName;
    QString EnglishLastName;
    QString BirthDate; // YYYYMMDD, Buddhist year; day or month may be "00"
    QString Gender;    // "1" male, "2" female
};

// The house-register address on the card, eight parts in the card's order:
// house number, village number, lane, soi, road, tambon, district, province
// (the last four and the village number with the card's leading word).
struct TCardAddressData {
    static constexpr int PartCount = 8;
    static constexpr int Rooms[PartCount] = {20, 20, 50, 50, 50, 50, 50, 50};
    QString Parts[PartCount];
};

// Opens the PC/SC context and looks at the first reader: 0 when a reader is
// there, with or without a card. Does not wait for a card.
LONG CardDetect(TCardReaderContext &reader);
// Connects to the card in the first reader and reserves it (a transaction).
// A connection whose later steps fail is let go again.
LONG CardConnect(TCardReaderContext &reader);
// Selects the card's identity application.
LONG CardSelectApplet(TCardReaderContext &reader);
// Reads length bytes (1..255) at offset of the selected application into the
// receive buffer: the read command, then the card's GET RESPONSE.
LONG CardReadBinary(TCardReaderContext &reader, int offset, int length);
// The three reads; each fills the record it is given. A person or address
// answer without data (only status bytes) is a success that leaves the
// record as it was.
LONG CardReadPerson(TCardReaderContext &reader, TCardPersonData &person);
LONG CardReadAddress(TCardReaderContext &reader, TCardAddressData &address);
// Fills photo with the card's 5118-byte photo area as stored; a chunk the
// card answers short fails the read (SCARD_E_UNEXPECTED).
LONG CardReadPhoto(TCardReaderContext &reader, QByteArray &photo);
// Ends the transaction and disconnects. The card is let go also when ending
// the transaction fails (a card pulled out); the first failure is returned.
LONG CardDisconnect(TCardReaderContext &reader);

// Copies count characters of source from the 1-based position; the copy
// stops at the source's end and at a zero character (the end of a card text).
void CopyCardBytes(QString &destination, const QString &source, int position, int count);
// Copies one "#"-separated part of a card text starting at the 1-based
// position: the part runs to its "#", a zero character or the end of the
// text; blanks inside it stay, blanks at its end are dropped. At most
// room - 1 characters go into destination. Returns the part's length up to
// its "#", so that the next part starts at position + result + 1, just
// behind the "#", whatever the room or padding.
int SplitCardField(QString &destination, int room, const QString &source, int position);
