/*
 * Takes Query through inserts, edits and deletes and compares what it shows with what the database
 * then holds. A change runs from insert(), append() or edit() through field assignments to post(),
 * or is dropped by cancel(); one(), rows() and count() then look at the tables themselves.
 * runPlain() and a second thread act as other users writing to the same file. SetUp() opens q on
 * Person in key order, while tests needing a text key, a composite key or a join open their own
 * query. QueryErrorTest reuses this fixture to check how a handler's choice of Abort, Fail or
 * Retry decides the outcome.
 */
#include "support/LayerFixture.h"

#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using layer_test::runPlain;

class QueryWriteTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        q = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    }
    // Looks the field up again on each call, so it follows whatever result q has open at that
    // moment.
    Field *f(const char *name) const { return q->fieldByName(QString::fromUtf8(name)); }
    // Reads the row from the database and not from q, as one text such as "O'Neil|1|2|7|1", with
    // NULL written out for a null column.
    QString person(int id) const
    {
        return one(QStringLiteral("SELECT Name, ClassID, Grade, Room, Active FROM Person WHERE PersonID = %1")
                       .arg(id));
    }

    std::unique_ptr<Query> q;
};

TEST_F(QueryWriteTest, InsertReadsBackTheAutonumberAndColumnDefaults)
{
    q->setRecNo(2);
    q->insert();
    EXPECT_EQ(q->state(), DataSetState::Insert);
    EXPECT_EQ(q->recNo(), 2) << "insert puts the new row before the current one";
    EXPECT_EQ(q->recordCount(), 6);
    // The key stays null until the post, when the database hands out the number after the highest
    // one, here 6.
    EXPECT_TRUE(f("PersonID")->isNull());
    f("Name")->setAsString(QStringLiteral("ใหม่"));
    f("Room")->setAsInteger(105);
    q->post();

    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(f("PersonID")->asInteger(), 6);
    EXPECT_EQ(f("Grade")->asInteger(), 1) << "the column default shows after the post";
    EXPECT_EQ(f("Active")->asInteger(), 1);
    // ClassID was never assigned and has no default, so it is stored as NULL, while Grade and
    // Active take their defaults of 1.
    EXPECT_EQ(person(6), QStringLiteral("ใหม่|NULL|1|105|1"));
    EXPECT_EQ(count(QStringLiteral("Person")), 6);

    // Unlike insert(), append() puts the new row after the last one: six rows are there, so it
    // becomes row 7.
    q->append();
    EXPECT_EQ(q->recNo(), 7);
    f("Name")->setAsString(QStringLiteral("ท้าย"));
    q->post();
    EXPECT_EQ(f("PersonID")->asInteger(), 7);
    EXPECT_EQ(count(QStringLiteral("Person")), 7);
}

TEST_F(QueryWriteTest, EditWritesOnlyTheChangedColumns)
{
    ASSERT_TRUE(q->locate(QStringLiteral("PersonID"), 4));
    q->edit();
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_FALSE(q->isModified());
    f("Room")->setAsInteger(404);
    EXPECT_TRUE(q->isModified());
    // oldValue() keeps the value read from the row while the field already holds the new one.
    EXPECT_EQ(f("Room")->oldValue(), QVariant(101));
    // Someone else changes another column of the same row meanwhile.
    runPlain(path, {QStringLiteral("UPDATE Person SET Grade = 6, Name = 'ปิติ2' WHERE PersonID = 4")});
    q->post();
    // Grade 6 and the new name survive beside Room 404. Had the post written all columns, it would
    // have put back the values q read before the other user's change.
    EXPECT_EQ(person(4), QStringLiteral("ปิติ2|1|6|404|1"));
    EXPECT_EQ(person(1), QStringLiteral("สมชาย|1|1|101|1")) << "no other row touched";

    q->edit();
    f("Room")->setAsInteger(404); // the same value: nothing changes
    EXPECT_FALSE(q->isModified());
    q->cancel();
}

TEST_F(QueryWriteTest, CancelAndUntouchedRowsWriteNothing)
{
    // The whole table is compared again at the end, so a write by any of the dropped changes below
    // would show.
    const QStringList before = rows(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    q->setRecNo(3);
    q->edit();
    f("Name")->setAsString(QStringLiteral("ไม่เก็บ"));
    q->cancel();
    EXPECT_EQ(f("Name")->asString(), QStringLiteral("มานี"));
    EXPECT_EQ(q->state(), DataSetState::Browse);

    q->insert();
    f("Name")->setAsString(QStringLiteral("ไม่เก็บ"));
    q->cancel();
    EXPECT_EQ(q->recordCount(), 5);
    // Cancelling an insert returns to the row that was current before it, not just to some row.
    EXPECT_EQ(q->recNo(), 3);
    EXPECT_EQ(f("PersonID")->asInteger(), 3);

    q->edit(); // unmodified edit: moving off cancels it
    q->next();
    EXPECT_EQ(q->state(), DataSetState::Browse);
    q->insert(); // unmodified insert: moving off drops it
    q->first();
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Person ORDER BY PersonID")), before);
}

TEST_F(QueryWriteTest, MovingOffAModifiedRowPostsIt)
{
    const struct {
        const char *label;
        std::function<void(Query &)> move;
    } moves[] = {
        {"next", [](Query &x) { x.next(); }},
        {"prior", [](Query &x) { x.prior(); }},
        {"first", [](Query &x) { x.first(); }},
        {"last", [](Query &x) { x.last(); }},
        {"moveBy", [](Query &x) { x.moveBy(1); }},
        {"locate", [](Query &x) { x.locate(QStringLiteral("PersonID"), 5); }},
        {"refresh", [](Query &x) { x.refresh(); }},
        {"insert",
         [](Query &x) {
             // insert() first posts the modified row 3 and then opens an empty one; that one is
             // cancelled so that this case ends in Browse like the others.
             x.insert();
             x.cancel();
         }},
    };
    // Each case writes a room number of its own, 501 to 508, so a move that fails to post cannot
    // pass on the value stored by the case before.
    int room = 500;
    for (const auto &m : moves) {
        SCOPED_TRACE(m.label);
        q->setRecNo(3);
        q->edit();
        f("Room")->setAsInteger(++room);
        m.move(*q);
        EXPECT_EQ(q->state(), DataSetState::Browse);
        EXPECT_EQ(one(QStringLiteral("SELECT Room FROM Person WHERE PersonID = 3")), QString::number(room));
    }
}

TEST_F(QueryWriteTest, DeleteRemovesTheRowByItsOriginalKey)
{
    ASSERT_TRUE(q->locate(QStringLiteral("PersonID"), 2));
    q->edit();
    f("PersonID")->setAsInteger(20); // an edited key does not lead the delete astray
    // remove() during an edit drops the pending change and deletes the row with key 2, the value
    // it was read with; key 20 exists nowhere in the table.
    q->remove();
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 4);
    EXPECT_EQ(f("PersonID")->asInteger(), 3) << "the next row becomes current";
    EXPECT_EQ(rows(QStringLiteral("SELECT PersonID FROM Person ORDER BY PersonID")),
              (QStringList{"1", "3", "4", "5"}));

    // The current row is now the one with key 5, and no row follows it, so the row before has to
    // become current.
    q->last();
    q->remove();
    EXPECT_EQ(f("PersonID")->asInteger(), 4) << "deleting the last row moves to the one before";
    EXPECT_EQ(count(QStringLiteral("Person")), 3);
}

TEST_F(QueryWriteTest, UpdateIsKeyedOnTheOriginalKey)
{
    auto subjects = open(QStringLiteral("SELECT * FROM Subject ORDER BY Code"));
    ASSERT_TRUE(subjects->locate(QStringLiteral("Code"), QStringLiteral("MA101")));
    subjects->edit();
    subjects->fieldByName(QStringLiteral("Code"))->setAsString(QStringLiteral("MA102"));
    subjects->fieldByName(QStringLiteral("Title"))->setAsString(QStringLiteral("คณิต'ศาสตร์ ๒"));
    // The update must look for MA101, the old value, since no stored row has the code MA102 yet.
    EXPECT_EQ(subjects->fieldByName(QStringLiteral("Code"))->oldValue(), QVariant(QStringLiteral("MA101")));
    subjects->post();
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Title FROM Subject ORDER BY Code")),
              (QStringList{"EN101|English", "MA102|คณิต'ศาสตร์ ๒", "TH101|ภาษาไทย"}));

    // The new key is now the row's key: a second edit finds it.
    subjects->edit();
    subjects->fieldByName(QStringLiteral("Title"))->setAsString(QStringLiteral("คณิตศาสตร์"));
    subjects->post();
    EXPECT_EQ(one(QStringLiteral("SELECT Title FROM Subject WHERE Code = 'MA102'")),
              QStringLiteral("คณิตศาสตร์"));

    // A text key without autonumber is written as given.
    subjects->append();
    subjects->fieldByName(QStringLiteral("Code"))->setAsString(QStringLiteral("SC101"));
    subjects->post();
    // Title was not assigned and reads as empty text. QString() compares equal to any empty
    // string, so the check does not tell null from empty.
    EXPECT_EQ(subjects->fieldByName(QStringLiteral("Title"))->asString(), QString());
    EXPECT_EQ(count(QStringLiteral("Subject")), 4);
}

TEST_F(QueryWriteTest, CompositeKeysFindTheirRow)
{
    auto enrol = open(QStringLiteral("SELECT * FROM Enrol"));
    const struct {
        int year;
        int person;
        const char *subject;
    } added[] = {{2567, 1, "TH101"}, {2567, 2, "TH101"}, {2568, 1, "TH101"}, {2567, 1, "MA101"}};
    for (const auto &a : added) {
        enrol->append();
        enrol->fieldByName(QStringLiteral("EnrolYear"))->setAsInteger(a.year);
        enrol->fieldByName(QStringLiteral("PersonID"))->setAsInteger(a.person);
        enrol->fieldByName(QStringLiteral("Subject"))->setAsString(QString::fromUtf8(a.subject));
        enrol->post();
    }
    // Change one part of the key of one row; its neighbours share the other parts.
    enrol->first();
    ASSERT_EQ(enrol->fieldByName(QStringLiteral("PersonID"))->asInteger(), 1);
    enrol->edit();
    enrol->fieldByName(QStringLiteral("EnrolYear"))->setAsInteger(2566);
    enrol->post();
    // Leaves three rows: the first moved to year 2566, the 2568 row gone, and the other two as
    // they were added.
    enrol->locate(QStringLiteral("EnrolYear"), 2568);
    enrol->remove();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT EnrolYear, PersonID, Subject FROM Enrol ORDER BY Subject, EnrolYear, "
                            "PersonID")),
        (QStringList{"2567|1|MA101", "2566|1|TH101", "2567|2|TH101"}));
}

TEST_F(QueryWriteTest, EditOnAnEmptySetAppends)
{
    auto none = open(QStringLiteral("SELECT * FROM Subject WHERE Code = 'XX'"));
    // With no row to edit, edit() starts a new one instead of throwing, and the state is Insert,
    // not Edit.
    none->edit();
    EXPECT_EQ(none->state(), DataSetState::Insert);
    none->fieldByName(QStringLiteral("Code"))->setAsString(QStringLiteral("XX"));
    none->post();
    EXPECT_EQ(none->recordCount(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Subject WHERE Code = 'XX'")), QStringLiteral("1"));
}

TEST_F(QueryWriteTest, AJoinWritesThroughTheStatementsItIsGiven)
{
    Query join(&db);
    join.setSql(QStringLiteral("SELECT p.PersonID, p.Name, c.ClassName FROM Person p "
                               "JOIN Class c ON c.ClassID = p.ClassID ORDER BY p.PersonID"));
    join.open();
    // A join has no single table to write to, so Query makes up no statements of its own and
    // post() throws until the texts below are set.
    EXPECT_TRUE(join.updatingTable().isEmpty());
    EXPECT_EQ(join.fieldByName(QStringLiteral("Name"))->size(), 10) << "types come from the tables";

    join.edit();
    join.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("ไม่ได้"));
    EXPECT_THROW(join.post(), DatabaseError) << "no statement, no write";
    // The refused post leaves the edit open; it is dropped here before the same row is edited
    // again.
    join.cancel();

    // A parameter with the prefix Old_ takes the value the row was read with, the plain name takes
    // the edited one. Changing key 1 to 10 needs both: the WHERE looks for 1 while SET writes 10.
    join.setModifySql(QStringLiteral("UPDATE Person SET PersonID = :PersonID, Name = :Name "
                                     "WHERE PersonID = :Old_PersonID"));
    // ClassID is not among the selected columns, so no field can supply it and the statement gives
    // it as a constant.
    join.setInsertSql(
        QStringLiteral("INSERT INTO Person (PersonID, Name, ClassID) VALUES (:PersonID, :Name, 2)"));
    join.setDeleteSql(QStringLiteral("DELETE FROM Person WHERE PersonID = :Old_PersonID"));
    join.edit();
    join.fieldByName(QStringLiteral("PersonID"))->setAsInteger(10);
    join.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("สมชาย'ใหม่"));
    join.post();
    join.append();
    join.fieldByName(QStringLiteral("PersonID"))->setAsInteger(11);
    join.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("เพิ่ม"));
    join.post();
    ASSERT_TRUE(join.locate(QStringLiteral("PersonID"), 2));
    join.remove();
    EXPECT_EQ(rows(QStringLiteral("SELECT PersonID, Name FROM Person ORDER BY PersonID")),
              (QStringList{"3|มานี", "4|ปิติ", "5|ชูใจ", "10|สมชาย'ใหม่", "11|เพิ่ม"}));
}

TEST_F(QueryWriteTest, FieldsKeepTheirSettingsAcrossReopening)
{
    Field *room = f("Room");
    room->setDefaultExpression(QStringLiteral("7"));
    room->setDisplayLabel(QStringLiteral("ห้อง"));
    q->close();
    q->setSql(QStringLiteral("SELECT * FROM Person WHERE ClassID = 2"));
    q->open();
    // The same Field object has to come back, not just one of the same name, because others may
    // hold its address; its label and default expression stay with it.
    EXPECT_EQ(f("Room"), room) << "a bound editor keeps a valid field";
    EXPECT_EQ(room->displayLabel(), QStringLiteral("ห้อง"));
    q->append();
    // The default expression fills the field as soon as the row is appended, before any post.
    EXPECT_EQ(room->asInteger(), 7);
    q->cancel();

    q->setSql(QStringLiteral("SELECT PersonID, Name FROM Person"));
    q->open();
    // The object outlives its column: lookups by name no longer find it, but the pointer stays
    // usable, and once the column returns it is bound again and reads the first row's 101.
    EXPECT_EQ(q->findField(QStringLiteral("Room")), nullptr);
    EXPECT_TRUE(room->isNull()) << "a field no longer in the result reads null";
    EXPECT_EQ(q->fields().size(), 2);
    q->setSql(QStringLiteral("SELECT * FROM Person"));
    q->open();
    EXPECT_EQ(f("Room"), room);
    EXPECT_EQ(room->asInteger(), 101);
}

TEST_F(QueryWriteTest, AWriteWaitsForAnotherWriterWithinTheBusyTimeout)
{
    // Two semaphores fix the order: locked tells this thread that the other one holds the write
    // lock, release tells the other one that the edit is ready to post.
    QSemaphore locked, release;
    QThread *other = QThread::create([&] {
        const QString name = layer_test::plainConnectionName();
        {
            QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            plain.setDatabaseName(path);
            plain.open();
            QSqlQuery w(plain);
            // IMMEDIATE takes the write lock at once and not at the first write, so the lock is
            // held before the main thread goes on.
            w.exec(QStringLiteral("BEGIN IMMEDIATE"));
            w.exec(QStringLiteral("UPDATE Person SET Grade = 9 WHERE PersonID = 5"));
            locked.release();
            // The limit of ten seconds lets this thread finish even if release never comes.
            release.tryAcquire(1, 10000);
            QThread::msleep(100); // a twentieth of the busy time-out
            w.exec(QStringLiteral("COMMIT"));
            plain.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    other->start();
    locked.acquire();
    q->setRecNo(1);
    q->edit();
    f("Room")->setAsInteger(123);
    // Given just before the post, so that the pause of 100 ms in the other thread keeps the lock
    // held while post() tries to write.
    release.release();
    q->post(); // waits for the other writer
    // The thread must have ended before it is deleted, and its function uses locals of this test
    // by reference.
    other->wait();
    delete other;
    // Both writes are there: room 123 from q on row 1, and grade 9 from the other writer on row 5.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Room, Grade FROM Person WHERE PersonID IN (1, 5) ORDER BY PersonID")),
        (QStringList{"123|1", "202|9"}));
}

TEST_F(QueryWriteTest, ARowChangedBySomeoneElseIsNotOverwritten)
{
    // In each case no row with key 4 is left when q writes. To SQLite a statement that matches no
    // row is a success, yet post() and remove() must throw here.
    const struct {
        const char *label;
        const char *otherWrite;
        bool deleting;
    } cases[] = {
        {"key changed, then edit", "UPDATE Person SET PersonID = 40 WHERE PersonID = 4", false},
        {"row deleted, then edit", "DELETE FROM Person WHERE PersonID = 4", false},
        {"row deleted, then delete", "DELETE FROM Person WHERE PersonID = 4", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Row 4 is put back for each case, and 40 is removed because the first case leaves the row
        // under that key. The refresh is needed so that q reads the restored row.
        runPlain(path, {QStringLiteral("DELETE FROM Person WHERE PersonID IN (4, 40)"),
                        QStringLiteral("INSERT INTO Person (PersonID, Name, Room) VALUES (4, 'ปิติ', 101)")});
        q->refresh();
        ASSERT_TRUE(q->locate(QStringLiteral("PersonID"), 4));
        runPlain(path, {QString::fromUtf8(c.otherWrite)});
        if (c.deleting) {
            EXPECT_THROW(q->remove(), DatabaseError);
        } else {
            q->edit();
            f("Room")->setAsInteger(999);
            EXPECT_THROW(q->post(), DatabaseError);
            // The refused edit stays open with the user's values, so it takes a cancel() to get
            // back to Browse for the next case.
            EXPECT_EQ(q->state(), DataSetState::Edit);
            q->cancel();
        }
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Room = 999")), QStringLiteral("0"));
    }
}

TEST_F(QueryWriteTest, QuotesAndThaiTextPassUnharmed)
{
    // The texts hold quotes, a comment mark and the end of a statement; the notes add what looks
    // like named and positional parameters. All of it must be stored letter for letter.
    const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("แก้ว'ใจ"),
                               QStringLiteral("\"ครู\" '--"), QStringLiteral("a'); DROP")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        q->append();
        f("Name")->setAsString(name);
        f("Note")->setAsString(name + QStringLiteral(" :Note ? ''"));
        q->post();
        const int id = f("PersonID")->asInteger();
        EXPECT_EQ(one(QStringLiteral("SELECT Name || '#' || Note FROM Person WHERE PersonID = %1").arg(id)),
                  name + QStringLiteral("#") + name + QStringLiteral(" :Note ? ''"));

        // Moves away from the new row, so that the search below has to find it by its text rather
        // than already standing on it.
        q->first();
        ASSERT_TRUE(q->locate(QStringLiteral("Name"), name));
        EXPECT_EQ(f("PersonID")->asInteger(), id);
        q->edit();
        // The update is tried with one quote more than the insert had, which covers text ending in
        // a quote on that path too.
        f("Name")->setAsString(name + QStringLiteral("'"));
        q->post();
        EXPECT_EQ(one(QStringLiteral("SELECT Name FROM Person WHERE PersonID = %1").arg(id)), name + "'");
    }
    ASSERT_TRUE(q->locate(QStringLiteral("Name"), QStringLiteral("O'Neil")));
    q->edit();
    f("Room")->setAsInteger(7);
    q->post();
    EXPECT_EQ(person(2), QStringLiteral("O'Neil|1|2|7|1"));
    EXPECT_EQ(count(QStringLiteral("Person")), 5 + names.size());
}

TEST_F(QueryWriteTest, ReadOnlyRefusesEveryChange)
{
    const QStringList before = rows(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    q->setRecNo(2);
    q->setReadOnly(true);
    // The flag takes effect on the open set; no reopening is needed.
    EXPECT_FALSE(q->canModify());
    const struct {
        const char *label;
        std::function<void()> change;
    } changes[] = {
        {"insert", [&] { q->insert(); }},
        {"append", [&] { q->append(); }},
        {"edit", [&] { q->edit(); }},
        {"delete", [&] { q->remove(); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(c.change(), DatabaseError);
        EXPECT_EQ(q->state(), DataSetState::Browse);
        EXPECT_EQ(q->recordCount(), 5);
    }

    // Switched at run time: an edit under way can no longer change a field.
    q->setReadOnly(false);
    q->edit();
    f("Room")->setAsInteger(1);
    q->setReadOnly(true);
    EXPECT_THROW(f("Room")->setAsInteger(2), DatabaseError);
    // Room 1 was assigned while changes were still allowed, but the post is refused as well, and
    // cancel() still works to leave the edit. The table therefore stays as it was.
    EXPECT_THROW(q->post(), DatabaseError);
    q->cancel();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Person ORDER BY PersonID")), before);

    q->setReadOnly(false);
    EXPECT_TRUE(q->canModify());
    q->edit();
    f("Room")->setAsInteger(3);
    q->post();
    EXPECT_EQ(one(QStringLiteral("SELECT Room FROM Person WHERE PersonID = 2")), QStringLiteral("3"));
}

TEST_F(QueryWriteTest, FieldAssignmentNeedsEditOrInsert)
{
    // In Browse no field may be assigned. Once edit() has been called, a field set to read-only
    // still refuses, although the set itself allows changes.
    EXPECT_THROW(f("Room")->setAsInteger(1), DatabaseError);
    f("Room")->setReadOnly(true);
    q->edit();
    EXPECT_THROW(f("Room")->setAsInteger(1), DatabaseError);
    q->cancel();
}

// Adds one helper to QueryWriteTest and otherwise uses its q, f() and person(); the tests differ
// in the handler they install before provoking an error.
class QueryErrorTest : public QueryWriteTest
{
  protected:
    // A new row whose key is taken already.
    void insertDuplicate()
    {
        // Leaves the row unposted in Insert state, so the test itself chooses which call runs into
        // the duplicate key.
        q->last();
        q->insert();
        f("PersonID")->setAsInteger(1);
        f("Name")->setAsString(QStringLiteral("ซ้ำ"));
    }
};

TEST_F(QueryErrorTest, AbortKeepsTheRowAndWritesNothing)
{
    int calls = 0;
    QString reported;
    q->onPostError = [&](Query &, const DatabaseError &e, DataAction &action) {
        ++calls;
        reported = e.message();
        action = DataAction::Abort;
    };
    insertDuplicate();
    // Abort replaces the database error with AbortError for the caller, while the handler has
    // already received the real message.
    EXPECT_THROW(q->post(), AbortError);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_EQ(q->state(), DataSetState::Insert);
    EXPECT_TRUE(q->isModified());
    EXPECT_EQ(f("Name")->asString(), QStringLiteral("ซ้ำ"));
    EXPECT_EQ(f("PersonID")->asInteger(), 1);
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
    EXPECT_EQ(one(QStringLiteral("SELECT Name FROM Person WHERE PersonID = 1")), QStringLiteral("สมชาย"));

    // Moving off tries the post again and is stopped the same way.
    EXPECT_THROW(q->first(), AbortError);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(q->state(), DataSetState::Insert);

    // The user corrects the row and saves.
    f("PersonID")->clear();
    q->post();
    EXPECT_EQ(f("PersonID")->asInteger(), 6);
    EXPECT_EQ(count(QStringLiteral("Person")), 6);
}

TEST_F(QueryErrorTest, FailPassesTheErrorOn)
{
    int calls = 0;
    q->onPostError = [&](Query &, const DatabaseError &, DataAction &action) {
        ++calls;
        action = DataAction::Fail;
    };
    insertDuplicate();
    // With Fail the error reaches the caller as if no handler had been set, and the row stays in
    // Insert for another try.
    EXPECT_THROW(q->post(), DatabaseError);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(q->state(), DataSetState::Insert);
    q->onPostError = nullptr;
    EXPECT_THROW(q->post(), DatabaseError) << "no handler: the error goes on";
    q->cancel();
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
}

TEST_F(QueryErrorTest, RetryAfterTheHandlerMendsTheRow)
{
    int calls = 0;
    q->onPostError = [&](Query &dataSet, const DatabaseError &, DataAction &action) {
        ++calls;
        // The handler has to change something before it asks for Retry, because the second attempt
        // sends the row as it then stands. With the key cleared it succeeds, so the handler runs
        // once and post() returns normally.
        dataSet.fieldByName(QStringLiteral("PersonID"))->clear();
        action = DataAction::Retry;
    };
    insertDuplicate();
    q->post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(f("PersonID")->asInteger(), 6);
    EXPECT_EQ(person(6), QStringLiteral("ซ้ำ|NULL|1|NULL|1"));
}

TEST_F(QueryErrorTest, ReadOnlyRefusalsPassNoErrorHandler)
{
    int calls = 0;
    const auto handler = [&](Query &, const DatabaseError &, DataAction &action) {
        ++calls;
        action = DataAction::Abort;
    };
    // One counting handler sits in all three places, so calls stays 0 only if none of the refusals
    // goes through any of them.
    q->onEditError = q->onDeleteError = q->onPostError = handler;
    q->setReadOnly(true);
    const struct {
        const char *label;
        std::function<void()> run;
    } cases[] = {
        {"edit", [&] { q->edit(); }},
        {"delete", [&] { q->remove(); }},
        {"insert", [&] { q->insert(); }},
        {"append", [&] { q->append(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A refusal for being read-only comes as ReadOnlyError straight to the caller; had the
        // handler been asked, its Abort would have been counted.
        EXPECT_THROW(c.run(), ReadOnlyError);
        EXPECT_EQ(q->state(), DataSetState::Browse);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
    q->setReadOnly(false);
    q->onEditError = q->onDeleteError = q->onPostError = nullptr;
}

TEST_F(QueryErrorTest, EditAndDeleteErrorsGoToTheirHandlers)
{

    // A delete the database refuses: the row stays.
    runPlain(path, {QStringLiteral("CREATE TRIGGER KeepFirst BEFORE DELETE ON Person WHEN OLD.PersonID = 1 "
                                   "BEGIN SELECT RAISE(ABORT, 'ลบไม่ได้'); END")});
    int calls = 0;
    q->onDeleteError = [&](Query &, const DatabaseError &e, DataAction &action) {
        ++calls;
        EXPECT_TRUE(e.message().contains(QStringLiteral("ลบไม่ได้"))) << e.message().toStdString();
        action = DataAction::Abort;
    };
    q->first();
    EXPECT_THROW(q->remove(), AbortError);
    EXPECT_EQ(calls, 1);
    // The row leaves the set only after the database has deleted it, so a refusal changes neither
    // the count nor the current row.
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(f("PersonID")->asInteger(), 1);
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
}

} // namespace
