/*
 * Checks a row of database buttons against a real query on the Person table. The query feeds a
 * DataSource and the navigator is bound to that source, so a change in the query has to reach the
 * buttons by way of the source. One parameterised test covers which buttons are enabled in which
 * state; the others click buttons and look at the query, the database and two lists. One list
 * records hooks and events in the order they run, the other the messages that would have been
 * shown to the user.
 */
#include "platform/widgets/RecordNavigator.h"

#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "support/LayerFixture.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using layer_test::runPlain;

// The buttons of a navigator that are enabled, by name, in button order.
std::string enabledButtons(const RecordNavigator &nav)
{
    // Gives one string such as "First Prior", or "" when nothing is enabled. One comparison thus
    // covers enabled and disabled buttons alike, and a failure prints readable names.
    QStringList names;
    for (NavigatorButton b : nav.buttons())
        if (nav.button(b)->isEnabled())
            names << RecordNavigator::buttonName(b);
    return names.join(QLatin1Char(' ')).toStdString();
}

// Members are destroyed in reverse order: the navigator first, then the source, then the queries.
// Neither the navigator nor the source is left bound to something already gone, so keep this order
// when adding members.
class RecordNavigatorTest : public LayerFixture
{
  public:
    void SetUp() override
    {
        // The base sets up first, because open() on the next line needs its database.
        LayerFixture::SetUp();
        // Sorted, so that a record number names a known person: the tests count on record 2 having
        // PersonID 2. Five rows are expected throughout.
        q = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
        source = std::make_unique<DataSource>(q.get());
        // Stands in for the question to the user. It notes that it was asked, so that tests can
        // check when and whether that happens, and returns the answer set by the test.
        nav.confirmDelete = [this] {
            log << QStringLiteral("confirm");
            return answer;
        };
        // The presenter is shared by the whole program and captures this fixture, so it has to be
        // taken out again in TearDown(); otherwise a later report would write to a destroyed
        // object.
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
    }
    void TearDown() override { ExceptionReport::setPresenter({}); }

    // Asserts first because click() on a disabled button does nothing in Qt, which would make a
    // later check fail for no visible reason. The assertion leaves only this helper; the calling
    // test carries on.
    void click(NavigatorButton b)
    {
        ASSERT_TRUE(nav.button(b)->isEnabled()) << RecordNavigator::buttonName(b).toStdString();
        nav.button(b)->click();
    }

    std::unique_ptr<Query> q;
    std::unique_ptr<Query> other;
    std::unique_ptr<DataSource> source;
    RecordNavigator nav;
    QStringList log;
    QStringList reported;
    // Deletes are confirmed unless a test says otherwise.
    bool answer = true;
};

// ------------------------------------------------------------ enable rules

struct EnableCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    // Brings the bound query into the state; runs after the navigator is
    // bound, so the buttons must follow the data source's signals.
    std::function<void(RecordNavigatorTest &, Query &, DataSource &)> arrange;
    // In the form enabledButtons() returns: names in button order, separated by single spaces, ""
    // for none.
    const char *enabled;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of EnableCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const EnableCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds the parameter to the shared fixture in a class of its own, so that the TEST_F tests can go
// on using the fixture without one.
class NavigatorEnableTest : public RecordNavigatorTest, public ::testing::WithParamInterface<EnableCase>
{
};

TEST_P(NavigatorEnableTest, ButtonsFollowTheBoundQuery)
{
    // The order matters: bound after arrange(), the navigator would read the final state once and
    // the test would no longer show that it follows changes.
    nav.setDataSource(source.get());
    GetParam().arrange(*this, *q, *source);
    EXPECT_EQ(enabledButtons(nav), GetParam().enabled);
}

using Nav = RecordNavigatorTest;

// The query is open on its first row when a case starts, so a case that leaves the row alone
// expects the first row's buttons. The source_destroyed case deletes the source while the
// navigator is bound to it; the buttons must then go off without the old pointer being used.
INSTANTIATE_TEST_SUITE_P(States, NavigatorEnableTest,
                         ::testing::Values(EnableCase{"unbound",
                                                      [](Nav &t, Query &, DataSource &) {
                                                          // Unbinding must switch the buttons off at once,
                                                          // although the query itself is still open.
                                                          t.nav.setDataSource(nullptr);
                                                      },
                                                      ""},
                                           EnableCase{
                                               "source_without_query",
                                               [](Nav &, Query &, DataSource &s) { s.setDataSet(nullptr); },
                                               ""},
                                           EnableCase{"inactive",
                                                      [](Nav &, Query &q, DataSource &) { q.close(); }, ""},
                                           EnableCase{"empty",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          // The text is replaced between close() and open(),
                                                          // as in the other cases that change it. No person
                                                          // has a negative number, so the set is open but
                                                          // empty: inserting is possible, while there is no
                                                          // row to move to, edit or delete.
                                                          q.close();
                                                          q.setSql(QStringLiteral(
                                                              "SELECT * FROM Person WHERE PersonID < 0"));
                                                          q.open();
                                                      },
                                                      "Insert"},
                                           EnableCase{"single_row",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          // One row is the first and the last at once, so all
                                                          // four move buttons are off while the row can still
                                                          // be edited.
                                                          q.close();
                                                          q.setSql(QStringLiteral(
                                                              "SELECT * FROM Person WHERE PersonID = 3"));
                                                          q.open();
                                                      },
                                                      "Insert Edit Delete"},
                                           EnableCase{"first_row",
                                                      [](Nav &, Query &q, DataSource &) { q.first(); },
                                                      "Next Last Insert Edit Delete"},
                                           EnableCase{"middle_row",
                                                      [](Nav &, Query &q, DataSource &) { q.setRecNo(3); },
                                                      "First Prior Next Last Insert Edit Delete"},
                                           EnableCase{"last_row",
                                                      [](Nav &, Query &q, DataSource &) { q.last(); },
                                                      "First Prior Insert Edit Delete"},
                                           EnableCase{"editing_middle_row",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          // Editing swaps Edit for Post and Cancel; the move
                                                          // buttons stay on as for any middle row.
                                                          q.setRecNo(3);
                                                          q.edit();
                                                      },
                                                      "First Prior Next Last Insert Delete Post Cancel"},
                                           EnableCase{"inserting_into_empty_set",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          // Compare with the plain empty set: the pending new
                                                          // row turns on Delete, Post and Cancel, but there is
                                                          // still nowhere to move.
                                                          q.close();
                                                          q.setSql(QStringLiteral(
                                                              "SELECT * FROM Person WHERE PersonID < 0"));
                                                          q.open();
                                                          q.insert();
                                                      },
                                                      "Insert Delete Post Cancel"},
                                           EnableCase{"insert_cancelled",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          // After the cancel the set is back on its first row,
                                                          // so the result is the same as for first_row.
                                                          q.insert();
                                                          q.cancel();
                                                      },
                                                      "Next Last Insert Edit Delete"},
                                           EnableCase{"read_only_middle_row",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          // A read-only query keeps the moves and loses
                                                          // everything that changes data. The flag is set
                                                          // while the query is open, so the change alone has
                                                          // to update the buttons.
                                                          q.setRecNo(3);
                                                          q.setReadOnly(true);
                                                      },
                                                      "First Prior Next Last"},
                                           EnableCase{"read_only_empty",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          q.close();
                                                          q.setSql(QStringLiteral(
                                                              "SELECT * FROM Person WHERE PersonID < 0"));
                                                          // Set before opening this time. Compared with the
                                                          // plain empty set, Insert goes as well and nothing
                                                          // is left.
                                                          q.setReadOnly(true);
                                                          q.open();
                                                      },
                                                      ""},
                                           EnableCase{"read_only_lifted",
                                                      [](Nav &, Query &q, DataSource &) {
                                                          // Switched on and off again without moving, so the
                                                          // first row's buttons must all come back.
                                                          q.setReadOnly(true);
                                                          q.setReadOnly(false);
                                                      },
                                                      "Next Last Insert Edit Delete"},
                                           EnableCase{"query_replaced_by_a_closed_one",
                                                      [](Nav &t, Query &, DataSource &s) {
                                                          // Kept in the fixture because the source goes on
                                                          // pointing at it after this lambda has returned. It
                                                          // is never opened, so the buttons must follow the
                                                          // new query and not the old one, which is still
                                                          // open.
                                                          t.other =
                                                              std::make_unique<Query>(t.q->connection());
                                                          s.setDataSet(t.other.get());
                                                      },
                                                      ""},
                                           EnableCase{"source_destroyed",
                                                      [](Nav &t, Query &, DataSource &) { t.source.reset(); },
                                                      ""},
                                           EnableCase{"rebound_after_unbinding",
                                                      [](Nav &t, Query &q, DataSource &s) {
                                                          // The move comes before the unbinding. On the second
                                                          // binding nothing in the query changes, so the
                                                          // navigator has to read the state itself instead of
                                                          // waiting for a signal.
                                                          q.last();
                                                          t.nav.setDataSource(nullptr);
                                                          t.nav.setDataSource(&s);
                                                      },
                                                      "First Prior Insert Edit Delete"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordNavigatorTest, StartsDisabledAndEnablesWhenBound)
{
    EXPECT_EQ(enabledButtons(nav), "");
    nav.setDataSource(source.get());
    // An open query stands on its first row, hence no First and no Prior.
    EXPECT_EQ(enabledButtons(nav), "Next Last Insert Edit Delete");
}

TEST_F(RecordNavigatorTest, ShowsOnlyItsButtonsUnderTheOwnersNames)
{
    // Built for two buttons only; the tests below expect no others to exist, not even hidden ones.
    RecordNavigator moves({NavigatorButton::First, NavigatorButton::Prior});
    moves.setButtonObjectNames(QStringLiteral("DBNavigator1"));
    moves.setHint(NavigatorButton::First, QStringLiteral("ไปที่ข้อมูลแรกสุด"));
    // A hint for a button this navigator lacks has to be accepted without effect: hint() returns
    // an empty string for it further down.
    moves.setHint(NavigatorButton::Next, QStringLiteral("not shown"));

    EXPECT_EQ(moves.findChildren<QToolButton *>().size(), 2);
    // Needed before the comparison: button() may return null, and two null pointers would count as
    // equal.
    ASSERT_NE(moves.findChild<QToolButton *>(QStringLiteral("DBNavigator1First")), nullptr);
    EXPECT_EQ(moves.findChild<QToolButton *>(QStringLiteral("DBNavigator1First")),
              moves.button(NavigatorButton::First));
    EXPECT_EQ(moves.findChild<QToolButton *>(QStringLiteral("DBNavigator1Prior")),
              moves.button(NavigatorButton::Prior));
    EXPECT_EQ(moves.button(NavigatorButton::Next), nullptr);
    EXPECT_EQ(moves.button(NavigatorButton::First)->toolTip(), QStringLiteral("ไปที่ข้อมูลแรกสุด"));
    EXPECT_EQ(moves.hint(NavigatorButton::Next), QString());

    // The shared navigator has the full set of buttons, so this covers each name built from the
    // prefix and buttonName().
    nav.setButtonObjectNames(QStringLiteral("DBNavigator2"));
    for (NavigatorButton b : RecordNavigator::allButtons())
        EXPECT_EQ(nav.button(b)->objectName(),
                  QStringLiteral("DBNavigator2") + RecordNavigator::buttonName(b));

    // Moving to the last row disables only the forward buttons of another navigator.
    moves.setDataSource(source.get());
    // On the first row neither of its two buttons applies, so it is bound and still shows nothing
    // enabled.
    EXPECT_EQ(enabledButtons(moves), "");
    q->last();
    EXPECT_EQ(enabledButtons(moves), "First Prior");
}

// ----------------------------------------------------------------- actions

TEST_F(RecordNavigatorTest, MoveButtonsMoveTheCurrentRow)
{
    struct Move {
        NavigatorButton button;
        int from;
        int to;
    };
    // Moves from the middle row, then single steps that end exactly on the first and last of the
    // five rows.
    const Move moves[] = {
        {NavigatorButton::First, 3, 1}, {NavigatorButton::Prior, 3, 2}, {NavigatorButton::Next, 3, 4},
        {NavigatorButton::Last, 3, 5},  {NavigatorButton::Prior, 2, 1}, {NavigatorButton::Next, 4, 5},
    };
    nav.setDataSource(source.get());
    for (const Move &m : moves) {
        // Moving the query also refreshes the buttons, without which click() could refuse: Next is
        // off while the query stands on row 5 after an earlier move.
        q->setRecNo(m.from);
        click(m.button);
        EXPECT_EQ(q->recNo(), m.to) << RecordNavigator::buttonName(m.button).toStdString() << " from "
                                    << m.from;
    }
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(RecordNavigatorTest, InsertEditPostAndCancelWorkOnTheQuery)
{
    nav.setDataSource(source.get());

    click(NavigatorButton::Insert);
    EXPECT_EQ(q->state(), DataSetState::Insert);
    // No person has number 9 yet, so the post cannot collide with an existing row.
    q->fieldByName(QStringLiteral("PersonID"))->setAsInteger(9);
    q->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("ใหม่"));
    click(NavigatorButton::Post);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    // Read with a separate statement, so it shows what was stored and not merely what the query
    // holds in memory.
    EXPECT_EQ(one(QStringLiteral("SELECT Name FROM Person WHERE PersonID = 9")), QStringLiteral("ใหม่"));

    // The new row is still the current one after the post, so this edits person 9.
    click(NavigatorButton::Edit);
    EXPECT_EQ(q->state(), DataSetState::Edit);
    q->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("เปลี่ยน"));
    click(NavigatorButton::Cancel);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    // The cancel must restore the value in the query; the next line shows that the database never
    // received the change.
    EXPECT_EQ(q->fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("ใหม่"));
    EXPECT_EQ(one(QStringLiteral("SELECT Name FROM Person WHERE PersonID = 9")), QStringLiteral("ใหม่"));
    // By number 9 would sort last. It stands at 1 because the posted row stays where it was
    // inserted and the set is not read again, so the buttons are those of a first row.
    EXPECT_EQ(q->recNo(), 1); // the new row went in before the first
    EXPECT_EQ(enabledButtons(nav), "Next Last Insert Edit Delete");
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(RecordNavigatorTest, DeleteAsksFirstAndKeepsTheRowOnNo)
{
    // The refusal has to be tried first: it leaves person 2 in place for the second pass, which
    // deletes it.
    struct Case {
        bool answer;
        int personsLeft;
        QStringList log;
    };
    const Case cases[] = {
        {false, 5, {"hook Delete", "confirm"}},
        {true, 4, {"hook Delete", "confirm", "before delete 2", "after delete"}},
    };
    nav.setDataSource(source.get());
    // Logs into the same list as the confirmation and the query's events, which is what makes the
    // order between them visible.
    nav.beforeAction = [this](NavigatorButton b) {
        log << QStringLiteral("hook ") + RecordNavigator::buttonName(b);
    };
    // Reads the number inside the event, which proves that the row is still there and current when
    // it runs.
    q->beforeDelete = [this](Query &qq) {
        log << QStringLiteral("before delete %1")
                   .arg(qq.fieldByName(QStringLiteral("PersonID"))->asInteger());
    };
    q->afterDelete = [this](Query &) { log << QStringLiteral("after delete"); };

    for (const Case &c : cases) {
        log.clear();
        answer = c.answer;
        // Set again in each pass, so that neither depends on where the one before left the query.
        q->setRecNo(2);
        click(NavigatorButton::Delete);
        // On a refusal the list ends at "confirm": the query's own delete events must not run at
        // all.
        EXPECT_EQ(log, c.log) << "answer " << c.answer;
        // The table and the open set are counted separately, as a row could vanish from one and
        // remain in the other: 5 and 5 after no, 4 and 4 after yes.
        EXPECT_EQ(count(QStringLiteral("Person")), c.personsLeft);
        EXPECT_EQ(q->recordCount(), c.personsLeft);
    }
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Person WHERE PersonID = 2")), QStringLiteral("0"));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(RecordNavigatorTest, HookRunsBeforeEveryActionAndCanStopIt)
{
    nav.setDataSource(source.get());
    // These entries show whether an action really reached the query, beside the hook's own
    // entries.
    q->beforeInsert = [this](Query &) { log << QStringLiteral("insert"); };
    q->beforeEdit = [this](Query &) { log << QStringLiteral("edit"); };
    q->afterScroll = [this](Query &) { log << QStringLiteral("scroll"); };

    nav.beforeAction = [this](NavigatorButton b) {
        log << QStringLiteral("hook ") + RecordNavigator::buttonName(b);
    };
    click(NavigatorButton::Next);
    click(NavigatorButton::Edit);
    // Each hook entry comes directly before the event of its action, and a move of one row scrolls
    // once.
    EXPECT_EQ(log, (QStringList{"hook Next", "scroll", "hook Edit", "edit"}));
    click(NavigatorButton::Cancel);

    // A silent stop: no action, no message.
    log.clear();
    nav.beforeAction = [this](NavigatorButton b) {
        log << QStringLiteral("hook ") + RecordNavigator::buttonName(b);
        // The exception leaves the hook inside the click, and the navigator has to catch it.
        throw AbortError();
    };
    click(NavigatorButton::Insert);
    // Had the insert gone ahead, "insert" from beforeInsert would follow in the list.
    EXPECT_EQ(log, QStringList{"hook Insert"});
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_TRUE(reported.isEmpty());

    // Any other error is shown, and the action does not run either.
    log.clear();
    nav.beforeAction = [](NavigatorButton) { throw DatabaseError(QStringLiteral("ห้ามลบ")); };
    click(NavigatorButton::Delete);
    // This hook writes no entry, so the list would hold "confirm" if the question had been put.
    // The hook therefore runs before the confirmation.
    EXPECT_EQ(log, QStringList{}); // not even asked
    // The message reaches the presenter word for word, and once.
    EXPECT_EQ(reported, QStringList{"ห้ามลบ"});
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
}

TEST_F(RecordNavigatorTest, ErrorsOfTheActionAreReportedNotThrown)
{
    nav.setDataSource(source.get());

    // Name is NOT NULL: the post fails in the database.
    click(NavigatorButton::Insert);
    // Name is left unset on purpose; the number alone is not enough for the table.
    q->fieldByName(QStringLiteral("PersonID"))->setAsInteger(9);
    // The error must end inside the navigator: Qt does not support exceptions passing through its
    // signal and event handling.
    EXPECT_NO_THROW(click(NavigatorButton::Post));
    ASSERT_EQ(reported.size(), 1);
    // A failed post keeps the row being inserted, so that the user can correct it or cancel. Post
    // and Cancel stay enabled for that reason.
    EXPECT_EQ(q->state(), DataSetState::Insert);
    EXPECT_EQ(enabledButtons(nav), "Next Last Insert Delete Post Cancel");
    click(NavigatorButton::Cancel);

    // An event handler's silent stop is swallowed.
    reported.clear();
    // Thrown by an event of the query this time, not by the navigator's hook; the outcome is to be
    // the same.
    q->beforeEdit = [](Query &) { throw AbortError(); };
    EXPECT_NO_THROW(click(NavigatorButton::Edit));
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_TRUE(reported.isEmpty());

    // A delete the database refuses: shown, unless the error handler aborts.
    reported.clear();
    // The trigger makes the database itself refuse each delete on Person, after the question has
    // been answered with yes.
    runPlain(path, {QStringLiteral("CREATE TRIGGER KeepPersons BEFORE DELETE ON Person "
                                   "BEGIN SELECT RAISE(ABORT, 'ใช้อยู่'); END")});
    click(NavigatorButton::Delete);
    ASSERT_EQ(reported.size(), 1);
    // Only the trigger's text is looked for, since the message may carry more around it.
    EXPECT_TRUE(reported[0].contains(QStringLiteral("ใช้อยู่"))) << reported[0].toStdString();
    reported.clear();
    // The handler sets the action to Abort, which turns the same failure into a silent stop: the
    // delete fails as before, but nothing is shown.
    q->onDeleteError = [](Query &, const DatabaseError &, DataAction &action) { action = DataAction::Abort; };
    click(NavigatorButton::Delete);
    EXPECT_TRUE(reported.isEmpty());
    // Neither attempt may have removed a row, in the table or in the open set.
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
    EXPECT_EQ(q->recordCount(), 5);
}

TEST_F(RecordNavigatorTest, HookThatUnbindsLeavesNothingToDo)
{
    nav.setDataSource(source.get());
    // Takes the source away in the middle of the click. The navigator has to look at its binding
    // again after the hook and not go on with what it read before.
    nav.beforeAction = [this](NavigatorButton) { nav.setDataSource(nullptr); };
    click(NavigatorButton::Delete);
    // confirmDelete writes to this list, so an empty list means that the question was not asked.
    EXPECT_TRUE(log.isEmpty()); // no confirmation for a set that is gone
    EXPECT_EQ(count(QStringLiteral("Person")), 5);
    // The buttons are off after the click as well, so the rest of the click has not switched them
    // on again.
    EXPECT_EQ(enabledButtons(nav), "");
    EXPECT_TRUE(reported.isEmpty());
}

} // namespace
