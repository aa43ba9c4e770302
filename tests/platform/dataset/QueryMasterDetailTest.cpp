/*
 * Checks two linked queries, Person as master and Mark as detail, where the detail shows the marks
 * of the master's current person. Moving the master reopens the detail, and posting or cancelling
 * the master carries the detail's open work with it. Details of a master not yet stored are held
 * as pending rows until the master has its key, then written in the same transaction. The tests
 * compare two views: what the detail query holds in memory, and what the tables contain. Several
 * tests loop over cases whose stored rows carry over to the next case, so the order of those cases
 * matters.
 */
#include "support/LayerFixture.h"

#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using layer_test::runPlain;

class QueryMasterDetailTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        // The order of these steps counts: the source needs the master, the link needs the source,
        // and the detail is opened last so that its :PersonID is filled from the master's current
        // row.
        master = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
        masterSource = std::make_unique<DataSource>(master.get());
        detail = std::make_unique<Query>(&db);
        detail->setSql(QStringLiteral("SELECT * FROM Mark WHERE PersonID = :PersonID ORDER BY MarkID"));
        detail->setMasterSource(masterSource.get(), {QStringLiteral("PersonID")},
                                {QStringLiteral("PersonID")});
        // Counts real reopenings, which lets a test tell a detail that was left alone from one
        // that was read again with the same rows.
        detail->afterOpen = [this](Query &) { ++detailOpens; };
        detail->open();
    }

    // The detail rows as "PersonID|Subject|Mark".
    QStringList shown() const
    {
        // Reads by index and leaves the cursor where it is; moving it would post a row that is
        // still being edited. Pending and unsaved rows are included, and a null PersonID shows as
        // empty text.
        QStringList result;
        for (int i = 0; i < detail->recordCount(); ++i)
            result << QStringLiteral("%1|%2|%3")
                          .arg(detail->valueAt(i, detail->fieldByName(QStringLiteral("PersonID"))).toString(),
                               detail->valueAt(i, detail->fieldByName(QStringLiteral("Subject"))).toString(),
                               detail->valueAt(i, detail->fieldByName(QStringLiteral("Mark"))).toString());
        return result;
    }
    // Reads the table itself, so rows the detail only holds in memory are missing here. A null
    // value appears as NULL.
    QStringList stored(int personId) const
    {
        return rows(
            QStringLiteral("SELECT PersonID, Subject, Mark FROM Mark WHERE PersonID = %1 ORDER BY MarkID")
                .arg(personId));
    }
    // PersonID is left to the link. With post set to false the row stays in Insert, like one the
    // user is still typing.
    void addDetail(const QString &subject, int mark, bool post = true)
    {
        detail->append();
        detail->fieldByName(QStringLiteral("Subject"))->setAsString(subject);
        detail->fieldByName(QStringLiteral("Mark"))->setAsInteger(mark);
        if (post)
            detail->post();
    }
    Field *mf(const char *name) const { return master->fieldByName(QString::fromUtf8(name)); }

    // Members are destroyed in reverse order, so the detail goes before the source it is linked
    // to, and the source before its master.
    std::unique_ptr<Query> master;
    std::unique_ptr<DataSource> masterSource;
    std::unique_ptr<Query> detail;
    int detailOpens = 0;
};

TEST_F(QueryMasterDetailTest, DetailFollowsTheMastersCurrentRow)
{
    EXPECT_EQ(detail->masterDataSet(), master.get());
    EXPECT_EQ(shown(), (QStringList{"1|TH101|80", "1|MA101|75"}));
    // The marks of persons 2 to 5 in turn; only person 3 has one.
    const QStringList expected[] = {{}, {"3|TH101|90"}, {}, {}};
    for (const QStringList &marks : expected) {
        master->next();
        EXPECT_EQ(shown(), marks) << "person " << mf("PersonID")->asInteger();
    }
    ASSERT_TRUE(master->locate(QStringLiteral("Name"), QStringLiteral("สมชาย")));
    EXPECT_EQ(shown().size(), 2);

    // Taken after the moves above, so that only the edit and the refresh are measured. Both leave
    // PersonID as it was, and the detail need not be read again.
    const int opens = detailOpens;
    master->edit();
    mf("Room")->setAsInteger(999);
    master->post();
    EXPECT_EQ(detailOpens, opens) << "a change outside the link does not reopen the detail";
    master->refresh();
    EXPECT_EQ(detailOpens, opens);

    // A closed master has no current person, so the detail has no rows to show.
    master->close();
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(QueryMasterDetailTest, NewDetailRowTakesTheMasterKey)
{
    ASSERT_TRUE(master->locate(QStringLiteral("PersonID"), 3));
    detail->append();
    EXPECT_EQ(detail->fieldByName(QStringLiteral("PersonID"))->asInteger(), 3);
    // If the link counted as a change, an empty detail row would be stored just by moving away
    // from it.
    EXPECT_FALSE(detail->isModified()) << "the link alone is no change";
    detail->fieldByName(QStringLiteral("Subject"))->setAsString(QStringLiteral("MA101"));
    detail->post();
    EXPECT_EQ(stored(3), (QStringList{"3|TH101|90", "3|MA101|NULL"}));

    // A modified detail row is posted when the master moves on.
    detail->first();
    detail->edit();
    detail->fieldByName(QStringLiteral("Mark"))->setAsInteger(91);
    master->next();
    EXPECT_EQ(stored(3).value(0), QStringLiteral("3|TH101|91"));
    EXPECT_EQ(detail->state(), DataSetState::Browse);
    // The master now stands on person 4, who has no marks; the edit was stored under person 3
    // before the detail was read again.
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(QueryMasterDetailTest, NewMasterStoresItsNewDetailsOnceWithTheNewKey)
{
    // Both ways of saving the master, each with the last detail row already posted or still in
    // Insert.
    const struct {
        const char *label;
        bool lastDetailLeftEditing;
        bool saveByMoving;
    } cases[] = {
        {"details posted, master posted", false, false},
        {"last detail still typed, master posted", true, false},
        {"details posted, master left", false, true},
        {"last detail still typed, master left", true, true},
    };
    int marks = count(QStringLiteral("Mark"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const int people = count(QStringLiteral("Person"));
        // Starts on person 1, who has marks, so the empty detail seen below comes from the new
        // master row and not from the row before it.
        master->first();
        master->append();
        mf("Name")->setAsString(QStringLiteral("ใหม่%1").arg(people));
        EXPECT_TRUE(shown().isEmpty());
        addDetail(QStringLiteral("TH101"), 70);
        EXPECT_EQ(detail->state(), DataSetState::Browse);
        // Posting the detail only completes the row in memory, because there is no PersonID to
        // store it under yet.
        EXPECT_TRUE(detail->hasPendingRows());
        EXPECT_EQ(count(QStringLiteral("Mark")), marks) << "kept until the master is written";
        addDetail(QStringLiteral("EN101"), 50);
        // Removes the TH101 row. Of the three rows typed, EN101 and MA101 are left, which is why
        // each case adds two marks.
        detail->first();
        detail->remove(); // a pending row deleted: nothing to write
        addDetail(QStringLiteral("MA101"), 65, !c.lastDetailLeftEditing);
        EXPECT_EQ(count(QStringLiteral("Person")), people);
        EXPECT_EQ(count(QStringLiteral("Mark")), marks);

        // Leaving a modified new master must do all that post() does, including the details.
        if (c.saveByMoving)
            master->first();
        else
            master->post();

        // The new person has the highest PersonID, so the key is read from the table without
        // relying on where the master stands.
        const int newId = one(QStringLiteral("SELECT MAX(PersonID) FROM Person")).toInt();
        EXPECT_EQ(count(QStringLiteral("Person")), people + 1);
        EXPECT_EQ(stored(newId), (QStringList{QStringLiteral("%1|EN101|50").arg(newId),
                                              QStringLiteral("%1|MA101|65").arg(newId)}));
        // The total runs on through the cases, 3, 5, 7, 9, 11, so a detail row written twice would
        // show up at once.
        marks += 2;
        EXPECT_EQ(count(QStringLiteral("Mark")), marks) << "each detail row exactly once";
        EXPECT_FALSE(detail->hasPendingRows());
        EXPECT_EQ(detail->state(), DataSetState::Browse);

        // Needed where the master was left by first(); the detail is then read from the table and
        // must match it.
        ASSERT_TRUE(master->locate(QStringLiteral("PersonID"), newId));
        EXPECT_EQ(shown(), stored(newId));
        // The stored rows are ordinary rows now: an edit updates, never inserts again.
        detail->last();
        detail->edit();
        detail->fieldByName(QStringLiteral("Mark"))->setAsInteger(66);
        detail->post();
        EXPECT_EQ(stored(newId).value(1), QStringLiteral("%1|MA101|66").arg(newId));
        EXPECT_EQ(count(QStringLiteral("Mark")), marks);
    }
}

TEST_F(QueryMasterDetailTest, DetailRowAddedByTheNewMastersAfterInsertStays)
{
    master->first(); // a master row with details of its own
    master->afterInsert = [this](Query &) { addDetail(QStringLiteral("TH101"), 60, false); };
    master->append();
    EXPECT_EQ(detail->state(), DataSetState::Insert);
    // PersonID is still null, hence the empty text before the first bar. The marks of person 1
    // must be gone by the time the handler runs, or the added row would stand among them.
    EXPECT_EQ(shown(), QStringList{"|TH101|60"}) << "the detail followed the new row before the handler";
}

TEST_F(QueryMasterDetailTest, CancellingTheNewMasterDropsItsPendingDetails)
{
    master->first();
    master->insert();
    mf("Name")->setAsString(QStringLiteral("ยกเลิก"));
    // One row already pending and one still in Insert: cancelling the master has to drop both
    // kinds.
    addDetail(QStringLiteral("TH101"), 10);
    addDetail(QStringLiteral("MA101"), 20, false);
    master->cancel();

    EXPECT_EQ(master->state(), DataSetState::Browse);
    EXPECT_EQ(detail->state(), DataSetState::Browse);
    EXPECT_FALSE(detail->hasPendingRows());
    // The master returns to the row it stood on before the insert, and the detail shows that
    // person's marks again.
    EXPECT_EQ(mf("PersonID")->asInteger(), 1);
    EXPECT_EQ(shown(), (QStringList{"1|TH101|80", "1|MA101|75"}));
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
    EXPECT_EQ(count(QStringLiteral("Mark")), 3);

    // Nothing comes back with the next new master either.
    master->append();
    mf("Name")->setAsString(QStringLiteral("ถัดไป"));
    master->post();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Mark")), 3);
}

TEST_F(QueryMasterDetailTest, AFailingDetailWriteRollsBackTheMaster)
{
    // The aborting case must come last, since it ends by storing a person and two marks while each
    // case expects to start from 5 and 3.
    const struct {
        const char *label;
        bool abort;
    } cases[] = {{"no handler", false}, {"handler aborts", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        int calls = 0;
        // The error arises in a detail row but is reported to the master's handler, once. An
        // unchanged action lets the DatabaseError through; Abort turns it into an AbortError.
        master->onPostError = [&](Query &, const DatabaseError &, DataAction &action) {
            ++calls;
            if (c.abort)
                action = DataAction::Abort;
        };
        master->first();
        master->append();
        mf("Name")->setAsString(QStringLiteral("ซ้ำวิชา"));
        addDetail(QStringLiteral("TH101"), 1);
        // Accepted in memory, as the constraint is checked only by the database. On saving, the
        // person and the first mark are already written when this row fails, so both must be
        // undone.
        addDetail(QStringLiteral("TH101"), 2); // breaks UNIQUE (PersonID, Subject) once written
        if (c.abort)
            EXPECT_THROW(master->post(), AbortError);
        else
            EXPECT_THROW(master->post(), DatabaseError);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(count(QStringLiteral("Person")), 5);
        EXPECT_EQ(count(QStringLiteral("Mark")), 3);
        // The failed save leaves all as typed: the master in Insert with its name and the two
        // details pending, ready for another try.
        EXPECT_EQ(master->state(), DataSetState::Insert);
        EXPECT_EQ(mf("Name")->asString(), QStringLiteral("ซ้ำวิชา"));
        EXPECT_TRUE(mf("PersonID")->isNull()) << "no key of a rolled-back row is kept";
        EXPECT_TRUE(detail->hasPendingRows());
        EXPECT_EQ(detail->recordCount(), 2);
        EXPECT_EQ(db.inTransaction(), false);

        if (!c.abort) {
            // Gives up the new person and with it the pending rows, which puts the tables back as
            // the next case expects them.
            master->cancel();
            EXPECT_FALSE(detail->hasPendingRows());
            EXPECT_EQ(shown(), stored(mf("PersonID")->asInteger()));
            continue;
        }
        // The user mends the second row and saves again.
        detail->last();
        detail->edit();
        detail->fieldByName(QStringLiteral("Subject"))->setAsString(QStringLiteral("EN101"));
        detail->post();
        // The corrected row is still only pending, so the table keeps its three marks until the
        // master is posted.
        EXPECT_EQ(count(QStringLiteral("Mark")), 3);
        master->post();
        EXPECT_EQ(calls, 1);
        // The key is 6 again because the rolled-back insert left no row behind.
        EXPECT_EQ(mf("PersonID")->asInteger(), 6);
        EXPECT_EQ(stored(6), (QStringList{"6|TH101|1", "6|EN101|2"}));
        EXPECT_EQ(count(QStringLiteral("Mark")), 5);
    }
}

TEST_F(QueryMasterDetailTest, ADetailHandlerThatPostsTheNewMasterFirst)
{
    // A screen may post the new master itself before a detail row is saved.
    detail->beforePost = [this](Query &) {
        if (master->state() == DataSetState::Insert)
            master->post();
    };
    const struct {
        const char *label;
        bool earlierDetailPending;
    } cases[] = {{"first detail row", false}, {"second detail row", true}};
    int marks = count(QStringLiteral("Mark"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        master->append();
        mf("Name")->setAsString(QStringLiteral("ก่อน%1").arg(marks));
        if (c.earlierDetailPending) {
            // Without the handler the EN101 row stays pending instead of posting the master at
            // once, so the master's later post has an earlier row to write as well.
            detail->beforePost = nullptr;
            addDetail(QStringLiteral("EN101"), 40);
            detail->beforePost = [this](Query &) {
                if (master->state() == DataSetState::Insert)
                    master->post();
            };
            marks += 1;
        }
        addDetail(QStringLiteral("TH101"), 60);
        marks += 1;
        EXPECT_EQ(master->state(), DataSetState::Browse);
        EXPECT_EQ(detail->state(), DataSetState::Browse);
        // After its post the master holds the key the database gave it, which both detail rows
        // must carry.
        const int newId = mf("PersonID")->asInteger();
        QStringList expected;
        if (c.earlierDetailPending)
            expected << QStringLiteral("%1|EN101|40").arg(newId);
        expected << QStringLiteral("%1|TH101|60").arg(newId);
        EXPECT_EQ(stored(newId), expected);
        EXPECT_EQ(count(QStringLiteral("Mark")), marks) << "each row once";
        EXPECT_EQ(shown(), expected);
        EXPECT_FALSE(detail->hasPendingRows());
    }
}

TEST_F(QueryMasterDetailTest, DetailOfAnExistingMasterIsWrittenAtOnce)
{
    master->first();
    master->edit();
    mf("Room")->setAsInteger(111);
    // Person 1 already has a key, so the detail row goes straight to the table although the master
    // is still being edited.
    addDetail(QStringLiteral("EN101"), 88);
    EXPECT_FALSE(detail->hasPendingRows());
    EXPECT_EQ(stored(1).value(2), QStringLiteral("1|EN101|88"));
    master->post();
    EXPECT_EQ(one(QStringLiteral("SELECT Room FROM Person WHERE PersonID = 1")), QStringLiteral("111"));
    EXPECT_EQ(count(QStringLiteral("Mark")), 4);
}

TEST_F(QueryMasterDetailTest, AnExistingMasterAndItsEditedDetailIsSavedAsOne)
{
    // The triggers refuse the value 999 in either table, which lets a case choose whether the
    // master's or the detail's write fails.
    runPlain(path, {QStringLiteral("CREATE TRIGGER NoRoom999 BEFORE UPDATE ON Person WHEN NEW.Room = 999 "
                                   "BEGIN SELECT RAISE(ABORT, 'ห้องไม่ถูกต้อง'); END"),
                    QStringLiteral("CREATE TRIGGER NoMark999 BEFORE UPDATE ON Mark WHEN NEW.Mark = 999 "
                                   "BEGIN SELECT RAISE(ABORT, 'คะแนนไม่ถูกต้อง'); END")});
    const QStringList before = {"1|TH101|80", "1|MA101|75"};
    // The first three cases store nothing, so each of them starts from the original marks. The
    // fourth changes TH101 to 99, and the fifth therefore expects 99 beside its new row.
    const struct {
        const char *label;
        bool saved;
        int room;          // 999: the master's write fails
        bool newRow;       // the detail change is a new row (else an edit of the first row)
        QString subject;   // of a new row; TH101 is taken and fails
        int mark;          // of an edited row; 999 fails
        QStringList after; // the detail rows stored afterwards
    } cases[] = {
        {"the master fails", false, 999, false, {}, 99, before},
        {"the edited detail fails", false, 111, false, {}, 999, before},
        {"the new detail fails", false, 111, true, QStringLiteral("TH101"), 0, before},
        {"an edited detail is saved", true, 111, false, {}, 99, {"1|TH101|99", "1|MA101|75"}},
        {"a new detail is saved",
         true,
         111,
         true,
         QStringLiteral("EN101"),
         0,
         {"1|TH101|99", "1|MA101|75", "1|EN101|0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        int errors = 0;
        master->onPostError = [&](Query &, const DatabaseError &, DataAction &action) {
            ++errors;
            action = DataAction::Abort;
        };
        master->first();
        // The state before the attempt is read afresh in each case, as a failed save must bring
        // back exactly this.
        const QString room = one(QStringLiteral("SELECT Room FROM Person WHERE PersonID = 1"));
        const QStringList stored1 = stored(1);
        master->edit();
        mf("Room")->setAsInteger(c.room);
        if (c.newRow) {
            // The detail is left open on purpose: the master's post() has to store it too.
            addDetail(c.subject, 0, false);
        } else {
            detail->first();
            detail->edit();
            detail->fieldByName(QStringLiteral("Mark"))->setAsInteger(c.mark);
        }
        // Insert for a new row, Edit for a changed one; a failed save must leave the detail in the
        // same state.
        const DataSetState detailState = detail->state();
        if (!c.saved) {
            EXPECT_THROW(master->post(), AbortError);
            EXPECT_EQ(errors, 1);
            // In the cases where the detail fails, the room 111 was acceptable by itself and must
            // still not remain in the table.
            EXPECT_EQ(one(QStringLiteral("SELECT Room FROM Person WHERE PersonID = 1")), room);
            EXPECT_EQ(stored(1), stored1);
            EXPECT_FALSE(db.inTransaction());
            // Everything typed is still there, in edit.
            EXPECT_EQ(master->state(), DataSetState::Edit);
            EXPECT_EQ(mf("Room")->asInteger(), c.room);
            EXPECT_EQ(detail->state(), detailState);
            if (c.newRow)
                EXPECT_EQ(detail->fieldByName(QStringLiteral("Subject"))->asString(), c.subject);
            else
                EXPECT_EQ(detail->fieldByName(QStringLiteral("Mark"))->asInteger(), c.mark);
            // Cancelling the master also ends the open detail row, so the next case starts with
            // neither in edit.
            master->cancel();
            EXPECT_FALSE(detail->isEditing()) << "the detail is cancelled with its master";
            EXPECT_EQ(shown(), stored(1));
            continue;
        }
        master->post();
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(master->state(), DataSetState::Browse);
        EXPECT_EQ(detail->state(), DataSetState::Browse);
        EXPECT_EQ(one(QStringLiteral("SELECT Room FROM Person WHERE PersonID = 1")), QStringLiteral("111"));
        // Only one detail row differs from the case before, and shown() has to agree with the
        // table without a reopening by the test.
        EXPECT_EQ(stored(1), c.after);
        EXPECT_EQ(shown(), stored(1));
    }
}

} // namespace

TEST_F(QueryMasterDetailTest, RowsWrittenWithTheRowShareItsTransaction)
{
    // The master's row and the rows its handler writes beside it (one mark of
    // another query, not a linked detail) are stored together or not at all.
    const struct {
        const char *label;
        const char *name;
        const char *subject; // none breaks NOT NULL
    } cases[] = {{"a failing write stores nothing", "ไม่เก็บ", nullptr}, {"all stored", "เก็บ", "EN101"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const bool stores = c.subject != nullptr;
        auto other = open(QStringLiteral("SELECT * FROM Mark WHERE MarkID = 3"));
        // Runs within the master's post(), so an exception from the other query's post undoes the
        // master's row as well and reaches the caller.
        master->writeWithRow = [&](Query &) {
            other->edit();
            if (stores)
                other->fieldByName(QStringLiteral("Subject"))->setAsString(QString::fromUtf8(c.subject));
            else
                other->fieldByName(QStringLiteral("Subject"))->clear();
            other->post();
        };
        master->first();
        master->edit();
        mf("Name")->setAsString(QString::fromUtf8(c.name));
        if (stores) {
            master->post();
        } else {
            EXPECT_THROW(master->post(), DatabaseError);
            // The rollback restores the tables but leaves this query in edit with its cleared
            // subject, so it is ended by hand.
            other->cancel();
        }
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(one(QStringLiteral("SELECT Name FROM Person WHERE PersonID = 1")),
                  stores ? QString::fromUtf8(c.name) : QStringLiteral("สมชาย"));
        EXPECT_EQ(one(QStringLiteral("SELECT Subject FROM Mark WHERE MarkID = 3")),
                  stores ? QStringLiteral("EN101") : QStringLiteral("TH101"));
        // After the failure the master stays in Edit with the typed name, although the table has
        // the old one again.
        EXPECT_EQ(master->state(), stores ? DataSetState::Browse : DataSetState::Edit);
        EXPECT_EQ(mf("Name")->asString(), QString::fromUtf8(c.name));
        if (!stores)
            master->cancel();
    }
}
