// The SchoolMIS screen driven through its widgets: its options, whole runs over chosen files, the
// busy guard, leaving refused mid-run, and the database-error dialog shown while the worker waits.

#include "platform/formats/CsvFile.h"
#include "schoolmis_upload/FSystemImportExportSchoolMIS.h"
#include "schoolmis_upload/MisThread.h"
#include "support/ScreenFixture.h"

#include "platform/widgets/ThaiDateEdit.h"
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Fixture that runs the screen headlessly: a test writes its CSV files into dir, hands their paths
// to open, clicks BtnTransfer and pumps events in waitForTheEnd before it reads widgets or counts
// rows. The files are removed with dir when the test ends, so a run has to be over by then.
struct MisScreenTest : ScreenFixture {
    QTemporaryDir dir;

    TFrameSystemImportExportSchoolMIS *open(const QStringList &files)
    {
        auto *frame =
            openFrame<TFrameSystemImportExportSchoolMIS>(QStringLiteral("นำเข้า/ส่งออกข้อมูล SchoolMIS"));
        // The run goes without pauses here; a test that has to catch it midway raises PauseMs
        // again after open returns and before the click.
        frame->PauseMs = 0;
        frame->Timer1->setInterval(20);
        // The file prompt is answered in advance, so the click on BtnTransfer finds its files
        // without a real dialog. The order of the list is the order of the run.
        host->Scripted.Answer(Prompt::OpenFiles, files);
        return frame;
    }

    QString studentFile(const QString &name, const QStringList &codes)
    {
        QVector<QStringList> rows = {{"ลำดับ", "เลขประจำตัวนักเรียน", "คำนำหน้าชื่อ", "ชื่อ", "นามสกุล", "ชั้น"}};
        // Adds titles 7 to 36. The width matters: fitsStudentRecords accepts 36 titles and refuses
        // 35, while the data rows below may stay at six fields.
        while (rows[0].size() < 36) // the titles of the columns not filled here
            rows[0] << QString("คอลัมน์ %1").arg(rows[0].size() + 1);
        for (const QString &code : codes)
            rows << QStringList{"1", code, "ด.ช.", "สมชาย", "ใจดี", "ม.4"};
        const QString path = dir.filePath(name);
        // write reports trouble as text, so an empty string is success. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(CsvFile::write(path, rows), QString());
        return path;
    }

    // The screen learns of the worker's progress through events on this thread, so the wait must
    // pump them rather than sleep. Timer1 being active is taken as the sign that the run is still
    // on.
    static void waitForTheEnd(TFrameSystemImportExportSchoolMIS *frame)
    {
        QElapsedTimer clock;
        clock.start();
        // The 60 second limit turns a run that never ends into a failed assertion instead of a
        // hanging test.
        while (frame->Timer1->isActive() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(frame->Timer1->isActive());
        QApplication::processEvents(); // the last table handed over
    }

    // Gives the first column of the first row, or -1 when the query fails or has no row, a value
    // no expected count can equal.
    int count(const QString &sql)
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(MisScreenTest, OpensWithTheStudentJobAndShowsItsOptionsOnlyForIt)
{
    // Set before the screen opens, since the year field is expected to start with it.
    dm.AcademicYear = 2566;
    auto *frame = open({});
    EXPECT_TRUE(frame->EditStudent->isChecked());
    EXPECT_TRUE(frame->EditZero->isChecked());
    EXPECT_EQ(frame->EditZeroCnt->value(), 5);
    EXPECT_EQ(frame->EditYear->value(), 2566);
    EXPECT_EQ(frame->EditDate->date(), QDate::currentDate());
    // isHidden looks at the widget's own hidden state, whereas isVisible would also depend on its
    // parents being shown.
    EXPECT_FALSE(frame->EditYear->isHidden());
    frame->EditRegister->click();
    // The element type is spelled out because the widgets are of different classes and a bare
    // brace list could not deduce a common one.
    for (QWidget *option : std::initializer_list<QWidget *>{frame->EditZero, frame->EditZeroCnt,
                                                            frame->EditYear, frame->EditDate, frame->Label5})
        EXPECT_TRUE(option->isHidden());
    frame->EditStudent->click();
    EXPECT_FALSE(frame->EditZeroCnt->isHidden());
}

TEST_F(MisScreenTest, RunsTheChosenFilesInOrderAndShowsTheLastInTheGrid)
{
    auto *frame = open({studentFile("a.csv", {"1", "2"}), studentFile("b.csv", {"3"})});
    frame->BtnTransfer->click();
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), TMISThread::EndText());
    // The screen's default options fill codes to five digits, so the cells 1, 2 and 3 are stored
    // as 00001, 00002 and 00003.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode IN ('00001', '00002', '00003')"), 3);
    // The grid holds b.csv alone: its header in row 0 and its one student in row 1, with the code
    // as the file has it, not zero filled.
    EXPECT_EQ(frame->DataGrid->rowCount(), 2);
    EXPECT_EQ(frame->DataGrid->item(1, 1)->text(), "3");
    const QStringList lines = frame->RichEdit->toPlainText().split('\n');
    // Ten lines for each of the two files, numbered on across them: index 8 still belongs to a.csv
    // and index 19 closes b.csv. ASSERT keeps the indexing below in range.
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], "1: กำลังโอนแฟ้มประวัติ");
    EXPECT_EQ(lines[1], "2: จัดเก็บ 2 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ");
    EXPECT_EQ(lines[8], "9: กำลังโอนแฟ้มรายละเอียดนักเรียน");
    EXPECT_EQ(lines[19], "20: จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ");
    EXPECT_EQ(frame->ProgressBarTotal->maximum(), 200);
}

TEST_F(MisScreenTest, ARunKeepsItsOptionsAndLogAndTheScreenCannotBeLeftUntilItEnds)
{
    auto *frame = open({studentFile("a.csv", {"123"})});
    // Slows the worker so that the checks up to the second click fall within the run.
    frame->PauseMs = 150;
    frame->BtnTransfer->click();
    ASSERT_TRUE(Worker::Busy());
    // options changed mid-run change nothing
    frame->EditZeroCnt->setValue(9);
    frame->EditRegister->click();
    EXPECT_FALSE(frame->LeaveRefusal().isEmpty());
    EXPECT_FALSE(frame->MayLeave());
    // Waits for the first log line, because startsWith below would hold for any text if logSoFar
    // were empty.
    while (frame->RichEdit->toPlainText().isEmpty())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString logSoFar = frame->RichEdit->toPlainText();
    // a start refused as busy leaves the running worker's log alone
    frame->BtnTransfer->click();
    EXPECT_EQ(host->Scripted.Texts(Prompt::Notice), QStringList({Worker::BusyMessage()}));
    // A prefix is compared, not the whole text, as the worker may have logged more in the
    // meantime.
    EXPECT_TRUE(frame->RichEdit->toPlainText().startsWith(logSoFar));
    // Still one file prompt after two clicks: the refusal comes before any files are asked for.
    EXPECT_EQ(host->Scripted.Count(Prompt::OpenFiles), 1);
    waitForTheEnd(frame);
    // Had the new width of 9 been taken up, the code would be 000000123; had the job changed, the
    // class room row counted next would not be expected.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode = '00123'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RegTClassRoom"), 1);
    EXPECT_EQ(frame->RichEdit->toPlainText().split('\n').size(), 10);
    EXPECT_TRUE(frame->LeaveRefusal().isEmpty());
}

TEST_F(MisScreenTest, TheErrorDialogWaitsWithTheWorkersRowsCommittedSoOthersCanWrite)
{
    // Lets the person be stored but makes the insert into RegMStudent fail, so the run meets a
    // database error after it has already written something.
    exec("CREATE TRIGGER RefuseFamilies BEFORE INSERT ON RegMStudent BEGIN SELECT RAISE(ABORT, 'refused'); "
         "END");
    QStringList writesDuringDialog;
    // Stands in for the dialog and writes through the test's own connection while the worker
    // waits. An open transaction of the worker would lock SQLite against this insert, and the
    // lock's error text would be recorded instead of "written". The lambda refers to locals of the
    // test, so the run must end before they go.
    dm.DataSetErrorDialog = [&](Query &, const DatabaseError &error) {
        dbErrors << error.message();
        QSqlQuery q(dm.DBConnection->database());
        const bool written = q.exec("INSERT INTO ComBNation (NationID, NationName) VALUES (99, 'ทดสอบ')");
        writesDuringDialog << (written ? QStringLiteral("written") : q.lastError().text());
    };
    auto *frame = open({studentFile("a.csv", {"123"})});
    frame->BtnTransfer->click();
    waitForTheEnd(frame);
    ASSERT_EQ(dbErrors.size(), 1);
    EXPECT_TRUE(dbErrors[0].contains("refused")) << dbErrors[0].toStdString();
    EXPECT_EQ(writesDuringDialog, QStringList({"written"}));
    // The failure line names the code as the file gives it, 123, not the stored 00123.
    EXPECT_TRUE(frame->RichEdit->toPlainText().contains("10: รหัส123 จัดเก็บไม่ได้"))
        << frame->RichEdit->toPlainText().toStdString();
    EXPECT_EQ(frame->LabelStatus->text(), TMISThread::EndTextWithFailures(1));
    // The person written before the refused insert stays; the error does not undo it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ComMPerson"), 1);
}

} // namespace
