/*
 * Checks that a post or delete goes through only if the Version stored now matches the one read
 * earlier. Each case runs in a fixed order: readRow() stores and reads one row, otherUserWrites()
 * changes or removes it behind the query's back, then the query tries to save or delete. Both
 * tests walk the same stampCases table, so updates and deletes follow one rule. Refusals are
 * collected in errors by the handler that readRow() installs.
 */
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using layer_test::runPlain;

// Two users on one file: a row is saved or deleted only while it still
// carries the Version stamp it was read with.
class QueryVersionTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        runPlain(path, {QStringLiteral("CREATE TABLE Stamped (ID INTEGER PRIMARY KEY, Name VARCHAR(20), "
                                       "Version VARCHAR(14))")});
    }

    // The row as this user reads it, with the stamp it had then.
    std::unique_ptr<Query> readRow(const QVariant &stamp)
    {
        // The table is emptied first, so each case starts with exactly one row whatever the case
        // before left in it.
        runPlain(path, {QStringLiteral("DELETE FROM Stamped"),
                        QStringLiteral("INSERT INTO Stamped VALUES (1, 'ก่อน', %1)").arg(sqlText(stamp))});
        auto q = open(QStringLiteral("SELECT * FROM Stamped"));
        // Abort makes a refused post() or remove() throw AbortError, after the message has been
        // kept for the test to look at.
        q->onPostError = q->onDeleteError = [this](Query &, const DatabaseError &e, DataAction &action) {
            errors << e.message();
            action = DataAction::Abort;
        };
        return q;
    }
    // What another user leaves behind meanwhile; an invalid stamp removes the row.
    void otherUserWrites(const QVariant &stamp)
    {
        runPlain(
            path,
            {stamp.isValid()
                 ? QStringLiteral("UPDATE Stamped SET Name = 'ของคนอื่น', Version = %1").arg(sqlText(stamp))
                 : QStringLiteral("DELETE FROM Stamped")});
    }
    static QString sqlText(const QVariant &stamp)
    {
        // A null stamp becomes SQL NULL and an empty one becomes '', which keeps the two apart in
        // the table.
        return stamp.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(stamp.toString());
    }

    QStringList errors;
};

// Null is a valid variant holding no text, while Removed is invalid; otherUserWrites() tells them
// apart with isValid(). Both must stand above stampCases, which copies them during start-up in
// order of declaration.
const QVariant Null = QVariant(QMetaType::fromType<QString>());
const QVariant Removed = QVariant();

struct StampCase {
    const char *label;
    QVariant read;   // the stamp this user read
    QVariant stored; // the stamp the row has when this user saves
    bool passes;
};

// NULL and an empty stamp count as equal in both directions; any other difference refuses the
// write, even one in the last digit.
const StampCase stampCases[] = {
    {"unchanged, no stamp", Null, Null, true},
    {"unchanged, empty stamp", QString(""), QString(""), true},
    {"no stamp read, an empty one stored", Null, QString(""), true},
    {"an empty stamp read, none stored", QString(""), Null, true},
    {"unchanged stamp", QString("25690101120000"), QString("25690101120000"), true},
    {"stamped by another user", Null, QString("25690101120000"), false},
    {"restamped by another user", QString("25690101120000"), QString("25690101120001"), false},
    {"stamp cleared by another user", QString("25690101120000"), Null, false},
    {"removed by another user", QString("25690101120000"), Removed, false},
};

TEST_F(QueryVersionTest, AnUpdatePassesOnlyOverTheStampItRead)
{
    for (const StampCase &c : stampCases) {
        SCOPED_TRACE(c.label);
        errors.clear();
        auto q = readRow(c.read);
        q->edit();
        q->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("ของฉัน"));
        // The edit sets a new stamp itself, so the check has to compare the stored stamp with the
        // value read, not with this one.
        q->fieldByName(QStringLiteral("Version"))->setAsString(QStringLiteral("25691231235959"));
        otherUserWrites(c.stored);

        if (c.passes) {
            q->post();
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_EQ(one(QStringLiteral("SELECT Name || '|' || Version FROM Stamped")),
                      QStringLiteral("ของฉัน|25691231235959"));
            continue;
        }
        const QStringList storedBefore = rows(QStringLiteral("SELECT * FROM Stamped"));
        EXPECT_THROW(q->post(), AbortError);
        // Asserted rather than expected, because the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ผู้ใช้อื่น"))) << errors[0].toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Stamped")), storedBefore) << "nothing stored";
        EXPECT_EQ(q->state(), DataSetState::Edit);
        EXPECT_EQ(q->fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("ของฉัน"));

        // Cancel reads what is stored, so the next edit starts from it.
        q->cancel();
        EXPECT_EQ(q->recordCount(), int(storedBefore.size()));
        if (!storedBefore.isEmpty()) {
            EXPECT_EQ(q->fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("ของคนอื่น"));
            // This edit passes only because cancel() took over the stored stamp along with the
            // name; with the old stamp it would be refused again.
            q->edit();
            q->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("อีกครั้ง"));
            q->post();
            EXPECT_EQ(one(QStringLiteral("SELECT Name FROM Stamped")), QStringLiteral("อีกครั้ง"));
        }
    }
}

TEST_F(QueryVersionTest, ADeletePassesOnlyOverTheStampItRead)
{
    for (const StampCase &c : stampCases) {
        SCOPED_TRACE(c.label);
        errors.clear();
        auto q = readRow(c.read);
        otherUserWrites(c.stored);
        if (c.passes) {
            q->remove();
            EXPECT_EQ(count(QStringLiteral("Stamped")), 0);
            continue;
        }
        // Taken after the other user's write, so it holds one row, or none where that user removed
        // it.
        const QStringList storedBefore = rows(QStringLiteral("SELECT * FROM Stamped"));
        EXPECT_THROW(q->remove(), AbortError);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Stamped")), storedBefore);
        // The set shows what the other user left.
        EXPECT_EQ(q->recordCount(), int(storedBefore.size()));
    }
}

} // namespace
