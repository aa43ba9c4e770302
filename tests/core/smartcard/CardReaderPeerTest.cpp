/*
 * Runs the card-reading functions against a simulated card and a smart-card daemon, both started
 * by CardPeer, and compares the decoded fields with known card contents. A session follows a fixed
 * order: detect, connect, select the applet, read, disconnect. The reader context carries status,
 * protocol and session state from one call to the next. Options given to the card change its
 * protocol, its texts or its behaviour, which lets the tests provoke short answers and a card
 * pulled out midway.
 */
#include "core/smartcard/CardReader.h"
#include "support/CardPeer.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file is
// missing, the failure is recorded and the caller gets an empty array.
QByteArray fixturePhoto()
{
    QFile file(CardPeer::fixturePath(QStringLiteral("photo.bin")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The reader is declared after the peer and so destroyed before it, while the daemon it may still
// be talking to is running.
struct CardPeerReader : ::testing::Test {
    CardPeer peer;
    TCardReaderContext reader;

    // Starts the card, then the daemon, then waits until the card is seen; detecting earlier could
    // find an empty reader. It stops after detection, so each test connects and selects the applet
    // itself. A failed ASSERT leaves only this helper, not the test.
    void startWithCard(const QStringList &options = {},
                       const QString &fixture = QStringLiteral("bangkok.card"))
    {
        ASSERT_TRUE(peer.startCard(fixture, options)) << peer.error.toStdString();
        ASSERT_TRUE(peer.startDaemon()) << peer.error.toStdString();
        ASSERT_TRUE(peer.waitForCard()) << peer.error.toStdString();
        ASSERT_EQ(CardDetect(reader), SCARD_S_SUCCESS);
    }
};

TEST_F(CardPeerReader, DetectionNeedsADaemonAndAReader)
{
    // Nothing has been started yet, so the call must fail, and the context has to keep a failure
    // in its status as well.
    EXPECT_NE(CardDetect(reader), SCARD_S_SUCCESS) << "no daemon";
    EXPECT_NE(reader.status, SCARD_S_SUCCESS);

    ASSERT_TRUE(peer.startDaemon(false)) << peer.error.toStdString();
    LONG result = SCARD_S_SUCCESS;
    // The daemon needs a moment before it answers, so "no service" is retried up to 50 times with
    // 50 ms between, about 2.5 seconds of waiting at most. Any other result ends the loop. If the
    // daemon never answers, the last result is still "no service" and the check below fails.
    for (int attempt = 0; attempt < 50; ++attempt) { // until the daemon answers
        // A new context for each try, so that nothing from a failed attempt carries over.
        TCardReaderContext probe;
        result = CardDetect(probe);
        if (result != SCARD_E_NO_SERVICE)
            break;
        QThread::msleep(50);
    }
    EXPECT_EQ(result, SCARD_E_NO_READERS_AVAILABLE);
}

TEST_F(CardPeerReader, EachProtocolAndGenerationReadsTheWholeCard)
{
    struct Case {
        const char *what;
        QStringList options;
        DWORD protocol;
    };
    const Case cases[] = {
        {"T=0", {QStringLiteral("--protocol"), QStringLiteral("0")}, SCARD_PROTOCOL_T0},
        {"T=1", {QStringLiteral("--protocol"), QStringLiteral("1")}, SCARD_PROTOCOL_T1},
        {"answer-to-reset 3B 67", {QStringLiteral("--generation"), QStringLiteral("old")}, SCARD_PROTOCOL_T0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Hides the fixture's peer on purpose of scope: each case gets its own card and daemon,
        // and both are gone before the next case starts. The reader below is local for the same
        // reason.
        CardPeer peer;
        ASSERT_TRUE(peer.startCard(QStringLiteral("province.card"), c.options)) << peer.error.toStdString();
        ASSERT_TRUE(peer.startDaemon()) << peer.error.toStdString();
        ASSERT_TRUE(peer.waitForCard()) << peer.error.toStdString();
        TCardReaderContext reader;
        ASSERT_EQ(CardDetect(reader), SCARD_S_SUCCESS);
        ASSERT_EQ(CardConnect(reader), SCARD_S_SUCCESS);
        EXPECT_EQ(reader.protocol, c.protocol);
        EXPECT_EQ(CardSelectApplet(reader), SCARD_S_SUCCESS);

        TCardPersonData person;
        TCardAddressData address;
        QByteArray photo;
        EXPECT_EQ(CardReadPerson(reader, person), SCARD_S_SUCCESS);
        EXPECT_EQ(CardReadAddress(reader, address), SCARD_S_SUCCESS);
        EXPECT_EQ(CardReadPhoto(reader, photo), SCARD_S_SUCCESS);
        EXPECT_EQ(CardDisconnect(reader), SCARD_S_SUCCESS);
        // Asked from the card's side, since a disconnect that reports success could still hold the
        // card.
        EXPECT_TRUE(peer.cardIsFree()) << "the session let the card go";

        EXPECT_EQ(person.CitizenID, QStringLiteral("1309900123455"));
        EXPECT_EQ(person.ThaiPrefix, QStringLiteral("ด.ช."));
        EXPECT_EQ(person.ThaiFirstName, QStringLiteral("ธนพล"));
        EXPECT_EQ(person.ThaiMiddleName, QString());
        EXPECT_EQ(person.ThaiLastName, QStringLiteral("มีสุข"));
        EXPECT_EQ(person.EnglishPrefix, QStringLiteral("Master"));
        EXPECT_EQ(person.EnglishLastName, QStringLiteral("Meesuk"));
        EXPECT_EQ(person.BirthDate, QStringLiteral("25541102"));
        EXPECT_EQ(person.Gender, QStringLiteral("1"));
        // Listed in the order of address.Parts. The third part is empty on this card but keeps its
        // place, so the lane stays at index 3 and does not move up.
        const QStringList parts{QStringLiteral("45/2"),
                                QStringLiteral("หมู่ที่ 7"),
                                QString(),
                                QStringLiteral("ซอยร่วมใจ"),
                                QStringLiteral("ถนนมิตรภาพ"),
                                QStringLiteral("ตำบลในเมือง"),
                                QStringLiteral("อำเภอเมืองนครราชสีมา"),
                                QStringLiteral("จังหวัดนครราชสีมา")};
        // The list above has eight entries and is indexed up to PartCount, so the two have to grow
        // together.
        for (int i = 0; i < TCardAddressData::PartCount; ++i)
            EXPECT_EQ(address.Parts[i], parts[i]) << "address part " << i;
        EXPECT_EQ(photo, fixturePhoto());
    }
}

// The card holds a name as one text with # between prefix, first, middle and last name. Here ##
// gives an empty middle name, and the two blanks inside the first name must not be taken for the
// padding at the end of the text, or everything behind them would be lost.
TEST_F(CardPeerReader, NamesWithTwoBlanksInsideKeepEveryPart)
{
    startWithCard({QStringLiteral("--set"), QStringLiteral("thai_name=ด.ญ.#มาลี  วรรณ##สุขสันต์"),
                   QStringLiteral("--set"), QStringLiteral("english_name=Miss#Malee  Wan#Jane#Suksan")});
    ASSERT_EQ(CardConnect(reader), SCARD_S_SUCCESS);
    ASSERT_EQ(CardSelectApplet(reader), SCARD_S_SUCCESS);
    TCardPersonData person;
    EXPECT_EQ(CardReadPerson(reader, person), SCARD_S_SUCCESS);
    EXPECT_EQ(CardDisconnect(reader), SCARD_S_SUCCESS);
    EXPECT_EQ(person.ThaiPrefix, QStringLiteral("ด.ญ."));
    EXPECT_EQ(person.ThaiFirstName, QStringLiteral("มาลี  วรรณ"));
    EXPECT_EQ(person.ThaiMiddleName, QString());
    EXPECT_EQ(person.ThaiLastName, QStringLiteral("สุขสันต์")) << "the card pads the name text with blanks";
    EXPECT_EQ(person.EnglishPrefix, QStringLiteral("Miss"));
    EXPECT_EQ(person.EnglishFirstName, QStringLiteral("Malee  Wan"));
    EXPECT_EQ(person.EnglishMiddleName, QStringLiteral("Jane"));
    EXPECT_EQ(person.EnglishLastName, QStringLiteral("Suksan"));
    EXPECT_EQ(person.BirthDate, QStringLiteral("25560315")) << "the fields behind the names stay in place";
}

// The card reports success but sends no data. The person and address reads then succeed and leave
// the records as they were, while the photo read must fail, because a picture without bytes is no
// result.
TEST_F(CardPeerReader, AnswerOfStatusBytesOnlyLeavesTheRecordsAndFailsThePhoto)
{
    startWithCard({QStringLiteral("--status-only")});
    ASSERT_EQ(CardConnect(reader), SCARD_S_SUCCESS);
    ASSERT_EQ(CardSelectApplet(reader), SCARD_S_SUCCESS);
    TCardPersonData person;
    // A mark that tells a field left alone from one that was cleared; the photo gets the same
    // mark.
    person.ThaiFirstName = QStringLiteral("before");
    TCardAddressData address;
    QByteArray photo = "before";
    EXPECT_EQ(CardReadPerson(reader, person), SCARD_S_SUCCESS);
    EXPECT_EQ(person.ThaiFirstName, QStringLiteral("before"));
    EXPECT_EQ(person.CitizenID, QString());
    EXPECT_EQ(CardReadAddress(reader, address), SCARD_S_SUCCESS);
    EXPECT_EQ(address.Parts[0], QString());
    EXPECT_EQ(CardReadPhoto(reader, photo), SCARD_E_UNEXPECTED) << "no bytes the card did not send";
    EXPECT_EQ(photo, QByteArray("before"));
    EXPECT_EQ(CardDisconnect(reader), SCARD_S_SUCCESS);
}

// The card disappears at the tenth piece of the photo, so the person is still read in full before.
// The photo read must then fail as a whole.
TEST_F(CardPeerReader, CardPulledOutInThePhotoFailsTheReadAndEndsTheSession)
{
    startWithCard({QStringLiteral("--pull-out-at-photo-chunk"), QStringLiteral("10")});
    ASSERT_EQ(CardConnect(reader), SCARD_S_SUCCESS);
    ASSERT_EQ(CardSelectApplet(reader), SCARD_S_SUCCESS);
    TCardPersonData person;
    EXPECT_EQ(CardReadPerson(reader, person), SCARD_S_SUCCESS);
    EXPECT_EQ(person.ThaiFirstName, QStringLiteral("สุนิสา"));
    QByteArray photo;
    // Asks only for a failure, not for a certain code.
    EXPECT_NE(CardReadPhoto(reader, photo), SCARD_S_SUCCESS);
    // Pieces that arrived before the card went are not handed over, so a caller never gets half a
    // picture.
    EXPECT_TRUE(photo.isEmpty());
    // Whether ending the transaction fails depends on when the daemon notices
    // the card has gone; the session ends either way.
    CardDisconnect(reader);
    EXPECT_FALSE(reader.inSession);
}

} // namespace
