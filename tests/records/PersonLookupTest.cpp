// The student record's look-up of a new student on the person service,
// against the test server of tools/soap_test_server.

#include "core/data/DataModule.h"
#include "core/ui/FDialogSelectPerson.h"
#include "platform/widgets/RecordNavigator.h"
#include "records/FDataStudent.h"
#include "support/ModalDriver.h"
#include "support/ScreenFixture.h"
#include "support/SoapTestServer.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// A citizen id with a correct check digit for its first twelve digits.
QString validPid(const QString &twelve)
{
    // The weights run from 13 for the first digit down to 2 for the twelfth, and the check digit
    // is (11 - sum % 11) % 10. For 110170020345 the sum is 144, 144 % 11 is 1, and 10 % 10 gives
    // 0. The final modulo matters for remainders 0 and 1, which would otherwise give the two-digit
    // values 11 and 10. The argument must hold at least twelve ASCII digits, since the loop
    // indexes them unchecked.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - '0') * (13 - i);
    return twelve + QString::number((11 - sum % 11) % 10);
}

// Encodes a small plain image in memory. The format is a parameter so that a test can also produce
// a picture that decodes but is not a JPEG.
QByteArray pictureBytes(const char *format = "JPEG")
{
    QImage image(QSize(40, 50), QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Common ground of the tests: a student screen whose questions are answered by script, with what
// was asked kept in messages and offered. Records are built through records, handed to server, and
// looked up by moving the focus between the edits.
struct PersonLookupFixture : ScreenFixture {
    SoapTestServer server;
    PersonRecords records;
    // Read when the fixture is constructed, so before SetUp shortens the limits. TearDown can
    // therefore restore them even when SetUp returned early.
    WebServiceTimeouts savedTimeouts = webServiceTimeouts();
    QStringList messages;             // the look-up's message boxes
    QList<int> offered;               // the sizes of the lists offered for a choice
    // The records hold raw pointers into these arrays. Growing the vector moves the QByteArray
    // handles but not the heap bytes behind them, so earlier pointers stay valid.
    std::vector<QByteArray> pictures; // kept alive while the records are written

    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so it has to be checked
        // here before dm is used.
        if (HasFatalFailure())
            return;
        dm.AcademicYear = 2567;
        dm.Spliter = QStringLiteral("/");
        dm.LoginName = QStringLiteral("admin");
        dm.PasswordHash = QStringLiteral("21116c86a1014b6bfdd29734201ca434");
        dm.WebServiceVerified = true;
        // Short limits keep the tests of failing calls quick; the elapsed-time check in the
        // failure test is measured against this 1500.
        setWebServiceTimeouts({1500, 1500});
    }
    void TearDown() override
    {
        setWebServiceTimeouts(savedTimeouts);
        ScreenFixture::TearDown();
    }

    // Starts the server and points the data module's endpoints at it.
    void startServer()
    {
        ASSERT_TRUE(server.start());
        // The address is built after the start, when the server is known to be running. A test
        // calls this before it leaves an edit that is meant to reach the service.
        dm.IGetPersonURL = server.baseUrl() + QStringLiteral("/soap/IGetPerson");
    }

    // Opens the student screen and clicks Insert, so the frame returned stands on a new, unsaved
    // record. Gives null when the screen did not open. The recorded messages and offered lists are
    // not cleared here, so a test that calls this in a loop and counts messages has to clear them
    // itself.
    TFrameDataStudent *openNewStudent()
    {
        auto *frame = openFrame<TFrameDataStudent>(QStringLiteral("นักเรียน"));
        if (!frame)
            return nullptr;
        // Installed before the Insert click, so that questions raised from then on are recorded
        // too. A choice offered without a list is noted as -1, which keeps it apart from an empty
        // list of size 0.
        host->Scripted.OnQuestion = [this](const ScriptedPrompts::Question &question) {
            if (question.kind == Prompt::Notice)
                messages << question.text;
            if (question.kind == Prompt::SelectPerson)
                offered << (question.persons ? question.persons->__size : -1);
        };
        host->Navigator->button(NavigatorButton::Insert)->click();
        return frame;
    }

    // Gives the focus to a widget as a click does.
    static void focusOn(QWidget *widget)
    {
        // A dialog that closed (the wait notice, the choice) gives the
        // window back; the platform of the tests needs to be told.
        if (!widget->window()->isActiveWindow()) {
            widget->window()->activateWindow();
            QApplication::processEvents();
        }
        // In an active window this sends focus-out to the edit being left, and that is what sets
        // off the look-up. In an inactive window Qt would just remember the widget for later and
        // the handler would not run.
        widget->setFocus();
        QApplication::processEvents(); // the edit left runs its handler
    }

    // Replaces the text by key events instead of setText, because QLineEdit treats setText as a
    // change by the program and not as an edit by the user. The focus stays in the editor, so its
    // own leave handler has not run yet; the handler of the edit that had the focus before has.
    static void typeInto(QLineEdit *editor, const QString &text)
    {
        focusOn(editor);
        editor->selectAll();
        // With everything selected the first typed character replaces the old text. An empty text
        // has no such character, so the selection is removed with Delete.
        if (text.isEmpty()) {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(editor, &del);
        }
        for (QChar c : text) {
            // ASCII letters and digits share their upper-case code with Qt's key codes, so 'a' is
            // sent as Key_A. Thai letters, blanks and punctuation go as Key_unknown, and the edit
            // takes the character from the event's text.
            const int key =
                c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
    }

    // Types into an edit and leaves it for another, as the user does.
    static void typeAndLeave(QLineEdit *editor, const QString &text, QWidget *next)
    {
        typeInto(editor, text);
        // The look-up runs within this call, including any dialog it opens, so a test can check
        // the result on the next line.
        focusOn(next);
    }

    // Each student made here has the same first and last name, so several of them on one server
    // all match the same name search. Tests that need a difference overwrite the field afterwards.
    TPersonStruct *student(const QString &pid)
    {
        TPersonStruct *p = records.person(pid, QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
        p->PersonTypeName = toWire(QStringLiteral("นักเรียน"));
        p->PersonCode = "66001";
        return p;
    }

    void setPicture(TPersonStruct *person, const QByteArray &bytes)
    {
        // The copy shares its bytes with the argument until the non-const data() below detaches
        // it, so the record points at memory owned by the fixture and not by the caller's array.
        pictures.push_back(bytes);
        person->Picture.__ptr = reinterpret_cast<unsigned char *>(pictures.back().data());
        person->Picture.__size = int(bytes.size());
    }

    // Reads the dataset's current record, including values not yet posted. Together with count(),
    // which asks the database, this tells a filled form from a saved one.
    QVariant value(Query *q, const char *field) { return q->fieldByName(QLatin1String(field))->value(); }

    // Counts the stored rows through a query of its own. The table name is put into the SQL text
    // because a name cannot be bound as a parameter. A failed query gives -1, which cannot be
    // mistaken for an empty table.
    int count(const QString &table)
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)))
            << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }
};

// The computed check digits are 0, 6 and 9: Pid1 is 1101700203450, Pid2 is 3100100000006 and Pid3
// is 1200100000009.
const QString Pid1 = validPid(QStringLiteral("110170020345"));
const QString Pid2 = validPid(QStringLiteral("310010000000"));
const QString Pid3 = validPid(QStringLiteral("120010000000"));

} // namespace

// One full record goes through the whole path: the service sends texts, the look-up turns names
// into the ids of the code tables and fills four datasets, and Post writes them.
TEST_F(PersonLookupFixture, CitizenIdFillsTheNewStudentByTheFieldMapAndSavesNothingUntilPosted)
{
    TPersonStruct *p = student(Pid1);
    p->PrefixName = toWire(QStringLiteral("เด็กชาย"));
    p->GenderName = toWire(QStringLiteral("ชาย"));
    p->BloodName = "AB";
    // The service writes day, month and Buddhist-era year. 2555 - 543 is 2012, hence 5 March 2012
    // in the expected values.
    p->BirthDate = "05/03/2555";
    p->NationName = toWire(QStringLiteral("ไทย"));
    p->LineageName = toWire(QStringLiteral("จีน"));
    p->ReligionName = toWire(QStringLiteral("อิสลาม"));
    p->Address = records.address();
    TAddressStruct &a = *p->Address;
    a.HomeNo = "12/3";
    a.GroupNo = "4";
    a.Soi = toWire(QStringLiteral("ซอยหนึ่ง"));
    a.ProvinceName = toWire(QStringLiteral("เชียงใหม่"));
    a.DistrictName = toWire(QStringLiteral("เมืองเชียงใหม่"));
    a.TambonName = toWire(QStringLiteral("ศรีภูมิ"));
    a.PostCode = "50200";
    a.Mobile = "0812345678";
    // The fields with a leading R hold the registered address. They get other values than the
    // current address above, so a mix-up of the two sets would show.
    a.RHomeNo = "99";
    a.RGroupNo = "2";
    a.RProvinceName = toWire(QStringLiteral("กรุงเทพมหานคร"));
    a.RDistrictName = toWire(QStringLiteral("พระนคร"));
    a.RTambonName = toWire(QStringLiteral("วัดราชบพิธ"));
    a.RPostCode = "10200";
    p->Student = records.student();
    TStudentStruct &s = *p->Student;
    s.FatherPrefixName = toWire(QStringLiteral("นาย"));
    s.FatherFirstName = toWire(QStringLiteral("สมศักดิ์"));
    s.FatherPID = Pid2.toStdString();
    s.FatherOccupationName = toWire(QStringLiteral("รับราชการ"));
    s.MotherPrefixName = toWire(QStringLiteral("นาง"));
    s.MotherCrippleName = toWire(QStringLiteral("บกพร่องทางการเห็น"));
    s.RelationName = toWire(QStringLiteral("บิดา"));
    s.MarryName = toWire(QStringLiteral("หย่าร้าง"));
    s.Tall = "150.5";
    s.Brother = "2";
    s.NickName = toWire(QStringLiteral("ต้น"));
    s.FatherSalary = "30000"; // not copied
    const QByteArray photo = pictureBytes();
    setPicture(p, photo);
    server.addPerson(*p);
    startServer();

    TFrameDataStudent *frame = openNewStudent();
    ASSERT_NE(frame, nullptr);
    // A code typed beforehand shows that the service's 66001 replaces what the user entered.
    typeInto(frame->DBEPersonCode, "99999");
    typeAndLeave(frame->DBEPID, Pid1, frame->DBEFirstName);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    // Exactly one call: the first and last name filled in by the look-up must not start a name
    // search of their own.
    EXPECT_EQ(server.calls(), QStringList{QStringLiteral("GetByID ") + Pid1});

    struct Expected {
        Query *query;
        const char *field;
        QVariant value;
    };
    // Names on the wire are expected as ids here, for example the province เชียงใหม่ as 50 and its
    // district as 5001, while numbers sent as text, such as GroupNo "4", are expected as numbers.
    const Expected expected[] = {
        {frame->QueryPerson, "PersonCode", "66001"},
        {frame->QueryPerson, "PrefixID", 1},
        {frame->QueryPerson, "FirstName", QStringLiteral("สมชาย")},
        {frame->QueryPerson, "GenderID", 0},
        {frame->QueryPerson, "BloodID", 3},
        {frame->QueryPerson, "PID", Pid1},
        {frame->QueryPerson, "BirthDate", QDateTime(QDate(2012, 3, 5), QTime(0, 0))},
        {frame->QueryPerson, "NationID", 1},
        {frame->QueryPerson, "LineageID", 2},
        {frame->QueryPerson, "ReligionID", 2},
        {frame->QueryAddress, "HomeNo", "12/3"},
        {frame->QueryAddress, "GroupNo", 4},
        {frame->QueryAddress, "Soi", QStringLiteral("ซอยหนึ่ง")},
        {frame->QueryAddress, "ProvinceID", 50},
        {frame->QueryAddress, "DistrictID", 5001},
        {frame->QueryAddress, "TambonID", 500101},
        {frame->QueryAddress, "PostCode", "50200"},
        {frame->QueryAddress, "Mobile", "0812345678"},
        {frame->QueryAddress, "RGroupNo", 2},
        {frame->QueryAddress, "RProvinceID", 10},
        {frame->QueryAddress, "RDistrictID", 1001},
        {frame->QueryAddress, "RTambonID", 100103},
        {frame->QueryStudent, "FatherPrefixID", 2},
        {frame->QueryStudent, "FatherFirstName", QStringLiteral("สมศักดิ์")},
        {frame->QueryStudent, "FatherPID", Pid2},
        {frame->QueryStudent, "FatherOccupationID", 1},
        {frame->QueryStudent, "MotherPrefixID", 4},
        {frame->QueryStudent, "MotherCrippleID", 1},
        {frame->QueryStudent, "RelationID", 1},
        {frame->QueryStudent, "MarryID", 2},
        {frame->QueryStudent, "Tall", 150.5},
        {frame->QueryStudent, "Brother", 2},
        {frame->QueryStudent, "NickName", QStringLiteral("ต้น")},
    };
    // Both sides are compared as text, so the exact number type of a field does not matter. A null
    // field reads as an empty string and therefore still differs from an expected 0, as with
    // GenderID.
    for (const Expected &e : expected)
        EXPECT_EQ(value(e.query, e.field).toString(), e.value.toString())
            << e.query->objectName().toStdString() << "." << e.field;
    EXPECT_TRUE(value(frame->QueryStudent, "FatherSalary").isNull()) << "salaries are not copied";
    EXPECT_EQ(value(frame->QueryPicture, "Picture").toByteArray(), photo);
    for (const char *table : {"ComMPerson", "ComMAddress", "RegMStudent", "ComMPersonPicture"})
        EXPECT_EQ(count(QLatin1String(table)), 0) << table << ": nothing is saved by the look-up";

    // A single click on the person's navigator has to store the address, student and picture rows
    // along with the person.
    host->Navigator->button(NavigatorButton::Post)->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
    for (const char *table : {"ComMPerson", "ComMAddress", "RegMStudent", "ComMPersonPicture"})
        EXPECT_EQ(count(QLatin1String(table)), 1) << table;
    QSqlQuery stored(dm.DBConnection->database());
    ASSERT_TRUE(stored.exec("SELECT Picture FROM ComMPersonPicture") && stored.next());
    EXPECT_EQ(stored.value(0).toByteArray(), photo) << "the photo is stored byte for byte";
}

// Each case leaves the citizen id twice, first with a changed text and then unchanged, and the
// expected count covers both visits.
TEST_F(PersonLookupFixture, LeavingTheCitizenIdAsksOnlyForANewChangedValidIdOfAVerifiedUser)
{
    server.addPerson(*student(Pid1));
    startServer();
    struct Case {
        const char *what;
        bool verified;
        QString pid;
        int calls;
    };
    // Pid1 ends in 0, so the wrong check digit is 1; the modulo keeps it to one digit should Pid1
    // change to end in 9. The thirteen blanks do reach the service, which knows no such person,
    // and that passes without a message.
    const Case cases[] = {
        {"not verified", false, Pid1, 0},
        {"wrong check digit", true, Pid1.left(12) + QString::number((Pid1.right(1).toInt() + 1) % 10), 0},
        {"thirteen blanks count as valid", true, QString(13, QLatin1Char(' ')), 1},
        {"a valid id", true, Pid1, 1},
    };
    for (const Case &c : cases) {
        TFrameDataStudent *frame = openNewStudent();
        ASSERT_NE(frame, nullptr);
        // Set after the frame is open and before the edit is left, so the state at the time of
        // leaving is what counts.
        dm.WebServiceVerified = c.verified;
        // One server serves all the cases and its call list keeps growing, so each case is
        // measured by the difference.
        const int before = int(server.calls().size());
        typeAndLeave(frame->DBEPID, c.pid, frame->DBEFirstName);
        // Leaving again without a change asks nothing more.
        focusOn(frame->DBEPID);
        focusOn(frame->DBEFirstName);
        EXPECT_EQ(server.calls().size() - before, c.calls) << c.what;
        EXPECT_TRUE(messages.isEmpty()) << c.what;
        // Drops the record so that the next round starts from an empty one.
        host->Navigator->button(NavigatorButton::Cancel)->click();
    }
}

// The typed id is valid and known to the server, and the names match as well, so the existing
// record is the one thing that holds the look-up back.
TEST_F(PersonLookupFixture, EditingAnExistingStudentNeverAsks)
{
    exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName, ActiveStatus) VALUES (0, "
         "'00001', 'ก', 'ข', 1)");
    server.addPerson(*student(Pid1));
    startServer();
    // Opened without openNewStudent, because its Insert click would leave the existing row for a
    // new record.
    auto *frame = openFrame<TFrameDataStudent>(QStringLiteral("นักเรียน"));
    ASSERT_NE(frame, nullptr);
    typeAndLeave(frame->DBEPID, Pid1, frame->DBEFirstName);
    typeAndLeave(frame->DBEFirstName, QStringLiteral("สมชาย"), frame->DBELastName);
    typeAndLeave(frame->DBELastName, QStringLiteral("ใจดี"), frame->DBEPersonCode);
    EXPECT_TRUE(server.calls().isEmpty());
}

// Three look-ups run one after the other on the same new record, so each step also shows what the
// earlier ones left behind.
TEST_F(PersonLookupFixture, AnUnknownIdOrAReplyWithoutPartsChangesOnlyWhatItHas)
{
    TPersonStruct *bare = student(Pid2);
    // Another first name than student() gives and than the user types below, so the overwriting
    // can be seen.
    bare->FirstName = toWire(QStringLiteral("สมหญิง"));
    server.addPerson(*bare); // no address, no student part
    TPersonStruct *teacher = student(Pid3);
    // The student part is filled on purpose: its being ignored must then come from the person type
    // and not from missing data.
    teacher->PersonTypeName = toWire(QStringLiteral("ครู"));
    teacher->Address = records.address();
    teacher->Address->HomeNo = "7";
    teacher->Student = records.student();
    teacher->Student->NickName = "x";
    server.addPerson(*teacher);
    startServer();

    TFrameDataStudent *frame = openNewStudent();
    ASSERT_NE(frame, nullptr);
    typeInto(frame->DBEFirstName, QStringLiteral("พิมพ์เอง"));
    // Pid1 is not on this server, so the reply holds nobody and the typed name has to survive.
    typeAndLeave(frame->DBEPID, Pid1, frame->DBEPersonCode);
    EXPECT_EQ(value(frame->QueryPerson, "FirstName").toString(), QStringLiteral("พิมพ์เอง")) << "unknown id";
    EXPECT_TRUE(messages.isEmpty());

    typeAndLeave(frame->DBEPID, Pid2, frame->DBEPersonCode);
    EXPECT_EQ(value(frame->QueryPerson, "FirstName").toString(), QStringLiteral("สมหญิง"));
    // A detail dataset that is not in Insert state has had no row begun, so a later Post has
    // nothing to store for it.
    EXPECT_NE(frame->QueryAddress->state(), DataSetState::Insert) << "no address part, no address row";
    EXPECT_NE(frame->QueryStudent->state(), DataSetState::Insert);

    typeAndLeave(frame->DBEPID, Pid3, frame->DBEPersonCode);
    EXPECT_EQ(value(frame->QueryAddress, "HomeNo").toString(), "7");
    EXPECT_NE(frame->QueryStudent->state(), DataSetState::Insert) << "a teacher's student part is not copied";
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

// Tells three outcomes apart: a date that is taken over, a text that is passed over in silence,
// and one that raises an error and ends the copy.
TEST_F(PersonLookupFixture, BirthDatesOfTheService)
{
    struct Case {
        const char *wire;
        QDate date; // invalid: the field stays as it was
        bool message;
    };
    // 2550 - 543 gives 2007. The second and third texts have 8 and 11 characters instead of ten
    // and are skipped. The fourth has the length but no numeric year. The last has both and fails
    // because February has no 31st day.
    const Case cases[] = {
        {"05/03/2550", {2007, 3, 5}, false},
        {"5/3/2550", {}, false},
        {"05/03/25500", {}, false},
        {"05/03/ABCD", {}, false}, // the year is no number
        {"31/02/2550", {}, true},  // ten characters that are no date
    };
    QStringList pids;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The index becomes the twelfth digit, giving each case an id of its own. This works for
        // up to ten cases, as a two-digit index would make thirteen digits before the check digit.
        pids << validPid(QStringLiteral("11017002034%1").arg(i));
        TPersonStruct *p = student(pids.last());
        p->BirthDate = cases[i].wire;
        p->Address = records.address();
        // Serves as a marker: the address is copied after the birth date, so its house number
        // tells whether the copy went on past the date.
        p->Address->HomeNo = "1";
        server.addPerson(*p);
    }
    startServer();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        messages.clear();
        TFrameDataStudent *frame = openNewStudent();
        ASSERT_NE(frame, nullptr);
        // A known date to start from, so that a skipped value shows as 1 January 2010 and not as a
        // blank that could have other causes.
        frame->DBEBirthDate->setDate(QDate(2010, 1, 1));
        typeAndLeave(frame->DBEPID, pids[i], frame->DBEPersonCode);
        const QDate expected = c.date.isValid() ? c.date : QDate(2010, 1, 1);
        EXPECT_EQ(value(frame->QueryPerson, "BirthDate").toDateTime().date(), expected) << c.wire;
        EXPECT_EQ(messages.size(), c.message ? 1 : 0) << c.wire;
        if (c.message) {
            EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Error (")))
                << messages.value(0).toStdString();
            EXPECT_NE(frame->QueryAddress->state(), DataSetState::Insert) << "the copy stops at the date";
        } else {
            EXPECT_EQ(value(frame->QueryAddress, "HomeNo").toString(), "1") << c.wire;
        }
        host->Navigator->button(NavigatorButton::Cancel)->click();
    }
}

// The two village numbers are treated differently when they are not numeric, and each record
// carries a marker field that is copied later to show whether the copy went on.
TEST_F(PersonLookupFixture, AVillageNumberThatIsNoNumber)
{
    TPersonStruct *current = student(Pid1);
    current->Address = records.address();
    current->Address->GroupNo = "ห้า";
    current->Address->RHomeNo = "8";
    server.addPerson(*current);
    TPersonStruct *registered = student(Pid2);
    registered->Address = records.address();
    registered->Address->RGroupNo = "ห้า";
    registered->Address->RPostCode = "10200";
    server.addPerson(*registered);
    startServer();

    TFrameDataStudent *frame = openNewStudent();
    ASSERT_NE(frame, nullptr);
    typeAndLeave(frame->DBEPID, Pid1, frame->DBEPersonCode);
    EXPECT_TRUE(messages.isEmpty()) << "the current address's village number is passed over";
    EXPECT_EQ(value(frame->QueryAddress, "RHomeNo").toString(), "8");
    host->Navigator->button(NavigatorButton::Cancel)->click();

    frame = openNewStudent();
    typeAndLeave(frame->DBEPID, Pid2, frame->DBEPersonCode);
    // Messages are not cleared between the two look-ups; as the first left none, this one belongs
    // to the second. It is an ASSERT because the next line reads the first entry.
    ASSERT_EQ(messages.size(), 1) << "the registered one ends the copy";
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error ("))) << messages[0].toStdString();
    EXPECT_TRUE(value(frame->QueryAddress, "RPostCode").isNull());
}

// Runs each failure of serviceFailureCases() once per way in. The typed entries must stay, no
// detail row may be begun, and the record must still be postable.
TEST_F(PersonLookupFixture, AFailedCallShowsWhyInThaiStoresNothingAndLeavesTheRecordUsable)
{
    // Both ways in: the citizen id asks GetByID, the two names GetByName.
    struct Way {
        const char *operation;
        QString pid; // what the user typed into the citizen id
        std::function<void(TFrameDataStudent *)> type;
    };
    // The last name is typed first: leaving it while the first name is still empty does not
    // search, so the one call comes from leaving the first name. The lambdas need no capture
    // because the typing helpers are static and Pid1 is a global.
    const Way ways[] = {
        {"GetByID", Pid1, [](TFrameDataStudent *f) { typeAndLeave(f->DBEPID, Pid1, f->DBEPersonCode); }},
        {"GetByName", QString(),
         [](TFrameDataStudent *f) {
             typeInto(f->DBELastName, QStringLiteral("ใจดี"));
             typeAndLeave(f->DBEFirstName, QStringLiteral("สมชาย"), f->DBEPersonCode);
         }},
    };
    const auto storedRows = [this] {
        return QList<int>{count(QStringLiteral("ComMPerson")), count(QStringLiteral("ComMAddress")),
                          count(QStringLiteral("RegMStudent")), count(QStringLiteral("ComMPersonPicture"))};
    };
    // Each round posts its student, so the tables grow. The counter gives every student another
    // code, 00001, 00002 and so on, and explains why the stored rows are compared with a count
    // taken just before instead of with zero.
    int saved = 0;
    for (const Way &way : ways) {
        for (const ServiceFailureCase &c : serviceFailureCases()) {
            const std::string what = std::string(way.operation) + ": " + c.what;
            // A server of its own for each round, so that the failure arranged for one case cannot
            // carry over into the next.
            SoapTestServer peer;
            // The person is known with address, student part and picture, so empty datasets
            // afterwards are due to the failed call and not to a bare record.
            TPersonStruct *known = student(Pid1);
            known->Address = records.address();
            known->Address->HomeNo = "7";
            known->Student = records.student();
            known->Student->NickName = "x";
            setPicture(known, pictureBytes());
            peer.addPerson(*known);
            ASSERT_TRUE(peer.start());
            c.arrange(peer, QLatin1String(way.operation));
            dm.IGetPersonURL = peer.baseUrl() + QStringLiteral("/soap/IGetPerson");
            messages.clear();
            TFrameDataStudent *frame = openNewStudent();
            ASSERT_NE(frame, nullptr);
            typeInto(frame->DBEPersonCode, QStringLiteral("0000%1").arg(++saved));
            const QList<int> before = storedRows();
            QElapsedTimer clock;
            clock.start();
            way.type(frame);
            EXPECT_LT(clock.elapsed(), 15000) << what; // ten times the call's limit
            // Exactly one message, so a failure is not reported twice; the lines below rely on the
            // entry being there.
            ASSERT_EQ(messages.size(), 1) << what;
            EXPECT_TRUE(messages[0].startsWith(c.message)) << what << "\n" << messages[0].toStdString();
            EXPECT_EQ(value(frame->QueryPerson, "PID").toString(), way.pid) << what;
            EXPECT_EQ(value(frame->QueryPerson, "PersonCode").toString(), QStringLiteral("0000%1").arg(saved))
                << what;
            EXPECT_EQ(frame->QueryPerson->state(), DataSetState::Insert) << what;
            for (Query *detail : {frame->QueryAddress, frame->QueryStudent, frame->QueryPicture})
                EXPECT_NE(detail->state(), DataSetState::Insert)
                    << what << " " << detail->objectName().toStdString();
            EXPECT_EQ(storedRows(), before) << what << ": nothing is stored";
            // Posting is the real proof that the failed call left nothing half done: the dataset
            // returns to Browse when the row was accepted.
            host->Navigator->button(NavigatorButton::Post)->click();
            EXPECT_EQ(frame->QueryPerson->state(), DataSetState::Browse)
                << what << ": the student can still be saved";
        }
    }
}

TEST_F(PersonLookupFixture, OnlyAPictureThatDecodesAndFitsIsStored)
{
    QByteArray large = pictureBytes();
    // JPEG decoders stop at the end marker and ignore what follows, so the zeros add size without
    // spoiling the picture. The total is the picture's length above 1048576 bytes.
    large.append(QByteArray(1024 * 1024, '\0')); // still decodes, but too large
    // The PNG case is a valid image, so decoding alone is not enough to be stored. Refused
    // pictures are dropped without a message and the rest of the person is still copied, as the
    // loop below checks.
    const struct {
        const char *what;
        QByteArray bytes;
        bool stored;
    } cases[] = {
        {"a photo", pictureBytes(), true},
        {"no picture", QByteArray(), false},
        {"bytes that are no picture", QByteArray("not a jpeg at all"), false},
        {"a picture of another kind", pictureBytes("PNG"), false},
        {"larger than 1 MB", large, false},
    };
    QStringList pids;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        pids << validPid(QStringLiteral("31001000000%1").arg(i));
        TPersonStruct *p = student(pids.last());
        setPicture(p, cases[i].bytes);
        server.addPerson(*p);
    }
    startServer();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        TFrameDataStudent *frame = openNewStudent();
        ASSERT_NE(frame, nullptr);
        typeAndLeave(frame->DBEPID, pids[i], frame->DBEPersonCode);
        EXPECT_EQ(frame->QueryPicture->state() == DataSetState::Insert, cases[i].stored) << cases[i].what;
        EXPECT_EQ(value(frame->QueryPerson, "PID").toString(), pids[i]) << cases[i].what;
        EXPECT_TRUE(messages.isEmpty()) << cases[i].what;
        host->Navigator->button(NavigatorButton::Cancel)->click();
    }
}

// The search by names is followed by a second call with the citizen id it found, and the form is
// filled from there.
TEST_F(PersonLookupFixture, ANameSearchWithOneMatchFetchesItByItsCitizenId)
{
    TPersonStruct *p = student(Pid1);
    p->NationName = toWire(QStringLiteral("ไทย"));
    server.addPerson(*p);
    // Shares the first name but not the last, so the search has to use both names to end with one
    // match.
    server.addPerson(*records.person(Pid2, QStringLiteral("สมชาย"), QStringLiteral("อื่น")));
    startServer();
    TFrameDataStudent *frame = openNewStudent();
    ASSERT_NE(frame, nullptr);
    typeAndLeave(frame->DBEFirstName, QStringLiteral("สมชาย"), frame->DBELastName);
    EXPECT_TRUE(server.calls().isEmpty()) << "no search while the last name is empty";
    typeAndLeave(frame->DBELastName, QStringLiteral("ใจดี"), frame->DBEPersonCode);
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("GetByName สมชาย ใจดี"), QStringLiteral("GetByID ") + Pid1}));
    EXPECT_EQ(value(frame->QueryPerson, "PID").toString(), Pid1);
    EXPECT_EQ(value(frame->QueryPerson, "NationID").toInt(), 1);

    // A last name changed to empty while the first name is filled searches too.
    typeAndLeave(frame->DBELastName, QString(), frame->DBEPersonCode);
    // This is the third call in the list; the blank at its end is the separator before an empty
    // last name. value() gives an empty string if the call is absent, so the check fails instead
    // of reading past the end.
    EXPECT_EQ(server.calls().value(2), QStringLiteral("GetByName สมชาย "));
}

// First the scripted prompt cancels the choice, then the real dialog is driven on the same record
// to pick a row.
TEST_F(PersonLookupFixture, ANameSearchWithSeveralMatchesOffersThemToChooseFrom)
{
    const QStringList pids = {Pid1, Pid2, Pid3};
    for (int i = 0; i < 3; ++i) {
        TPersonStruct *p = student(pids[i]);
        // The codes 66001 to 66003 show at the end which of the three otherwise alike students was
        // fetched.
        p->PersonCode = "6600" + std::to_string(i + 1);
        server.addPerson(*p);
    }
    startServer();
    TFrameDataStudent *frame = openNewStudent();
    ASSERT_NE(frame, nullptr);
    // The choice is cancelled.
    typeInto(frame->DBELastName, QStringLiteral("ใจดี"));
    typeAndLeave(frame->DBEFirstName, QStringLiteral("สมชาย"), frame->DBEPersonCode);
    EXPECT_EQ(offered, QList<int>{3});
    // The single call is the name search itself; GetByID would follow once somebody is chosen.
    EXPECT_EQ(server.calls().size(), 1) << "a cancelled choice fetches nobody";
    EXPECT_TRUE(value(frame->QueryPerson, "PID").toString().isEmpty());

    // The real dialog: the second row is chosen.
    host->Scripted.UseRealDialog(Prompt::SelectPerson);
    ModalDriver driver;
    // Registered before the typing below, because the modal dialog opens inside typeAndLeave and
    // holds it until it is closed.
    driver.on<TFormDialogSelectPerson>([](TFormDialogSelectPerson *dialog) {
        EXPECT_EQ(dialog->QueryPerson->rowCount(), 3);
        // Rows count from zero, so row 1 is the second person, the one with Pid2 and code 66002.
        dialog->GridPerson->setCurrentIndex(dialog->QueryPerson->index(1, 2));
        dialog->BtnOk->click();
    });
    // The edit still holds the name from the cancelled choice, and an edit left unchanged does not
    // ask again. The added blank makes it a change, and the next line restores the name.
    typeAndLeave(frame->DBEFirstName, QStringLiteral("สมชาย "), frame->DBEPersonCode);
    typeAndLeave(frame->DBEFirstName, QStringLiteral("สมชาย"), frame->DBEPersonCode);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(server.calls().last(), QStringLiteral("GetByID ") + Pid2);
    EXPECT_EQ(value(frame->QueryPerson, "PersonCode").toString(), "66002");
}

// Where Enter leads from the citizen id and the last name depends on the person code: an empty
// code is the next stop, while a filled one is skipped. From the first name it goes to the last
// name.
TEST_F(PersonLookupFixture, EnterInTheCitizenIdAndNameEditsMovesOn)
{
    TFrameDataStudent *frame = openNewStudent();
    ASSERT_NE(frame, nullptr);
    struct Case {
        QLineEdit *edit;
        QString personCode;
        QWidget *next;
    };
    const Case cases[] = {
        {frame->DBEPID, QString(), frame->DBEPersonCode},
        {frame->DBEPID, QStringLiteral("66001"), frame->DBEActiveStatus},
        {frame->DBEFirstName, QString(), frame->DBELastName},
        {frame->DBELastName, QString(), frame->DBEPersonCode},
        {frame->DBELastName, QStringLiteral("66001"), frame->DBEBirthDate},
    };
    for (const Case &c : cases) {
        // Set anew in each round, since all the cases share one record; an empty text clears the
        // code left by the case before.
        typeInto(frame->DBEPersonCode, c.personCode);
        typeInto(c.edit, QStringLiteral("1"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(c.edit, &enter);
        QWidget *focus = QApplication::focusWidget();
        // A compound editor may pass the focus to a child widget, so a focus inside the expected
        // widget counts as well.
        EXPECT_TRUE(focus == c.next || (focus && c.next->isAncestorOf(focus)))
            << c.edit->objectName().toStdString() << " -> "
            << (focus ? focus->objectName().toStdString() : "none");
    }
}

// The focus enters the first name while it is still empty, and the look-up then fills it. Compared
// with the text at entry it looks changed on leaving, yet the user typed nothing, so no search may
// follow.
TEST_F(PersonLookupFixture, AnEditEnteredBeforeTheLookUpFilledItDoesNotSearchWhenLeftUnchanged)
{
    server.addPerson(*student(Pid1));
    server.addPerson(*student(Pid2)); // the same names: a search would offer both
    startServer();
    TFrameDataStudent *frame = openNewStudent();
    ASSERT_NE(frame, nullptr);
    // With the last name filled, the first name is all that a search would still need, so a
    // wrongly detected change would show up as a call.
    typeInto(frame->DBELastName, QStringLiteral("ใจดี"));
    // Leaving the citizen id for the first name fills the first name.
    typeAndLeave(frame->DBEPID, Pid1, frame->DBEFirstName);
    // Makes sure the look-up did fill the edit; without that, the checks below would pass for the
    // wrong reason.
    ASSERT_EQ(frame->DBEFirstName->text(), QStringLiteral("สมชาย"));
    focusOn(frame->DBEPersonCode);
    EXPECT_EQ(server.calls(), QStringList{QStringLiteral("GetByID ") + Pid1});
    EXPECT_TRUE(offered.isEmpty());
}
