// The upgrade at start: a database of an older layout, or a real Access file
// where the program's database should be, moved aside and taken over into a
// fresh copy of the template.

#include "core/data/DataModule.h"
#include "core/jobs/Worker.h"
#include "support/AccessSamples.h"
#include "support/DialogDriver.h"
#include "support/SourceDatabase.h"
#include "support/TemplateDb.h"
#include "transfer/DatabaseFiles.h"
#include "transfer/FDialogMigrate.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{

// Returns an empty array when the file cannot be opened. A digest has 32 bytes, so a missing file
// never compares equal to the hash of a readable one.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The first value of a statement, read from a file without writing to it.
QString readOnlyValue(const QString &path, const QString &sql)
{
    // A fresh connection name for each call keeps this reader apart from the program's own
    // connection to the same file.
    const QString name = QUuid::createUuid().toString();
    QString value = QStringLiteral("<none>");
    {
        // The inner block ends the lives of db and q before removeDatabase, which must not be
        // called while either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // With immutable=1 SQLite ignores a -wal file beside the database and creates no side
        // files. The value is therefore what the main file alone holds, which the checks on the
        // write-ahead log depend on.
        db.setDatabaseName(QStringLiteral("file:") + path + QStringLiteral("?mode=ro&immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// Both the dialog's clock and copyName use this fixed time, so the tests can work out the name of
// the moved file beforehand.
const QDateTime StartTime(QDate(2026, 12, 17), QTime(9, 30, 0));

// Gives each test a program folder and a data module whose dialogs are answered by lambdas. dm is
// declared after db and so is destroyed first, before the folder object it points into.
struct UpgradeTest : ::testing::Test {
    TemplateDb db; // the program folder with its database Jux10DB.mdb
    TDM dm;
    QStringList startupErrors;

    void SetUp() override
    {
        ASSERT_TRUE(db.isValid());
        dm.AppDir = db.dir();
        ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), db.dir() + "/DBM.mdb"));
        dm.StartupErrorDialog = [this](const QString &text) { startupErrors << text; };
        dm.LoginDialog = [] { return -1; };
    }

    // Puts a database with the given layout version and sample persons in place of the fixture's
    // own. create and fill return an error text, so an empty string means success.
    void makeOldDatabase(int version)
    {
        ASSERT_TRUE(QFile::remove(db.path()));
        ASSERT_EQ(SourceDatabase::create(TemplateDb::templatePath(), db.path(), version), QString());
        ASSERT_EQ(SourceDatabase::fill(db.path(), {}), QString());
    }

    QString copyName() const { return DatabaseFiles::UpgradeCopyName(db.dir(), StartTime); }

    // Shows the dialog as start-up does, presses OK and, once the transfer
    // has ended, closes it. Tries to close it while the transfer runs.
    struct Run {
        bool closedWhileRunning = false;
        bool triedWhileRunning = false;
        QString shownVersions; // the two version labels as first shown
        QString log;
    };
    // The callback given to whenShown does its work while execute is still running the dialog: it
    // presses OK, then polls until the transfer has ended. run can be captured by reference
    // because the dialog is finished before execute returns.
    Run upgrade(const std::function<void(TFormDialogMigrate *)> &execute)
    {
        Run run;
        auto *dialog = new TFormDialogMigrate();
        // No pause and a 20 ms tick keep the test short.
        dialog->PauseMs = 0;
        dialog->Timer1->setInterval(20);
        dialog->now = [] { return StartTime; };
        DialogDriver driver;
        driver.whenShown<TFormDialogMigrate>(dialog, [&run](TFormDialogMigrate *d) {
            run.shownVersions = d->LabelCur->text() + " / " + d->LabelReq->text();
            d->BtnOk->click();
            auto *poll = new QTimer(d);
            // BtnCancel serves as the sign of a running transfer: disabled while it runs, enabled
            // once it is over. The click on OK must have disabled it before the first poll, or the
            // dialog would be closed at once. With d as context and parent, no poll outlives the
            // dialog.
            QObject::connect(poll, &QTimer::timeout, d, [&run, d, poll] {
                if (!d->BtnCancel->isEnabled()) { // the transfer runs
                    if (!run.triedWhileRunning) {
                        run.triedWhileRunning = true;
                        // close goes through the close event and reject is the path of the Escape
                        // key, so both ways out are tried, once per run.
                        d->close();
                        d->reject();
                        run.closedWhileRunning = !d->isVisible();
                    }
                    return;
                }
                // Polling stops before the closing click so that no later tick acts on a dialog
                // that is going away. The log is read first for the same reason.
                poll->stop();
                run.log = d->RichEdit->toPlainText();
                d->BtnCancel->click();
            });
            poll->start(5);
        });
        execute(dialog);
        // Carries out pending deleteLater calls now, since the checks that follow run outside an
        // event loop.
        runDeferredDeletes();
        return run;
    }
};

TEST_F(UpgradeTest, FromVersion23NothingStillInTheLogIsLost)
{
    makeOldDatabase(23);
    dm.Connect();
    ASSERT_TRUE(dm.Connected());
    // Written through the program's connection and not yet checkpointed.
    dm.DBConnection->execute("UPDATE ComMPerson SET FirstName = 'อยู่ในล็อก' WHERE PersonCode = 'S00001'");
    // These two checks establish the starting point: the new name is in the -wal file only.
    // Without them the test could pass on a change that had already reached the main file.
    ASSERT_GT(QFileInfo(db.path() + "-wal").size(), 0);
    ASSERT_EQ(readOnlyValue(db.path(), "SELECT FirstName FROM ComMPerson WHERE PersonCode = 'S00001'"),
              "นักเรียน1"); // the file itself does not hold it yet

    const Run run = upgrade([](TFormDialogMigrate *d) { d->Execute(23, RequiredDatabaseVersion); });
    EXPECT_EQ(run.shownVersions, "23 / 24");
    // Guards the next line, which would also hold if the transfer had ended before any poll saw it
    // running.
    EXPECT_TRUE(run.triedWhileRunning);
    EXPECT_FALSE(run.closedWhileRunning);

    // readOnlyValue skips any -wal file, so finding the new name here shows that the log was
    // merged into the moved database itself.
    EXPECT_EQ(readOnlyValue(copyName(), "SELECT FirstName FROM ComMPerson WHERE PersonCode = 'S00001'"),
              "อยู่ในล็อก");
    EXPECT_EQ(readOnlyValue(copyName(), "SELECT DatabaseVersion FROM SysMConfig"), "23");
    EXPECT_FALSE(DatabaseFiles::SideFilesLeft(copyName()));

    ASSERT_TRUE(dm.Connected());
    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(q.exec("SELECT FirstName FROM ComMPerson WHERE PersonCode = 'S00001'") && q.next());
    EXPECT_EQ(q.value(0).toString(), "อยู่ในล็อก");
    ASSERT_TRUE(q.exec("SELECT DatabaseVersion FROM SysMConfig") && q.next());
    EXPECT_EQ(q.value(0).toInt(), RequiredDatabaseVersion);
    // Fewer than four would mean lost persons, more would mean rows taken over twice.
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode LIKE 'S%'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_FALSE(Worker::Busy());
}

// Calls the OK handler directly, without showing the dialog. The missing template has to be
// noticed before the connection is closed or a file moved, so dm is still connected to version 23
// afterwards.
TEST_F(UpgradeTest, WithoutTheTemplateNothingIsMoved)
{
    makeOldDatabase(23);
    dm.Connect();
    ASSERT_TRUE(QFile::remove(db.dir() + "/DBM.mdb"));
    auto *dialog = new TFormDialogMigrate();
    dialog->now = [] { return StartTime; };
    dialog->BtnOkClick();
    EXPECT_TRUE(dialog->LabelStatus->text().startsWith("ไม่พบแฟ้มฐานข้อมูลต้นแบบ"));
    EXPECT_FALSE(dialog->Timer1->isActive());
    EXPECT_TRUE(dialog->BtnCancel->isEnabled());
    delete dialog;

    EXPECT_FALSE(QFile::exists(copyName()));
    ASSERT_TRUE(dm.Connected());
    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(q.exec("SELECT DatabaseVersion FROM SysMConfig") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 23);
}

// Puts a real Access file where the program's database belongs and keeps its hash, so that the
// tests can prove the bytes survive. The sample is looked for before the database is removed;
// without it the tests are skipped.
struct AccessTakeoverTest : UpgradeTest {
    QString accessFile;
    QByteArray originalHash;

    void SetUp() override
    {
        UpgradeTest::SetUp();
        const QString sample = QStringLiteral(VORN_TESTDATA_DIR) + "/access/jet4-dates.mdb";
        if (!QFile::exists(sample))
            GTEST_SKIP() << "no test Access files";
        ASSERT_TRUE(QFile::remove(db.path()));
        ASSERT_TRUE(QFile::copy(sample, db.path()));
        originalHash = fileHash(db.path());
    }
};

TEST_F(AccessTakeoverTest, DecliningEndsTheProgramWithTheFileUntouched)
{
    QString offered;
    dm.AccessTakeoverDialog = [&offered](const QString &file) {
        offered = file;
        return false;
    };
    bool signInShown = false;
    dm.LoginDialog = [&signInShown] {
        signInShown = true;
        return 1;
    };
    dm.DataModuleCreate();
    EXPECT_EQ(offered, db.path());
    EXPECT_TRUE(dm.EndRequested());
    EXPECT_FALSE(signInShown);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(startupErrors.size(), 1);
    EXPECT_TRUE(startupErrors[0].contains("Microsoft Access"));
    EXPECT_EQ(fileHash(db.path()), originalHash);
    // entryList sorts by name, so the exact list also shows that no copy or side file was left.
    EXPECT_EQ(QDir(db.dir()).entryList(QDir::Files), QStringList({"DBM.mdb", "Jux10DB.mdb"}));
}

// The sample lacks tables the transfer looks for, which the log reports, yet the takeover still
// succeeds. The Access file ends up byte for byte under the copy name and a database of the
// required version takes its place.
TEST_F(AccessTakeoverTest, AFileOfAnotherLayoutIsKeptAsTheUpgradeCopy)
{
    bool takenOver = false;
    Run run;
    dm.AccessTakeoverDialog = [&](const QString &file) {
        // The whole upgrade runs inside the callback, while DataModuleCreate waits for its answer.
        run = upgrade([&](TFormDialogMigrate *d) { takenOver = d->ExecuteTakeover(file); });
        return takenOver;
    };
    dm.DataModuleCreate();

    EXPECT_TRUE(takenOver);
    // A takeover has no old version number to show, so the file name stands in the first label.
    EXPECT_EQ(run.shownVersions, "Jux10DB.mdb / 24");
    EXPECT_EQ(fileHash(copyName()), originalHash);
    EXPECT_TRUE(run.log.contains("ไม่สามารถเปิดตารางข้อมูล")) << run.log.toStdString();
    EXPECT_TRUE(startupErrors.isEmpty()) << startupErrors.join('\n').toStdString();
    EXPECT_EQ(readOnlyValue(db.path(), "SELECT DatabaseVersion FROM SysMConfig"),
              QString::number(RequiredDatabaseVersion));
}

TEST_F(AccessTakeoverTest, APasswordProtectedFileIsPutBackWithAHint)
{
    ASSERT_TRUE(QFile::remove(db.path()));
    QFile sample(QStringLiteral(VORN_TESTDATA_DIR) + "/access/ace12-assets.accdb");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QFile encrypted(db.path());
    ASSERT_TRUE(encrypted.open(QIODevice::WriteOnly));
    encrypted.write(withPasswordEncryption(sample.readAll()));
    // Closing writes out the buffered bytes; the hash on the next line would otherwise be taken
    // from an incomplete file.
    encrypted.close();
    originalHash = fileHash(db.path());

    // Starts as true so that the later EXPECT_FALSE can only be met by ExecuteTakeover returning
    // false.
    bool takenOver = true;
    Run run;
    dm.AccessTakeoverDialog = [&](const QString &file) {
        run = upgrade([&](TFormDialogMigrate *d) { takenOver = d->ExecuteTakeover(file); });
        return takenOver;
    };
    dm.DataModuleCreate();

    EXPECT_FALSE(takenOver);
    EXPECT_TRUE(run.log.contains("รหัสผ่าน")) << run.log.toStdString();
    EXPECT_TRUE(run.log.contains("แฟ้มเดิมถูกนำกลับไว้ที่เดิมแล้ว")) << run.log.toStdString();
    EXPECT_EQ(fileHash(db.path()), originalHash);
    // Neither the upgrade copy nor a half-filled new database remains after the file is put back.
    EXPECT_EQ(QDir(db.dir()).entryList(QDir::Files), QStringList({"DBM.mdb", "Jux10DB.mdb"}));
    EXPECT_TRUE(dm.EndRequested());
    EXPECT_EQ(startupErrors.size(), 1);
}

} // namespace
