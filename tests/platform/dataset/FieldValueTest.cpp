/*
 * Checks how values change form between the database, the fields of a query and the parameters of
 * a statement. parseDeclaredType turns a column's declared type into a kind and size, fromDatabase
 * shapes what is read by that kind, toStorage shapes what is assigned, and toParameter prepares it
 * for the driver. Reading is lenient and keeps text it cannot convert to a number, while assigning
 * throws DatabaseError. The later tests go through a query on the Person table and follow the same
 * rules from the field's side.
 */
#include "platform/dataset/FieldValue.h"

#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using layer_test::runPlain;

TEST(FieldValueTest, DeclaredTypeGivesKindAndSize)
{
    // The size is filled in for text with a length and is 0 otherwise. Letter case and spaces do
    // not matter, so " nvarchar ( 8 ) " gives Text of 8, while VARCHAR without a length counts as
    // Memo. INTEGER becomes AutoInc only when the caller says that the database numbers the
    // column.
    const struct {
        const char *declared;
        bool autoIncrement;
        FieldKind kind;
        int size;
    } cases[] = {
        {"TINYINT", false, FieldKind::Byte, 0},
        {"smallint", false, FieldKind::Int16, 0},
        {"INT", false, FieldKind::Int32, 0},
        {"INTEGER", false, FieldKind::Int32, 0},
        {"INTEGER", true, FieldKind::AutoInc, 0},
        {"DOUBLE", false, FieldKind::Float, 0},
        {"float", false, FieldKind::Float, 0},
        {"VARCHAR(60)", false, FieldKind::Text, 60},
        {" nvarchar ( 8 ) ", false, FieldKind::Text, 8},
        {"VARCHAR", false, FieldKind::Memo, 0},
        {"TEXT", false, FieldKind::Memo, 0},
        {"DATETIME", false, FieldKind::DateTime, 0},
        {"BLOB", false, FieldKind::Blob, 0},
        {"image", false, FieldKind::Blob, 0},
        {"BIT", false, FieldKind::Boolean, 0},
        {"", false, FieldKind::Unknown, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declared);
        const ColumnType t = parseDeclaredType(QString::fromUtf8(c.declared), c.autoIncrement);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.size, c.size);
    }
}

TEST(FieldValueTest, ValuesReadFromTheDatabaseTakeTheKindOfTheirColumn)
{
    const QDateTime morning(QDate(2024, 5, 17), QTime(8, 30, 15));
    const struct {
        const char *label;
        FieldKind kind;
        QVariant raw;
        // A null here means that the result must be null. That covers a date that cannot be read,
        // such as hour 24 or a seconds part of one digit, but not words in an integer column,
        // which come back as the text they were.
        QVariant expected;
    } cases[] = {
        {"date and time text", FieldKind::DateTime, QStringLiteral("2024-05-17 08:30:15"), morning},
        {"date with T and fraction", FieldKind::DateTime, QStringLiteral("2024-05-17T08:30:15.250"), morning},
        {"date only", FieldKind::DateTime, QStringLiteral("2024-05-17"),
         QDateTime(QDate(2024, 5, 17), QTime(0, 0))},
        {"no seconds", FieldKind::DateTime, QStringLiteral("2024-05-17 08:30"),
         QDateTime(QDate(2024, 5, 17), QTime(8, 30))},
        {"not a date", FieldKind::DateTime, QStringLiteral("17/05/2024"), QVariant()},
        {"letters in the year", FieldKind::DateTime, QStringLiteral("20x4-05-17"), QVariant()},
        {"letters in the time", FieldKind::DateTime, QStringLiteral("2024-05-17 0a:30:15"), QVariant()},
        {"hour out of range", FieldKind::DateTime, QStringLiteral("2024-05-17 24:00:00"), QVariant()},
        {"cut-off seconds", FieldKind::DateTime, QStringLiteral("2024-05-17 08:30:1"), QVariant()},
        {"integer from text", FieldKind::Int32, QStringLiteral("42"), 42},
        {"integer from a whole double", FieldKind::Int16, 7.0, 7},
        {"byte from a 64-bit number", FieldKind::Byte, qlonglong(200), 200},
        {"integer column holding words", FieldKind::Int32, QStringLiteral("abc"), QStringLiteral("abc")},
        {"float from text", FieldKind::Float, QStringLiteral("3.25"), 3.25},
        {"text from a number", FieldKind::Text, qlonglong(5), QStringLiteral("5")},
        {"null stays null", FieldKind::Int32, QVariant(QMetaType::fromType<qlonglong>()), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A fraction of a second is dropped: 08:30:15.250 has to equal 08:30:15 exactly.
        const QVariant v = FieldValue::fromDatabase(c.kind, c.raw);
        if (c.expected.isNull()) {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
            continue;
        }
        // Variants holding different number types can compare equal, so the type is checked apart:
        // 200 arrives as a 64-bit number and must leave as an int.
        EXPECT_EQ(v.typeId(), c.expected.typeId());
        EXPECT_EQ(v, c.expected);
    }
}

TEST(FieldValueTest, AssignmentConvertsRangeChecksAndCuts)
{
    const struct {
        const char *label;
        FieldKind kind;
        int size;
        QVariant value;
        QVariant expected; // invalid: the assignment throws
        // An empty expected value with throws false stands for a null result, as when blank text
        // is assigned to an integer.
        bool throws;
    } cases[] = {
        {"text cut to size", FieldKind::Text, 5, QStringLiteral("abcdefgh"), QStringLiteral("abcde"), false},
        {"Thai text cut to size", FieldKind::Text, 4, QStringLiteral("สวัสดีครับ"), QStringLiteral("สวัส"),
         false},
        {"text that fits", FieldKind::Text, 10, QStringLiteral("O'Neil"), QStringLiteral("O'Neil"), false},
        {"memo never cut", FieldKind::Memo, 0, QString(300, QLatin1Char('x')), QString(300, QLatin1Char('x')),
         false},
        {"byte top", FieldKind::Byte, 0, 255, 255, false},
        {"byte above range", FieldKind::Byte, 0, 256, {}, true},
        {"byte below range", FieldKind::Byte, 0, -1, {}, true},
        {"small integer above range", FieldKind::Int16, 0, 32768, {}, true},
        {"small integer bottom", FieldKind::Int16, 0, -32768, -32768, false},
        {"integer from text", FieldKind::Int32, 0, QStringLiteral(" 12 "), 12, false},
        {"integer from words", FieldKind::Int32, 0, QStringLiteral("12a"), {}, true},
        {"integer from blank text", FieldKind::Int32, 0, QStringLiteral("  "), QVariant(), false},
        {"integer rounds a double", FieldKind::Int32, 0, 2.6, 3, false},
        {"float from text", FieldKind::Float, 0, QStringLiteral("2.5"), 2.5, false},
        {"float from words", FieldKind::Float, 0, QStringLiteral("two"), {}, true},
        {"date from text", FieldKind::DateTime, 0, QStringLiteral("2024-02-29 23:59:59"),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), false},
        {"impossible date", FieldKind::DateTime, 0, QStringLiteral("2023-02-29"), {}, true},
        {"year that is not a number", FieldKind::DateTime, 0, QStringLiteral("YYYY-02-01"), {}, true},
        {"date from QDate", FieldKind::DateTime, 0, QDate(2024, 1, 2),
         QDateTime(QDate(2024, 1, 2), QTime(0, 0)), false},
    };
    // Text is cut by UTF-16 units, so a Thai vowel sign uses up one of the four places in "สวัส".
    // Numbers must fit their kind, 0 to 255 for Byte and -32768 to 32767 for Int16, and a double
    // is rounded, 2.6 to 3. Dates must exist: 29 February is accepted for 2024 and refused for
    // 2023.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.throws) {
            EXPECT_THROW(FieldValue::toStorage(c.kind, c.size, c.value, QStringLiteral("F")), DatabaseError);
            continue;
        }
        const QVariant v = FieldValue::toStorage(c.kind, c.size, c.value, QStringLiteral("F"));
        if (c.expected.isNull()) {
            EXPECT_TRUE(v.isNull());
            continue;
        }
        // The type is not compared here, so a number may be stored in another width than the
        // expected one.
        EXPECT_EQ(v, c.expected);
    }
}

// The assignment of a copy that keeps every value whole refuses what the
// plain one would cut or round.
TEST(FieldValueTest, WholeAssignmentRefusesToCutOrRound)
{
    // The limits are those of toStorage, but a loss is an error: "สวัสดี" has six units and a size
    // of 4, so it is refused instead of cut, and 2.5 is refused for an integer but kept for a
    // float. 7.0 goes into a Byte because nothing is lost.
    const struct {
        const char *label;
        FieldKind kind;
        int size;
        QVariant value;
        bool throws;
    } cases[] = {
        {"text that fits", FieldKind::Text, 5, QStringLiteral("abcde"), false},
        {"text too long", FieldKind::Text, 5, QStringLiteral("abcdef"), true},
        {"Thai text counted in characters", FieldKind::Text, 4, QStringLiteral("สวัสดี"), true},
        {"memo of any length", FieldKind::Memo, 0, QString(300, QLatin1Char('x')), false},
        {"whole double into an integer", FieldKind::Byte, 0, 7.0, false},
        {"fraction into an integer", FieldKind::Int32, 0, 2.5, true},
        {"fraction into a float", FieldKind::Float, 0, 2.5, false},
        {"words into an integer", FieldKind::Byte, 0, QStringLiteral("ก"), true},
        {"null", FieldKind::Text, 2, QVariant(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.throws) {
            EXPECT_THROW(FieldValue::toStorageWhole(c.kind, c.size, c.value, QStringLiteral("F")),
                         DatabaseError);
            continue;
        }
        // Whatever gets through must be stored just as the plain assignment would store it.
        EXPECT_EQ(FieldValue::toStorageWhole(c.kind, c.size, c.value, QStringLiteral("F")),
                  FieldValue::toStorage(c.kind, c.size, c.value, QStringLiteral("F")));
    }
}

TEST(FieldValueTest, DatesGoToTheFileDatabaseAsText)
{
    const QDateTime when(QDate(2024, 12, 31), QTime(23, 5, 9));
    // The flag asks for dates as text, the form used in the file database; without it the
    // QDateTime is handed on unchanged.
    EXPECT_EQ(FieldValue::toParameter(when, true), QVariant(QStringLiteral("2024-12-31 23:05:09")));
    EXPECT_EQ(FieldValue::toParameter(when, false), QVariant(when));
    EXPECT_EQ(FieldValue::dateTimeToText(when), QStringLiteral("2024-12-31 23:05:09"));
    // Text written by dateTimeToText must read back as the same moment, which holds here because
    // the value has whole seconds.
    EXPECT_EQ(FieldValue::parseDateTime(FieldValue::dateTimeToText(when)), when);
    EXPECT_TRUE(FieldValue::toParameter(QVariant(), true).isNull());
}

// Field reading through a query on the fixture.
class DataSetFieldTest : public LayerFixture
{
};

TEST_F(DataSetFieldTest, FieldsReadByTheDeclaredTypeOfTheirColumn)
{
    auto q = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    // The Field pointers are fetched once and kept: after locate() moves the query they give the
    // values of the new current row.
    const Field *birth = q->fieldByName(QStringLiteral("BirthDate"));
    const Field *score = q->fieldByName(QStringLiteral("Score"));
    EXPECT_EQ(birth->kind(), FieldKind::DateTime);
    EXPECT_EQ(q->fieldByName(QStringLiteral("PersonID"))->kind(), FieldKind::AutoInc);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Grade"))->kind(), FieldKind::Byte);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Room"))->kind(), FieldKind::Int16);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Name"))->kind(), FieldKind::Text);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Name"))->size(), 10);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Note"))->kind(), FieldKind::Memo);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Photo"))->kind(), FieldKind::Blob);

    ASSERT_TRUE(q->locate(QStringLiteral("PersonID"), 2));
    EXPECT_EQ(birth->asDateTime(), QDateTime(QDate(2014, 11, 20), QTime(7, 45)));
    EXPECT_DOUBLE_EQ(score->asFloat(), 2.75);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Room"))->asInteger(), 102);
    EXPECT_TRUE(q->fieldByName(QStringLiteral("Note"))->isNull());

    ASSERT_TRUE(q->locate(QStringLiteral("PersonID"), 3));
    // A null date reads as an invalid QDateTime and a null number as 0.0, so a caller who must
    // tell a null from a real zero has to ask isNull() or give a fallback.
    EXPECT_TRUE(birth->isNull());
    EXPECT_FALSE(birth->asDateTime().isValid());
    EXPECT_EQ(score->asFloat(), 0.0);
    EXPECT_EQ(score->asIntegerOr(-1), -1) << "a null asks for the fallback";
    EXPECT_THROW(q->fieldByName(QStringLiteral("NoSuchField")), DatabaseError);
}

TEST_F(DataSetFieldTest, TextThatIsNotANumberFailsAsInteger)
{
    // SQLite stores text in an integer column when it cannot be converted, so Room can really hold
    // a word. The updates are made before the query opens, so that it reads them.
    runPlain(path, {QStringLiteral("UPDATE Person SET Note = '12' WHERE PersonID = 1"),
                    QStringLiteral("UPDATE Person SET Note = 'สิบสอง' WHERE PersonID = 2"),
                    QStringLiteral("UPDATE Person SET Room = 'ห้อง' WHERE PersonID = 3")});
    auto q = open(QStringLiteral("SELECT PersonID, Note, Room FROM Person ORDER BY PersonID"));
    const Field *note = q->fieldByName(QStringLiteral("Note"));
    const Field *room = q->fieldByName(QStringLiteral("Room"));
    // Note is a text column, yet its content is converted on request: '12' gives 12, while the
    // Thai word for twelve throws in the next row.
    EXPECT_EQ(note->asInteger(), 12);
    q->next();
    EXPECT_THROW(note->asInteger(), DatabaseError);
    // The fallback serves for text that is not a number as well as for a null.
    EXPECT_EQ(note->asIntegerOr(7), 7);
    q->next();
    EXPECT_EQ(room->asString(), QStringLiteral("ห้อง")) << "the stored text is kept as it is";
    EXPECT_THROW(room->asInteger(), DatabaseError);
    EXPECT_EQ(room->asIntegerOr(-5), -5);
}

TEST_F(DataSetFieldTest, AssignmentConvertsAndWritesTheTextForm)
{
    auto q = open(QStringLiteral("SELECT * FROM Person WHERE PersonID = 1"));
    q->edit();
    // The column holds 10 characters and the name has more, so the rest is dropped without an
    // error.
    q->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("สมชายใจดีมากมาย"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("สมชายใจดีม"));
    q->fieldByName(QStringLiteral("BirthDate"))->setAsString(QStringLiteral("2015-03-02 13:14:15"));
    q->fieldByName(QStringLiteral("Score"))->setAsString(QStringLiteral("3.75"));
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    q->fieldByName(QStringLiteral("Photo"))->setAsBytes(QByteArray("\xff\xd8\x00\x01", 4));
    // 300 is above the 255 that a Byte can hold. The two refusals must leave the row in edit mode
    // with its other changes, because post() below still has to write them.
    EXPECT_THROW(q->fieldByName(QStringLiteral("Grade"))->setAsInteger(300), DatabaseError);
    EXPECT_THROW(q->fieldByName(QStringLiteral("Room"))->setAsString(QStringLiteral("ห้อง 1")), DatabaseError);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Grade"))->asInteger(), 1)
        << "a refused value leaves the old one";
    q->post();

    // Read back from the table itself: typeof shows that the date was stored as text, and hex
    // shows all four photo bytes, including the zero and the one after it.
    EXPECT_EQ(one(QStringLiteral("SELECT Name, BirthDate, typeof(BirthDate), Score, hex(Photo), Grade "
                                 "FROM Person WHERE PersonID = 1")),
              QStringLiteral("สมชายใจดีม|2015-03-02 13:14:15|text|3.75|FFD80001|1"));
}

} // namespace
