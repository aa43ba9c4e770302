/*
 * Checks that many rows can be written in shared transactions while a refused row is dropped
 * alone. The fixture's Score table has a UNIQUE and a CHECK constraint, so a test can choose the
 * row that the database turns down. Batch::row takes work made of several statements and
 * Batch::statementRow work made of one; both hand a database error to a callback and return false.
 * othersCanWrite() tries the write lock from a second connection to tell whether the batch still
 * holds a transaction. The last test compares the transaction statements of the two SQL dialects.
 */
#include "platform/dataset/Batch.h"
#include "platform/dataset/SqlDialect.h"
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using layer_test::runPlain;

// Adds the Score table to the common fixture, with N unique and Mark at most 100, so that a
// repeated N or a mark of 101 makes the database refuse a row.
class BatchTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        runPlain(path,
                 {QStringLiteral("CREATE TABLE Score (N INTEGER UNIQUE, Mark INT CHECK (Mark <= 100))")});
        // The table was made by way of the file path and not through db, so any layout db has
        // already read would lack Score.
        db.forgetLayout();
    }

    void insert(int n, int mark)
    {
        db.exec(QStringLiteral("INSERT INTO Score (N, Mark) VALUES (:N, :Mark)"),
                {{QStringLiteral("N"), n}, {QStringLiteral("Mark"), mark}});
    }

    // Whether another connection can take the write lock at once.
    bool othersCanWrite() const
    {
        ConnectionSettings settings = db.settings();
        // With no waiting time a held lock fails at once; otherwise the check would sit out the
        // whole timeout before answering.
        settings.busyTimeoutMs = 0;
        DbConnection other(settings);
        // Opening stays outside the try block, so a connection that cannot open fails the test
        // instead of being taken for a held lock.
        other.open();
        try {
            // BEGIN IMMEDIATE takes the write lock straight away, where a plain BEGIN would
            // succeed and meet the lock only at the first write. The rollback gives the lock back,
            // so asking does not disturb the batch.
            other.execute(QStringLiteral("BEGIN IMMEDIATE"));
            other.execute(QStringLiteral("ROLLBACK"));
            return true;
        } catch (const DatabaseError &) {
            return false;
        }
    }
};

TEST_F(BatchTest, ARefusedRowIsUndoneAloneAndReported)
{
    // The refused row writes its own score, then one that breaks a
    // constraint: its own must be undone too.
    const struct {
        const char *label;
        // With 50 rows to a transaction, row 150 closes the third one (101 to 150) and row 151
        // starts the fourth, so the refusal falls on both sides of a commit.
        int rowsPerTransaction;
        int refused;
        bool duplicate;             // UNIQUE (a repeated N) or else CHECK (a mark over 100)
        const char *reasonContains; // what the database says
    } cases[] = {
        {"check, one transaction", 300, 150, false, "CHECK"},
        {"unique, one transaction", 300, 150, true, "UNIQUE"},
        {"check, last row of a transaction", 50, 150, false, "CHECK"},
        {"unique, first row of a transaction", 50, 151, true, "UNIQUE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db.execute(QStringLiteral("DELETE FROM Score"));
        QStringList reasons;
        int refusals = 0;
        {
            Batch batch(db, c.rowsPerTransaction);
            for (int n = 1; n <= 300; ++n) {
                const bool bad = n == c.refused;
                // The work of row 150 first inserts a good score for 150. Then it breaks a
                // constraint, either by inserting N = 149 again or by inserting N = 1150 with a
                // mark of 101. The other marks are n % 100, from 0 to 99, and pass the CHECK.
                const bool written = batch.row(
                    [&] {
                        insert(n, n % 100);
                        if (bad)
                            insert(c.duplicate ? n - 1 : 1000 + n, c.duplicate ? 0 : 101);
                    },
                    [&](const DatabaseError &error) { reasons << error.message(); });
                EXPECT_EQ(written, !bad) << n;
                refusals += written ? 0 : 1;
            }
            batch.commitNow();
        }
        EXPECT_EQ(refusals, 1);
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_TRUE(reasons[0].contains(QLatin1String(c.reasonContains))) << reasons[0].toStdString();
        // 300 rows less the refused one: the rows before it in the same transaction are kept, and
        // those after it are still written.
        EXPECT_EQ(count(QStringLiteral("Score")), 299);
        // This fails if just the second statement of the refused row was undone, because its first
        // insert was valid and carried this number.
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Score WHERE N = %1").arg(c.refused)),
                  QStringLiteral("0"));
    }
}

// Here a row is a single INSERT. A statement that fails on a constraint leaves nothing behind in
// SQLite, so there is no earlier write of the same row to take back, but the open transaction must
// survive the failure.
TEST_F(BatchTest, ARefusedStatementRowIsUndoneAloneWithoutASavepoint)
{
    const struct {
        const char *label;
        int rowsPerTransaction;
        int refused;
        bool duplicate;
        const char *reasonContains;
    } cases[] = {
        {"check, one transaction", 300, 150, false, "CHECK"},
        {"unique, one transaction", 300, 150, true, "UNIQUE"},
        {"unique, last row of a transaction", 50, 150, true, "UNIQUE"},
        {"check, first row of a transaction", 50, 151, false, "CHECK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db.execute(QStringLiteral("DELETE FROM Score"));
        QStringList reasons;
        {
            Batch batch(db, c.rowsPerTransaction);
            for (int n = 1; n <= 300; ++n) {
                const bool bad = n == c.refused;
                // The refused row sends one bad insert: N = 149 in place of 150 for the duplicate,
                // or N = 150 with a mark of 101 for the CHECK.
                const bool written = batch.statementRow(
                    [&] { insert(bad && c.duplicate ? n - 1 : n, bad && !c.duplicate ? 101 : n % 100); },
                    [&](const DatabaseError &error) { reasons << error.message(); });
                EXPECT_EQ(written, !bad) << n;
            }
            // Asked while the batch still exists, because its end closes the transaction and frees
            // the lock. No commitNow() is called in this test, so the 299 rows counted below also
            // depend on that end.
            EXPECT_FALSE(othersCanWrite()) << "the transaction outlived the refusal";
        }
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_TRUE(reasons[0].contains(QLatin1String(c.reasonContains))) << reasons[0].toStdString();
        EXPECT_EQ(count(QStringLiteral("Score")), 299);
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Score WHERE N = %1").arg(c.refused)),
                  QStringLiteral("0"));
    }
}

TEST_F(BatchTest, CommitNowFreesTheDatabaseUntilTheNextRow)
{
    Batch batch(db, 300);
    for (int n = 1; n <= 5; ++n)
        batch.row([&] { insert(n, n); }, [](const DatabaseError &) { ADD_FAILURE() << "refused"; });
    // The count sees committed rows, so five written rows still give 0 here.
    EXPECT_EQ(count(QStringLiteral("Score")), 0) << "nothing committed yet";
    EXPECT_FALSE(othersCanWrite());

    batch.commitNow();
    EXPECT_EQ(count(QStringLiteral("Score")), 5);
    EXPECT_TRUE(othersCanWrite()) << "no lock held while the worker waits";

    batch.row([&] { insert(6, 6); }, [](const DatabaseError &) { ADD_FAILURE() << "refused"; });
    EXPECT_FALSE(othersCanWrite()) << "the next row began a new transaction";
    batch.commitNow();
    batch.commitNow(); // nothing open: nothing to do
    EXPECT_EQ(count(QStringLiteral("Score")), 6);
}

TEST_F(BatchTest, EndingWithoutCommitKeepsTheRowsAndAForeignErrorPassesThrough)
{
    // A type unrelated to DatabaseError, so the refusal callback must not receive it.
    struct Stop {
    };
    try {
        Batch batch(db, 300);
        // This row is still uncommitted when the next one throws; it has to be in the table once
        // the batch has gone out of scope.
        batch.row([&] { insert(1, 1); }, [](const DatabaseError &) {});
        batch.row([] { throw Stop(); },
                  [](const DatabaseError &) { ADD_FAILURE() << "not a database error"; });
        ADD_FAILURE() << "the exception was swallowed";
    } catch (const Stop &) {
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT N FROM Score")), QStringList{QStringLiteral("1")});
}

// For SQLite a write begins with BEGIN IMMEDIATE, so a busy database shows at the start and not
// halfway through the rows. SQL Server names its savepoints with SAVE TRANSACTION and returns to
// them with ROLLBACK TRANSACTION and the name.
TEST(SqlDialectTest, WriteTransactionStatements)
{
    const SqlDialect &sqlite = SqlDialect::forKind(DatabaseKind::SQLite);
    const SqlDialect &server = SqlDialect::forKind(DatabaseKind::SqlServer);
    const QString x = QStringLiteral("x");
    const struct {
        const char *label;
        QString sqlite, sqlServer;
        QString expectedSqlite, expectedSqlServer;
    } cases[] = {
        {"begin", sqlite.beginWrite(), server.beginWrite(), "BEGIN IMMEDIATE", "BEGIN TRANSACTION"},
        {"savepoint", sqlite.savepoint(x), server.savepoint(x), "SAVEPOINT x", "SAVE TRANSACTION x"},
        {"release", sqlite.releaseSavepoint(x), server.releaseSavepoint(x), "RELEASE x", ""},
        {"roll back to", sqlite.rollbackToSavepoint(x), server.rollbackToSavepoint(x), "ROLLBACK TO x",
         "ROLLBACK TRANSACTION x"},
        {"commit", sqlite.commitWrite(), server.commitWrite(), "COMMIT", "COMMIT TRANSACTION"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.sqlite, c.expectedSqlite);
        EXPECT_EQ(c.sqlServer, c.expectedSqlServer);
    }
}

} // namespace
