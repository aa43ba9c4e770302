/*
 * Checks how named SQL parameters are found, given values and sent to the database. The first two
 * tests need no database: one runs the parser over a table of statements, the other follows a
 * single parameter through changes of type and value. The remaining tests share the layer
 * fixture's connection and run whole queries in the order set the text, give the parameters values
 * by name, open or execute, then read rows or a count. Their expected rows depend on the data the
 * fixture puts in Person.
 */
#include "platform/dataset/SqlParameters.h"

#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

// One statement and the three results expected from parsing it. The label only names the case in a
// failure message.
struct ParseCase {
    const char *label;
    QString sql;
    QString positional;
    // One entry for each question mark, in order and spelled as at that place, so a value can be
    // matched to each position. For ":Id, :ID, :Other, :id" this is Id, ID, Other, id.
    QStringList occurrences;
    // Each parameter once, compared without case and keeping its first spelling: the same example
    // gives Id, Other.
    QStringList names;
};

TEST(SqlParametersTest, NamedParametersBecomePositional)
{
    // Apart from the replaced parameters the text must come back unchanged, comments and line
    // breaks included. A colon starts a parameter only outside literals, quoted or bracketed names
    // and comments, and only before a letter or underscore: ":1" stays, ":_x9" is replaced. In
    // ":A::text" the name ends at the double colon, which stays as a cast.
    const ParseCase cases[] = {
        {"plain",
         QStringLiteral("SELECT * FROM Person WHERE PersonID = :PersonID AND Room = :Room"),
         QStringLiteral("SELECT * FROM Person WHERE PersonID = ? AND Room = ?"),
         {"PersonID", "Room"},
         {"PersonID", "Room"}},
        {"same name twice, any case",
         QStringLiteral("WHERE A = :Id OR B = :ID OR C = :Other OR D = :id"),
         QStringLiteral("WHERE A = ? OR B = ? OR C = ? OR D = ?"),
         {"Id", "ID", "Other", "id"},
         {"Id", "Other"}},
        {"string literal with a colon",
         QStringLiteral("WHERE T = '10:30' AND N = ':Name' AND X = :X"),
         QStringLiteral("WHERE T = '10:30' AND N = ':Name' AND X = ?"),
         {"X"},
         {"X"}},
        {"doubled quote inside a literal",
         QStringLiteral("SELECT 'it''s :no', :Yes"),
         QStringLiteral("SELECT 'it''s :no', ?"),
         {"Yes"},
         {"Yes"}},
        {"quoted and bracketed names",
         QStringLiteral("SELECT \"a:b\", [c:d] FROM T WHERE E = :E"),
         QStringLiteral("SELECT \"a:b\", [c:d] FROM T WHERE E = ?"),
         {"E"},
         {"E"}},
        {"line comment",
         QStringLiteral("SELECT 1 -- not :this one\nWHERE A = :A"),
         QStringLiteral("SELECT 1 -- not :this one\nWHERE A = ?"),
         {"A"},
         {"A"}},
        {"block comment",
         QStringLiteral("SELECT /* :skip\n :it */ :A"),
         QStringLiteral("SELECT /* :skip\n :it */ ?"),
         {"A"},
         {"A"}},
        {"double colon is a cast",
         QStringLiteral("SELECT x::int, :A::text"),
         QStringLiteral("SELECT x::int, ?::text"),
         {"A"},
         {"A"}},
        {"colon before a digit",
         QStringLiteral("SELECT :1, :_x9"),
         QStringLiteral("SELECT :1, ?"),
         {"_x9"},
         {"_x9"}},
        {"Thai text around parameters",
         QStringLiteral("SELECT 'ชั้น:ป.1' AS ชื่อชั้น FROM Class WHERE ClassName = :ClassName -- ชั้น:เรียน"),
         QStringLiteral("SELECT 'ชั้น:ป.1' AS ชื่อชั้น FROM Class WHERE ClassName = ? -- ชั้น:เรียน"),
         {"ClassName"},
         {"ClassName"}},
        {"unterminated literal swallows the rest",
         QStringLiteral("SELECT ':A, :B"),
         QStringLiteral("SELECT ':A, :B"),
         {},
         {}},
        {"parameter at the very end",
         QStringLiteral("WHERE A=:A"),
         QStringLiteral("WHERE A=?"),
         {"A"},
         {"A"}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.label);
        const ParsedSql parsed = parseSqlParameters(c.sql);
        EXPECT_EQ(parsed.positionalSql, c.positional);
        EXPECT_EQ(parsed.occurrences, c.occurrences);
        EXPECT_EQ(parsed.names, c.names);
    }
}

TEST(SqlParametersTest, BoundValueFollowsTheDeclaredType)
{
    Param p(QStringLiteral("P"));
    p.setType(ParamType::Integer);
    p.setValue(QStringLiteral("42"));
    EXPECT_EQ(p.boundValue(true), QVariant(qlonglong(42)));

    // The parameter was an Integer until here, so getting the text back shows that setAsString
    // changes the type too. The apostrophe stays single, since a bound value needs no escaping.
    p.setAsString(QStringLiteral("ครู'สมศรี"));
    EXPECT_EQ(p.boundValue(true), QVariant(QStringLiteral("ครู'สมศรี")));

    const QDateTime when(QDate(2024, 5, 17), QTime(8, 30, 15));
    p.setAsDateTime(when);
    EXPECT_EQ(p.boundValue(true), QVariant(QStringLiteral("2024-05-17 08:30:15")))
        << "the file database keeps text";
    // With false the value still converts to the same date and time, rather than being compared as
    // formatted text.
    EXPECT_EQ(p.boundValue(false).toDateTime(), when);

    // Text without a time part is read as midnight, so the bound text has the same full form as
    // any other date and time.
    p.setType(ParamType::DateTime);
    p.setValue(QStringLiteral("2024-05-17"));
    EXPECT_EQ(p.boundValue(true), QVariant(QStringLiteral("2024-05-17 00:00:00")));

    // An invalid QDateTime stands for null: it must be bound as null, not as empty or made-up date
    // text.
    p.setAsDateTime(QDateTime());
    EXPECT_TRUE(p.isNull());
    EXPECT_TRUE(p.boundValue(true).isNull());
}

class SqlParametersQueryTest : public LayerFixture
{
};

TEST_F(SqlParametersQueryTest, OneNameAtSeveralPlacesIsBoundEverywhere)
{
    Query q(&db);
    // The lines have to be joined with line breaks. Otherwise the "--" comment in the second one
    // would swallow the OR branch and the ORDER BY.
    q.setSql(QStringList{QStringLiteral("SELECT * FROM Person"),
                         QStringLiteral("WHERE (ClassID = :Class AND Grade = :Grade) -- :Ignored"),
                         QStringLiteral("   OR (Room = :class * 100 + 1 AND Name <> ':Class')"),
                         QStringLiteral("ORDER BY PersonID")});
    EXPECT_EQ(q.paramNames(), (QStringList{"Class", "Grade"}));
    // One assignment, in yet another letter case, has to fill both places: ClassID = 2 and Room =
    // 2 * 100 + 1 = 201. If the second place stayed null, its comparison could not be true and the
    // row for room 201 would be lost.
    q.paramByName(QStringLiteral("CLASS")).setAsInteger(2);
    q.paramByName(QStringLiteral("Grade")).setAsSmallInt(2);
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.fieldByName(QStringLiteral("Name"))->asString();
    // Class 2 grade 2 is ชูใจ; room 201 is มานี.
    EXPECT_EQ(names, (QStringList{QStringLiteral("มานี"), QStringLiteral("ชูใจ")}));
}

TEST_F(SqlParametersQueryTest, ValuesAreBoundNeverPasted)
{
    Query q(&db);
    q.setSql(QStringLiteral("SELECT PersonID FROM Person WHERE Name = :Name"));
    // Pasted into the statement, the first name would end the literal early, and the second would
    // turn the condition into Name = '' OR '1'='1', true for every row. Bound, each is just a name
    // to compare.
    const struct {
        QString name;
        int expectedRows;
    } cases[] = {
        {QStringLiteral("O'Neil"), 1},
        {QStringLiteral("' OR '1'='1"), 0},
        {QStringLiteral("สมชาย"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The same query is run again for each name, so it is closed before the new value is set
        // and opened to fetch the new result.
        q.close();
        q.paramByName(QStringLiteral("Name")).setAsString(c.name);
        q.open();
        EXPECT_EQ(q.recordCount(), c.expectedRows);
    }
    // An unknown name throws from paramByName, while findParam returns a null pointer that the
    // caller has to check.
    EXPECT_THROW(q.paramByName(QStringLiteral("Missing")), DatabaseError);
    EXPECT_EQ(q.findParam(QStringLiteral("Missing")), nullptr);
}

TEST_F(SqlParametersQueryTest, ParameterValuesSurviveNewSqlText)
{
    Query q(&db);
    q.setSql(QStringLiteral("SELECT * FROM Person WHERE ClassID = :ClassID"));
    q.paramByName(QStringLiteral("ClassID")).setAsInteger(2);
    q.setSql(
        QStringLiteral("SELECT * FROM Person WHERE ClassID = :ClassID AND Grade = :Grade ORDER BY PersonID"));
    // Only the new parameter is set here. ClassID must still hold 2 from the earlier text, matched
    // by name, for the single expected row to be found.
    q.paramByName(QStringLiteral("Grade")).setAsInteger(1);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("มานี"));
}

TEST_F(SqlParametersQueryTest, DateParametersMatchTheStoredText)
{
    Query q(&db);
    q.setSql(QStringLiteral("SELECT PersonID FROM Person WHERE BirthDate = :Day OR BirthDate > :After "
                            "ORDER BY PersonID"));
    q.paramByName(QStringLiteral("Day")).setAsDateTime(QDateTime(QDate(2015, 3, 1), QTime(0, 0)));
    // The bound text puts the largest unit first with fixed widths, so comparing it as text gives
    // the same order as comparing the times.
    q.paramByName(QStringLiteral("After")).setAsDateTime(QDateTime(QDate(2014, 11, 20), QTime(7, 44, 59)));
    q.open();
    QStringList ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.fieldByName(QStringLiteral("PersonID"))->asString();
    EXPECT_EQ(ids, (QStringList{"1", "2"}));
}

TEST_F(SqlParametersQueryTest, ExecSqlReportsRowsAffected)
{
    Query q(&db);
    q.setSql(QStringLiteral("UPDATE Person SET Room = :Room WHERE ClassID = :ClassID"));
    q.paramByName(QStringLiteral("Room")).setAsInteger(999);
    q.paramByName(QStringLiteral("ClassID")).setAsInteger(1);
    // The return value is the number of rows changed; the count read back afterwards confirms that
    // the update reached the table.
    EXPECT_EQ(q.execSql(), 3);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Room = 999")), QStringLiteral("3"));

    // The same query object takes a new statement without parameters, and a missing table must
    // surface as an exception rather than as a count of zero.
    q.setSql(QStringLiteral("UPDATE Nowhere SET A = 1"));
    EXPECT_THROW(q.execSql(), DatabaseError);
}

} // namespace
