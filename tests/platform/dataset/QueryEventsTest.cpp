/*
 * Checks when a Query calls its event handlers, what they see and how they can stop or change an
 * operation. The fixture opens nothing itself: it prepares a query on Person and puts a handler
 * that logs its own name on the hooks. A test then opens the query, moves, edits or posts, and
 * compares the log, or replaces some hooks with handlers of its own. Later tests cover values the
 * query fills in by itself: defaults of new rows, calculated fields and lookup fields. Calculated
 * and lookup fields are added before the query is opened.
 */
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

class QueryEventsTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        q = std::make_unique<Query>(&db);
        q->setSql(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
        // Pointers to members let one loop fill hooks of the same type; the name beside each is
        // what its handler logs.
        const std::pair<std::function<void(Query &)> Query::*, const char *> hooks[] = {
            {&Query::beforeOpen, "BeforeOpen"},     {&Query::afterOpen, "AfterOpen"},
            {&Query::beforeInsert, "BeforeInsert"}, {&Query::afterInsert, "AfterInsert"},
            {&Query::onNewRecord, "OnNewRecord"},   {&Query::beforeEdit, "BeforeEdit"},
            {&Query::afterEdit, "AfterEdit"},       {&Query::beforePost, "BeforePost"},
            {&Query::afterPost, "AfterPost"},       {&Query::beforeCancel, "BeforeCancel"},
            {&Query::afterCancel, "AfterCancel"},   {&Query::beforeDelete, "BeforeDelete"},
            {&Query::afterDelete, "AfterDelete"},   {&Query::beforeScroll, "BeforeScroll"},
            {&Query::afterScroll, "AfterScroll"},   {&Query::beforeRefresh, "BeforeRefresh"},
            {&Query::afterRefresh, "AfterRefresh"},
        };
        // Assigning to a hook replaces its handler, so a test that sets one of these loses the
        // logging of that event only.
        for (const auto &[member, name] : hooks)
            (*q).*member = [this, name = std::string(name)](Query &) { log.push_back(name); };
    }
    // Empties the log as it returns it, so each comparison covers just the calls since the last
    // take().
    std::vector<std::string> take() { return std::exchange(log, {}); }
    Field *f(const char *name) const { return q->fieldByName(QString::fromUtf8(name)); }

    std::unique_ptr<Query> q;
    std::vector<std::string> log;
};

using Names = std::vector<std::string>;

TEST_F(QueryEventsTest, OrderOfEvents)
{
    q->open();
    EXPECT_EQ(take(), (Names{"BeforeOpen", "AfterOpen", "AfterScroll"}));

    q->next();
    EXPECT_EQ(take(), (Names{"BeforeScroll", "AfterScroll"}));

    q->insert();
    // The cursor leaves the old row before OnNewRecord fills the new one, and the scroll ends only
    // after AfterInsert.
    EXPECT_EQ(take(), (Names{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    f("Name")->setAsString(QStringLiteral("ใหม่"));
    q->post();
    EXPECT_EQ(take(), (Names{"BeforePost", "AfterPost"}));

    q->append();
    // The events of append() are dropped here, so that the next comparison holds those of cancel()
    // alone.
    take();
    q->cancel();
    // Cancelling a new row removes it and moves the cursor to another, hence the scroll events.
    // Cancelling an edit, further down, stays on the row and has none.
    EXPECT_EQ(take(), (Names{"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
    q->first();
    take();

    q->edit();
    EXPECT_EQ(take(), (Names{"BeforeEdit", "AfterEdit"}));
    q->cancel();
    EXPECT_EQ(take(), (Names{"BeforeCancel", "AfterCancel"}));

    q->edit();
    // The change matters: it makes the move below store the row first, so the post events come
    // before those of the scroll.
    f("Room")->setAsInteger(1);
    take();
    q->next();
    EXPECT_EQ(take(), (Names{"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));

    q->remove();
    EXPECT_EQ(take(), (Names{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));

    q->refresh();
    const Names refreshed = take();
    // Guards the range built below, which needs at least two names. What follows AfterRefresh is
    // left open.
    ASSERT_GE(refreshed.size(), 2u);
    EXPECT_EQ(Names(refreshed.begin(), refreshed.begin() + 2), (Names{"BeforeRefresh", "AfterRefresh"}));
}

TEST_F(QueryEventsTest, HandlersSeeTheStateOfTheirMoment)
{
    q->open();
    std::vector<std::pair<std::string, DataSetState>> seen;
    q->afterInsert = [&](Query &x) { seen.emplace_back("AfterInsert", x.state()); };
    q->beforePost = [&](Query &x) { seen.emplace_back("BeforePost", x.state()); };
    // By AfterPost the row is stored and the state is back to Browse. The fixture has five
    // persons, so the new key is 6.
    q->afterPost = [&](Query &x) {
        seen.emplace_back("AfterPost", x.state());
        EXPECT_EQ(x.fieldByName(QStringLiteral("PersonID"))->asInteger(), 6) << "the new key is known";
    };
    q->insert();
    f("Name")->setAsString(QStringLiteral("ใหม่"));
    q->post();
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, DataSetState>>{{"AfterInsert", DataSetState::Insert},
                                                                       {"BeforePost", DataSetState::Insert},
                                                                       {"AfterPost", DataSetState::Browse}}));
}

TEST_F(QueryEventsTest, AbortInABeforeHandlerStopsTheOperation)
{
    q->open();
    q->beforePost = [](Query &x) {
        if (x.fieldByName(QStringLiteral("Name"))->asString().isEmpty())
            throw AbortError();
    };
    q->beforeDelete = [](Query &) { throw AbortError(); };
    q->insert();
    // Gives the row a change while Name stays empty, which is the case the handler refuses.
    f("Room")->setAsInteger(9);
    EXPECT_THROW(q->post(), AbortError);
    // The refused row stays in Insert with what was typed, so adding the name and posting again is
    // enough to store it.
    EXPECT_EQ(q->state(), DataSetState::Insert);
    f("Name")->setAsString(QStringLiteral("มีชื่อ"));
    q->post();
    EXPECT_EQ(count(QStringLiteral("Person")), 6);

    // The handler throws before anything is removed, so both the table and the query keep their
    // six rows.
    EXPECT_THROW(q->remove(), AbortError);
    EXPECT_EQ(count(QStringLiteral("Person")), 6);
    EXPECT_EQ(q->recordCount(), 6);

    // A handler that cancels the row instead.
    q->beforePost = [](Query &x) { x.cancel(); };
    q->append();
    f("Name")->setAsString(QStringLiteral("ทิ้ง"));
    // The handler has cancelled the row by the time post() goes on. It must then end quietly,
    // without an exception and without storing anything.
    q->post();
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 6);
    EXPECT_EQ(count(QStringLiteral("Person")), 6);
}

TEST_F(QueryEventsTest, DefaultsAndNewRecordLeaveTheRowUnmodified)
{
    q->open();
    f("Active")->setDefaultExpression(QStringLiteral("0"));
    f("Grade")->setDefaultExpression(QStringLiteral("3"));
    // A value set in OnNewRecord counts as a default: it fills the row but does not mark it as
    // modified.
    q->onNewRecord = [](Query &x) { x.fieldByName(QStringLiteral("Room"))->setAsInteger(555); };

    q->insert();
    EXPECT_EQ(f("Active")->asInteger(), 0);
    EXPECT_EQ(f("Grade")->asInteger(), 3);
    EXPECT_EQ(f("Room")->asInteger(), 555);
    // Decides what a move does with the new row: an unmodified one is dropped, a modified one is
    // posted.
    EXPECT_FALSE(q->isModified());
    q->next(); // nothing typed: the new row goes away
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(count(QStringLiteral("Person")), 5);

    q->append();
    f("Name")->setAsString(QStringLiteral("ครบ"));
    // Moving away posts the row because a name was typed, and the defaults are stored along with
    // it.
    q->first();
    EXPECT_EQ(one(QStringLiteral("SELECT Active, Grade, Room FROM Person WHERE Name = 'ครบ'")),
              QStringLiteral("0|3|555"));

    // A screen may mark a row modified without a field change (an unbound password box).
    f("Name")->setDefaultExpression(QStringLiteral("ไม่มีชื่อ"));
    q->append();
    q->setModified();
    q->first();
    // Five persons of the fixture, the one named above, and this one, stored through setModified()
    // alone.
    EXPECT_EQ(count(QStringLiteral("Person")), 7);
}

TEST_F(QueryEventsTest, DefaultsDoNotApplyWhenEditing)
{
    q->open();
    f("Room")->setDefaultExpression(QStringLiteral("9"));
    q->edit();
    // 101 is the stored room of the first person; the default of 9 is for new rows only.
    EXPECT_EQ(f("Room")->asInteger(), 101);
    q->cancel();
}

TEST_F(QueryEventsTest, CalculatedFieldsFollowEveryRowAndChange)
{
    Field *label = q->addCalculatedField(QStringLiteral("Label"), {FieldKind::Text, 40});
    Field *twice = q->addCalculatedField(QStringLiteral("TwiceRoom"), {FieldKind::Int32, 0});
    int calls = 0;
    // Runs for each row on opening and again when a field changes, so it must depend on nothing
    // but the row it is given.
    q->onCalcFields = [&](Query &x) {
        ++calls;
        x.fieldByName(QStringLiteral("Label"))
            ->setAsString(x.fieldByName(QStringLiteral("Name"))->asString() + QStringLiteral(" (") +
                          x.fieldByName(QStringLiteral("Grade"))->asString() + QStringLiteral(")"));
        // Without a room TwiceRoom is left unset and so stays null, instead of showing a 0.
        if (!x.fieldByName(QStringLiteral("Room"))->isNull())
            x.fieldByName(QStringLiteral("TwiceRoom"))
                ->setAsInteger(2 * x.fieldByName(QStringLiteral("Room"))->asInteger());
    };
    q->open();
    EXPECT_EQ(calls, 5);
    QStringList labels;
    for (q->first(); !q->eof(); q->next())
        labels << label->asString();
    EXPECT_EQ(labels, (QStringList{"สมชาย (1)", "O'Neil (2)", "มานี (1)", "ปิติ (3)", "ชูใจ (2)"}));
    // Reads the first row by index while the cursor stands at the end: 2 * 101 = 202.
    EXPECT_EQ(q->valueAt(0, twice), QVariant(202));
    EXPECT_EQ(q->findField(QStringLiteral("Label")), label);

    q->first();
    q->edit();
    EXPECT_THROW(label->setAsString(QStringLiteral("x")), DatabaseError) << "computed, never typed";
    f("Room")->setAsInteger(150);
    EXPECT_EQ(twice->asInteger(), 300) << "recalculated on a field change";
    q->cancel();
    // Cancelling brings back the old room, and the calculated value follows it.
    EXPECT_EQ(twice->asInteger(), 202);

    q->insert();
    // Name and Grade are both null at this point and read as empty text, which leaves only the
    // brackets.
    EXPECT_EQ(label->asString(), QStringLiteral(" ()")) << "the column default is not known before the post";
    f("Name")->setAsString(QStringLiteral("ใหม่"));
    q->post();
    EXPECT_EQ(label->asString(), QStringLiteral("ใหม่ (1)")) << "the default read back after the post";
    EXPECT_TRUE(twice->isNull());
    EXPECT_EQ(count(QStringLiteral("Person")), 6);
}

TEST_F(QueryEventsTest, LookupFieldsShowANameForAnId)
{
    auto classes = open(QStringLiteral("SELECT * FROM Class"));
    // ClassID of the person is matched with ClassID in classes, and ClassName of the row found
    // there is shown.
    Field *className =
        q->addLookupField(QStringLiteral("ClassName"), QStringLiteral("ClassID"), classes.get(),
                          QStringLiteral("ClassID"), QStringLiteral("ClassName"));
    q->open();
    QStringList shown;
    for (q->first(); !q->eof(); q->next())
        shown << className->asString();
    EXPECT_EQ(shown, (QStringList{"ป.1/1", "ป.1/1", "ป.1/2", "ป.1/1", "ป.1/2"}));

    q->first();
    q->edit();
    f("ClassID")->setAsInteger(2);
    EXPECT_EQ(className->asString(), QStringLiteral("ป.1/2"));
    // Works in reverse: the name is searched in classes and the id found is written to ClassID.
    className->setAsString(QStringLiteral("ป.1/1")); // chosen by name, stored as the id
    EXPECT_EQ(f("ClassID")->asInteger(), 1);
    // No class has the id 99, so the lookup gives null rather than keeping the last name.
    f("ClassID")->setAsInteger(99);
    EXPECT_TRUE(className->isNull());
    // Clearing the shown name clears the id behind it, as the next check and the stored NULL show.
    className->clear();
    EXPECT_TRUE(f("ClassID")->isNull());
    q->post();
    EXPECT_EQ(one(QStringLiteral("SELECT ClassID FROM Person WHERE PersonID = 1")), QStringLiteral("NULL"));

    // A class renamed and its query refreshed shows the new name.
    classes->locate(QStringLiteral("ClassID"), 2);
    classes->edit();
    classes->fieldByName(QStringLiteral("ClassName"))->setAsString(QStringLiteral("ป.2/2"));
    classes->post();
    // The last person belongs to class 2. Moving there after the post on classes is enough to show
    // the new name.
    q->last();
    EXPECT_EQ(className->asString(), QStringLiteral("ป.2/2"));
}

} // namespace
