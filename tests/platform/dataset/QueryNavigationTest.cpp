/*
 * Runs a Query over the five Person rows and checks where its current row stands after moves,
 * searches, filter changes, refreshes and failed reads. SetUp() opens q in key order before each
 * test body, and several tests pair recNo() with id(), so a position that moved without its field
 * values would show. The loops rest on one rule: bof() and eof() turn true when a step runs past
 * an end, or on first() and last(), while the current row itself stays valid. Two tests build
 * further queries for a missing table and for a read that breaks off.
 */
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using layer_test::runPlain;

class QueryNavigationTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        q = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    }
    // Reads the key through the current row. The keys run 1 to 5 in the opened order, so on the
    // untouched set id() equals recNo().
    int id() const { return q->fieldByName(QStringLiteral("PersonID"))->asInteger(); }

    std::unique_ptr<Query> q;
};

TEST_F(QueryNavigationTest, LoopsForwardAndBackward)
{
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_TRUE(q->bof());
    EXPECT_FALSE(q->eof());

    // Arriving on row 5 leaves eof() false, so the body still runs for it; the next() after that
    // finds no row, sets eof() and ends the loop with recNo() at 5.
    QList<int> forward;
    for (q->first(); !q->eof(); q->next())
        forward << id();
    EXPECT_EQ(forward, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(q->recNo(), 5) << "next at the end stays on the last row";

    q->last();
    EXPECT_TRUE(q->eof());
    EXPECT_FALSE(q->bof());
    QList<int> backward;
    // last() has already set eof(), so the way back has to watch bof(), which turns true on the
    // prior() called at row 1.
    while (!q->bof()) {
        backward << id();
        q->prior();
    }
    EXPECT_EQ(backward, (QList<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(q->recNo(), 1);
}

TEST_F(QueryNavigationTest, MoveByAndRecNoStopAtTheEnds)
{
    // The moved column is the distance really covered, with its sign. From row 4 by 3 only one
    // step is left, giving 1, row 5 and eof(); from row 2 by -5 gives -1, row 1 and bof(). A move
    // that fits sets neither flag.
    const struct {
        int from;
        int distance;
        int moved;
        int recNo;
        bool eof;
        bool bof;
    } cases[] = {
        {1, 2, 2, 3, false, false},  {3, -1, -1, 2, false, false}, {4, 3, 1, 5, true, false},
        {2, -5, -1, 1, false, true}, {3, 0, 0, 3, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " by " << c.distance);
        q->setRecNo(c.from);
        EXPECT_EQ(q->moveBy(c.distance), c.moved);
        EXPECT_EQ(q->recNo(), c.recNo);
        EXPECT_EQ(id(), c.recNo);
        EXPECT_EQ(q->eof(), c.eof);
        EXPECT_EQ(q->bof(), c.bof);
    }
    // A row number beyond the end is clamped to the last row instead of being refused.
    q->setRecNo(99);
    EXPECT_EQ(q->recNo(), 5);
}

TEST_F(QueryNavigationTest, LocateFindsAnExactValue)
{
    // Values match whole and across types: the first two letters of row 3's name find nothing, the
    // text "202" finds the number in Room, and an invalid QVariant finds the first null Note.
    const struct {
        const char *field;
        QVariant value;
        int foundId; // 0: not found, the current row stays
        Qt::CaseSensitivity cs;
    } cases[] = {
        {"Name", QStringLiteral("O'Neil"), 2, Qt::CaseSensitive},
        {"Name", QStringLiteral("มานี"), 3, Qt::CaseSensitive},
        {"Name", QStringLiteral("o'neil"), 0, Qt::CaseSensitive},
        {"Name", QStringLiteral("o'neil"), 2, Qt::CaseInsensitive},
        {"Name", QStringLiteral("มา"), 0, Qt::CaseSensitive},
        {"Room", 201, 3, Qt::CaseSensitive},
        {"Room", QStringLiteral("202"), 5, Qt::CaseSensitive},
        {"Score", 4.0, 4, Qt::CaseSensitive},
        {"BirthDate", QDateTime(QDate(2013, 1, 31), QTime(0, 0)), 4, Qt::CaseSensitive},
        {"BirthDate", QStringLiteral("2014-11-20 07:45:00"), 2, Qt::CaseSensitive},
        {"Note", QVariant(), 2, Qt::CaseSensitive},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " = " << c.value.toString().toStdString());
        // Each search starts from row 1, so a miss must leave id() at 1 and a hit cannot be left
        // over from the case before.
        q->setRecNo(1);
        EXPECT_EQ(q->locate(QString::fromUtf8(c.field), c.value, c.cs), c.foundId != 0);
        EXPECT_EQ(id(), c.foundId != 0 ? c.foundId : 1);
    }
    EXPECT_THROW(q->locate(QStringLiteral("Nope"), 1), DatabaseError);
}

TEST_F(QueryNavigationTest, BookmarksVisitChosenRows)
{
    QList<Bookmark> chosen;
    for (q->first(); !q->eof(); q->next())
        if (id() % 2 == 0)
            chosen << q->bookmark();
    ASSERT_EQ(chosen.size(), 2);

    QList<int> visited;
    for (Bookmark b : chosen) {
        ASSERT_TRUE(q->gotoBookmark(b));
        visited << id();
    }
    EXPECT_EQ(visited, (QList<int>{2, 4}));

    // A bookmark names a row, not a position: with row 2 deleted, the row with key 4 moves up one
    // place and its bookmark still finds it.
    ASSERT_TRUE(q->gotoBookmark(chosen[0]));
    q->remove();
    EXPECT_FALSE(q->gotoBookmark(chosen[0])) << "a deleted row has no place any more";
    EXPECT_TRUE(q->gotoBookmark(chosen[1]));
    EXPECT_EQ(id(), 4);
}

TEST_F(QueryNavigationTest, FilterSwitchesOnAndOff)
{
    q->setRecNo(3); // มานี, class 2
    q->setFilter(QStringLiteral("ClassID"), 2);
    EXPECT_EQ(q->recordCount(), 5) << "a filter applies once it is switched on";
    q->setFiltered(true);
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(id(), 3) << "the current row stays when it passes";
    QList<int> ids;
    for (q->first(); !q->eof(); q->next())
        ids << id();
    EXPECT_EQ(ids, (QList<int>{3, 5}));

    // Changing the filter while it is on takes effect at once. The current row, 5 after the loop,
    // no longer passes, so the one match becomes current; the comparison ignores case here.
    q->setFilter(QStringLiteral("Name"), QStringLiteral("o'neil"));
    EXPECT_EQ(q->recordCount(), 1);
    EXPECT_EQ(id(), 2);

    q->setFiltered(false);
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(id(), 2);
}

TEST_F(QueryNavigationTest, DisabledControlsHearNothingUntilEnabled)
{
    int current = 0, dataSet = 0, fields = 0, afterScroll = 0;
    QObject::connect(q.get(), &Query::currentChanged, [&] { ++current; });
    QObject::connect(q.get(), &Query::dataSetChanged, [&] { ++dataSet; });
    QObject::connect(q.get(), &Query::fieldChanged, [&] { ++fields; });
    q->afterScroll = [&](Query &) { ++afterScroll; };

    // Two calls need two enableControls() calls: the first leaves the signals held back, the
    // second sends one currentChanged and one dataSetChanged for the whole loop.
    q->disableControls();
    q->disableControls();
    // Each next() posts the room just set before it moves. Only the four moves from row 1 to row 5
    // count as scrolls; first() on row 1 and next() on row 5 do not.
    for (q->first(); !q->eof(); q->next()) {
        q->edit();
        q->fieldByName(QStringLiteral("Room"))->setAsInteger(300 + id());
    }
    q->enableControls();
    EXPECT_TRUE(q->controlsDisabled()) << "disabling nests";
    EXPECT_EQ(current + dataSet + fields, 0);
    EXPECT_EQ(afterScroll, 4) << "events still run";
    q->enableControls();
    EXPECT_FALSE(q->controlsDisabled());
    EXPECT_EQ(current, 1);
    EXPECT_EQ(dataSet, 1);
    q->post();
    EXPECT_EQ(rows(QStringLiteral("SELECT Room FROM Person ORDER BY PersonID")),
              (QStringList{"301", "302", "303", "304", "305"}));

    q->next();
    EXPECT_EQ(current, 1) << "no move at the end";
    q->prior();
    EXPECT_EQ(current, 2);
}

TEST_F(QueryNavigationTest, CloseAndReopenAndRefresh)
{
    // The new key 0 sorts first and pushes key 4 from the fourth place to the fifth, so a refresh
    // that kept the position instead of the key would land on 3.
    q->setRecNo(4);
    runPlain(path, {QStringLiteral("UPDATE Person SET Name = 'ปิติใหม่' WHERE PersonID = 4"),
                    QStringLiteral("INSERT INTO Person (PersonID, Name) VALUES (0, 'ศูนย์')")});
    q->refresh();
    EXPECT_EQ(q->recordCount(), 6);
    EXPECT_EQ(id(), 4) << "refresh stays on the row with the same key";
    EXPECT_EQ(q->fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("ปิติใหม่"));

    q->close();
    EXPECT_FALSE(q->isActive());
    EXPECT_EQ(q->state(), DataSetState::Inactive);
    EXPECT_EQ(q->recordCount(), 0);
    EXPECT_THROW(q->next(), DatabaseError);
    q->open();
    EXPECT_EQ(id(), 0);

    Query bad(&db);
    bad.setSql(QStringLiteral("SELECT * FROM NoSuchTable"));
    try {
        bad.open();
        FAIL() << "opened a missing table";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NoSuchTable"))) << e.message().toStdString();
    }
    EXPECT_FALSE(bad.isActive());
}

// Rows that stop coming part-way (SQLite fails on the third row's value) are
// an error, never the end of the data: the query does not open, and a
// refresh that fails keeps the rows it had.
TEST_F(QueryNavigationTest, ReadThatFailsPartWayIsAnError)
{
    Query part(&db);
    part.setSql(QStringLiteral("SELECT PersonID, CASE WHEN PersonID >= :From THEN json_extract(Name, '$') "
                               "ELSE Name END AS Name FROM Person ORDER BY PersonID"));
    // Names are not valid JSON, so json_extract fails on the first row whose key reaches From:
    // with 3, two rows arrive before the error; with 99, no row gets there.
    part.paramByName(QStringLiteral("From")).setValue(3);
    EXPECT_THROW(part.open(), ReadError);
    EXPECT_FALSE(part.isActive());
    EXPECT_EQ(part.recordCount(), 0);

    part.paramByName(QStringLiteral("From")).setValue(99);
    part.open();
    part.setRecNo(2);
    part.paramByName(QStringLiteral("From")).setValue(3);
    EXPECT_THROW(part.refresh(), ReadError);
    EXPECT_EQ(part.recordCount(), 5);
    EXPECT_EQ(part.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("O'Neil"));
}

TEST_F(QueryNavigationTest, EmptyResult)
{
    auto empty = open(QStringLiteral("SELECT * FROM Person WHERE PersonID < 0"));
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->recNo(), 0);
    // On an open but empty set moves do nothing, unlike on a closed one, where next() throws.
    empty->next();
    empty->last();
    EXPECT_EQ(empty->moveBy(3), 0);
    EXPECT_TRUE(empty->fieldByName(QStringLiteral("Name"))->isNull());
    EXPECT_EQ(empty->bookmark(), Bookmark(0));
}

} // namespace
