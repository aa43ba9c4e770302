// The upload screen's sending loop against the test server, with its pace
// and the call limits shortened.

#include "UploadFixture.h"
#include "platform/dataset/Query.h"
#include "schoolmis_upload/FSystemUpload.h"
#include "support/KeyInput.h"
#include "support/SoapTestServer.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Stands as the login's password hash in the data module. One test searches the log and the files
// for this exact text, so it must not occur in them for another reason.
const QString Hash = QStringLiteral("21232f297a57a5a743894a0e4a801fc3");

// Changes the process-wide call limits for one scope. The member initializer saves the old limits
// before the constructor body overwrites them, and the destructor restores them even when an
// ASSERT leaves the test early. It needs a named local: a temporary would restore the limits at
// once.
struct CallLimits {
    WebServiceTimeouts saved = webServiceTimeouts();
    explicit CallLimits(int ms) { setWebServiceTimeouts({ms, ms, ms}); }
    ~CallLimits() { setWebServiceTimeouts(saved); }
};

// Builds the log line expected for one person, so code 00001 with reply 00 gives the code, a colon
// and 00. Numbered error lines have another form and are spelled out in the tests.
QString person(const char *code, const QString &text)
{
    return QStringLiteral("รหัส ") + QLatin1String(code) + QStringLiteral(" : ") + text;
}

// Tests prepare people, replies and the server first, then open the screen and click. The frame
// pointer is borrowed: a test that closes the screen sets it to null, since the object is gone by
// then.
struct UploadScreenTest : UploadFixture {
    SoapTestServer server;
    TFrameSystemUpload *frame = nullptr;

    void SetUp() override
    {
        UploadFixture::SetUp();
        // A failed ASSERT in the base set-up returns only from that function. Without this check
        // the lines below would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // These values must be in place before the screen opens: the year box starts from
        // AcademicYear, and sending is refused unless WebServiceVerified is set.
        dm.AcademicYear = 2566;
        dm.LoginName = QStringLiteral("admin");
        dm.PasswordHash = Hash;
        dm.WebServiceVerified = true;
    }

    // Database id of the student placed last, for tests that add rows to that student; 0 until
    // students() has run.
    int m_lastStudent = 0;
    int lastStudent() const { return m_lastStudent; }

    // Students 00001.. placed in 2566, each with a picture of five bytes.
    void students(int count)
    {
        // Codes are padded to five digits, so 1 becomes 00001. The five-byte picture makes a full
        // send show as 5 in the server's call list, against 1 for a send without it.
        for (int i = 1; i <= count; ++i)
            place(m_lastStudent =
                      addPerson(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), 0,
                                QStringLiteral("2010-03-05"), QByteArray("\xff\xd8\x01\x02\x03", 5)),
                  2566);
    }

    // Returns a bool because gtest's ASSERT macros work only in functions returning void; callers
    // wrap it in ASSERT_TRUE. Call it before open(), as the tests do.
    bool startServer()
    {
        if (!server.start())
            return false;
        dm.IPutPersonURL = server.baseUrl() + QStringLiteral("/soap/IPutPerson");
        return true;
    }

    TFrameSystemUpload *open()
    {
        frame = openFrame<TFrameSystemUpload>(QStringLiteral("นำส่งต้นสังกัดผ่านเว็บเซอร์วิส"));
        // The pace is shortened after the screen exists but before any run. Tests that need
        // another pace change the returned frame before they click.
        frame->TickMs = 20;
        frame->ResendPauseMs = 20;
        return frame;
    }

    // Runs the event loop until the run has ended (or the time is up: a guard
    // against a hang, the longest run taking about six seconds).
    bool waitForEnd(int ms = 120000)
    {
        // The run counts as going on while TimerMain is active. The wait must pump events, since
        // ticks and replies arrive through this event loop. If a click started no run, this
        // returns true at once, so the checks that follow have to show that calls were made.
        QElapsedTimer clock;
        clock.start();
        while (frame->TimerMain->isActive() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !frame->TimerMain->isActive();
    }

    // Runs the event loop while a call is in flight (a guard against a hang as above).
    bool waitForCall(int ms = 60000)
    {
        // Waits for the call only, not for the run: the timer may still be active afterwards. It
        // also returns true at once when nothing is in flight.
        QElapsedTimer clock;
        clock.start();
        while (frame->InFlight() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !frame->InFlight();
    }

    // An empty pane gives a list with one empty string, not an empty list, so the test for an
    // empty log looks at the plain text instead.
    QStringList log() const { return frame->RichEdit->toPlainText().split(QLatin1Char('\n')); }
};

// Whether a text holds a Latin letter: the toolkit's English in a line meant for the user.
bool hasLatin(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}

} // namespace

TEST_F(UploadScreenTest, ListsTheStudentsOfTheYearOrTheActiveTeachers)
{
    students(2);
    place(addPerson(QStringLiteral("00009"), 0), 2565);
    addPerson(QStringLiteral("T01"), 1);
    const int retired = addPerson(QStringLiteral("T02"), 1);
    exec(QStringLiteral("UPDATE ComMPerson SET ActiveStatus = 0 WHERE PersonID = ?"), {retired});
    open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->EditYear->value(), 2566);
    // The label shows the current position and the total: two students are placed in 2566, and the
    // third belongs to 2565.
    EXPECT_EQ(frame->LabeAllCount->text(), QStringLiteral("1/2"));
    EXPECT_TRUE(frame->LabelWSstatus->text().isEmpty());
    // Changing the year, like choosing teachers below, must refresh the list at once without
    // another button.
    frame->EditYear->setValue(2565);
    EXPECT_EQ(frame->LabeAllCount->text(), QStringLiteral("1/1"));
    frame->EditTeacher->click();
    EXPECT_EQ(frame->LabeAllCount->text(), QStringLiteral("1/1"));
    // The count reads 1/1 both before and after the switch, so only the person code proves that
    // the list changed. The retired teacher T02 is left out.
    EXPECT_EQ(frame->QueryPerson->fieldByName(QStringLiteral("PersonCode"))->asString(),
              QStringLiteral("T01"));
}

TEST_F(UploadScreenTest, AllAcceptedOnePersonLineEachThenTheEndLine)
{
    students(3);
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(log(),
              (QStringList{person("00001", QStringLiteral("00")), person("00002", QStringLiteral("00")),
                           person("00003", QStringLiteral("00")), TFrameSystemUpload::DoneText}));
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 5"), QStringLiteral("PutPerson 00002 5"),
                           QStringLiteral("PutPerson 00003 5")}));
    EXPECT_EQ(frame->ProgressBarProcess->value(), 3);
    // The password hash goes to the server only: in no pane and no file of the program.
    EXPECT_FALSE(frame->RichEdit->toPlainText().contains(Hash));
    // Every file under the test's data directory is searched, subdirectories included. One that
    // can't be opened fails the test instead of being passed over.
    QDirIterator files(db.dir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(Hash.toLatin1())) << file.fileName().toStdString();
    }
}

TEST_F(UploadScreenTest, ARefusalGivesANumberedLineAndThePersonLineAndTheNextPersonFollows)
{
    students(3);
    // Scripted replies are used up first, and later calls get the standing reply. Were the refused
    // person sent again, the third reply would go to 00002 and not to 00003, so the log also shows
    // that a refusal is not resent.
    server.setScript(QStringLiteral("PutPerson"),
                     {QStringLiteral("00"), QStringLiteral("01 ไม่พบโรงเรียน<b>")});
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00 รับแล้ว"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd());
    // The refusal appears twice, numbered and on the person's line, with its <b> shown as plain
    // text. A reply that starts with 00 and goes on with a message still counts as accepted and
    // gets no numbered line.
    EXPECT_EQ(log(),
              (QStringList{person("00001", QStringLiteral("00")), QStringLiteral("1: 01 ไม่พบโรงเรียน<b>"),
                           person("00002", QStringLiteral("01 ไม่พบโรงเรียน<b>")),
                           person("00003", QStringLiteral("00 รับแล้ว")), TFrameSystemUpload::DoneText}));
}

// A server that does not answer within the limit will not answer a resend
// either: the person's one call is all it gets.
TEST_F(UploadScreenTest, ACallThatRunsOutOfTimeEndsThePersonsTriesWithAThaiLine)
{
    CallLimits limits(1500); // an answered call on a busy machine stays within it
    students(2);
    // Only the first call hangs. A resend for 00001 would be answered with 00 and show up as an
    // extra call.
    server.setScript(QStringLiteral("PutPerson"), {QStringLiteral("HANG")});
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd(30000));
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 5"), QStringLiteral("PutPerson 00002 5")}));
    EXPECT_EQ(log(), (QStringList{person("00001", TFrameSystemUpload::UnreachableText +
                                                      QStringLiteral("เครื่องแม่ข่ายไม่ตอบภายในเวลาที่กำหนด")),
                                  person("00002", QStringLiteral("00")), TFrameSystemUpload::DoneText}));
}

TEST_F(UploadScreenTest, AFaultReplyKeepsTheSkipLineAndStopsNothing)
{
    // Four persons are one more than the limit of three that ends a run when the server can't be
    // reached. A fault is an answer, so faults must not count towards that limit, and the run has
    // to reach its normal end line.
    students(4);
    server.setFault(QStringLiteral("PutPerson"), QStringLiteral("รับข้อมูลไม่ได้"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd(30000));
    const QStringList lines = log();
    EXPECT_EQ(lines.filter(TFrameSystemUpload::SkipText).size(), 4)
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.last(), TFrameSystemUpload::DoneText);
}

// The timer goes on during a call: while a call hangs for three seconds, the
// ticks must do nothing.
TEST_F(UploadScreenTest, TicksDuringALongCallDoNothing)
{
    CallLimits limits(3000);
    students(2);
    server.setScript(QStringLiteral("PutPerson"), {QStringLiteral("HANG")});
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open();
    int ticksInFlight = 0;
    // Counts the ticks that come while a call is open; the bool adds 0 or 1. At 20 ms a tick,
    // three seconds leave room for about 150, so asking for more than 20 allows for a slow
    // machine.
    QObject::connect(frame->TimerMain, &QTimer::timeout, [&] { ticksInFlight += frame->InFlight(); });
    frame->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd());
    EXPECT_GT(ticksInFlight, 20) << "the timer ran during the hung call";
    // One call for each person shows that no tick started a second call or moved on to the next
    // person early.
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 5"), QStringLiteral("PutPerson 00002 5")}));
}

TEST_F(UploadScreenTest, AResendAfterAFaultGoesWithoutThePictureAndItsReplyIsMarked)
{
    students(1);
    // Two faults and then the standing 00 make three calls for one person. The first carries the
    // five-byte picture; the two resends carry one byte in its place.
    server.setScript(QStringLiteral("PutPerson"),
                     {QStringLiteral("FAULT ไม่ว่าง"), QStringLiteral("FAULT ไม่ว่าง")});
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 5"), QStringLiteral("PutPerson 00001 1"),
                           QStringLiteral("PutPerson 00001 1")}));
    // The faults leave no line of their own once a resend is accepted. The mark tells the user
    // that the record arrived without its picture.
    EXPECT_EQ(log(),
              (QStringList{person("00001", QStringLiteral("00") + TFrameSystemUpload::WithoutPictureText),
                           TFrameSystemUpload::DoneText}));
}

TEST_F(UploadScreenTest, ARecordThatCannotBeBuiltIsNotSentAndTheNextPersonIs)
{
    students(2);
    // The class-room view fails on the first student's row only.
    exec(QStringLiteral("DROP VIEW VRegClassRoomFull"));
    // SQLite evaluates the broken json() only in the CASE branch for code 00001, so reading that
    // student's row fails while 00002 reads normally. The view keeps its name and the columns the
    // builder needs.
    exec(QStringLiteral(
        "CREATE VIEW VRegClassRoomFull AS SELECT c.PersonID AS PersonID, c.AcademicYear AS AcademicYear, "
        "cl.CurriculumID AS CurriculumID, CASE WHEN p.PersonCode = '00001' THEN json('{broken') "
        "ELSE cl.ClassSName END AS ClassSName, '1' AS RoomName, '' AS CurriculumName "
        "FROM RegTClassRoom c INNER JOIN ComMPerson p ON p.PersonID = c.PersonID "
        "LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID"));
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server.calls(), QStringList{QStringLiteral("PutPerson 00002 5")});
    const QStringList lines = log();
    // The size is asserted first because the next check indexes the list. Four lines are due: the
    // numbered error, the person not built, the person accepted and the end line. Only the start
    // of the error is compared, as the rest is the database's own text.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1: Error (DatabaseError): "))) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1),
              (QStringList{person("00001", TFrameSystemUpload::NotBuiltText),
                           person("00002", QStringLiteral("00")), TFrameSystemUpload::DoneText}));
}

TEST_F(UploadScreenTest, NotVerifiedOrAnEmptyListSendsAndWritesNothing)
{
    students(1);
    ASSERT_TRUE(startServer());
    // Cleared before open() because the status label is checked right after it.
    dm.WebServiceVerified = false;
    open();
    EXPECT_EQ(frame->LabelWSstatus->text(), QStringLiteral("ไม่สามารถติดต่อกับคอมพิวเตอร์แม่ข่ายของต้นสังกัดได้"));
    frame->BtnTransfer->click();
    EXPECT_FALSE(frame->TimerMain->isActive());
    dm.WebServiceVerified = true;
    // Nobody is placed in 2570. With the service verified again, the empty list is the only thing
    // left to stop the run.
    frame->EditYear->setValue(2570);
    frame->BtnTransfer->click();
    EXPECT_FALSE(frame->TimerMain->isActive());
    EXPECT_TRUE(frame->RichEdit->toPlainText().isEmpty());
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST_F(UploadScreenTest, ARestartClearsTheLogAndBeginsAgainAtTheFirstPerson)
{
    students(2);
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("01 ปฏิเสธ"));
    ASSERT_TRUE(startServer());
    // The click itself sends the first person, so with a tick of one second the log can be checked
    // before 00002 is sent.
    open()->TickMs = 1000; // no tick before the checks
    frame->BtnTransfer->click();
    ASSERT_TRUE(waitForCall());
    EXPECT_EQ(log(),
              (QStringList{QStringLiteral("1: 01 ปฏิเสธ"), person("00001", QStringLiteral("01 ปฏิเสธ"))}));
    // The second click comes while the run is still active. The log is cleared, the error numbers
    // start again at 1, and 00001 is sent a second time.
    frame->BtnTransfer->click();
    ASSERT_TRUE(waitForCall());
    EXPECT_EQ(log(),
              (QStringList{QStringLiteral("1: 01 ปฏิเสธ"), person("00001", QStringLiteral("01 ปฏิเสธ"))}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 5"), QStringLiteral("PutPerson 00001 5"),
                           QStringLiteral("PutPerson 00002 5")}));
    EXPECT_EQ(log().last(), TFrameSystemUpload::DoneText);
    // Two refused persons with two lines each, plus the end line, make five; the first attempt's
    // lines are gone.
    EXPECT_EQ(log().size(), 5);
}

TEST_F(UploadScreenTest, ALevelOneUserSeesTheListButCannotSend)
{
    students(1);
    // Opened through the host directly, because the last argument, the user's level, has to be 1
    // here. The list must still load; only the send button is disabled.
    auto *viewer = qobject_cast<TFrameSystemUpload *>(host->Open(
        QStringLiteral("นำส่ง"),
        [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameSystemUpload(owner); }, 1));
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->BtnTransfer->isEnabled());
    EXPECT_EQ(viewer->LabeAllCount->text(), QStringLiteral("1/1"));
}

TEST_F(UploadScreenTest, EndToEndTheEnvelopesCarryTheStudentsTranscriptOrTheTeachersPart)
{
    students(1);
    const int thai = addSubject(QStringLiteral("ท31101"), 3);
    // The grade is from 2565 and the placement from 2566. It is still sent, since the subject's
    // curriculum 3 is that of the student's class.
    grade(lastStudent(), thai, 2565, 1, 1); // no re-grade, no assessments
    const int teacher = addPerson(QStringLiteral("T01"), 1);
    exec(QStringLiteral("INSERT INTO PsnTGraduate (PersonID, GraduateID, DegreeName, MajorName) VALUES (?, "
                        "2, 'ครุศาสตรบัณฑิต', 'ไทย')"),
         {teacher});
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd());
    // The same screen runs twice, first for students and then for teachers, so the server holds
    // one envelope of each kind, in that order.
    frame->EditTeacher->click();
    frame->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 5"), QStringLiteral("PutPerson T01 1")}));

    const QList<QByteArray> requests = server.requests(QStringLiteral("PutPerson"));
    ASSERT_EQ(requests.size(), 2);
    const QString student = QString::fromUtf8(requests[0]), teacherEnvelope = QString::fromUtf8(requests[1]);
    for (const QString &part :
         {QStringLiteral(">admin</UserName>"), QStringLiteral(">00001</PersonCode>"),
          QStringLiteral("ps:TTranscriptStruct[1]"), QStringLiteral(">ท31101</SubjectCode>"),
          QStringLiteral("<ReGradeName xsi:type=\"xsd:string\"/>"), QStringLiteral(">ม.4</ClassSName>")})
        EXPECT_TRUE(student.contains(part)) << part.toStdString();
    EXPECT_FALSE(student.contains(QStringLiteral("<Teacher xsi:type")));
    EXPECT_TRUE(teacherEnvelope.contains(QStringLiteral(">ครุศาสตรบัณฑิต</DegreeName>")));
    // AA== is the base64 form of a single zero byte.
    EXPECT_TRUE(teacherEnvelope.contains(QStringLiteral(">AA==</Picture>"))) << "no picture: one zero byte";
    EXPECT_FALSE(teacherEnvelope.contains(QStringLiteral("<Student xsi:type")));
}

TEST_F(UploadScreenTest, LeavingTheScreenBetweenCallsEndsTheRun)
{
    CallLimits limits(1500); // an answered call on a busy machine stays within it
    students(3);
    server.setScript(QStringLiteral("PutPerson"), {QStringLiteral("00"), QStringLiteral("HANG")});
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open()->TickMs = 1000; // the leave comes between the calls
    frame->BtnTransfer->click();
    QElapsedTimer clock;
    clock.start();
    // The second call hangs and writes no log line yet, so its start is seen at the server. The
    // next loop waits until the 1500 ms limit has ended it, which puts the leave between two
    // calls.
    while (server.calls().size() < 2 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (frame->InFlight() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    host->CloseFrame();
    frame = nullptr;
    clock.restart();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The third student must be missing: closing the screen ends the run with it.
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 5"), QStringLiteral("PutPerson 00002 5")}));
}

// A server stopped mid-run: the persons after it are not blamed on their data,
// and the run stops after three of them instead of trying every one left.
TEST_F(UploadScreenTest, AServerStoppedMidwayIsNamedAndTheRunStopsAfterThreePersons)
{
    CallLimits limits(1500); // an answered call on a busy machine stays within it
    students(10);
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(startServer());
    open()->BtnTransfer->click();
    QElapsedTimer clock;
    // The filter looks for the colon followed by 00, which the zeros of the person codes can't
    // match.
    clock.start();
    // the calls run beside the screen: three answered, not only received
    while (log().filter(QStringLiteral(" : 00")).size() < 3 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    server.stop();
    ASSERT_TRUE(waitForEnd(60000));
    const QStringList lines = log();
    const QString all = lines.join(QLatin1Char('\n'));
    // Counted again after the run, because further persons may have been accepted between the
    // loop's last look and the stop.
    const int accepted = int(lines.filter(QStringLiteral(" : 00")).size());
    EXPECT_GE(accepted, 3);
    const QStringList unreachable = lines.filter(TFrameSystemUpload::UnreachableText);
    ASSERT_EQ(unreachable.size(), TFrameSystemUpload::UnreachableLimit) << all.toStdString();
    for (const QString &line : unreachable)
        EXPECT_TRUE(line.contains(QStringLiteral("ติดต่อเครื่องแม่ข่ายไม่ได้"))) << line.toStdString();
    // The last line is the stop line, so the three before it start four from the end. With 3
    // accepted and no call cut there are 3 + 3 + 1 = 7 lines, and mid(3, 3) takes the unreachable
    // ones.
    EXPECT_EQ(lines.mid(lines.size() - 4, 3), unreachable) << "three in a row, last";
    // The number covers everyone not accepted, tried or not: with 3 of 10 accepted it is 7.
    EXPECT_EQ(lines.last(), TFrameSystemUpload::StoppedText(10 - accepted));
    EXPECT_TRUE(lines.filter(TFrameSystemUpload::SkipText).size() <= 1) << "at most the call cut by the stop";
    EXPECT_FALSE(all.contains(TFrameSystemUpload::DoneText));
    EXPECT_LE(lines.size(), 10 + 1) << "the persons after the stop are not tried";
}

// A server that takes the connection and never answers: each person gets one
// call, and the run stops after the third, every line in Thai.
TEST_F(UploadScreenTest, AServerThatNeverAnswersStopsTheRunAfterThreePersonsInThai)
{
    students(5);
    SilentServer silent;
    ASSERT_TRUE(silent.start());
    dm.IPutPersonURL = silent.baseUrl() + QStringLiteral("/soap/IPutPerson");
    // Sets the limit on this screen alone, before the click, so the process-wide limits stay as
    // they are.
    open()->CallLimitMs = 300;
    frame->BtnTransfer->click();
    ASSERT_TRUE(waitForEnd(60000)); // a guard against a hang only
    const QString timedOut =
        TFrameSystemUpload::UnreachableText + QStringLiteral("เครื่องแม่ข่ายไม่ตอบภายในเวลาที่กำหนด");
    // None of the five was accepted, so the stop line says 5 although only three were tried.
    EXPECT_EQ(log(), (QStringList{person("00001", timedOut), person("00002", timedOut),
                                  person("00003", timedOut), TFrameSystemUpload::StoppedText(5)}));
    EXPECT_FALSE(hasLatin(frame->RichEdit->toPlainText())) << frame->RichEdit->toPlainText().toStdString();
    // One connection for each person tried; a resend would raise the count.
    EXPECT_EQ(silent.connections(), 3);
}

// The user is not held by a call: the screen takes input and can be left
// while the server has not answered, and the late end of the call finds the
// screen gone without harm.
TEST_F(UploadScreenTest, TheScreenTakesInputAndCanBeLeftMidCall)
{
    students(3);
    SilentServer silent;
    ASSERT_TRUE(silent.start());
    dm.IPutPersonURL = silent.baseUrl() + QStringLiteral("/soap/IPutPerson");
    open()->CallLimitMs = 2000;
    frame->BtnTransfer->click();
    QElapsedTimer clock;
    clock.start();
    // Waits until the server has accepted the connection, so the key press and the leave below
    // really happen during a call.
    while (silent.connections() < 1 && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(frame->InFlight());
    sendKey(frame->EditYear, Qt::Key_Up);
    // One step up from 2566 shows that the spin box handled the key while the server was silent.
    EXPECT_EQ(frame->EditYear->value(), 2567);
    const QPointer<TFrameSystemUpload> left = frame;
    host->CloseFrame();
    frame = nullptr;
    QCoreApplication::processEvents();
    // The QPointer turns null only when the object is destroyed, so the screen is gone and not
    // merely hidden. The open connection checked next shows that the call outlives it.
    EXPECT_TRUE(left.isNull());
    EXPECT_EQ(silent.openConnections(), 1) << "the call still runs";
    // The server does not answer, so the call has to end through its own limit of 2000 ms.
    while (silent.openConnections() > 0 && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(silent.openConnections(), 0) << "the call ends on its own";
    // 200 ms is ten ticks at the shortened pace, time enough for a surviving run to send the next
    // person.
    clock.restart();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(silent.connections(), 1) << "nobody was sent after the leave";
}
