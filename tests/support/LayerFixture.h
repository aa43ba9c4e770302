/*
 * Gives each test its own database file, filled with a fixed set of sample rows, and an open
 * DbConnection to it. SetUp writes the file through a short-lived connection before DbConnection
 * opens it. The reading helpers open and remove another connection on every call, so they share no
 * transaction with the connection under test, and they return rows as plain strings that are easy
 * to compare.
 */
#pragma once

// A small school database for the data-set layer tests: created with a plain
// QtSql connection in a temporary folder, then opened through DbConnection.
// Checks read the file through a plain connection of their own, so they see
// only what was committed.

#include "platform/dataset/DbConnection.h"
#include "platform/dataset/Query.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace layer_test
{

inline QString plainConnectionName()
{
    // QtSql replaces a connection when its name is registered again, so every call takes a new
    // number, starting from 0.
    static QAtomicInt counter;
    return QStringLiteral("layer-test-plain-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Runs statements through a plain connection that creates the file when needed.
inline void runPlain(const QString &path, const QStringList &statements)
{
    const QString name = plainConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            // A fatal assertion leaves only this function; the caller carries on unless it checks
            // for the failure itself.
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The rows of a statement read through a plain connection, each row's columns
// joined with "|" (a null reads as "NULL").
inline QStringList plainRows(const QString &path, const QString &sql)
{
    QStringList rows;
    const QString name = plainConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only mode also keeps a check from creating a missing file; that case gives an ERROR
        // row instead.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QStringList columns;
                    for (int i = 0; i < q.record().count(); ++i)
                        columns << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                    rows << columns.join(QLatin1Char('|'));
                }
            } else {
                // The error travels as a row, so a comparison with expected rows fails and shows
                // the message.
                rows << QStringLiteral("ERROR: ") + q.lastError().text();
            }
            // Ends the active statement, so that it does not hold the database when the connection
            // closes.
            q.finish();
            db.close();
        } else {
            rows << QStringLiteral("ERROR: ") + db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline QStringList schoolSchema()
{
    // The sample rows include nulls, Thai text, an apostrophe and a birth date with a time of day.
    // Enrol starts empty, and its key lists the columns in another order than the table does.
    // Tests may count on these rows, so change them with care.
    return {
        QStringLiteral("CREATE TABLE Class (ClassID INTEGER PRIMARY KEY, ClassName VARCHAR(30) NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE Person (PersonID INTEGER PRIMARY KEY, Name VARCHAR(10) NOT NULL, "
            "ClassID INT, Grade TINYINT DEFAULT 1, Room SMALLINT, Score DOUBLE, BirthDate DATETIME, "
            "Note TEXT, Photo BLOB, Active INT NOT NULL DEFAULT 1)"),
        QStringLiteral("CREATE TABLE Subject (Code VARCHAR(8) PRIMARY KEY, Title VARCHAR(40))"),
        QStringLiteral("CREATE TABLE Mark (MarkID INTEGER PRIMARY KEY, PersonID INT NOT NULL, "
                       "Subject VARCHAR(8) NOT NULL, Mark SMALLINT, UNIQUE (PersonID, Subject))"),
        QStringLiteral("CREATE TABLE Enrol (EnrolYear SMALLINT, PersonID INT, Subject VARCHAR(8), "
                       "PRIMARY KEY (Subject, EnrolYear, PersonID))"),
        QStringLiteral("INSERT INTO Class VALUES (1, 'ป.1/1'), (2, 'ป.1/2')"),
        QStringLiteral(
            "INSERT INTO Person (PersonID, Name, ClassID, Grade, Room, Score, BirthDate, Note) VALUES "
            "(1, 'สมชาย', 1, 1, 101, 3.5, '2015-03-01 00:00:00', 'มาเรียนทุกวัน'), "
            "(2, 'O''Neil', 1, 2, 102, 2.75, '2014-11-20 07:45:00', NULL), "
            "(3, 'มานี', 2, 1, 201, NULL, NULL, NULL), "
            "(4, 'ปิติ', 1, 3, 101, 4, '2013-01-31 00:00:00', NULL), "
            "(5, 'ชูใจ', 2, 2, 202, 1.5, NULL, NULL)"),
        QStringLiteral("INSERT INTO Subject VALUES ('TH101', 'ภาษาไทย'), ('MA101', 'คณิตศาสตร์'), "
                       "('EN101', 'English')"),
        QStringLiteral(
            "INSERT INTO Mark VALUES (1, 1, 'TH101', 80), (2, 1, 'MA101', 75), (3, 3, 'TH101', 90)"),
    };
}

class LayerFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("school.db"));
        runPlain(path, schoolSchema());
        ConnectionSettings settings;
        settings.kind = DatabaseKind::SQLite;
        settings.databaseFile = path;
        settings.busyTimeoutMs = 2000;
        db.setSettings(settings);
        db.open();
    }

    QStringList rows(const QString &sql) const { return plainRows(path, sql); }
    // Gives the first row only, and an empty string when there is none.
    QString one(const QString &sql) const { return rows(sql).value(0); }
    int count(const QString &table) const
    {
        // The name goes into the statement unquoted. An error row converts to 0, so a table that
        // does not exist counts the same as an empty one.
        return one(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Opens a query owned by the test.
    std::unique_ptr<Query> open(const QString &sql)
    {
        // The query holds a pointer to db, so it must not outlive the fixture; a local variable in
        // the test body meets this.
        auto q = std::make_unique<Query>(&db);
        q->setSql(sql);
        q->open();
        return q;
    }

    // Members are destroyed in reverse order, so db goes before the folder that holds its file is
    // deleted.
    QTemporaryDir dir;
    QString path;
    DbConnection db;
};

} // namespace layer_test
