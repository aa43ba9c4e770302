// The import screen driven through its widgets: the source choice, the busy
// guard, the cancel texts, and whole runs mirrored by its timer.

#include "support/ScreenFixture.h"
#include "support/SourceDatabase.h"
#include "transfer/FSystemImportFromJux10.h"
#include "transfer/ImportThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct ImportScreenTest : ScreenFixture {
    QTemporaryDir otherInstallation;
    QStringList notices() const { return host->Scripted.Texts(Prompt::Notice); }
    int filesAsked() const { return host->Scripted.Count(Prompt::OpenFile); }

    // The screen, with the file given as the answer of its file dialog.
    TFrameSystemImportFromJux10 *open(const QString &file)
    {
        auto *frame = openFrame<TFrameSystemImportFromJux10>(QStringLiteral("นำเข้าจาก Jux10"));
        // No pauses and a short timer interval keep the runs brief. An empty file given to this
        // helper acts as a cancelled dialog.
        frame->PauseMs = 0;
        frame->Timer1->setInterval(50);
        host->Scripted.Answer(Prompt::OpenFile, file);
        return frame;
    }

    static void waitForTheEnd(TFrameSystemImportFromJux10 *frame)
    {
        QElapsedTimer clock;
        clock.start();
        // Waits for the timer and not for the worker, because the timer copies the run's state to
        // the widgets: once it has stopped, the log pane and the bars show the final state. The
        // wait is bounded at 60 seconds.
        while (frame->Timer1->isActive() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(frame->Timer1->isActive());
    }

    QString otherFile()
    {
        const QString file = otherInstallation.filePath(QStringLiteral("Jux10DB.mdb"));
        // The checks are EXPECT and not ASSERT because a fatal assertion can only be used in a
        // function that returns void.
        EXPECT_EQ(SourceDatabase::create(TemplateDb::templatePath(), file, RequiredDatabaseVersion),
                  QString());
        EXPECT_EQ(SourceDatabase::fill(file, {}), QString());
        return file;
    }

    int students()
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode LIKE 'S%'"));
        // Gives -1 when the query yields no row, so a failed query is not taken for a count of
        // zero.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The last run started from a screen.
    static JobSnapshot lastRun() { return JobRegistry::find(TImportThread::JobName)->snapshot(); }

    // A run that ended leaves both bars at 10 of 10, even though the total bar has a maximum of 27
    // when the screen opens.
    static void expectFullBars(TFrameSystemImportFromJux10 *frame)
    {
        for (QProgressBar *bar : {frame->ProgressBarTotal, frame->ProgressBarProcess}) {
            EXPECT_EQ(bar->maximum(), 10);
            EXPECT_EQ(bar->value(), 10);
        }
    }
};

TEST_F(ImportScreenTest, RunsFromAnotherInstallationsFileAndStartsEachRunsLogAfresh)
{
    auto *frame = open(otherFile());
    for (QCheckBox *box : {frame->EditStudent, frame->EditCheacher, frame->EditSchool, frame->EditBasic})
        EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(frame->EditAccess->isChecked());
    EXPECT_EQ(frame->ProgressBarTotal->maximum(), 27);

    frame->BtnTransfer->click();
    EXPECT_TRUE(frame->Timer1->isActive());
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), "การโอนสิ้นสุด");
    expectFullBars(frame);
    EXPECT_EQ(students(), 4);
    EXPECT_EQ(frame->RichEdit->toPlainText(), lastRun().log.join('\n'));

    // A second run with nothing chosen: the log pane and the numbering start over.
    JobRegistry::find(TImportThread::JobName)->update([](JobSnapshot &state) {
        // Plants a stray line and a count of 99 in the record of the finished run. If the next run
        // carried on with that record, they would show up in the checks below.
        state.log << "99: ค้างจากรอบก่อน";
        state.logCount = 99;
    });
    for (QCheckBox *box : {frame->EditStudent, frame->EditCheacher, frame->EditSchool, frame->EditBasic})
        box->setChecked(false);
    frame->BtnTransfer->click();
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), "การโอนสิ้นสุด");
    EXPECT_EQ(frame->RichEdit->toPlainText(), "");
    EXPECT_EQ(lastRun().logCount, 0);
    EXPECT_EQ(lastRun().log, QStringList()) << "no step ran";
    EXPECT_EQ(notices(), QStringList());
}

TEST_F(ImportScreenTest, AClickDuringARunOnlyShowsTheBusyMessage)
{
    auto *frame = open(otherFile());
    // A run going on: its progress is left as it is.
    ASSERT_TRUE(Worker::Claim());
    // Stands in for a run in progress, with one log line that the refused clicks must leave alone.
    auto running = std::make_shared<JobProgress>();
    running->addLog("กำลังโอน");
    JobRegistry::put(TImportThread::JobName, running);
    frame->EditStudent->setChecked(false);
    frame->BtnTransfer->click();
    // Called directly as well, so the guard is tested both behind the button and in the method
    // itself.
    frame->StartImportThread();
    Worker::Release();
    running->finish();

    // The list holds the same message twice, once for the click and once for the direct call.
    EXPECT_EQ(notices(), QStringList(2, "This thread is still running.  You are going to hurt yourself!"));
    EXPECT_EQ(filesAsked(), 0);
    EXPECT_EQ(running->snapshot().log, QStringList{"1: กำลังโอน"});
    EXPECT_EQ(running->snapshot().logCount, 1);
    // Compares the pointers, so a new record with equal content would fail.
    EXPECT_EQ(JobRegistry::find(TImportThread::JobName), running);
    EXPECT_FALSE(frame->Timer1->isActive());
}

TEST_F(ImportScreenTest, CancelledDialogsStartNothing)
{
    struct Case {
        bool sqlServer;
        const char *status;
    } cases[] = {{false, "ไม่พบแฟ้มข้อมูลดังกล่าว"}, {true, "ไม่สามารถติดต่อฐานข้อมูลดังกล่าวได้"}};
    for (const Case &c : cases) {
        // The empty file cancels the open dialog of the first round, and no answer is queued for
        // the SQL Server prompt of the second.
        auto *frame = open(QString());
        host->Scripted.Asked.clear(); // the SQL Server dialog is cancelled
        (c.sqlServer ? frame->EditSQL : frame->EditAccess)->setChecked(true);
        frame->BtnTransfer->click();
        EXPECT_EQ(frame->LabelStatus->text(), QString::fromUtf8(c.status));
        // The SQL Server round must ask exactly once; in the file round the count must not be 1.
        EXPECT_EQ(host->Scripted.Count(Prompt::SqlServer) == 1, c.sqlServer);
        EXPECT_FALSE(Worker::Busy());
        EXPECT_FALSE(frame->Timer1->isActive());
    }
}

// A source that cannot be opened ends the run before its first step: both
// bars stay where it stopped (empty), not full as after a run that ended,
// even right after one that did.
TEST_F(ImportScreenTest, ASourceThatCannotBeOpenedEndsAsNotOpenedWithTheBarsWhereItStopped)
{
    const QString source = otherFile();
    for (const bool sqlServer : {false, true}) {
        SCOPED_TRACE(sqlServer ? "a SQL Server that cannot be reached" : "a file that is gone");
        auto *frame = open(source);
        for (QCheckBox *box : {frame->EditStudent, frame->EditCheacher, frame->EditSchool, frame->EditBasic})
            box->setChecked(false);
        // This first run has no steps but does end, which fills both bars. The zeros checked
        // further down must therefore come from the failed run and cannot be left over from a new
        // screen.
        frame->BtnTransfer->click();
        waitForTheEnd(frame);
        expectFullBars(frame);

        // The answer queued by open() served the first run; this one names a file that does not
        // exist.
        host->Scripted.Answer(Prompt::OpenFile, source + QStringLiteral(".gone"));
        frame->EditSQL->setChecked(sqlServer);
        frame->EditAccess->setChecked(!sqlServer);
        // The order is server, database, user and password, as the checks below read them. The
        // brace in the last field must arrive unchanged.
        host->Scripted.Answer(Prompt::SqlServer, QStringList{"127.0.0.1,1", "Jux10", "sa", "p}w"});
        frame->BtnTransfer->click();
        // Read before further events are handled, so the click itself must already have filled in
        // the settings.
        const ConnectionSettings settings = dm.oldDBConnection->settings();
        if (sqlServer) {
            EXPECT_EQ(settings.kind, DatabaseKind::SqlServer);
            EXPECT_EQ(settings.server, "127.0.0.1,1");
            EXPECT_EQ(settings.databaseName, "Jux10");
            EXPECT_EQ(settings.userName, "sa");
            EXPECT_EQ(settings.password, "p}w");
        }
        waitForTheEnd(frame);
        EXPECT_EQ(frame->LabelStatus->text(), "ไม่สามารถเปิดแฟ้มข้อมูลดังกล่าวได้");
        EXPECT_EQ(frame->RichEdit->toPlainText(), "");
        EXPECT_EQ(frame->ProgressBarTotal->maximum(), 27);
        for (QProgressBar *bar : {frame->ProgressBarTotal, frame->ProgressBarProcess}) {
            EXPECT_EQ(bar->value(), 0) << bar->objectName().toStdString();
            // Qt draws a busy indicator when minimum and maximum are both 0, so a maximum above 0
            // rules that out.
            EXPECT_GT(bar->maximum(), 0) << "an ended run shows no busy bar";
        }
    }
}

// The engine goes on when its screen is left; the screen opened again
// follows the run to its end.
TEST_F(ImportScreenTest, AScreenOpenedAgainDuringARunFollowsItToTheEnd)
{
    auto *frame = open(otherFile());
    frame->PauseMs = 100; // a run long enough to leave
    frame->BtnTransfer->click();
    ASSERT_TRUE(Worker::Busy());
    host->CloseFrame();

    // No file is offered and no button is clicked, so an active timer means that the new screen
    // found the run by itself.
    frame = open(QString());
    EXPECT_TRUE(frame->Timer1->isActive());
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), "การโอนสิ้นสุด");
    EXPECT_EQ(students(), 4);
    EXPECT_EQ(frame->RichEdit->toPlainText(), lastRun().log.join('\n'));
}

TEST_F(ImportScreenTest, WithReadOnlyPermitTheButtonIsOff)
{
    exec("INSERT INTO SysMUser (UserID, UserLogin) VALUES (7, 'viewer')");
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (7, 5201, 1)");
    dm.UserID = 7;
    auto *frame = open(QString());
    // The screen still opens for this user; only its button is off.
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->BtnTransfer->isEnabled());
}

} // namespace
