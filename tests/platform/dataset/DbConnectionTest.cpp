/*
 * Checks opening a SQLite file, reading its table layout, transactions, parameters and streamed
 * rows. Most tests use the fixture's open connection db on a school database, and count(), rows()
 * and one() look at what has been committed. The layout is kept once read, so a test that creates
 * tables calls forgetLayout() before asking about them. Failures are expected as DatabaseError,
 * and a worker thread gets a connection of its own from cloneForThread().
 */
#include "platform/dataset/RowSource.h"
#include "platform/dataset/SqlRows.h"
#include "support/LayerFixture.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

ConnectionSettings fileSettings(const QString &path)
{
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SQLite;
    settings.databaseFile = path;
    return settings;
}

// Hidden files are included and the list is sorted by name, so it can be compared as a whole and a
// stray file shows up.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TEST(DbConnectionTest, AMissingOrForeignFileDoesNotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile text(dir.filePath(QStringLiteral("notes.db")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The 36 bytes repeated 40 times make 1440, well beyond the 100-byte header at the start of a
    // SQLite file, so the content is what gives it away and not a short length.
    text.write(QByteArray("this is a text file, not a database\n").repeated(40));
    text.close();

    const struct {
        const char *label;
        QString file;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("missing.db"))},
        {"missing folder", dir.filePath(QStringLiteral("no/such/folder/school.db"))},
        {"no name", QString()},
        {"not a database", dir.filePath(QStringLiteral("notes.db"))},
    };
    // By default SQLite creates a missing file, opens a temporary database when there is no name,
    // and looks at the content only on first use. Here open() itself has to fail in all four
    // cases, and the folder must still hold just the text file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        DbConnection connection(fileSettings(c.file));
        try {
            connection.open();
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_FALSE(connection.isOpen());
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("notes.db")}) << "nothing is created";
    }
}

class DbConnectionFileTest : public LayerFixture
{
};

TEST_F(DbConnectionFileTest, OpensWithWriteAheadLogAndBusyTimeout)
{
    ASSERT_TRUE(db.isOpen());
    QSqlQuery pragma(db.database());
    // The journal mode is stored in the file, but the busy timeout (in milliseconds) and the
    // synchronous level (1 is NORMAL) belong to a connection and have to be set whenever one
    // opens.
    const struct {
        const char *pragma;
        QString expected;
    } cases[] = {
        {"journal_mode", QStringLiteral("wal")},
        {"busy_timeout", QStringLiteral("2000")},
        {"synchronous", QStringLiteral("1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pragma);
        ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA ") + QString::fromUtf8(c.pragma)));
        ASSERT_TRUE(pragma.next());
        EXPECT_EQ(pragma.value(0).toString(), c.expected);
    }
    // An unfinished statement would keep the database in use while it is being closed.
    pragma.finish();
    db.close();
    EXPECT_FALSE(db.isOpen());
    db.open();
    EXPECT_TRUE(db.isOpen());
}

TEST_F(DbConnectionFileTest, AnyFileNameOpensTheFileItself)
{
    // In a file URI the # and ? would end the path and %20 would turn into a space, so this name
    // opens the right file only if it is taken literally.
    const QString odd = dir.filePath(QStringLiteral("ข้อมูล โรงเรียน #1?%20.db"));
    ASSERT_TRUE(QFile::copy(path, odd));
    DbConnection connection(fileSettings(odd));
    connection.open();
    Query q(&connection);
    q.setSql(QStringLiteral("SELECT Name FROM Person WHERE PersonID = 2"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("O'Neil"));
    q.close();
    connection.close();
    // Write-ahead logging may put -wal and -shm files beside a database, hence the comparison by
    // prefix. Any other name would mean that a wrongly read path had created a file.
    for (const QString &name : entries(dir.path()))
        EXPECT_TRUE(name.startsWith(QStringLiteral("school.db")) ||
                    name.startsWith(QStringLiteral("ข้อมูล โรงเรียน #1?%20.db")))
            << name.toStdString();
}

TEST_F(DbConnectionFileTest, LayoutIsReadFromTheDatabase)
{
    // Tables and columns are found in any letter case, while the names returned keep the spelling
    // of the database.
    const TableInfo *person = db.tableInfo(QStringLiteral("person"));
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->name, QStringLiteral("Person"));
    EXPECT_EQ(person->keyColumns, QStringList{QStringLiteral("PersonID")});
    EXPECT_EQ(person->autoIncColumn, QStringLiteral("PersonID"));
    ASSERT_NE(person->column(QStringLiteral("name")), nullptr);
    EXPECT_EQ(person->column(QStringLiteral("name"))->type.size, 10);

    const TableInfo *subject = db.tableInfo(QStringLiteral("Subject"));
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->keyColumns, QStringList{QStringLiteral("Code")});
    EXPECT_TRUE(subject->autoIncColumn.isEmpty()) << "only an INTEGER key is numbered by the database";

    // A key of several columns is listed by position in the key, which can differ from the order
    // of the columns in the table. None of them is numbered by the database.
    const TableInfo *enrol = db.tableInfo(QStringLiteral("Enrol"));
    ASSERT_NE(enrol, nullptr);
    EXPECT_EQ(enrol->keyColumns, (QStringList{"Subject", "EnrolYear", "PersonID"})) << "in the key's order";
    EXPECT_TRUE(enrol->autoIncColumn.isEmpty());

    // An unknown table gives a null pointer and, further down, an unknown column gives the kind
    // Unknown; neither throws.
    EXPECT_EQ(db.tableInfo(QStringLiteral("NoSuchTable")), nullptr);
    // Without a table name the type is looked up by the column name alone; a table name narrows
    // the search.
    EXPECT_EQ(db.columnType(QStringLiteral("Grade")).kind, FieldKind::Byte);
    EXPECT_EQ(db.columnType(QStringLiteral("PersonID"), QStringLiteral("Person")).kind, FieldKind::AutoInc);
    EXPECT_EQ(db.columnType(QStringLiteral("ClassName")).size, 30);
    EXPECT_EQ(db.columnType(QStringLiteral("Nothing")).kind, FieldKind::Unknown);

    // A table made after the layout was read is seen once the layout is read again.
    db.execute(QStringLiteral("CREATE TABLE Later (LaterID INTEGER PRIMARY KEY, Day DATETIME)"));
    db.forgetLayout();
    ASSERT_NE(db.tableInfo(QStringLiteral("Later")), nullptr);
    EXPECT_EQ(db.columnType(QStringLiteral("Day")).kind, FieldKind::DateTime);
}

TEST_F(DbConnectionFileTest, ATableWinsOverAViewForAColumnsType)
{
    db.execute(QStringLiteral("CREATE TABLE Visit (VisitID INTEGER PRIMARY KEY, VisitNote VARCHAR(4))"));
    // The view gives the name VisitNote to a whole-number column, which competes with the text
    // column of Visit. If the view won, '0012' would be read as a number and lose its zeros.
    db.execute(QStringLiteral("CREATE VIEW Roll AS SELECT PersonID AS VisitNote, Name FROM Person"));
    db.execute(QStringLiteral("INSERT INTO Visit VALUES (1, '0012')"));
    db.forgetLayout();
    EXPECT_EQ(db.columnType(QStringLiteral("VisitNote")).kind, FieldKind::Text);
    EXPECT_EQ(db.columnType(QStringLiteral("VisitNote")).size, 4);
    ASSERT_NE(db.tableInfo(QStringLiteral("Roll")), nullptr);

    auto q = open(
        QStringLiteral("SELECT p.Name, v.VisitNote FROM Person p JOIN Visit v ON v.VisitID = p.PersonID"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("VisitNote"))->asString(), QStringLiteral("0012"));
}

// A guard that goes out of scope without commit() rolls back. The counts follow what outsiders can
// see: 2 classes at first, 3 after the one committed insert, and still 3 after the nested guards
// and the query's own write.
TEST_F(DbConnectionFileTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        TransactionGuard guard(db);
        EXPECT_TRUE(db.inTransaction());
        db.execute(QStringLiteral("INSERT INTO Class VALUES (10, 'ทิ้ง')"));
        EXPECT_EQ(count(QStringLiteral("Class")), 2) << "others do not see it before the commit";
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(QStringLiteral("Class")), 2);

    {
        TransactionGuard guard(db);
        db.execute(QStringLiteral("INSERT INTO Class VALUES (11, 'เก็บ')"));
        guard.commit();
    }
    EXPECT_EQ(count(QStringLiteral("Class")), 3);

    // An inner block that fails spoils the whole transaction.
    {
        TransactionGuard outer(db);
        db.execute(QStringLiteral("INSERT INTO Class VALUES (12, 'นอก')"));
        {
            TransactionGuard inner(db);
            db.execute(QStringLiteral("INSERT INTO Class VALUES (13, 'ใน')"));
        }
        // The inner guard ends uncommitted, yet the transaction stays open because the outer one
        // still owns it. The failure comes out at the outer commit, which throws and leaves
        // neither class 12 nor class 13 behind.
        EXPECT_TRUE(db.inTransaction());
        EXPECT_THROW(outer.commit(), DatabaseError);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(QStringLiteral("Class")), 3);

    // A query's write inside a caller's transaction is undone with it.
    auto q = open(QStringLiteral("SELECT * FROM Class"));
    {
        TransactionGuard guard(db);
        q->append();
        q->fieldByName(QStringLiteral("ClassName"))->setAsString(QStringLiteral("ชั่วคราว"));
        // post() must join the open transaction; if it committed by itself, the class would
        // survive the guard.
        q->post();
    }
    EXPECT_EQ(count(QStringLiteral("Class")), 3);
}

TEST_F(DbConnectionFileTest, AWorkerThreadReadsThroughItsOwnConnection)
{
    auto q = open(QStringLiteral("SELECT * FROM Person"));
    q->append();
    q->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("จากหน้าจอ"));
    // Posted before the worker starts, so the new row is committed and visible to another
    // connection.
    q->post();

    QStringList names;
    QString error;
    QString workerConnection;
    // The lambda fills the locals by reference, and they are read after wait() has returned, so no
    // lock is needed.
    QThread *worker = QThread::create([&] {
        // An exception that left the thread's function would end the program, so the message is
        // carried out as text and checked afterwards.
        try {
            // Qt allows a connection to be used only in the thread that created it, so the clone
            // is made inside the worker and closed there too.
            std::unique_ptr<DbConnection> own = db.cloneForThread();
            workerConnection = own->connectionName();
            Query read(own.get());
            // The highest number comes first, which puts the row just added from the screen at the
            // head of the list.
            read.setSql(QStringLiteral("SELECT Name FROM Person ORDER BY PersonID DESC"));
            read.open();
            for (read.first(); !read.eof(); read.next())
                names << read.fieldByName(QStringLiteral("Name"))->asString();
            read.close();
            own->close();
        } catch (const DatabaseError &e) {
            error = e.message();
        }
    });
    worker->start();
    ASSERT_TRUE(worker->wait(20000));
    delete worker;

    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_NE(workerConnection, db.connectionName());
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(names.first(), QStringLiteral("จากหน้าจอ"));
    EXPECT_TRUE(db.isOpen()) << "the screen's connection is untouched";
    q->refresh();
    EXPECT_EQ(q->recordCount(), 6);
}

TEST_F(DbConnectionFileTest, ExecBindsEveryValue)
{
    // a quote in a value, a name used twice, a date in the file's text form
    QSqlQuery insert = db.exec(
        QStringLiteral(
            "INSERT INTO Person (Name, Note, BirthDate) VALUES (:Name, :Name || ' ' || :Note, :Born)"),
        {{QStringLiteral("Name"), QStringLiteral("D'Arcy")},
         {QStringLiteral("Note"), QStringLiteral("'); DROP TABLE Person; --")},
         {QStringLiteral("Born"), QDateTime(QDate(2016, 5, 4), QTime(0, 0))}});
    EXPECT_EQ(insert.numRowsAffected(), 1);
    insert.finish();
    // The name used twice is filled in both places, and the words that look like SQL come back as
    // plain text. Midnight is written out in full as 00:00:00.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Note, BirthDate FROM Person WHERE PersonID = 6")),
              QStringList{QStringLiteral("D'Arcy|D'Arcy '); DROP TABLE Person; --|2016-05-04 00:00:00")});

    QSqlQuery select = db.exec(QStringLiteral("SELECT COUNT(*) FROM Person WHERE ClassID = :Class"),
                               {{QStringLiteral("Class"), 2}});
    ASSERT_TRUE(nextRow(select));
    EXPECT_EQ(select.value(0).toInt(), 2);
}

TEST_F(DbConnectionFileTest, ExecThrowsWhenTheStatementFailsOrAValueIsMissing)
{
    // The statements fail for different reasons: a placeholder without a value, a null Name that
    // the database turns down, and a table that does not exist. All of them have to arrive as the
    // same exception type.
    const struct {
        const char *label;
        QString sql;
        QVariantMap params;
    } cases[] = {
        {"no value for a placeholder",
         QStringLiteral("UPDATE Person SET Room = :Room WHERE PersonID = :ID"),
         {{QStringLiteral("Room"), 1}}},
        {"refused by the database",
         QStringLiteral("INSERT INTO Person (Name) VALUES (:Name)"),
         {{QStringLiteral("Name"), QVariant()}}},
        {"not a statement", QStringLiteral("UPDATE Nowhere SET x = :X"), {{QStringLiteral("X"), 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(db.exec(c.sql, c.params), DatabaseError);
    }
    // The first statement did have a value for Room, so this shows that it was not run with the
    // other one left open.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Room = 1")), QStringLiteral("0"));
}

TEST_F(DbConnectionFileTest, AStreamedStatementGivesEachRowOnceWithTheCount)
{
    // The third column repeats the name of the second in capitals, to show which of them a lookup
    // by name finds.
    SqlStreamRowSource source(
        db, QStringLiteral("SELECT PersonID AS Id, Name, 'x' AS NAME FROM Person ORDER BY PersonID"));
    source.open();
    const QStringList expected = rows(QStringLiteral("SELECT PersonID, Name FROM Person ORDER BY PersonID"));
    ASSERT_FALSE(expected.isEmpty());
    // The total is known before the first next(), so a caller can show progress while the rows are
    // still being streamed.
    EXPECT_EQ(source.rowCount(), expected.size());
    EXPECT_EQ(source.columnNames(), (QStringList{"Id", "Name", "NAME"}));
    QStringList read;
    while (source.next()) {
        // Row numbers start at 1: on the first pass the list is still empty and the number is
        // already 1.
        EXPECT_EQ(source.rowNumber(), read.size() + 1);
        // a name in any case, the first column of that name
        read << source.value(QStringLiteral("ID")).toString() + "|" +
                    source.value(QStringLiteral("name")).toString();
    }
    EXPECT_EQ(read, expected);
    // Asking again after the last row must keep saying false and not start over. An unknown column
    // then gives an invalid value instead of an exception.
    EXPECT_FALSE(source.next());
    EXPECT_FALSE(source.value(QStringLiteral("Nowhere")).isValid());

    SqlStreamRowSource missing(db, QStringLiteral("SELECT * FROM Nowhere"));
    // A bad statement is reported by open(), not by the constructor.
    EXPECT_THROW(missing.open(), DatabaseError);
}

} // namespace
