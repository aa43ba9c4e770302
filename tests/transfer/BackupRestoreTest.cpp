/*
 * Drives the backup and restore screens through their transfer button against a live database,
 * then checks the log pane, the connection, the rows and the files left on disk. A typical run
 * queues the archive path as the scripted answer of the file dialog, clicks, and handles events
 * until the frame is no longer busy. Archives to restore come either from a real backup or from
 * writeTestZip and raw bytes. Failure tests take a listing of the database folder first and
 * compare it after the run, so the listing must be taken once the set-up writes are done.
 */
#include "core/jobs/Worker.h"
#include "support/ScreenFixture.h"
#include "support/SmallDisk.h"
#include "support/SourceDatabase.h"
#include "support/ZipWriter.h"
#include "transfer/FSystemBackup.h"
#include "transfer/FSystemRestore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Shares one database and one host between the screens of a test; the helpers below open a frame,
// answer its dialog and wait for its job.
struct BackupRestoreTest : ScreenFixture {
    QTemporaryDir out; // where the archives go, away from the database

    void SetUp() override
    {
        // The base set-up comes first because the copy below needs the database folder. DBM.mdb is
        // the name that databaseFolder() leaves out of its listings.
        ScreenFixture::SetUp();
        // The restore checks a copy against the program's template.
        ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), db.dir() + "/DBM.mdb"));
    }

    QString archive(const QString &name) const { return out.filePath(name); }

    // The value of one row of blood groups, read on the program's connection.
    QString bloodName(int id)
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QStringLiteral("SELECT BloodName FROM ComBBlood WHERE BloodID = %1").arg(id));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // The end of a job reaches its frame through the event loop, so this handles events instead of
    // sleeping. The wait is bounded at 20 seconds. A failed assertion returns from this helper
    // only, and the caller goes on to its own checks.
    template <class Frame> static void waitUntilDone(Frame *frame)
    {
        QElapsedTimer clock;
        clock.start();
        while (frame->Busy() && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(frame->Busy());
    }

    // The archive the file dialog of a screen answers: backup saves, restore opens.
    template <class Frame> void chooseArchive(const QString &zipPath)
    {
        // The prompt follows from the frame type at compile time: a frame other than
        // TFrameSystemBackup gets the answer for an open dialog.
        host->Scripted.Answer(std::is_same_v<Frame, TFrameSystemBackup> ? Prompt::SaveFile : Prompt::OpenFile,
                              zipPath);
    }

    // The answer must be queued before the click, since the click is what brings up the dialog.
    // The frame is returned still open so that its log can be read; the caller closes it with
    // host->CloseFrame() when the test goes on to another screen.
    template <class Frame> Frame *runOn(const QString &zipPath)
    {
        auto *frame = openFrame<Frame>(QStringLiteral("screen"));
        chooseArchive<Frame>(zipPath);
        frame->BtnTransfer->click();
        waitUntilDone(frame);
        return frame;
    }

    // An empty pane gives a list with one empty string, so a size of 1 alone does not prove that
    // something was logged.
    QStringList logLines(QTextEdit *pane) const { return pane->toPlainText().split(QLatin1Char('\n')); }

    // The files beside the database, the template apart.
    QStringList databaseFolder() const
    {
        // Hidden files are listed too, so a leftover with a leading dot is noticed. QDir sorts by
        // name unless told otherwise, which lets two listings be compared as they are.
        QStringList files = QDir(db.dir()).entryList(QDir::Files | QDir::Hidden);
        files.removeOne("DBM.mdb");
        return files;
    }

    // A file that cannot be opened gives the same empty array as an empty file, so two missing
    // files compare as equal.
    static QByteArray bytesOf(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

TEST_F(BackupRestoreTest, RoundTripWhileConnected)
{
    exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (91, 'ก่อนสำรอง')");
    // The row lives in the write-ahead log only, as it does while the program runs.
    ASSERT_TRUE(QFile::exists(db.path() + "-wal"));

    auto *backup = runOn<TFrameSystemBackup>(archive("school.zip"));
    // The number before the colon counts the lines of this pane and starts at 1 in a newly opened
    // frame.
    EXPECT_EQ(logLines(backup->RichEdit), QStringList({"1: การสำรองฐานข้อมูลเสร็จสิ้น"}));
    EXPECT_EQ(backup->ProgressBarTotal->value(), 100);
    host->CloseFrame();

    // Both changes come after the backup. The restore must undo the update of row 91 and drop row
    // 92, which shows that the whole database was replaced and not merged.
    exec("UPDATE ComBBlood SET BloodName = 'หลังสำรอง' WHERE BloodID = 91");
    exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (92, 'ใหม่')");

    auto *restore = runOn<TFrameSystemRestore>(archive("school.zip"));
    EXPECT_EQ(logLines(restore->RichEdit), QStringList({"1: การนำข้อมูลกลับมายังฐานข้อมูลเสร็จสิ้น"}));
    ASSERT_TRUE(dm.Connected());
    EXPECT_EQ(bloodName(91), "ก่อนสำรอง");
    EXPECT_EQ(bloodName(92), "<none>");
    // Nothing of the work is left beside the database.
    for (const QString &file : databaseFolder())
        EXPECT_TRUE(file.startsWith("Jux10DB.mdb") && !file.contains(".restore") &&
                    !file.contains(".before-restore") && !file.contains(".backup"))
            << file.toStdString();
}

// Four runs on one screen: a first backup, one over the same archive, one into a folder that does
// not exist, and one aimed at the live database file. The frame stays open, so the log numbers run
// from 1 to 4 and a failed run does not stop the next.
TEST_F(BackupRestoreTest, ASecondBackupReplacesTheArchiveAndAFailureIsNoCompletion)
{
    auto *backup = runOn<TFrameSystemBackup>(archive("school.zip"));
    chooseArchive<TFrameSystemBackup>(archive("school.zip"));
    backup->BtnTransfer->click();
    waitUntilDone(backup);
    chooseArchive<TFrameSystemBackup>(archive("no-such-folder/school.zip"));
    backup->BtnTransfer->click();
    waitUntilDone(backup);
    chooseArchive<TFrameSystemBackup>(db.path());
    backup->BtnTransfer->click();
    waitUntilDone(backup);

    const QStringList lines = logLines(backup->RichEdit);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], "2: การสำรองฐานข้อมูลเสร็จสิ้น");
    EXPECT_TRUE(lines[2].startsWith("3: การสำรองฐานข้อมูลไม่สำเร็จ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("4: ไม่สามารถเขียนแฟ้มสำรองทับแฟ้มฐานข้อมูลได้")) << lines[3].toStdString();
    // A single entry shows that neither the replaced archive nor the failed runs left a partial
    // file in this folder.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"school.zip"}));
    EXPECT_TRUE(dm.Connected());
    EXPECT_EQ(bloodName(1).isEmpty(), false);
}

// Archives that must not change anything: each leaves the database as it
// was, connected, writes nothing outside and nothing beside it.
TEST_F(BackupRestoreTest, BadOrHostileArchivesLeaveTheDatabaseUntouched)
{
    exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (91, 'ของเดิม')");
    runOn<TFrameSystemBackup>(archive("good.zip"));
    host->CloseFrame();
    QFile goodFile(archive("good.zip"));
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    QByteArray corrupt = goodFile.readAll();
    // Changes one byte and keeps the size. XOR with a non-zero value gives a different byte
    // whatever was there before.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x5a);

    QFile access(QStringLiteral(VORN_TESTDATA_DIR) + "/access/jet4-dates.mdb");
    const QByteArray accessBytes = access.open(QIODevice::ReadOnly) ? access.readAll() : QByteArray("x");
    QFile templateFile(TemplateDb::templatePath());
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    const QByteArray templateBytes = templateFile.readAll();
    QByteArray truncatedDb = templateBytes;
    // The first half still begins with the database header, so the file passes for a database at
    // first sight but lacks pages. That sets it apart from the plain text case, which is expected
    // to fail with another message.
    truncatedDb.truncate(truncatedDb.size() / 2);

    // The process id keeps the name apart from files of other test processes, so finding it in a
    // shared folder points to this run.
    const QString outside = "vorn-restore-" + QString::number(QCoreApplication::applicationPid());
    // A case with an empty raw is built from its items. problem is a fragment that the log line
    // must contain. The declared size qint64(3) << 30 is 3,221,225,472, which still fits the
    // unsigned 32-bit size field that writeTestZip overwrites.
    struct Case {
        const char *label;
        QVector<ZipItem> items;
        QByteArray raw; // written as the archive instead of items
        const char *problem;
    } cases[] = {
        {"climbing names", {{"../" + outside, "x"}, {"../Jux10DB.mdb", "x"}}, {}, "ไม่พบแฟ้มฐานข้อมูล"},
        {"absolute names", {{"/tmp/" + outside, "x"}, {"/tmp/Jux10DB.mdb", "x"}}, {}, "ไม่พบแฟ้มฐานข้อมูล"},
        {"a link", {{"Jux10DB.mdb", "/etc/passwd", true}}, {}, "ไม่ใช่แฟ้มข้อมูลธรรมดา"},
        {"a folder", {{"Jux10DB.mdb/", ""}}, {}, "ไม่พบแฟ้มฐานข้อมูล"},
        {"settings", {{"Config.ini", "[Database]\nProvider=MSSQL\n"}}, {}, "ไม่พบแฟ้มฐานข้อมูล"},
        {"no database", {{"Jux10DB.mdb", "plain text"}}, {}, "ไม่ใช่ฐานข้อมูลของโปรแกรม"},
        {"damaged database", {{"Jux10DB.mdb", truncatedDb}}, {}, "เสียหาย"},
        {"another layout", {{"Jux10DB.mdb", QByteArray()}}, {}, "ไม่ใช่ฐานข้อมูลของโปรแกรม"},
        {"an Access file", {{"Jux10DB.mdb", accessBytes}}, {}, "นำเข้าจาก Jux10"},
        {"corrupt archive", {}, corrupt, "เสียหาย"},
        {"no archive", {}, QByteArray("PK\3\4 but nothing more"), "อ่านแฟ้มสำรอง"},
        // refused on its declared size, before anything is written
        {"an entry declaring 3 GiB", {{"Jux10DB.mdb", "x", false, qint64(3) << 30}}, {}, "ใหญ่เกินกว่าฐานข้อมูล"},
        // stopped at its declared size
        {"an entry larger than it declares",
         {{"Jux10DB.mdb", templateBytes, false, 1000}},
         {},
         "แฟ้มสำรองเสียหาย"},
    };
    // "another layout": an SQLite file without the program's tables.
    {
        QTemporaryDir other;
        const QString file = other.filePath("other.db");
        {
            QSqlDatabase plain = QSqlDatabase::addDatabase("QSQLITE", "other-layout");
            plain.setDatabaseName(file);
            ASSERT_TRUE(plain.open());
            QSqlQuery(plain).exec("CREATE TABLE Something (ID INT)");
            plain.close();
        }
        // The block above has already destroyed the handle and the query; Qt warns when a
        // connection is removed while one of them still uses it.
        QSqlDatabase::removeDatabase("other-layout");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Index 7 is the "another layout" row counted from 0, so a row inserted before it moves
        // this number.
        cases[7].items[0].content = f.readAll();
    }

    // Taken while the program is connected, so the side files of the live database belong to the
    // expected listing.
    const QStringList folderBefore = databaseFolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString zip = archive(QString::fromUtf8(c.label) + ".zip");
        if (c.raw.isEmpty()) {
            ASSERT_TRUE(writeTestZip(zip, c.items));
        } else {
            QFile f(zip);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The file is closed and flushed when f leaves this block, before the screen opens the
            // archive.
            f.write(c.raw);
        }
        auto *restore = runOn<TFrameSystemRestore>(zip);
        const QStringList lines = logLines(restore->RichEdit);
        // Each case opens its own frame, so exactly one line numbered 1 is expected, however many
        // cases ran before.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith("1: การนำข้อมูลกลับไม่สำเร็จ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.problem))) << lines[0].toStdString();
        host->CloseFrame();

        EXPECT_TRUE(dm.Connected());
        EXPECT_EQ(bloodName(91), "ของเดิม");
        EXPECT_EQ(databaseFolder(), folderBefore);
        EXPECT_FALSE(QFile::exists(QDir(db.dir()).filePath("../" + outside)));
        EXPECT_FALSE(QFile::exists("/tmp/" + outside));
    }
}

// Databases of this program's family that it cannot run on: each is refused
// before the swap with its reason, and the live database stays byte for byte.
TEST_F(BackupRestoreTest, OnlyADatabaseOfTheProgramsLayoutIsPutBack)
{
    QTemporaryDir made;
    const QString file = made.filePath("Jux10DB.mdb");
    // Gives each call of run its own connection name, as Qt would replace a connection that is
    // added again under the same name.
    int connections = 0;
    // Runs the statements on file through a connection of its own. SQLite creates the file when it
    // is absent, which hollow relies on after removing it.
    const auto run = [&](const QStringList &statements) {
        const QString name = "layout-" + QString::number(++connections);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
            other.setDatabaseName(file);
            ASSERT_TRUE(other.open());
            for (const QString &sql : statements)
                ASSERT_TRUE(QSqlQuery(other).exec(sql)) << sql.toStdString();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    // Every table of the template by name, each with one column only.
    const auto hollow = [&] {
        // The cases share one path, and without the removal CREATE TABLE would meet the tables of
        // the previous case.
        QFile::remove(file);
        QStringList statements;
        // SQLite reserves names that begin with sqlite_, and creating such a table would fail.
        for (const QString &table : dm.DBConnection->database().tables())
            if (!table.startsWith("sqlite_"))
                statements << (table == "SysMConfig"
                                   ? "CREATE TABLE SysMConfig (ConfigID INT, DatabaseVersion INT)"
                                   : "CREATE TABLE \"" + table + "\" (ID INT)");
        // Version 24 gets the file past the version check, so the refusal has to come from its
        // missing columns.
        statements << "INSERT INTO SysMConfig VALUES (1, 24)";
        run(statements);
    };
    // Returns a function that makes the file later, when the loop reaches the case. v is captured
    // by value because the parameter is gone by then; the locals of the test outlive the loop and
    // are captured by reference.
    const auto version = [&](int v) {
        return [&, v] { ASSERT_EQ(SourceDatabase::create(TemplateDb::templatePath(), file, v), QString()); };
    };
    struct Case {
        const char *label;
        std::function<void()> make;
        QStringList problems;
    } cases[] = {
        {"version 5", version(5), {"เป็นรุ่น 5 ซึ่งเก่ากว่ารุ่น 24", "นำเข้าจาก Jux10"}},
        {"version 999", version(999), {"เป็นรุ่น 999 ซึ่งใหม่กว่ารุ่น 24"}},
        {"hollow", hollow, {"มีโครงสร้างไม่ครบ", "ไม่มีคอลัมน์"}},
        {"version 24 without one column",
         [&] {
             // version(24) only builds the function; the second pair of parentheses runs it, so
             // the file exists before the next statement alters it.
             version(24)();
             run({"ALTER TABLE ComBBlood RENAME COLUMN BloodName TO BloodText"});
         },
         {"ตาราง ComBBlood ไม่มีคอลัมน์ BloodName"}},
        {"no version row",
         [&] {
             version(24)();
             run({"DELETE FROM SysMConfig"});
         },
         {"ไม่ได้ระบุรุ่นของฐานข้อมูล"}},
    };
    exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (91, 'ของเดิม')");
    const QStringList folderBefore = databaseFolder();
    const QByteArray fileBefore = bytesOf(db.path());
    // Committed rows can live in the write-ahead log alone, so the main file by itself would not
    // show every change. Both are kept for the comparison.
    const QByteArray logBefore = bytesOf(db.path() + "-wal");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.make();
        const QString zip = archive(QString::fromUtf8(c.label) + ".zip");
        ASSERT_TRUE(writeTestZip(zip, {{"Jux10DB.mdb", bytesOf(file)}}));
        auto *restore = runOn<TFrameSystemRestore>(zip);
        const QString line = restore->RichEdit->toPlainText();
        EXPECT_TRUE(line.startsWith("1: การนำข้อมูลกลับไม่สำเร็จ ฐานข้อมูลเดิมยังคงอยู่")) << line.toStdString();
        for (const QString &problem : c.problems)
            EXPECT_TRUE(line.contains(problem)) << line.toStdString();
        host->CloseFrame();

        EXPECT_TRUE(dm.Connected());
        EXPECT_EQ(bloodName(91), "ของเดิม");
        EXPECT_EQ(databaseFolder(), folderBefore);
        EXPECT_EQ(bytesOf(db.path()), fileBefore);
        // SQLite normally folds the log into the main file when the last connection closes, so
        // equal bytes in both also indicate that the refusal came before the live database was
        // closed.
        EXPECT_EQ(bytesOf(db.path() + "-wal"), logBefore);
    }
}

// A database of the current version made before start-up added its last
// column is one the program runs on: it is put back and gets the column.
TEST_F(BackupRestoreTest, ADatabaseWithoutTheColumnStartUpAddsIsPutBackAndPatched)
{
    QTemporaryDir made;
    const QString file = made.filePath("Jux10DB.mdb");
    ASSERT_EQ(SourceDatabase::create(TemplateDb::templatePath(), file, 24), QString());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "without-remark");
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        // The version stays 24, so the missing column is all that this step makes different from a
        // current database.
        ASSERT_TRUE(QSqlQuery(other).exec("ALTER TABLE RegTEducation DROP COLUMN RemarkPP3"));
        other.close();
    }
    QSqlDatabase::removeDatabase("without-remark");
    const QString zip = archive("older-school.zip");
    ASSERT_TRUE(writeTestZip(zip, {{"Jux10DB.mdb", bytesOf(file)}}));

    auto *restore = runOn<TFrameSystemRestore>(zip);
    EXPECT_EQ(logLines(restore->RichEdit), QStringList({"1: การนำข้อมูลกลับมายังฐานข้อมูลเสร็จสิ้น"}));
    ASSERT_TRUE(dm.Connected());
    // The query succeeds on an empty table as well, so it tests for the column and not for data.
    EXPECT_TRUE(QSqlQuery(dm.DBConnection->database()).exec("SELECT RemarkPP3 FROM RegTEducation"));
}

// The database folder on a disk too small for the restored copy: the
// restore says the disk is full, before anything is written.
TEST_F(BackupRestoreTest, ARestoreOntoAFullDiskSaysSo)
{
    // The archive is made while the database is still in its usual folder, and it lies in out, so
    // it takes no room on the small disk.
    runOn<TFrameSystemBackup>(archive("good.zip"));
    host->CloseFrame();
    const qint64 templateSize = QFileInfo(TemplateDb::templatePath()).size();
    // Room for the two copies made below and 256 KiB more. With a template of 1 MiB that is 2 *
    // 1024 + 256 = 2304 KiB; the copies take 2048 KiB, and the 256 KiB left cannot hold a third.
    SmallDisk disk(2 * templateSize + 256 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    dm.Disconnect();
    ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), disk.filePath("DBM.mdb")));
    ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), disk.filePath("Jux10DB.mdb")));
    // The folder changes while disconnected, so that Connect() opens the copy on the small disk.
    dm.AppDir = disk.path();
    dm.Connect();
    ASSERT_TRUE(dm.Connected());
    const QStringList folderBefore = QDir(disk.path()).entryList(QDir::Files);

    auto *restore = runOn<TFrameSystemRestore>(archive("good.zip"));
    const QString line = restore->RichEdit->toPlainText();
    EXPECT_TRUE(line.startsWith("1: การนำข้อมูลกลับไม่สำเร็จ ฐานข้อมูลเดิมยังคงอยู่: ดิสก์เต็ม")) << line.toStdString();
    // A write that fails for lack of space must not be reported as a damaged archive, which would
    // have the user discard a good backup.
    EXPECT_FALSE(line.contains("แฟ้มสำรองเสียหาย")) << line.toStdString();
    host->CloseFrame();
    EXPECT_TRUE(dm.Connected());
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), folderBefore);
    // disk is a local and is destroyed before the fixture, so the connection has to let go of its
    // files first.
    dm.Disconnect();
}

// A restore screen freed while its job runs (the program ends): the job is
// waited for, its copy removed, the cursor given back, the database kept.
TEST_F(BackupRestoreTest, AScreenFreedMidRunLeavesNothingBehind)
{
    runOn<TFrameSystemBackup>(archive("good.zip"));
    host->CloseFrame();
    // Row 93 is not in the archive, so it is lost if the restore goes through after all.
    exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (93, 'หลังสำรอง')");
    const QStringList folderBefore = databaseFolder();

    auto *restore = openFrame<TFrameSystemRestore>("screen");
    QSemaphore gate;
    chooseArchive<TFrameSystemRestore>(archive("good.zip"));
    // Wraps the real preparation behind the gate, which holds the job in its running state until
    // the test lets it go. gate is captured by reference and must outlive the job.
    restore->prepare = [&gate](const QString &zip, const QString &database, const QString &templateFile,
                               const ZipArchive::Progress &progress) {
        // The wait ends after 10 seconds even without a release, so a test that stops early does
        // not block the job for good.
        gate.tryAcquire(1, 10000);
        return DatabaseArchive::PrepareRestore(zip, database, templateFile, progress);
    };
    restore->BtnTransfer->click();
    ASSERT_TRUE(restore->Busy());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // From here the job may still be preparing or may already have its copy ready. Closing the
    // frame has to clean up in both situations.
    gate.release();
    host->CloseFrame(); // no event is handled between: the job has not reported its end

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(databaseFolder(), folderBefore);
    EXPECT_TRUE(dm.Connected());
    EXPECT_EQ(bloodName(93), "หลังสำรอง");
    // and nothing turns up later
    QElapsedTimer clock;
    clock.start();
    // Events still queued for the freed screen would be delivered here, and a late copy or swap
    // would then show in the listing.
    while (clock.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(databaseFolder(), folderBefore);
}

TEST_F(BackupRestoreTest, RestoreIsRefusedWhileATransferRuns)
{
    runOn<TFrameSystemBackup>(archive("good.zip"));
    host->CloseFrame();
    exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (93, 'หลังสำรอง')");

    // Takes the claim that a running transfer would hold, without starting one.
    ASSERT_TRUE(Worker::Claim());
    auto *restore = openFrame<TFrameSystemRestore>("screen");
    // Forgets the prompts asked so far, so the count below covers this click only.
    host->Scripted.Asked.clear();
    chooseArchive<TFrameSystemRestore>(archive("good.zip"));
    restore->BtnTransfer->click();
    waitUntilDone(restore);
    Worker::Release();

    // The refusal must come before the file dialog, so the queued answer stays unused.
    EXPECT_EQ(host->Scripted.Count(Prompt::OpenFile), 0);
    EXPECT_TRUE(restore->RichEdit->toPlainText().startsWith("1: มีการถ่ายโอนข้อมูลทำงานอยู่"));
    EXPECT_EQ(bloodName(93), "หลังสำรอง");
}

TEST_F(BackupRestoreTest, WithReadOnlyPermitBothButtonsAreOff)
{
    exec("INSERT INTO SysMUser (UserID, UserLogin) VALUES (7, 'viewer')");
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (7, 5101, 1), (7, 5102, 1)");
    // The user is changed before the frames open, since each button is examined straight after
    // opening, without a click.
    dm.UserID = 7;
    EXPECT_FALSE(openFrame<TFrameSystemBackup>("screen")->BtnTransfer->isEnabled());
    EXPECT_FALSE(openFrame<TFrameSystemRestore>("screen")->BtnTransfer->isEnabled());
}

} // namespace
