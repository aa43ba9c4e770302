// Replacing the program's database file: each way it can fail leaves the
// original in its place, connected, with nothing left beside it.

#include "transfer/DatabaseFiles.h"
#include "core/jobs/Worker.h"
#include "support/DataModuleFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{

struct DatabaseFilesTest : DataModuleFixture {
    QString newFile;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (91, 'ของเดิม')");
        // Only the path is set here; each replacement case writes the file itself.
        newFile = db.dir() + "/incoming.db";
    }

    QString bloodName()
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec("SELECT BloodName FROM ComBBlood WHERE BloodID = 91");
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // A database file of another program.
    void writeForeignDatabase()
    {
        // A random name keeps the connections apart when several cases call this.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase plain = QSqlDatabase::addDatabase("QSQLITE", name);
            plain.setDatabaseName(newFile);
            ASSERT_TRUE(plain.open());
            QSqlQuery(plain).exec("CREATE TABLE Something (ID INT)");
            plain.close();
        }
        // The handle is out of scope by now, which Qt expects before a connection is removed.
        QSqlDatabase::removeDatabase(name);
    }
};

TEST_F(DatabaseFilesTest, AFailedReplacementPutsTheOriginalBack)
{
    // check stays empty in the first two cases. In the third it returns a text, and a text that is
    // not empty rejects the opened file and becomes the reason that ReplaceDatabase returns.
    struct Case {
        const char *label;
        std::function<void(DatabaseFilesTest &)> arrange;
        const char *why;
        std::function<QString()> check = {};
    } cases[] = {
        {"a file the program cannot open", [](DatabaseFilesTest &t) { t.writeForeignDatabase(); },
         "เปิดแฟ้มที่นำกลับไม่ได้"},
        {"a transfer running",
         [](DatabaseFilesTest &t) {
             t.writeForeignDatabase();
             Worker::Claim();
         },
         "มีการถ่ายโอนข้อมูลทำงานอยู่"},
        {"a file that opens but fails the check",
         [](DatabaseFilesTest &t) { ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), t.newFile)); },
         "ไม่ผ่านการตรวจ", [] { return QStringLiteral("ไม่ผ่านการตรวจ"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange(*this);
        const QString why = DatabaseFiles::ReplaceDatabase(dm, newFile, c.check);
        // Frees the claim taken by the second case; otherwise the third would be refused for a
        // running transfer and never reach its check.
        Worker::Release();
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.why))) << why.toStdString();
        ASSERT_TRUE(dm.Connected());
        EXPECT_EQ(bloodName(), "ของเดิม");
        // The incoming file is gone after a failure too. The next case depends on it, as
        // QFile::copy does not overwrite an existing file.
        EXPECT_FALSE(QFile::exists(newFile));
        for (const QString &file : QDir(db.dir()).entryList(QDir::Files))
            EXPECT_TRUE(file.startsWith("Jux10DB.mdb") && !file.contains(".before-restore"))
                << file.toStdString();
    }
}

TEST_F(DatabaseFilesTest, AnotherConnectionStillHoldingTheFileStopsTheStep)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
        other.setDatabaseName(db.path());
        ASSERT_TRUE(other.open());
        // SQLite does not read the file until a first statement needs it, so the query makes this
        // connection a real user of the database.
        QSqlQuery(other).exec("SELECT COUNT(*) FROM ComBBlood");

        const QString why = DatabaseFiles::CloseForFileStep(dm);
        EXPECT_TRUE(why.contains("ยังถูกใช้งานอยู่")) << why.toStdString();
        // A refused step must leave the program connected, whereas the successful call below
        // leaves it disconnected.
        EXPECT_TRUE(dm.Connected());
        other.close();
    }
    QSqlDatabase::removeDatabase(name);

    // With the other connection gone the same call succeeds, which an empty string reports.
    EXPECT_EQ(DatabaseFiles::CloseForFileStep(dm), QString());
    EXPECT_FALSE(dm.Connected());
    EXPECT_FALSE(DatabaseFiles::SideFilesLeft(db.path()));
}

} // namespace
