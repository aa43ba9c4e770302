/*
 * Runs the student record against an emulated smart card and its daemon, and checks what a new
 * student receives when the navigator's insert reads the card. The path is fixed: start the card,
 * start the daemon, wait until the card is seen, run DetectCardReader(), open the record and press
 * Insert. That click returns once the read has ended or been given up, so fields can be checked
 * straight after it. The tests cover full and damaged card data, a missing daemon or reader, a
 * card pulled out, a failing dataset and a card that stops answering. Most of them also check that
 * the card session has ended.
 */
#include "core/data/DataModule.h"
#include "core/smartcard/CardReader.h"
#include "core/ui/WorkerWait.h"
#include "platform/widgets/RecordNavigator.h"
#include "records/FDataStudent.h"
#include "support/CardPeer.h"
#include "support/ScreenFixture.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The picture that the emulated card holds, used to compare stored photos byte for byte. If the
// file cannot be opened, the failure is recorded and an empty array is returned.
QByteArray fixturePhoto()
{
    QFile file(CardPeer::fixturePath(QStringLiteral("photo.bin")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Presses and lets go the left mouse button over a widget, as a user's click arrives.
void clickAsUser(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last two arguments differ for a reason: button() names the button that caused the
        // event, while buttons() lists those still held, and on release the left one is no longer
        // among them.
        QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent() passes through the application's event filters, which a direct click() on
        // the button would bypass. The frozen-card test needs this, as it checks that clicks made
        // during a read are dropped.
        QCoreApplication::sendEvent(widget, &event);
    }
}

// A new student in the student record with the card peer at hand.
struct CardPeerStudent : ScreenFixture {
    // Starts nothing by itself: a test gets a card or a daemon once it calls insertCard() or the
    // peer's own start methods.
    CardPeer peer;
    TFrameDataStudent *frame = nullptr;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        dm.AcademicYear = 2567;
        dm.Spliter = QStringLiteral("/");
    }

    // Starts the emulator and the daemon and runs the start-up's detection.
    void insertCard(const QStringList &options = {}, const QString &fixture = QStringLiteral("bangkok.card"))
    {
        // The steps depend on each other, and detection comes last because it sets
        // CardReaderAvailable from what it finds at that moment. A failing ASSERT leaves this
        // helper alone, and the test that called it goes on.
        ASSERT_TRUE(peer.startCard(fixture, options)) << peer.error.toStdString();
        ASSERT_TRUE(peer.startDaemon()) << peer.error.toStdString();
        ASSERT_TRUE(peer.waitForCard()) << peer.error.toStdString();
        dm.DetectCardReader();
        ASSERT_TRUE(dm.CardReaderAvailable);
    }

    // Opens the record and adds a student, as the navigator's insert does.
    void addStudent()
    {
        frame = openFrame<TFrameDataStudent>(QStringLiteral("นักเรียน"));
        ASSERT_NE(frame, nullptr);
        // The card is read and the fields are filled within this click; the callers look at the
        // values as soon as it returns.
        host->Navigator->button(NavigatorButton::Insert)->click();
        ASSERT_EQ(frame->QueryPerson->state(), DataSetState::Insert);
    }

    QString person(const char *field) const { return frame->QueryPerson->fieldByName(field)->asString(); }
    // Needed beside person(), whose text does not tell a field never filled from one filled with
    // an empty value.
    bool personNull(const char *field) const { return frame->QueryPerson->fieldByName(field)->isNull(); }
    QString address(const char *field) const { return frame->QueryAddress->fieldByName(field)->asString(); }
};

TEST_F(CardPeerStudent, NewStudentIsFilledFromTheCardAndSavedWithThePhotoAsRead)
{
    struct Case {
        const char *fixture;
        // The name has four parts divided by #: prefix, first, middle and last name. In ด.ญ.#มาลี
        // วรรณ##สุขสันต์ the middle part is empty, and the two spaces inside the first name must
        // be kept.
        QString thaiName; // the fixture's own when empty
        QString pid, prefixId, firstName, lastName, genderId;
        QDate birthDate;
        // The address codes are nested: province 10, district 1014, tambon 101401, so the district
        // must be found within its province and the tambon within its district.
        QString homeNo, groupNo, soi, road, provinceId, districtId, tambonId;
    };
    const Case cases[] = {
        {"bangkok.card", QStringLiteral("ด.ญ.#มาลี  วรรณ##สุขสันต์"), "1100700456781", "3",
         QStringLiteral("มาลี  วรรณ"), QStringLiteral("สุขสันต์"), "1", QDate(2013, 3, 15), "99/12", "", "",
         QStringLiteral("ถนนพหลโยธิน"), "10", "1014", "101401"},
        {"province.card", QString(), "1309900123455", "1", QStringLiteral("ธนพล"), QStringLiteral("มีสุข"), "0",
         QDate(2011, 11, 2), "45/2", "7", QStringLiteral("ซอยร่วมใจ"), QStringLiteral("ถนนมิตรภาพ"), "30",
         "3001", "300101"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        // Hides the fixture's peer on purpose: every pass has its own card and daemon, which go
        // away at the end of the pass.
        CardPeer peer;
        const QStringList options = c.thaiName.isEmpty()
                                        ? QStringList()
                                        : QStringList{QStringLiteral("--set"), "thai_name=" + c.thaiName};
        ASSERT_TRUE(peer.startCard(QString::fromLatin1(c.fixture), options)) << peer.error.toStdString();
        ASSERT_TRUE(peer.startDaemon()) << peer.error.toStdString();
        ASSERT_TRUE(peer.waitForCard()) << peer.error.toStdString();
        dm.DetectCardReader();
        ASSERT_TRUE(dm.CardReaderAvailable);
        addStudent();

        EXPECT_EQ(person("PID"), c.pid);
        EXPECT_EQ(person("PrefixID"), c.prefixId);
        EXPECT_EQ(person("FirstName"), c.firstName);
        EXPECT_EQ(person("LastName"), c.lastName);
        EXPECT_EQ(person("GenderID"), c.genderId);
        EXPECT_EQ(frame->QueryPerson->fieldByName("BirthDate")->asDateTime().date(), c.birthDate);
        EXPECT_EQ(address("RHomeNo"), c.homeNo);
        EXPECT_EQ(address("RGroupNo"), c.groupNo);
        EXPECT_EQ(address("RSoi"), c.soi);
        EXPECT_EQ(address("RRoad"), c.road);
        EXPECT_EQ(address("RProvinceID"), c.provinceId);
        EXPECT_EQ(address("RDistrictID"), c.districtId);
        EXPECT_EQ(address("RTambonID"), c.tambonId);
        EXPECT_TRUE(peer.cardIsFree()) << "the card session has ended";

        // The card does not supply a student code, so one is set before saving. The first eight
        // letters of the fixture name give "bangkok." and "province", which differ.
        frame->QueryPerson->fieldByName("PersonCode")->setAsString(QString::fromLatin1(c.fixture).left(8));
        host->Navigator->button(NavigatorButton::Post)->click();
        EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
        QSqlQuery stored(dm.DBConnection->database());
        // The photo is looked up through the person's PID, so this also proves that the picture
        // row was saved with the right PersonID.
        ASSERT_TRUE(
            stored.exec(QStringLiteral("SELECT Picture, FirstName, LastName FROM ComMPersonPicture p "
                                       "JOIN ComMPerson m ON m.PersonID = p.PersonID WHERE m.PID = '%1'")
                            .arg(c.pid)));
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(stored.value(0).toByteArray(), fixturePhoto()) << "the photo is stored byte for byte";
        EXPECT_EQ(stored.value(1).toString(), c.firstName);
        EXPECT_EQ(stored.value(2).toString(), c.lastName);
        host->CloseFrame();
        frame = nullptr;
    }
}

TEST_F(CardPeerStudent, OddCardFieldsFillWhatTheyCanAndLeaveTheRest)
{
    // Forty letters, used twice in the first case: a first name of 80 letters arrives and its
    // first 30 are kept.
    const QString longName(40, QChar(u'ก'));
    struct Case {
        const char *what;
        // Each --set is followed by one name=value pair that replaces a field of the card, so two
        // changed fields need the switch twice.
        QStringList options;
        QString firstName, lastName;
        // A value that cannot be converted leaves its field null while the rest is still filled.
        // With 25560000 the year is readable but month and day are 00, so no birth date is set;
        // the gender is unaffected.
        bool genderNull, birthDateNull;
    };
    const QString set = QStringLiteral("--set");
    const Case cases[] = {
        {"first name longer than its room",
         {set, QStringLiteral("thai_name=ด.ญ.#") + longName + longName + QStringLiteral("##ใจงาม")},
         longName.left(30),
         QStringLiteral("ใจงาม"),
         false,
         false},
        {"padded two-word first name",
         {set, QStringLiteral("thai_name=ด.ญ.#มณี รัตน์    #ศรี#ใจงาม")},
         QStringLiteral("มณี รัตน์"),
         QStringLiteral("ใจงาม"),
         false,
         false},
        {"birth date with day and month 00",
         {set, QStringLiteral("birth_date=25560000")},
         QStringLiteral("สุนิสา"),
         QStringLiteral("ใจงาม"),
         false,
         true},
        {"birth year and gender no numbers",
         {set, QStringLiteral("birth_date=ABCD0315"), set, QStringLiteral("gender=X")},
         QStringLiteral("สุนิสา"),
         QStringLiteral("ใจงาม"),
         true,
         true},
        {"answer of status bytes only", {QStringLiteral("--status-only")}, QString(), QString(), true, true},
    };
    // In the padded case the spaces after มณี รัตน์ are cut, the one inside it stays, and the
    // middle name ศรี goes into neither name field.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CardPeer peer;
        ASSERT_TRUE(peer.startCard(QStringLiteral("bangkok.card"), c.options)) << peer.error.toStdString();
        ASSERT_TRUE(peer.startDaemon()) << peer.error.toStdString();
        ASSERT_TRUE(peer.waitForCard()) << peer.error.toStdString();
        dm.DetectCardReader();
        addStudent();
        EXPECT_EQ(person("FirstName"), c.firstName);
        EXPECT_EQ(person("LastName"), c.lastName);
        EXPECT_EQ(personNull("GenderID"), c.genderNull);
        EXPECT_EQ(personNull("BirthDate"), c.birthDateNull);
        EXPECT_TRUE(peer.cardIsFree());
        EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
        // The new record is still being inserted; cancelling drops it, so closing the screen has
        // no unsaved student to deal with.
        host->Navigator->button(NavigatorButton::Cancel)->click();
        host->CloseFrame();
        frame = nullptr;
    }
}

// Two different lacks are told apart: with no daemon there is no service to ask, and with a daemon
// but no reader the service answers that there is none. Adding a student must work all the same.
TEST_F(CardPeerStudent, WithoutDaemonOrReaderTheStudentStaysEmpty)
{
    dm.DetectCardReader();
    EXPECT_FALSE(dm.CardReaderAvailable) << "no daemon";
    ASSERT_TRUE(peer.startDaemon(false)) << peer.error.toStdString();
    // The daemon needs a moment before it answers. Detection is repeated every 50 ms, at most 50
    // times, about 2.5 seconds, and stops as soon as the status is no longer "no service".
    for (int attempt = 0; attempt < 50 && dm.CardReader->status == SCARD_E_NO_SERVICE; ++attempt) {
        QThread::msleep(50);
        dm.DetectCardReader();
    }
    EXPECT_EQ(dm.CardReader->status, SCARD_E_NO_READERS_AVAILABLE);
    EXPECT_FALSE(dm.CardReaderAvailable) << "no reader";
    addStudent();
    EXPECT_TRUE(personNull("PID"));
    EXPECT_TRUE(personNull("FirstName"));
}

TEST_F(CardPeerStudent, CardPulledOutInThePhotoKeepsWhatWasReadAndTheProgramGoesOn)
{
    // The name and address are read before the photo, so pulling the card out at the fifth piece
    // of the photo leaves them filled.
    insertCard({QStringLiteral("--pull-out-at-photo-chunk"), QStringLiteral("5")});
    addStudent();
    EXPECT_EQ(person("FirstName"), QStringLiteral("สุนิสา"));
    EXPECT_EQ(address("RProvinceID"), QStringLiteral("10"));
    EXPECT_NE(frame->QueryPicture->state(), DataSetState::Insert) << "no photo row";
    EXPECT_FALSE(dm.CardReader->inSession) << "the card session has ended";
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();

    frame->QueryPerson->fieldByName("PersonCode")->setAsString(QStringLiteral("77"));
    host->Navigator->button(NavigatorButton::Post)->click();
    // A dataset whose post had failed would still be in the Insert state.
    EXPECT_EQ(frame->QueryPerson->state(), DataSetState::Browse) << "the student is saved";
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
}

TEST_F(CardPeerStudent, WindowKeepsRunningWhileTheCardIsRead)
{
    insertCard();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A timer with interval 0 fires whenever the event loop gets to run. If addStudent() blocked
    // the window's thread throughout, ticks would stay 0.
    timer.start(0);
    addStudent();
    timer.stop();
    EXPECT_EQ(person("FirstName"), QStringLiteral("สุนิสา"));
    EXPECT_GT(ticks, 0) << "the reads run off the window's thread";
}

TEST_F(CardPeerStudent, FailureWhileFillingClosesTheCardAndReachesTheInsert)
{
    insertCard();
    frame = openFrame<TFrameDataStudent>(QStringLiteral("นักเรียน"));
    ASSERT_NE(frame, nullptr);
    // Has to happen between opening and inserting, which is why this test does not use
    // addStudent(). The person fields are filled before the address and the photo after it, so the
    // failure falls in the middle.
    frame->QueryAddress->setReadOnly(true); // the address row cannot be added
    host->Navigator->button(NavigatorButton::Insert)->click();
    EXPECT_EQ(reported.size(), 1) << "the standard exception dialog shows the failure";
    EXPECT_EQ(frame->QueryPerson->state(), DataSetState::Insert);
    EXPECT_EQ(person("FirstName"), QStringLiteral("สุนิสา")) << "what was filled stays";
    EXPECT_NE(frame->QueryPicture->state(), DataSetState::Insert) << "nothing after the failure";
    // The card must be released even though the filling was broken off by an exception.
    EXPECT_TRUE(peer.cardIsFree());
}

// Follows one frozen read through its whole life: the wait is given up at the limit, further reads
// are refused while it lasts, its late result is thrown away, and reading works again afterwards.
TEST_F(CardPeerStudent, FrozenCardGivesTheScreenBackAtTheLimitAndRefusesReadsUntilItEnds)
{
    insertCard({QStringLiteral("--freeze-at-photo-chunk"), QStringLiteral("3")});
    const std::chrono::milliseconds limit(3000);
    dm.CardWait->SetLimit(limit);
    frame = openFrame<TFrameDataStudent>(QStringLiteral("นักเรียน"));
    ASSERT_NE(frame, nullptr);
    QToolButton *cancel = host->Navigator->button(NavigatorButton::Cancel);
    int cancelClicks = 0;
    QObject::connect(cancel, &QToolButton::clicked, [&cancelClicks] { ++cancelClicks; });

    // Fires 300 ms into a wait of 3000 ms, so the click arrives while the insert below has not yet
    // returned.
    QTimer::singleShot(300, cancel, [cancel] { clickAsUser(cancel); }); // while the card is read
    QElapsedTimer clock;
    clock.start();
    host->Navigator->button(NavigatorButton::Insert)->click();
    EXPECT_LT(clock.elapsed(), 10 * limit.count()) << "the screen takes input again at the limit";
    // The lower bound shows that the wait really ran to the limit and did not fail early; 100 ms
    // are allowed for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), limit.count() - 100);
    // Gives a click that had been put aside the chance to arrive, so the count of 0 means dropped
    // and not merely delayed.
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelClicks, 0) << "the click made during the read is dropped, not replayed";
    EXPECT_EQ(frame->QueryPerson->state(), DataSetState::Insert);
    EXPECT_EQ(person("FirstName"), QStringLiteral("สุนิสา")) << "what was read before the card froze stays";
    EXPECT_NE(frame->QueryPicture->state(), DataSetState::Insert) << "no photo";
    // A wait cursor left behind would show here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    clickAsUser(cancel);
    EXPECT_EQ(cancelClicks, 1) << "the screen takes clicks again";
    EXPECT_NE(frame->QueryPerson->state(), DataSetState::Insert);

    // a read that waited instead of being refused would now take a minute
    dm.CardWait->SetLimit(std::chrono::seconds(60));
    // With the limit at 60 seconds and the bound at 30, a read that waited for the frozen one
    // could not pass.
    clock.restart();
    host->Navigator->button(NavigatorButton::Insert)->click();
    EXPECT_LT(clock.elapsed(), 10 * limit.count()) << "refused at once";
    EXPECT_EQ(host->Scripted.Texts(Prompt::Notice),
              QStringList{QStringLiteral("เครื่องอ่านบัตรยังไม่ตอบการอ่านบัตรครั้งก่อน "
                                         "จึงยังอ่านบัตรประชาชนไม่ได้ กรุณารอสักครู่แล้วลองใหม่")});
    EXPECT_TRUE(personNull("FirstName")) << "nothing is read while the frozen read lasts";
    host->Navigator->button(NavigatorButton::Cancel)->click();

    peer.thawCard(); // the stuck read ends on its own; what it reads late is dropped
    // The frozen read must have ended before the next insert, or that one would be refused as
    // well.
    ASSERT_TRUE(dm.CardWait->WaitUntilIdle(std::chrono::seconds(10)));
    // Delivers anything the ended read had queued for the window, so that the check below would
    // notice a late photo.
    QCoreApplication::processEvents();
    EXPECT_NE(frame->QueryPicture->state(), DataSetState::Insert) << "the late photo is dropped";
    EXPECT_TRUE(peer.cardIsFree()) << "the stuck read closed the card";

    // The short limit was for the frozen card; the last read is a full one including the photo and
    // gets the normal time.
    dm.CardWait->SetLimit(WorkerWait::DefaultLimit);
    host->Navigator->button(NavigatorButton::Insert)->click();
    // Notices are counted over the whole test, so 1 means that none was added to the earlier
    // refusal.
    EXPECT_EQ(host->Scripted.Count(Prompt::Notice), 1)
        << "a read is taken again once the stuck one has ended";
    EXPECT_EQ(person("FirstName"), QStringLiteral("สุนิสา"));
    EXPECT_EQ(frame->QueryPicture->fieldByName("Picture")->asBytes(), fixturePhoto());
}

} // namespace
