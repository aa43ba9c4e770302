// Backup and restore left while they run, through the shell: another menu
// item, another top menu and closing the program are refused with a message
// while the job runs; the job then ends on its screen, logged, with the
// cursor back and nothing left beside the database.

#include "ShellFixture.h"
#include "core/jobs/Worker.h"
#include "transfer/DatabaseArchive.h"
#include "transfer/FSystemBackup.h"
#include "transfer/FSystemRestore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{

struct LeaveMidRunTest : ShellFixture {
    QTemporaryDir out; // where the archive goes
    QSemaphore gate;   // a job waits here before its work

    void SetUp() override
    {
        ShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), db.dir() + "/DBM.mdb"));
        window->BtnMenu5->click();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        gate.release(100); // a job left waiting by a failed check ends
        ShellFixture::TearDown();
    }

    // Each way of leaving the screen is refused and says why.
    void tryToLeave(TFrameMasterFrame *frame, const QString &otherItem, const QString &why)
    {
        TFrameMasterFrame *menu = window->CurrentMenu;
        reported.clear();
        EXPECT_EQ(chooseItem(otherItem), frame);
        window->BtnMenu1->click();
        EXPECT_EQ(window->CurrentMenu, menu);
        EXPECT_TRUE(window->BtnMenu5->isChecked());
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(reported, QStringList({why, why, why}));
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }

    template <class Frame> void finish(Frame *frame)
    {
        gate.release();
        QElapsedTimer clock;
        clock.start();
        while (frame->Busy() && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(frame->Busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    QString bloodName(int id)
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QStringLiteral("SELECT BloodName FROM ComBBlood WHERE BloodID = %1").arg(id));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
};

TEST_F(LeaveMidRunTest, BackupAndRestoreCannotBeLeftWhileTheyRunAndEndWhole)
{
    exec("INSERT INTO ComBBlood (BloodID, BloodName) VALUES (91, 'ก่อนสำรอง')");
    const QString zip = out.filePath("school.zip");

    auto *backup = qobject_cast<TFrameSystemBackup *>(chooseItem("สำรองข้อมูล"));
    ASSERT_NE(backup, nullptr);
    prompts.Answer(Prompt::SaveFile, zip);
    backup->backup = [this](const ConnectionSettings &database, const QString &zipPath,
                            const ZipArchive::Progress &progress) {
        gate.tryAcquire(1, 10000);
        return DatabaseArchive::Backup(database, zipPath, progress);
    };
    backup->BtnTransfer->click();
    ASSERT_TRUE(backup->Busy());
    tryToLeave(backup, "นำข้อมูลกลับ", "กำลังสำรองข้อมูลอยู่ กรุณารอให้การสำรองข้อมูลเสร็จสิ้นก่อน");
    finish(backup);
    EXPECT_EQ(backup->RichEdit->toPlainText(), "1: การสำรองฐานข้อมูลเสร็จสิ้น");
    EXPECT_TRUE(QFile::exists(zip));

    exec("UPDATE ComBBlood SET BloodName = 'หลังสำรอง' WHERE BloodID = 91");
    auto *restore = qobject_cast<TFrameSystemRestore *>(chooseItem("นำข้อมูลกลับ"));
    ASSERT_NE(restore, nullptr);
    prompts.Answer(Prompt::OpenFile, zip);
    restore->prepare = [this](const QString &zipPath, const QString &database, const QString &templateFile,
                              const ZipArchive::Progress &progress) {
        gate.tryAcquire(1, 10000);
        return DatabaseArchive::PrepareRestore(zipPath, database, templateFile, progress);
    };
    restore->BtnTransfer->click();
    ASSERT_TRUE(restore->Busy());
    tryToLeave(restore, "สำรองข้อมูล", "กำลังนำข้อมูลกลับอยู่ กรุณารอให้การนำข้อมูลกลับเสร็จสิ้นก่อน");
    finish(restore);
    EXPECT_EQ(restore->RichEdit->toPlainText(), "1: การนำข้อมูลกลับมายังฐานข้อมูลเสร็จสิ้น");
    ASSERT_TRUE(dm.Connected());
    EXPECT_EQ(bloodName(91), "ก่อนสำรอง");
    for (const QString &file : QDir(db.dir()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(file == "DBM.mdb" || (file.startsWith("Jux10DB.mdb") && !file.contains(".restore") &&
                                          !file.contains(".before-restore") && !file.contains(".backup")))
            << file.toStdString();

    // With the job done, the program may end.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(window->CurrentMenu, nullptr);
}

// The import's engine writes the database on its own thread whatever screen
// is shown: its screen may be left, but the program waits for it to end.
TEST_F(LeaveMidRunTest, TheProgramDoesNotEndWhileATransferRuns)
{
    ASSERT_TRUE(Worker::Claim());
    window->BtnMenu1->click();
    EXPECT_TRUE(window->BtnMenu1->isChecked());
    EXPECT_FALSE(window->close());
    EXPECT_EQ(reported, QStringList({"มีการถ่ายโอนข้อมูลทำงานอยู่ กรุณารอให้การถ่ายโอนข้อมูลเสร็จสิ้นก่อนปิดโปรแกรม"}));
    Worker::Release();
    EXPECT_TRUE(window->close());
}

} // namespace
