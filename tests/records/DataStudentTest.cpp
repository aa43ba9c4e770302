/*
 * Drives the student screen the way a user does and then checks with direct SQL what reached the
 * database. A test seeds rows, opens the frame, types or clicks through its widgets and the host's
 * navigator, and compares the tables, the query states and the shown text. The person row is the
 * master, and the student, address and education queries hang on it, so many tests check that they
 * are saved, cancelled or refused together. Error lists and scripted prompt answers are shared
 * state: an answer has to be set before the action that asks for it, and a test that loops over
 * cases has to reset rows and errors itself.
 */
#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/RecordNavigator.h"
#include "records/FDataStudent.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The stamp has a fixed width and runs from year down to second, so comparing two stamps as
// strings also compares them in time. It has no fraction of a second, so callers must accept equal
// stamps.
QString stampNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// A citizen id with a correct check digit for its first twelve digits.
QString validPid(const QString &twelve)
{
    // The weights fall from 13 for the first digit to 2 for the twelfth. For 110170012345 the sum
    // is 148, 148 % 11 is 5 and 11 - 5 gives the check digit 6.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - '0') * (13 - i);
    // The outer % 10 keeps the result to one digit: a remainder of 0 gives 11 and so 1, a
    // remainder of 1 gives 10 and so 0.
    return twelve + QString::number((11 - sum % 11) % 10);
}

// Adds to the screen fixture the settings, seed rows and SQL readers that the student tests share.
// The readers go to the tables and not through the frame's queries, so an edit that is still
// pending on the screen does not show in them.
struct DataStudentFixture : ScreenFixture {
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be tested here before the set-up goes on.
        if (HasFatalFailure())
            return;
        // Class placements are seeded for this year. One test writes 2567 as a literal in its SQL,
        // so a change here has to be made there too.
        dm.AcademicYear = 2567;
        dm.Spliter = QStringLiteral("/");
    }

    // Rows that a test wants on the screen are seeded before this call. Tests that loop over cases
    // call it again in each pass, so that the frame starts from that pass's rows.
    TFrameDataStudent *openStudent() { return openFrame<TFrameDataStudent>(QStringLiteral("นักเรียน")); }

    // Returns the first column of every row, in result order, with the values bound to the
    // question marks from left to right. SQL errors are reported with EXPECT, which does not stop
    // the test, so a failed query yields an empty list. Callers that index [0] need a query that
    // surely returns a row.
    QList<QVariant> column(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<QVariant> result;
        while (q.next())
            result << q.value(0);
        return result;
    }

    int count(const QString &table)
    {
        // A table name cannot be a bound value, so it is put into the text. COUNT(*) gives one row
        // even for an empty table, which makes the [0] good for any table that exists.
        return column(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))[0].toInt();
    }
    int countFor(const QString &table, int personId)
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PersonID = ?").arg(table), {personId})[0]
            .toInt();
    }

    // Stores an active person of type 0, with no row in any detail table, and returns its
    // PersonID. The id is read back by PersonCode, so the code must not be in use already.
    int seedStudent(const QString &code, const QString &firstName)
    {
        exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName, ActiveStatus) VALUES "
             "(0, ?, ?, ?, 1)",
             {code, firstName, QStringLiteral("ใจดี")});
        return column("SELECT PersonID FROM ComMPerson WHERE PersonCode = ?", {code})[0].toInt();
    }

    // Replaces the text by single key presses, so the editor sees real typing and not a setText
    // call. The old text is selected first and the first key overwrites it. With an empty text no
    // key is sent and the old text stays.
    static void typeInto(QLineEdit *editor, const QString &text)
    {
        editor->setFocus();
        editor->selectAll();
        for (QChar c : text) {
            // Qt's key codes for ASCII letters and digits equal the upper-case character code.
            // Thai letters and signs such as the slash in "99/1" go out as Key_unknown, and the
            // character itself travels in the event's text.
            const int key =
                c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
    }

    QToolButton *nav(NavigatorButton which) const { return host->Navigator->button(which); }
};

// Every table here has a PersonID column, which countFor relies on. ComMPerson must stay first,
// because the cancel test skips it with mid(1).
const QStringList AllTables = {"ComMPerson",    "RegMStudent",   "ComMAddress",    "ComMPersonPicture",
                               "RegTEducation", "RegTClassRoom", "RegTNameChange", "RegTTranscript"};

} // namespace

// The label joins class and room: ClassID 5 with RoomID 2 reads "ป.2/2". Moving to a student
// without a placement must blank it, or the previous student's class would stay on show.
TEST_F(DataStudentFixture, ClassRoomTextOfAPlacedAndAnUnplacedStudent)
{
    const int placed = seedStudent("00001", QStringLiteral("หนึ่ง"));
    seedStudent("00002", QStringLiteral("สอง"));
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (?, ?, 5, 2)",
         {placed, dm.AcademicYear});
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->QueryPerson->fieldByName("PersonID")->asInteger(), placed);
    EXPECT_EQ(frame->DBTClassRoomName->text(), QStringLiteral("ป.2/2"));
    frame->QueryPerson->next();
    EXPECT_EQ(frame->DBTClassRoomName->text(), QString());
}

// With no student there is no id for the education query to look up, yet it has to be open and
// empty, and the curriculum reads as 0.
TEST_F(DataStudentFixture, EmptyListOpensAtZero)
{
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->LabeRecordCoun->text(), "0/0");
    EXPECT_EQ(frame->CurriculumID(), 0);
    EXPECT_TRUE(frame->QueryEducation->isActive());
    EXPECT_TRUE(frame->QueryEducation->isEmpty());
    EXPECT_EQ(host->Navigator->dataSource(), frame->DSPerson);
    EXPECT_EQ(QApplication::focusWidget(), frame->DBEPersonCode);
}

// One post has to write four tables under the same new PersonID. The test fills at least one field
// of each, checks that nothing is stored early, then posts once.
TEST_F(DataStudentFixture, NewStudentWithDetailsIsStoredOnceInEachTableAndStamped)
{
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    nav(NavigatorButton::Insert)->click();
    ASSERT_EQ(frame->QueryPerson->state(), DataSetState::Insert);

    typeInto(frame->DBEPersonCode, "12345");
    typeInto(frame->DBEFirstName, QStringLiteral("สมชาย"));
    typeInto(frame->DBELastName, QStringLiteral("ใจดี"));
    typeInto(frame->DBEFatherFirstName, QStringLiteral("สมศักดิ์"));
    frame->DBEFatherPrefixID->selectKey(2);
    typeInto(frame->DBERHomeNo, "99/1");
    frame->DBERProvinceID->selectKey(10);
    frame->EditCurriculumID->selectKey(1);
    frame->DBEStartDate->setDate(QDate(2024, 5, 16));
    // Read before the post, so this sees the pending row of the query and not the table.
    EXPECT_EQ(frame->QueryStudent->fieldByName("FatherPrefixID")->asInteger(), 2)
        << "a choice goes into the row at once";
    for (const QString &table : AllTables)
        EXPECT_EQ(count(table), 0) << table.toStdString() << ": nothing is stored before the post";

    // The two stamps enclose the post, so a Version outside them was not set by this save. Both
    // limits are inclusive because the stamps count whole seconds.
    const QString before = stampNow();
    nav(NavigatorButton::Post)->click();
    const QString after = stampNow();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();

    // The filter on PersonTypeID also proves that the screen gave the new person the student type,
    // which the test does not enter anywhere.
    const QList<QVariant> ids = column("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = 0");
    ASSERT_EQ(ids.size(), 1);
    const int id = ids[0].toInt();
    // One expected cell. A table may be listed more than once; its row count, Version and UserID
    // are then simply checked again.
    struct Stored {
        const char *table;
        const char *column;
        QVariant value;
    };
    const Stored stored[] = {
        {"ComMPerson", "FirstName", QStringLiteral("สมชาย")},
        {"RegMStudent", "FatherFirstName", QStringLiteral("สมศักดิ์")},
        {"RegMStudent", "FatherPrefixID", 2},
        {"ComMAddress", "RHomeNo", "99/1"},
        {"ComMAddress", "RProvinceID", 10},
        {"RegTEducation", "CurriculumID", 1},
    };
    for (const Stored &s : stored) {
        EXPECT_EQ(count(s.table), 1) << s.table;
        const QList<QVariant> row =
            column(QStringLiteral("SELECT %1 FROM %2 WHERE PersonID = ?").arg(s.column, s.table), {id});
        ASSERT_EQ(row.size(), 1) << s.table;
        // Both sides are compared as text, so it does not matter which number type the database
        // driver returns.
        EXPECT_EQ(row[0].toString(), s.value.toString()) << s.table << "." << s.column;
        const QString version =
            column(QStringLiteral("SELECT Version FROM %1 WHERE PersonID = ?").arg(s.table), {id})[0]
                .toString();
        EXPECT_GE(version, before) << s.table;
        EXPECT_LE(version, after) << s.table;
        EXPECT_EQ(
            column(QStringLiteral("SELECT UserID FROM %1 WHERE PersonID = ?").arg(s.table), {id})[0].toInt(),
            1)
            << s.table;
    }
    // No photo was chosen, so the post must not leave an empty picture row behind.
    EXPECT_EQ(count("ComMPersonPicture"), 0);
    EXPECT_EQ(frame->LabeRecordCoun->text(), "1/1");
    for (Query *q : {frame->QueryPerson, frame->QueryStudent, frame->QueryAddress, frame->QueryEducation})
        EXPECT_EQ(q->state(), DataSetState::Browse) << q->objectName().toStdString();
}

// The insert touches person, student, address and education fields before the cancel, so each of
// the four queries has something to drop. The seeded student must then be the one on the screen
// again.
TEST_F(DataStudentFixture, CancellingNewStudentLeavesNoRowAnywhere)
{
    seedStudent("00001", QStringLiteral("เดิม"));
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    nav(NavigatorButton::Insert)->click();
    typeInto(frame->DBEPersonCode, "00002");
    typeInto(frame->DBEFirstName, QStringLiteral("ใหม่"));
    typeInto(frame->DBEMotherFirstName, QStringLiteral("แม่"));
    typeInto(frame->DBEHomeNo, "12");
    frame->DBEStartDate->setDate(QDate(2024, 5, 16));
    nav(NavigatorButton::Cancel)->click();

    EXPECT_EQ(count("ComMPerson"), 1);
    // mid(1) leaves out ComMPerson, which still holds the seeded student; that student has no
    // detail rows, so the other tables must be empty.
    for (const QString &table : AllTables.mid(1))
        EXPECT_EQ(count(table), 0) << table.toStdString();
    for (Query *q : {frame->QueryPerson, frame->QueryStudent, frame->QueryAddress, frame->QueryEducation})
        EXPECT_FALSE(q->isEditing()) << q->objectName().toStdString();
    EXPECT_EQ(frame->LabeRecordCoun->text(), "1/1");
    EXPECT_EQ(frame->DBEFirstName->text(), QStringLiteral("เดิม"));
}

// Status 1 is shown by radio button 0 and status 0 by button 1. The second pass starts on button
// 1, so it fails if a new student takes over the choice that was last shown.
TEST_F(DataStudentFixture, NewStudentShowsAndStoresTheActiveStatus)
{
    // From an empty list and from a withdrawn student, whose status the screen showed before.
    for (const bool fromWithdrawn : {false, true}) {
        SCOPED_TRACE(fromWithdrawn ? "after a withdrawn student" : "empty list");
        // The first pass stores code 00002 and the second stores it again, so the table is emptied
        // at the start of each pass.
        exec("DELETE FROM ComMPerson");
        if (fromWithdrawn)
            exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, ActiveStatus)"
                 " VALUES (0, '00001', 'x', 0)");
        TFrameDataStudent *frame = openStudent();
        ASSERT_NE(frame, nullptr);
        if (fromWithdrawn) {
            ASSERT_EQ(frame->DBEActiveStatus->itemIndex(), 1);
        }

        nav(NavigatorButton::Insert)->click();
        ASSERT_EQ(frame->QueryPerson->state(), DataSetState::Insert);
        EXPECT_EQ(frame->DBEActiveStatus->itemIndex(), 0);
        EXPECT_TRUE(frame->DBEActiveStatus->button(0)->isChecked());
        EXPECT_EQ(frame->QueryPerson->fieldByName("ActiveStatus")->asIntegerOr(-1), 1);

        typeInto(frame->DBEPersonCode, "00002");
        nav(NavigatorButton::Post)->click();
        // Comparing the whole list checks the value and also that there is exactly one such row.
        EXPECT_EQ(column("SELECT ActiveStatus FROM ComMPerson WHERE PersonCode = '00002'"),
                  QList<QVariant>{1});
        EXPECT_EQ(frame->DBEActiveStatus->itemIndex(), 0);
    }
}

// The remark belongs to the student row, not to the person row. The navigator works on the person,
// so a change in the memo alone has to put the person into edit too, and the post then has to
// update the student row or insert a missing one.
TEST_F(DataStudentFixture, MemoOnlyChangeIsSavedByTheNavigatorsPost)
{
    struct Case {
        const char *name;
        bool studentRowExists;
    };
    for (const Case &c : {Case{"existing family row", true}, Case{"no family row yet", false}}) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM RegMStudent");
        exec("DELETE FROM ComMPerson");
        const int id = seedStudent("00001", QStringLiteral("หนึ่ง"));
        if (c.studentRowExists)
            exec("INSERT INTO RegMStudent (PersonID, FatherFirstName) VALUES (?, ?)",
                 {id, QStringLiteral("พ่อ")});
        TFrameDataStudent *frame = openStudent();
        ASSERT_NE(frame, nullptr);
        // The remark memo is used from the second page, whose index is 1, so the page is brought
        // up before the memo takes the focus.
        frame->BtnTab2->click();
        EXPECT_EQ(frame->PageControl1->currentIndex(), 1);
        EXPECT_TRUE(frame->BtnTab2->isChecked());
        EXPECT_FALSE(frame->BtnTab1->isChecked());
        frame->DBESRemark->setFocus();
        frame->DBESRemark->insertPlainText(QStringLiteral("แพ้อาหารทะเล"));
        EXPECT_EQ(frame->QueryPerson->state(), DataSetState::Edit) << "a detail change marks the student";

        const QString before = stampNow();
        nav(NavigatorButton::Post)->click();
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
        EXPECT_EQ(column("SELECT Remark FROM RegMStudent WHERE PersonID = ?", {id}),
                  QList<QVariant>{QStringLiteral("แพ้อาหารทะเล")});
        EXPECT_GE(column("SELECT Version FROM RegMStudent WHERE PersonID = ?", {id})[0].toString(), before);
        if (c.studentRowExists) {
            // The update of the remark must leave the other columns of an existing row as they
            // were.
            EXPECT_EQ(
                column("SELECT FatherFirstName FROM RegMStudent WHERE PersonID = ?", {id})[0].toString(),
                QStringLiteral("พ่อ"));
        }
        EXPECT_FALSE(frame->QueryStudent->isEditing());
        frame->BtnTab1->click();
        EXPECT_EQ(frame->PageControl1->currentIndex(), 0);
    }
}

// The screen holds one curriculum's education at a time. For curricula 1 and 3 it opens on 3;
// deleting that row leaves 1 and the screen moves to it. With curriculum 2 alone nothing is left
// and the curriculum becomes 0.
TEST_F(DataStudentFixture, DeletingTheCurrentCurriculumsEducationMovesToTheLatestLeft)
{
    struct Case {
        const char *name;
        QList<int> curricula; // the student's education rows
        int shownFirst;
        int shownAfter;
        // Used for both the student's rows in the table and the records in the query. The two
        // agree only while no more than one row is left, so a case with three curricula would need
        // separate numbers.
        int rowsAfter;
    };
    const Case cases[] = {
        {"the only curriculum", {2}, 2, 0, 0},
        {"the latest of two", {1, 3}, 3, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM RegTEducation");
        exec("DELETE FROM ComMPerson");
        const int id = seedStudent("00001", QStringLiteral("หนึ่ง"));
        // All rows get the same StartDate, so the date cannot decide which curriculum counts as
        // the latest.
        for (int curriculum : c.curricula)
            exec("INSERT INTO RegTEducation (PersonID, CurriculumID, StartDate) VALUES (?, ?, ?)",
                 {id, curriculum, QStringLiteral("2020-05-16 00:00:00")});
        TFrameDataStudent *frame = openStudent();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->CurriculumID(), c.shownFirst);
        // One record even when the student has two rows, since the query is limited to the shown
        // curriculum.
        EXPECT_EQ(frame->QueryEducation->recordCount(), 1);
        EXPECT_FALSE(frame->DBEStartDate->text().trimmed().isEmpty());

        frame->BtnDelEdu->click();
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
        EXPECT_EQ(countFor("RegTEducation", id), c.rowsAfter);
        // The count per student does not tell which row went, so this checks that it was the shown
        // one.
        EXPECT_EQ(
            column("SELECT COUNT(*) FROM RegTEducation WHERE CurriculumID = ?", {c.shownFirst})[0].toInt(),
            0);
        EXPECT_EQ(frame->CurriculumID(), c.shownAfter);
        EXPECT_EQ(frame->QueryEducation->recordCount(), c.rowsAfter);
    }
}

// The student's rows in all eight tables go together or not at all. A trigger makes one delete
// fail, and the counts then show whether the deletes made before it were rolled back. A second
// student proves that only the chosen one is touched.
TEST_F(DataStudentFixture, DeletingAStudentRemovesItsRowsInOneTransaction)
{
    struct Case {
        const char *name;
        const char *blockedTable; // a table whose delete fails; null for none
    };
    const Case cases[] = {
        {"all rows go", nullptr},
        {"a failing detail keeps every row", "RegTTranscript"},
        {"a failing person row keeps every row", "ComMPerson"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A trigger left by the previous pass would make the clean-up deletes below fail, so it is
        // dropped first.
        exec("DROP TRIGGER IF EXISTS BlockDelete");
        for (const QString &table : AllTables)
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        dbErrors.clear();
        const int gone = seedStudent("00001", QStringLiteral("หนึ่ง"));
        const int kept = seedStudent("00002", QStringLiteral("สอง"));
        // SQLite triggers fire once for each affected row, so the blocked table needs a row of the
        // student, or its delete would pass unhindered. Every table gets one for both students.
        for (int id : {gone, kept}) {
            exec("INSERT INTO RegMStudent (PersonID) VALUES (?)", {id});
            exec("INSERT INTO ComMAddress (PersonID) VALUES (?)", {id});
            exec("INSERT INTO ComMPersonPicture (PersonID) VALUES (?)", {id});
            exec("INSERT INTO RegTEducation (PersonID, CurriculumID) VALUES (?, 1)", {id});
            exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (?, 2567, 1, 1)",
                 {id});
            exec("INSERT INTO RegTNameChange (PersonID, CurriculumID, RelationID) VALUES (?, 1, 1)", {id});
            exec("INSERT INTO RegTTranscript (PersonID, SubjectID, TermID) VALUES (?, 1, 1)", {id});
        }
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. The
        // earlier deletes come back only if the screen rolls back itself.
        if (c.blockedTable)
            exec(QStringLiteral("CREATE TRIGGER BlockDelete BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                                "'blocked'); END")
                     .arg(QLatin1String(c.blockedTable)));

        TFrameDataStudent *frame = openStudent();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->QueryPerson->fieldByName("PersonID")->asInteger(), gone);
        EXPECT_EQ(frame->DBTClassRoomName->text(), QStringLiteral("อ.1/1"));
        host->Navigator->confirmDelete = [] { return true; };
        nav(NavigatorButton::Delete)->click();

        // The number of rows the deleted student still has in each table: 1 when a delete was
        // blocked, 0 when all went through.
        const int expectedGone = c.blockedTable ? 1 : 0;
        for (const QString &table : AllTables) {
            EXPECT_EQ(countFor(table, gone), expectedGone) << table.toStdString();
            EXPECT_EQ(countFor(table, kept), 1) << table.toStdString();
        }
        EXPECT_EQ(dbErrors.size(), c.blockedTable ? 1 : 0);
        // A transaction left open after the error would hold later work on this connection inside
        // it.
        EXPECT_FALSE(dm.DBConnection->inTransaction());
        EXPECT_EQ(frame->QueryPerson->recordCount(), c.blockedTable ? 2 : 1);
        EXPECT_EQ(frame->LabeRecordCoun->text(), c.blockedTable ? "1/2" : "1/1");
    }
    exec("DROP TRIGGER IF EXISTS BlockDelete");
}

// Leaving with "Yes" starts a save that must fail on the person row. The details hang on that row,
// so they must not be tried on their own, which would add errors or store rows without a student.
// After leaving, no query may still be editing.
TEST_F(DataStudentFixture, FailingStudentPostOnLeavingShowsOneErrorAndStoresNothing)
{
    seedStudent("00001", QStringLiteral("หนึ่ง"));
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    nav(NavigatorButton::Insert)->click();
    typeInto(frame->DBEPersonCode, "00001"); // the code is taken
    typeInto(frame->DBEFatherFirstName, QStringLiteral("พ่อ"));
    typeInto(frame->DBERHomeNo, "1");
    host->Scripted.Answer(Prompt::Save, true);
    frame->LeaveFrame();

    // The prompt may come once only; a failed save must not ask again.
    EXPECT_EQ(host->Scripted.Count(Prompt::Save), 1);
    EXPECT_EQ(dbErrors.size(), 1) << dbErrors.join("; ").toStdString();
    EXPECT_EQ(count("ComMPerson"), 1);
    for (const char *table : {"RegMStudent", "ComMAddress"})
        EXPECT_EQ(count(table), 0) << table;
    for (Query *q : {frame->QueryPerson, frame->QueryStudent, frame->QueryAddress, frame->QueryEducation})
        EXPECT_FALSE(q->isEditing()) << q->objectName().toStdString();
}

// The edits span three tables and only the person row is refused, so a save that wrote the details
// first and kept them would show up here. After a refused post the user can mend the code and post
// again without retyping.
TEST_F(DataStudentFixture, ARefusedSaveOfAnExistingStudentStoresNothingAndKeepsWhatWasTyped)
{
    seedStudent("00001", QStringLiteral("หนึ่ง"));
    const int id = seedStudent("00002", QStringLiteral("สอง"));
    exec("INSERT INTO RegMStudent (PersonID, FatherFirstName) VALUES (?, ?)", {id, QStringLiteral("พ่อเดิม")});
    exec("INSERT INTO ComMAddress (PersonID, RHomeNo) VALUES (?, ?)", {id, "5"});
    // Joins one value from each of the three tables into a single string, so one comparison covers
    // them all. In SQL a NULL part makes the whole string NULL, which reads as empty here, as does
    // a missing row.
    const auto stored = [&] {
        return column("SELECT p.PersonCode || '|' || s.FatherFirstName || '|' || a.RHomeNo FROM ComMPerson p "
                      "JOIN RegMStudent s ON s.PersonID = p.PersonID JOIN ComMAddress a ON a.PersonID = "
                      "p.PersonID "
                      "WHERE p.PersonID = ?",
                      {id})
            .value(0)
            .toString();
    };
    const QString before = QStringLiteral("00002|พ่อเดิม|5");
    ASSERT_EQ(stored(), before);

    const struct {
        const char *label;
        bool byLeaving; // "Yes" on leaving, else the navigator's post
    } cases[] = {{"navigator post", false}, {"yes on leaving", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        dbErrors.clear();
        TFrameDataStudent *frame = openStudent();
        ASSERT_NE(frame, nullptr);
        // Two students are seeded and the edits are meant for the second, so the list has to be
        // moved to it first.
        ASSERT_TRUE(frame->QueryPerson->locate(QStringLiteral("PersonID"), id));
        typeInto(frame->DBEFatherFirstName, QStringLiteral("พ่อใหม่"));
        typeInto(frame->DBERHomeNo, "77");
        typeInto(frame->DBEPersonCode, "00001"); // the code is taken
        if (c.byLeaving) {
            host->Scripted.Answer(Prompt::Save, true);
            frame->LeaveFrame();
        } else {
            nav(NavigatorButton::Post)->click();
        }
        EXPECT_EQ(dbErrors.size(), 1) << dbErrors.join("; ").toStdString();
        EXPECT_EQ(stored(), before) << "nothing of the refused save is stored";
        // The checks below need the rows still in edit, which holds only for the navigator's post
        // and not after leaving.
        if (c.byLeaving)
            continue;
        // Every typed value is still there, in edit, and the save goes through once mended.
        for (Query *q : {frame->QueryPerson, frame->QueryStudent, frame->QueryAddress})
            EXPECT_EQ(q->state(), DataSetState::Edit) << q->objectName().toStdString();
        EXPECT_EQ(frame->DBEFatherFirstName->text(), QStringLiteral("พ่อใหม่"));
        EXPECT_EQ(frame->DBERHomeNo->text(), "77");
        EXPECT_EQ(frame->DBEPersonCode->text(), "00001");
        typeInto(frame->DBEPersonCode, "00003");
        nav(NavigatorButton::Post)->click();
        // The list is not cleared after the refused save, so a size that is still 1 means the
        // second post added no error.
        EXPECT_EQ(dbErrors.size(), 1);
        EXPECT_EQ(stored(), QStringLiteral("00003|พ่อใหม่|77"));
        // Puts the three rows back to the seeded values for the next pass. The updates of
        // RegMStudent and ComMAddress need no WHERE, because each table holds one row.
        exec("UPDATE ComMPerson SET PersonCode = '00002', Version = NULL WHERE PersonID = ?", {id});
        exec("UPDATE RegMStudent SET FatherFirstName = ?, Version = NULL", {QStringLiteral("พ่อเดิม")});
        exec("UPDATE ComMAddress SET RHomeNo = '5', Version = NULL");
    }
}

// The base colour turns red for a wrong id but does not stop the save. Cases that are not red only
// require another colour, without saying which.
TEST_F(DataStudentFixture, CitizenIdColourFollowsTheCheck)
{
    seedStudent("00001", QStringLiteral("หนึ่ง"));
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    // In BGR order the lowest byte is red, so 0x0000FF is pure red and not blue.
    const QColor red = Look::fromBgr(0x0000FF);
    const QString valid = validPid("110170012345");
    QString wrongDigit = valid;
    // Raises the check digit by one and wraps 9 to 0, so it always differs: the valid id ends in 6
    // and this one in 7.
    wrongDigit[12] = QChar('0' + (valid[12].unicode() - '0' + 1) % 10);
    struct Case {
        const char *name;
        QString text;
        bool red;
    };
    const Case cases[] = {
        {"a valid id", valid, false},
        {"a wrong check digit", wrongDigit, true},
        {"too short", valid.left(12), true},
        {"empty", QString(), true},
        {"thirteen blanks", QString(13, QLatin1Char(' ')), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frame->DBEPID->setText(c.text);
        EXPECT_EQ(frame->DBEPID->palette().color(QPalette::Base) == red, c.red);
    }

    // A red id is still saved.
    typeInto(frame->DBEPID, wrongDigit);
    nav(NavigatorButton::Post)->click();
    EXPECT_TRUE(dbErrors.isEmpty());
    EXPECT_EQ(column("SELECT PID FROM ComMPerson")[0].toString(), wrongDigit);
    EXPECT_EQ(frame->DBEPID->palette().color(QPalette::Base), red);
}

// Both addresses pick from the same two list queries. Each popup must filter the shared list by
// its own address while it is open and lift the filter on closing, or one address would narrow the
// choices of the other.
TEST_F(DataStudentFixture, DistrictAndTambonListsFollowTheirOwnAddress)
{
    seedStudent("00001", QStringLiteral("หนึ่ง"));
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    const int allDistricts = column("SELECT COUNT(*) FROM ComBDistrict WHERE ActiveStatus = 1")[0].toInt();
    const int allTambons = column("SELECT COUNT(*) FROM ComBTambon WHERE ActiveStatus = 1")[0].toInt();
    const int districtsOf10 =
        column("SELECT COUNT(*) FROM ComBDistrict WHERE ActiveStatus = 1 AND ProvinceID = 10")[0].toInt();
    const int tambonsOf1001 =
        column("SELECT COUNT(*) FROM ComBTambon WHERE ActiveStatus = 1 AND DistrictID = 1001")[0].toInt();
    // If province 10 held every district or none, a missing filter could not be told from a
    // working one, so the seed data is checked first.
    ASSERT_GT(allDistricts, districtsOf10);
    ASSERT_GT(districtsOf10, 0);

    // Both provinces empty: every list is whole.
    struct Drop {
        const char *name;
        DBLookupCombo *combo;
        Query *list;
        int expected;
    };
    const Drop empty[] = {
        {"registered district", frame->DBERDistrictID, frame->QueryBDistrict, allDistricts},
        {"current district", frame->DBEDistrictID, frame->QueryBDistrict, allDistricts},
        {"registered tambon", frame->DBERTambonID, frame->QueryBTambon, allTambons},
        {"current tambon", frame->DBETambonID, frame->QueryBTambon, allTambons},
    };
    for (const Drop &d : empty) {
        SCOPED_TRACE(d.name);
        d.combo->showPopup();
        // The list is counted while the popup is open, since the filter lasts only that long.
        EXPECT_EQ(d.list->recordCount(), d.expected);
        EXPECT_EQ(d.combo->count(), d.expected);
        d.combo->hidePopup();
    }

    // Only the registered address has a province and district.
    frame->DBERProvinceID->selectKey(10);
    // The district comes after the province, because its own list depends on the province and the
    // tambon list depends on it in turn.
    frame->DBERDistrictID->selectKey(1001);
    EXPECT_EQ(frame->QueryAddress->fieldByName("RProvinceID")->asInteger(), 10);
    // Only the two registered lists get shorter; the current address still has no province or
    // district, so its lists stay whole.
    const Drop chosen[] = {
        {"registered district", frame->DBERDistrictID, frame->QueryBDistrict, districtsOf10},
        {"current district", frame->DBEDistrictID, frame->QueryBDistrict, allDistricts},
        {"registered tambon", frame->DBERTambonID, frame->QueryBTambon, tambonsOf1001},
        {"current tambon", frame->DBETambonID, frame->QueryBTambon, allTambons},
    };
    for (const Drop &d : chosen) {
        SCOPED_TRACE(d.name);
        d.combo->showPopup();
        EXPECT_EQ(d.list->recordCount(), d.expected);
        d.combo->hidePopup();
        EXPECT_FALSE(d.list->filtered()) << "the list is whole again after it closes";
    }
    EXPECT_EQ(frame->DBERDistrictID->displayText(),
              column("SELECT DistrictName FROM ComBDistrict WHERE DistrictID = 1001")[0].toString());
    EXPECT_TRUE(frame->QueryAddress->fieldByName("DistrictID")->isNull())
        << "choosing clears nothing, copies nothing";
}

// The first button copies the registered address over the current one, the second copies the
// father into the guardian. Both change only the pending rows, so a cancel brings back the old
// values and the table is not written.
TEST_F(DataStudentFixture, CopiedAddressAndGuardianAreUndoneByCancel)
{
    const int id = seedStudent("00001", QStringLiteral("หนึ่ง"));
    exec("INSERT INTO ComMAddress (PersonID, RHomeNo, RGroupNo, RProvinceID, RDistrictID, RPostCode, HomeNo, "
         "Tel) "
         "VALUES (?, '5/2', 3, 10, 1001, '10200', 'เดิม', '021234567')",
         {id});
    exec("INSERT INTO RegMStudent (PersonID, FatherPrefixID, FatherFirstName, FatherPID, GuardianFirstName) "
         "VALUES (?, 2, 'พ่อ', '1101700123456', 'ป้า')",
         {id});
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    frame->BtnCopy->click();
    frame->BtnFCpy->click();
    EXPECT_EQ(frame->QueryPerson->state(), DataSetState::Edit);
    struct Copied {
        Query *dataSet;
        const char *column;
        QVariant value;
    };
    // Old values must be overwritten: HomeNo becomes "5/2" and the guardian's name becomes the
    // father's. Tel was already in the current address and must survive the copy. Soi and
    // GuardianLastName have no source value and must read as empty.
    const Copied copied[] = {
        {frame->QueryAddress, "HomeNo", "5/2"},
        {frame->QueryAddress, "GroupNo", 3},
        {frame->QueryAddress, "ProvinceID", 10},
        {frame->QueryAddress, "DistrictID", 1001},
        {frame->QueryAddress, "PostCode", "10200"},
        {frame->QueryAddress, "Tel", "021234567"},
        {frame->QueryAddress, "Soi", QVariant()},
        {frame->QueryStudent, "GuardianPrefixID", 2},
        {frame->QueryStudent, "GuardianFirstName", QStringLiteral("พ่อ")},
        {frame->QueryStudent, "GuardianPID", "1101700123456"},
        {frame->QueryStudent, "GuardianLastName", QVariant()},
    };
    for (const Copied &c : copied)
        EXPECT_EQ(c.dataSet->fieldByName(c.column)->asString(), c.value.toString()) << c.column;

    nav(NavigatorButton::Cancel)->click();
    EXPECT_EQ(frame->QueryAddress->fieldByName("HomeNo")->asString(), QStringLiteral("เดิม"));
    EXPECT_EQ(frame->QueryStudent->fieldByName("GuardianFirstName")->asString(), QStringLiteral("ป้า"));
    EXPECT_EQ(column("SELECT HomeNo FROM ComMAddress")[0].toString(), QStringLiteral("เดิม"));
}

// A picture row needs a PersonID, which a student still being inserted does not have in the table.
// Choosing a photo therefore has to store the student first. The second photo then meets an
// existing row and must replace it.
TEST_F(DataStudentFixture, PhotoOfANewStudentStoresTheStudentThenOnePicture)
{
    QTemporaryDir dir;
    struct Photo {
        const char *file;
        QSize size;
        QSize stored;
    };
    // The large photo is halved from 600 by 400 to 300 by 200, keeping its proportions. The small
    // one fits already and must not be enlarged.
    const Photo photos[] = {
        {"large.jpg", {600, 400}, {300, 200}},
        {"small.bmp", {200, 100}, {200, 100}},
    };
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    nav(NavigatorButton::Insert)->click();
    typeInto(frame->DBEPersonCode, "00009");
    for (const Photo &p : photos) {
        SCOPED_TRACE(p.file);
        QImage image(p.size, QImage::Format_RGB32);
        image.fill(QColor(20, 120, 40));
        const QString path = dir.filePath(QLatin1String(p.file));
        ASSERT_TRUE(image.save(path));
        host->Scripted.Answer(Prompt::OpenFile, path);
        frame->DBIPicture->doubleClicked();
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
        EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();

        const QList<QVariant> ids = column("SELECT PersonID FROM ComMPerson");
        ASSERT_EQ(ids.size(), 1);
        const QList<QVariant> pictures =
            column("SELECT Picture FROM ComMPersonPicture WHERE PersonID = ?", {ids[0]});
        ASSERT_EQ(pictures.size(), 1) << "one row, replaced by a second photo";
        QBuffer buffer;
        buffer.setData(pictures[0].toByteArray());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        // Without this the reader would try other formats too and accept a stored bitmap. With it,
        // the read succeeds only if the BMP file was turned into JPEG as well.
        reader.setAutoDetectImageFormat(false);
        EXPECT_EQ(reader.read().size(), p.stored);
        EXPECT_EQ(frame->DBIPicture->picture().size(), p.stored);
    }
}

// A good photo is stored first, then two files are refused: a real picture of another format, and
// a file with the right ending but no picture in it. Each must report one reason and leave the
// stored bytes alone.
TEST_F(DataStudentFixture, PictureOfAnotherKindKeepsTheStoredPhoto)
{
    QTemporaryDir dir;
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    nav(NavigatorButton::Insert)->click();
    typeInto(frame->DBEPersonCode, "00010");
    QImage image(QSize(120, 80), QImage::Format_RGB32);
    image.fill(QColor(200, 20, 40));
    const QString good = dir.filePath("good.jpg");
    ASSERT_TRUE(image.save(good));
    host->Scripted.Answer(Prompt::OpenFile, good);
    frame->DBIPicture->doubleClicked();
    const QList<QVariant> before = column("SELECT Picture FROM ComMPersonPicture");
    ASSERT_EQ(before.size(), 1);

    const QString png = dir.filePath("other.png");
    ASSERT_TRUE(image.save(png));
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes the buffered text to disk before the screen opens the file.
    broken.close();
    for (const QString &path : {png, broken.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        reported.clear();
        host->Scripted.Answer(Prompt::OpenFile, path);
        frame->DBIPicture->doubleClicked();
        EXPECT_EQ(reported.size(), 1) << "the reason is shown";
        // The lists are compared whole, so neither the picture's bytes nor the number of rows may
        // change.
        EXPECT_EQ(column("SELECT Picture FROM ComMPersonPicture"), before);
    }
    reported.clear();
}

// The cases run on one open frame, so each starts where the one before it ended. That is why the
// id that is not in the list expects the second student to stay on the screen.
TEST_F(DataStudentFixture, FindMovesToTheChosenStudent)
{
    const int first = seedStudent("00001", QStringLiteral("หนึ่ง"));
    const int second = seedStudent("00002", QStringLiteral("สอง"));
    Q_UNUSED(first);
    TFrameDataStudent *frame = openStudent();
    ASSERT_NE(frame, nullptr);
    struct Case {
        const char *name;
        int chosen;
        QString shown;
        int notFound;
    };
    const Case cases[] = {
        {"cancelled", -1, QStringLiteral("หนึ่ง"), 0},
        {"found", second, QStringLiteral("สอง"), 0},
        {"not in the list", 9999, QStringLiteral("สอง"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record of prompts grows across the passes, so it is cleared for the counts below to
        // cover this case alone.
        host->Scripted.Asked.clear();
        host->Scripted.Queue(Prompt::FindPerson, c.chosen);
        // The frame sets this variable to 0 when it handles the key, so it has to be set anew in
        // each pass.
        int key = Qt::Key_F5;
        frame->FrameKeyDown(key, Qt::NoModifier);
        EXPECT_EQ(key, 0) << "the screen took the key";
        EXPECT_EQ(host->Scripted.Count(Prompt::FindPerson), 1);
        EXPECT_EQ(host->Scripted.Count(Prompt::DataNotFound), c.notFound);
        EXPECT_EQ(frame->DBEFirstName->text(), c.shown);
    }
    EXPECT_EQ(frame->LabeRecordCoun->text(), "2/2");
}
