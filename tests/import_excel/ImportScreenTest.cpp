// The Excel import screen driven through its widgets: the kinds and their grid, the template, the
// busy guard and a whole run followed by its timer.

#include "import_excel/FSystemImportFromXLS.h"
#include "import_excel/ImportGridModel.h"
#include "import_excel/XlsThread.h"
#include "platform/formats/XlsReader.h"
#include "platform/formats/XlsWriter.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// A test opens the screen with open, scripts the path from teacherWorkbook as the answer to the
// open-file question before it clicks, and follows the run with waitForTheEnd. The folder and its
// files are deleted with the fixture.
struct ImportExcelScreenTest : ScreenFixture {
    QTemporaryDir folder;

    TFrameSystemImportFromXLS *open()
    {
        auto *frame = openFrame<TFrameSystemImportFromXLS>(QStringLiteral("นำเข้าข้อมูลจาก Excel"));
        // No pauses and a quick timer keep a run short. A test that needs the run to last sets
        // PauseMs again before it clicks.
        frame->PauseMs = 0;
        frame->Timer1->setInterval(20);
        return frame;
    }

    // The screen learns of the run's end through Timer1, which needs events to be processed, so
    // this loop pumps them instead of sleeping. It gives up after 60 seconds. A failed ASSERT
    // returns from this helper alone; the calling test goes on to its own checks.
    static void waitForTheEnd(TFrameSystemImportFromXLS *frame)
    {
        QElapsedTimer clock;
        clock.start();
        while (frame->Timer1->isActive() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(frame->Timer1->isActive());
    }

    // Writes the title row and then count teachers K1, K2 and so on, filling the first 4 of the 31
    // columns. Each call writes the same path, so a later workbook replaces the earlier one.
    QString teacherWorkbook(int count)
    {
        XlsWriter writer(QStringLiteral("อาจารย์"));
        writer.appendTextRow(XlsImportKinds::columnTitles(XlsImportKind::Teachers),
                             XlsWriter::RowStyle::Bold);
        for (int i = 1; i <= count; ++i)
            writer.appendTextRow({QString("K%1").arg(i), "นาย", "ครู", QString::number(i)});
        const QString path = folder.filePath("teachers.xls");
        EXPECT_EQ(writer.save(path), QString());
        return path;
    }
};

TEST_F(ImportExcelScreenTest, AKindClickSetsUpItsGrid)
{
    auto *frame = open();
    // The teacher button comes twice: a click on the kind already chosen must leave the same grid.
    const struct {
        QRadioButton *button;
        int columns;
    } cases[] = {{frame->EditStudent, 53}, {frame->EditTeacher, 31}, {frame->EditTeacher, 31}};
    for (const auto &c : cases) {
        c.button->click();
        EXPECT_EQ(frame->GridModel->columnCount(), c.columns);
        ASSERT_EQ(frame->GridModel->rowCount(), 2);
        EXPECT_EQ(frame->GridModel->index(0, 0).data().toString(), "รหัส");
        EXPECT_EQ(frame->GridModel->index(1, 0).data().toString(), "");
    }
    // The grid has 31 columns by now, yet column 52 still gets its header. Letters run on as in a
    // spreadsheet: 0 to 25 are A to Z, 26 to 51 are AA to AZ, then comes BA.
    EXPECT_EQ(frame->GridModel->headerData(52, Qt::Horizontal).toString(), "BA");
}

TEST_F(ImportExcelScreenTest, TheTemplateHoldsTheKindsTitlesUnderItsSheetName)
{
    auto *frame = open();
    frame->EditTeacher->click();
    const QString path = folder.filePath("template.xls");
    host->Scripted.Answer(Prompt::SaveFile, path);
    frame->BtnExport->click();

    XlsSheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::readFirstSheet(path, sheet, error)) << error.toStdString();
    EXPECT_EQ(sheet.name, "อาจารย์");
    EXPECT_EQ(sheet.rows.value(0), XlsImportKinds::columnTitles(XlsImportKind::Teachers));
    EXPECT_EQ(sheet.columnCount, 31);
}

TEST_F(ImportExcelScreenTest, AClickDuringARunOnlyShowsTheBusyMessage)
{
    auto *frame = open();
    // Claiming the worker by hand makes it busy without a thread, so the test does not depend on
    // timing. The button and StartXlsThread must both refuse, hence two notices, and the button
    // must do so before it asks for a file.
    ASSERT_TRUE(Worker::Claim());
    frame->BtnTransfer->click();
    frame->StartXlsThread(teacherWorkbook(1));
    // The claim is not tied to the frame; unless it is given back, later tests in the same process
    // find the worker busy.
    Worker::Release();
    EXPECT_EQ(host->Scripted.Texts(Prompt::Notice),
              QStringList(2, "This thread is still running.  You are going to hurt yourself!"));
    EXPECT_EQ(host->Scripted.Count(Prompt::OpenFile), 0);
    EXPECT_FALSE(frame->Timer1->isActive());
}

TEST_F(ImportExcelScreenTest, ARunShowsTheRowsItReadAndKeepsThemAfterwards)
{
    auto *frame = open();
    frame->EditTeacher->click();
    host->Scripted.Answer(Prompt::OpenFile, teacherWorkbook(3));
    frame->BtnTransfer->click();
    // Checked before waitForTheEnd hands the timer its events, while the screen still counts the
    // run as going on.
    EXPECT_FALSE(frame->BtnTransfer->isEnabled());
    EXPECT_FALSE(frame->EditStudent->isEnabled());
    waitForTheEnd(frame);

    EXPECT_EQ(frame->LabelStatus->text(), "การโอนสิ้นสุด");
    // Two rows stand above the teachers, so 3 of them make 5 rows and K3 is at index 4.
    EXPECT_EQ(frame->GridModel->rowCount(), 5);
    EXPECT_EQ(frame->GridModel->index(4, 0).data().toString(), "K3");
    EXPECT_TRUE(frame->BtnTransfer->isEnabled());
    EXPECT_TRUE(frame->RichEdit->toPlainText().startsWith("1: กำลังโอนแฟ้มประวัติ\n"));
    QSqlQuery q(dm.DBConnection->database());
    q.exec("SELECT COUNT(*) FROM ComMPerson WHERE PersonTypeID = 1 AND PersonCode LIKE 'K%'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
}

TEST_F(ImportExcelScreenTest, AFailedRunLeavesNoRowsOfTheWorkbookBefore)
{
    auto *frame = open();
    frame->EditTeacher->click();
    host->Scripted.Answer(Prompt::OpenFile, teacherWorkbook(3));
    frame->BtnTransfer->click();
    waitForTheEnd(frame);
    // Without these rows on the screen, finding 2 rows after the failed run would prove nothing.
    ASSERT_EQ(frame->GridModel->rowCount(), 5);

    const QString unreadable = folder.filePath("text.xls");
    QFile file(unreadable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("รหัส,ชื่อ\n1,ก\n");
    file.close();
    host->Scripted.Answer(Prompt::OpenFile, unreadable);
    frame->BtnTransfer->click();
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), "การโอนไม่สำเร็จ");
    ASSERT_EQ(frame->GridModel->rowCount(), 2);
    EXPECT_EQ(frame->GridModel->index(0, 0).data().toString(), "รหัส");
    EXPECT_EQ(frame->GridModel->index(1, 0).data().toString(), "");
}

TEST_F(ImportExcelScreenTest, TheScreenLeftDuringARunFollowsItWhenOpenedAgain)
{
    auto *frame = open();
    // The pause keeps the run going while the second screen opens, and has to be set before the
    // click that starts it.
    frame->PauseMs = 300;
    frame->EditTeacher->click();
    host->Scripted.Answer(Prompt::OpenFile, teacherWorkbook(2));
    frame->BtnTransfer->click();
    ASSERT_TRUE(Worker::Busy());

    frame = open(); // the first frame is closed
    EXPECT_TRUE(frame->Timer1->isActive());
    EXPECT_FALSE(frame->BtnTransfer->isEnabled());
    EXPECT_FALSE(frame->EditStudent->isEnabled());
    // Called directly, since click() does nothing on a disabled button and the guard behind it is
    // what is tested.
    frame->BtnTransferClick();
    EXPECT_EQ(host->Scripted.Texts(Prompt::Notice),
              QStringList{"This thread is still running.  You are going to hurt yourself!"});
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), "การโอนสิ้นสุด");
    EXPECT_EQ(frame->ProgressBarTotal->value(), 100);
    // The run was started from the first frame, so this line shows that the new one gets the log
    // from its beginning.
    EXPECT_TRUE(frame->RichEdit->toPlainText().startsWith("1: กำลังโอนแฟ้มประวัติ\n"));
    EXPECT_EQ(frame->GridModel->rowCount(), 4);
    EXPECT_TRUE(frame->BtnTransfer->isEnabled());
    EXPECT_TRUE(frame->EditStudent->isEnabled());
    EXPECT_FALSE(Worker::Busy());
}

TEST_F(ImportExcelScreenTest, OnlyTheFirstRefusalOfARunShowsTheDatabaseErrorDialog)
{
    // K3 is let through, so the run meets two refusals and one success. Both refusals must reach
    // the log, but just the first one the dialog.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON ComMPerson WHEN NEW.PersonCode IN ('K1', 'K2') "
         "BEGIN SELECT RAISE(ABORT, 'ไม่รับรหัสนี้'); END");
    auto *frame = open();
    frame->EditTeacher->click();
    host->Scripted.Answer(Prompt::OpenFile, teacherWorkbook(3));
    frame->BtnTransfer->click();
    waitForTheEnd(frame);
    // Timer1 has stopped, but events may still be queued; they are delivered before dbErrors is
    // read.
    QApplication::processEvents();
    ASSERT_EQ(dbErrors.size(), 1);
    EXPECT_TRUE(dbErrors[0].contains("ไม่รับรหัสนี้")) << dbErrors[0].toStdString();
    const QStringList log = frame->RichEdit->toPlainText().split('\n');
    // Each refused row gives a numbered line and an indented one without a number. log[2] and
    // log[4] stand in as their own expected values, so the wording of the indented lines is left
    // open here.
    EXPECT_EQ(log.mid(0, 5), QStringList({"1: กำลังโอนแฟ้มประวัติ", "2: รหัสK1 จัดเก็บไม่ได้", log[2],
                                          "3: รหัสK2 จัดเก็บไม่ได้", log[4]}));
    EXPECT_TRUE(log[4].startsWith("  "));
}

TEST_F(ImportExcelScreenTest, WithReadOnlyPermitOnlyTheTemplateCanBeWritten)
{
    exec("INSERT INTO SysMUser (UserID, UserLogin) VALUES (7, 'viewer')");
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (7, 5202, 1)");
    // The user and the permit are in place before open(), so the frame is built for user 7.
    dm.UserID = 7;
    auto *frame = open();
    EXPECT_FALSE(frame->BtnTransfer->isEnabled());
    EXPECT_TRUE(frame->BtnExport->isEnabled());
}

// A sheet of two thousand refused rows: the pane keeps the run's first failed-row lines, the ones a
// school needs to mend its sheet.
TEST_F(ImportExcelScreenTest, TwoThousandRefusedRowsKeepTheirFirstLineOnTheScreen)
{
    exec("CREATE TRIGGER refuse BEFORE INSERT ON ComMPerson WHEN NEW.PersonCode LIKE 'K%' "
         "BEGIN SELECT RAISE(ABORT, 'ไม่รับรหัสนี้'); END");
    auto *frame = open();
    frame->EditTeacher->click();
    host->Scripted.Answer(Prompt::OpenFile, teacherWorkbook(2000));
    frame->BtnTransfer->click();
    waitForTheEnd(frame);
    QApplication::processEvents();
    const QStringList log = frame->RichEdit->toPlainText().split('\n');
    // One starting line and two lines for each of the 2000 refused rows make 4001, and at least
    // one count line follows. Just the numbered lines are counted, so K2000 has number 1 + 2000 =
    // 2001.
    ASSERT_GE(log.size(), 4002);
    EXPECT_EQ(log.mid(0, 2), QStringList({"1: กำลังโอนแฟ้มประวัติ", "2: รหัสK1 จัดเก็บไม่ได้"}));
    EXPECT_TRUE(log.contains("2001: รหัสK2000 จัดเก็บไม่ได้"));
    // the persons' count line, and the addresses' that pass the refused rows over
    EXPECT_EQ(log.filter("จัดเก็บ 0 รายการ จัดเก็บไม่ได้ 2000 รายการ").size(), 2);
}

} // namespace
