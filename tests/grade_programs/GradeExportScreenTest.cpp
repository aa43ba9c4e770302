// The grade export screen driven through its widgets: the GPA program's files of a small school,
// the start refusals, and a run whose write fails part-way leaving the folder as it was.

#include "grade_programs/FSystemExportToGPA.h"
#include "grade_programs/GpaxWorkbook.h"
#include "grade_programs/GradeExportThread.h"
#include "grade_programs/OpecWorkbooks.h"
#include "grade_programs/Pp3Workbook.h"
#include "platform/formats/XlsxWorkbook.h"
#include "platform/formats/ZipArchive.h"
#include "platform/text/Cp874Codec.h"
#include "support/Python.h"
#include "support/ScreenFixture.h"

#include "platform/widgets/ThaiDateEdit.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// A file that can't be opened gives "<missing>" instead of an empty array, so a file written with
// no content, such as TEACHER57.txt, can be told from one that was not written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Used for files whose whole content is fixed by the test. A mismatch tells that some byte
// changed, but not which one.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct GradeExportScreenTest : ScreenFixture {
    QTemporaryDir out;

    // Opens the screen ready for a GPA run: no pause in the run, a fast timer, year 2566 to match
    // the rows that place adds by default, and the temporary folder as the scripted answer to the
    // folder question. Tests of the other targets start from here too and then click their own
    // radio button.
    TFrameSystemExportToGPA *open()
    {
        auto *frame = openFrame<TFrameSystemExportToGPA>(QStringLiteral("นำส่งข้อมูลออกสู่ GPA"));
        frame->PauseMs = 0;
        frame->Timer1->setInterval(20);
        frame->EditYear->setValue(2566);
        host->Scripted.Answer(Prompt::Folder, out.path());
        EXPECT_TRUE(frame->EditOBEC->isChecked()); // as laid out
        frame->EditGPA->click();
        return frame;
    }

    // Takes the running Timer1 as the sign that the export is still going and pumps events until
    // it stops, since the timer can't fire without an event loop. The ASSERT leaves only this
    // function, so after 30 seconds without an end the calling test goes on and its later checks
    // may fail as well.
    static void waitForTheEnd(TFrameSystemExportToGPA *frame)
    {
        QElapsedTimer clock;
        clock.start();
        while (frame->Timer1->isActive() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(frame->Timer1->isActive());
    }

    // A name that isn't in the box gives index -1, which clears the selection; the export then
    // refuses to start, as RefusesAStartWithoutItsOptionsOrOutput shows.
    static void selectClass(QComboBox *box, const QString &name)
    {
        box->setCurrentIndex(box->findText(name));
    }

    // Adds a person and returns the new PersonID. Names and PID are built from the code, so they
    // can be foretold: code 4567 gives PID 110370004567 and code 3 gives 110370003. A null birth
    // leaves the date unset.
    int student(const QString &code, int gender, const QString &birth)
    {
        exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, GenderID, PID,"
             " BirthDate, ActiveStatus) VALUES (0, ?, 2, ?, ?, ?, ?, ?, 1)",
             {code, QStringLiteral("ชื่อ") + code, QStringLiteral("สกุล") + code, gender,
              QStringLiteral("11037000") + code, birth});
        // Reading the highest PersonID gives the new row because ids grow and nothing else inserts
        // people between the two statements.
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QStringLiteral("SELECT max(PersonID) FROM ComMPerson"));
        q.next();
        return q.value(0).toInt();
    }

    // Puts a person in a class for one year. In these tests ClassID 12 is ม.3, 14 is ม.5 and 15 is
    // ม.6. The default year is the one open sets on the screen.
    void place(int person, int classId, int room, int year = 2566)
    {
        exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber)"
             " VALUES (?, ?, ?, ?, 1)",
             {person, year, classId, room});
    }

    // Two students of ม.5 (one with family, address and education rows) and one of ม.6.
    void fillSchool()
    {
        // The comma and the quotes in the school name are there on purpose: they show that the
        // text files don't escape them.
        exec("UPDATE ComMSchool SET SchoolCode = '1010720001', SchoolName = 'โรงเรียน, \"ทดสอบ\"',"
             " RegisterName = 'นายทะเบียน ก', DirectorName = 'ผอ. ข'");
        // GenderID 0 is "ชาย" in the template.
        const int first = student(QStringLiteral("4567"), 0, QStringLiteral("2008-03-05 00:00:00"));
        // The first student goes to room 2 and the next to room 1, so the order of insertion
        // differs from the order by room that STUDENT57.txt is checked for.
        place(first, 14, 2);
        exec("INSERT INTO RegMStudent (PersonID, FatherPrefixID, FatherFirstName, FatherLastName, "
             "MotherFirstName)"
             " VALUES (?, 2, 'สมชาย', 'ใจดี', 'สมศรี')",
             {first});
        // GroupNo is empty and RGroupNo is set, so one address shows a part being left out and the
        // other shows it being written.
        exec("INSERT INTO ComMAddress (PersonID, HomeNo, GroupNo, Road, RGroupNo) VALUES (?, '12', '', "
             "'สุขุมวิท', 5)",
             {first});
        // OldGPA and CreditEarned are given as text, so a value turned into a number on the way
        // would lose its last zero and show up as 3.5 or 40.
        exec("INSERT INTO RegTEducation (PersonID, CurriculumID, StartDate, CauseID, OldGPA, CreditEarned)"
             " VALUES (?, 3, '2021-05-17 00:00:00', 0, '3.50', '40.0')",
             {first});
        // These two get no family, address or education rows. They show that a student without
        // them is still exported, with blanks and the zero date in their place.
        place(student(QStringLiteral("4568"), 1, QString()), 14, 1);
        place(student(QStringLiteral("4569"), 0, QString()), 15, 1);
        dm.SchoolCode = QStringLiteral("1010720001");
        // Subject 1 and 2 share a code (the later row is written); grades of ม.5 in 2566 and of
        // ม.3 (another curriculum) in 2564, one re-graded, one without a re-grade row.
        exec("INSERT INTO RegMSubject (SubjectID, SubjectCode, SubjectName, SubjectTypeID, SubjectGroupID, "
             "Credits,"
             " SubjectHours) VALUES (1, 'ท31101', 'เก่า', 1, 1, 1, 40), (2, 'ท31101', 'ภาษาไทย', 1, 1, 1.5, "
             "60),"
             " (3, 'ก31901', 'แนะแนว', 9, 9, 0, 20)");
        // The same student is placed in ม.3 for 2564 as well, so a run for one class has an older
        // grade to leave out and a run for the whole school has one to take in.
        place(first, 12, 2, 2564);
        // The three rows cover a grade with a re-grade (8, then 7), a grade without one, and a
        // grade from the earlier year. All three belong to the first student.
        exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID, ReGradeID,"
             " ReStudyGradeID) VALUES (?, 2, 2566, 1, 8, 7, NULL), (?, 3, 2566, 1, 11, NULL, NULL),"
             " (?, 1, 2564, 2, 1, NULL, NULL)",
             {first, first, first});
    }

    // Returns the lines of an exported file without their CR LF, and checks on the way that the
    // last line is ended too. An empty file gives an empty list; a missing one fails the check,
    // because "<missing>" has no line end.
    QList<QByteArray> lines(const QString &name)
    {
        QList<QByteArray> result = readAll(out.filePath(name)).split('\n');
        EXPECT_TRUE(result.last().isEmpty()) << name.toStdString();
        result.removeLast();
        for (QByteArray &line : result) {
            EXPECT_TRUE(line.endsWith('\r'));
            line.chop(1);
        }
        return result;
    }

    // Lists folders as well as files, since no type filter is given.
    // AFailedRunLeavesEveryFileAsItWas relies on that to find the folder it made.
    QStringList temporaryFiles() const { return QDir(out.path()).entryList({QStringLiteral("*.part")}); }
};

TEST_F(GradeExportScreenTest, WritesTheGpaProgramFilesOfTheChosenClass)
{
    fillSchool();
    auto *frame = open();
    EXPECT_TRUE(frame->EditGPA->isChecked());
    EXPECT_EQ(frame->EditClass->currentText(), QStringLiteral("ม.6"));
    selectClass(frame->EditClassEx, QStringLiteral("ม.5"));
    // Chosen by position, so a change in the order of the curriculum list changes what this test
    // exports.
    frame->EditCourseID->setCurrentIndex(3);

    frame->BtnGPA->click();
    // Checked before waiting: the click itself has to lock the screen, or a second click could
    // come while the export runs.
    EXPECT_FALSE(frame->BtnGPA->isEnabled());
    EXPECT_FALSE(frame->EditYear->isEnabled()); // the options are locked for the run
    waitForTheEnd(frame);

    EXPECT_EQ(frame->LabelStatus->text(), TiGPAThread::EndText());
    EXPECT_EQ(frame->ProgressBarProcess->maximum(), 510);
    EXPECT_TRUE(frame->BtnGPA->isEnabled());
    EXPECT_TRUE(frame->EditYear->isEnabled());
    EXPECT_FALSE(frame->EditClass->isEnabled()); // as the GPA target left it
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    // The school has no teachers, yet the file must exist and be empty; a missing file would read
    // as "<missing>". This differs from STUDENT57.txt, which isn't written when it has no rows.
    EXPECT_EQ(readAll(out.filePath("TEACHER57.txt")), QByteArray());
    EXPECT_EQ(sha256(readAll(out.filePath("TYPE57.txt"))),
              "1bcd76c5f122c7b01d9b95909157fe0f1c1727da6a1327d4dfe56bf3ffb742e1");
    EXPECT_EQ(sha256(readAll(out.filePath("GRADE57.txt"))),
              "c4949e301005270acd59842e7cfd60f147346c53010e675a8f163fa20b01f0e4");
    EXPECT_EQ(sha256(readAll(out.filePath("SSBRANCH57.txt"))),
              "11d1cf612f339484ce50387097de1f91b6d022513c97bcbd85864437c228b02b");

    const QList<QByteArray> school = lines("SCHOOL57.txt");
    ASSERT_EQ(school.size(), 1);
    // The name's comma and quotes are written as they are, so the line has two commas more.
    EXPECT_EQ(school[0].count(','), 37 + 1);
    EXPECT_TRUE(Cp874::toUnicode(school[0]).startsWith(
        QStringLiteral("\"1010720001\",\"04\",\"\",\"โรงเรียน, \"ทดสอบ\"\",")));
    EXPECT_TRUE(
        Cp874::toUnicode(school[0]).contains(QStringLiteral("\"นายทะเบียน ก\",\"นายทะเบียน\",\"ผอ. ข\"")));
    // The line closes with 24 empty fields, written as bare commas without quotes.
    EXPECT_TRUE(school[0].endsWith(QByteArray(24, ',')));

    const QList<QByteArray> students = lines("STUDENT57.txt");
    ASSERT_EQ(students.size(), 2); // ม.6 is not exported
    for (const QByteArray &line : students)
        EXPECT_EQ(line.count(','), 110);
    // Splitting at commas is sound here because the student data holds none, unlike the school
    // name. The indexes below count from 0, and 110 commas make 111 fields.
    const QList<QByteArray> f = students[1].split(','); // ordered by room: 4568 (room 1), 4567 (room 2)
    EXPECT_EQ(students[0].split(',')[1], "\"4568\"");
    EXPECT_EQ(f[0], "\"1010720001\"");
    EXPECT_EQ(f[7], "\"04\"");
    // ม.5 in 2566 means ม.6 in 2567. The entry year further down fits the same count: ม.4 was in
    // 2565.
    EXPECT_EQ(f[12], "\"2567\""); // graduation year
    EXPECT_EQ(f[13], "\"5\"");
    EXPECT_EQ(f[15], "\"1\"");
    // Dates here are day/month/year without leading zeros and in the Gregorian year, while the
    // plain year fields above and below are Buddhist years.
    EXPECT_EQ(f[33], "5/3/2008 0:00:00");
    EXPECT_EQ(f[42], "\"3.50\""); // text columns as the database gives them
    EXPECT_EQ(f[43], "\"40.0\"");
    EXPECT_EQ(f[45], "17/5/2021 0:00:00");
    // An unset date is written as 30 December 1899, the day zero of Delphi and OLE dates, not as
    // an empty field.
    EXPECT_EQ(f[46], "30/12/1899 0:00:00"); // no permit date
    EXPECT_EQ(f[49], "\"2565\"");           // entry year
    EXPECT_EQ(f[75], "2");                  // room
    // The blank before the first part belongs to the expected text. The empty GroupNo adds
    // nothing, not even its label.
    EXPECT_EQ(Cp874::toUnicode(f[79]), QStringLiteral("\" เลขที่ 12 ถ.สุขุมวิท\""));
    EXPECT_EQ(Cp874::toUnicode(f[86]), QStringLiteral("\" หมู่ที่ 5\""));
    // The prefix is joined to the first name without a blank, and two blanks stand before the last
    // name. Those same two blanks are what remains when there is no family row.
    EXPECT_EQ(Cp874::toUnicode(f[37]), QStringLiteral("\"นายสมชาย  ใจดี\""));
    const QList<QByteArray> other = students[0].split(',');
    EXPECT_EQ(other[37], "\"  \""); // no family row: two blanks
    EXPECT_EQ(other[33], "30/12/1899 0:00:00");

    const QList<QByteArray> subjects = lines("SUBJECT57.txt");
    // Three subject rows give two lines because subjects 1 and 2 share the code ท31101. The name
    // ภาษาไทย, 1.5 credits and 60 hours below prove that subject 2 is the one written.
    ASSERT_EQ(subjects.size(), 2);
    EXPECT_TRUE(
        Cp874::toUnicode(subjects[1])
            .startsWith(QStringLiteral("\"2551\",\"04\",\"ท31101\",\"ภาษาไทย\",\"11\",\"1\",1.5,0,1,,60,")));
    // The file is in order of subject code, and ก comes before ท, so the subject added last stands
    // first.
    EXPECT_TRUE(Cp874::toUnicode(subjects[0])
                    .startsWith(QStringLiteral("\"2551\",\"04\",\"ก31901\",\"แนะแนว\",\"13\",\"0\",0,")));

    // Only the grades of ม.5's curriculum: the ม.3 grade of 2564 is left out.
    const QList<QByteArray> grades = lines("MASTER57.txt");
    ASSERT_EQ(grades.size(), 2);
    for (const QByteArray &line : grades)
        EXPECT_EQ(line.count(','), 50);
    // Ordered by type after term: type 1 before type 9.
    EXPECT_TRUE(Cp874::toUnicode(grades[0]).startsWith(QStringLiteral(
        "\"4567\",\"2566\",\"1\",,\"2551\",\"04\",\"ท31101\",,\"11\",\"1\",\"0\",\"1\",0,.00,.00,0,0,1,")));
    // Field 17 holds the re-grade. The first line has 1 there, from ReGradeID 7; a NULL ReGradeID
    // must give an empty field and not drop the row.
    EXPECT_EQ(grades[1].split(',')[17], ""); // no re-grade row: no second grade, the grade still written
    // A finished run must have renamed or removed its working files.
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(GradeExportScreenTest, EveryClassTakesTheGradesOfEveryYear)
{
    fillSchool();
    auto *frame = open();
    // With this box off the class choice doesn't count: the ม.6 student makes three students, and
    // the grade of 2564 makes three grades.
    frame->EditExportM6->setChecked(false);
    frame->BtnGPA->click();
    waitForTheEnd(frame);
    EXPECT_EQ(lines("STUDENT57.txt").size(), 3);
    EXPECT_EQ(lines("MASTER57.txt").size(), 3);
}

TEST_F(GradeExportScreenTest, AFileWithoutRowsIsNotWrittenAndSaysSo)
{
    // Stands for a file left by an earlier export. No students are added in this test, so the
    // export has nothing to replace it with.
    QFile old(out.filePath("STUDENT57.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("last year\r\n");
    old.close();
    auto *frame = open();
    frame->BtnGPA->click();
    waitForTheEnd(frame);

    EXPECT_EQ(frame->LabelStatus->text(), TiGPAThread::EndText());
    EXPECT_EQ(readAll(out.filePath("STUDENT57.txt")), "last year\r\n");
    EXPECT_TRUE(
        frame->RichLoad->toPlainText().contains(QStringLiteral("ไม่พบข้อมูลดังกล่าว: ไม่ได้เขียนแฟ้ม STUDENT57.txt")));
    // A file without rows doesn't stop the run: the school's own line is still written.
    EXPECT_EQ(lines("SCHOOL57.txt").size(), 1);
}

TEST_F(GradeExportScreenTest, AFailedRunLeavesEveryFileAsItWas)
{
    fillSchool();
    QFile old(out.filePath("GRADE57.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old grades\r\n");
    old.close();
    // The student file cannot be written: its temporary name is taken by a folder.
    ASSERT_TRUE(QDir(out.path()).mkdir("STUDENT57.txt.part"));
    auto *frame = open();
    frame->BtnGPA->click();
    waitForTheEnd(frame);

    // Files take their final names only once the run has succeeded, so neither the old grades nor
    // the missing files change although other parts could be written.
    EXPECT_EQ(readAll(out.filePath("GRADE57.txt")), "old grades\r\n");
    for (const char *name : {"TEACHER57.txt", "TYPE57.txt", "SCHOOL57.txt", "STUDENT57.txt"})
        EXPECT_FALSE(QFile::exists(out.filePath(name))) << name;
    // The one .part left is the folder made above; the working files of the failed run are gone.
    EXPECT_EQ(temporaryFiles(), QStringList{"STUDENT57.txt.part"});
    EXPECT_NE(frame->LabelStatus->text(), TiGPAThread::EndText());
    EXPECT_TRUE(frame->RichLoad->toPlainText().contains(QStringLiteral("STUDENT57.txt.part ไม่ได้")))
        << frame->RichLoad->toPlainText().toStdString();
    EXPECT_TRUE(frame->BtnGPA->isEnabled());
    // The claim on the worker must be given back after a failure too, or later exports would be
    // refused as busy.
    EXPECT_FALSE(Worker::Busy());
}

TEST_F(GradeExportScreenTest, RefusesAStartWithoutItsOptionsOrOutput)
{
    auto *frame = open();
    // Index -1 means no class is chosen while the export is still limited to a class, which is the
    // first refusal tested.
    frame->EditClassEx->setCurrentIndex(-1);
    frame->BtnGPA->click();
    EXPECT_EQ(host->Scripted.Texts(Prompt::Notice), QStringList{"กรุณาเลือกชั้นที่จะส่งออก"});
    // The options are checked before the folder is asked for, so the user doesn't pick a folder
    // for a run that can't start.
    EXPECT_EQ(host->Scripted.Count(Prompt::Folder), 0);

    frame->EditExportM6->setChecked(false);
    EXPECT_FALSE(frame->EditClassEx->isEnabled());
    // An empty answer stands for a cancelled folder dialog. The class is no longer needed at this
    // point, so the missing output is the reason for the refusal.
    host->Scripted.Answer(Prompt::Folder, QString());
    frame->BtnGPA->click();
    EXPECT_EQ(frame->LabelStatus->text(), QStringLiteral("ไม่พบแฟ้มข้อมูลดังกล่าว"));
    EXPECT_TRUE(frame->BtnGPA->isEnabled());
    EXPECT_FALSE(frame->Timer1->isActive());
}

TEST_F(GradeExportScreenTest, ARefusedBusyStartLeavesTheButtonsEnabled)
{
    auto *frame = open();
    // Takes the worker as another running job would, so the click meets a busy program.
    ASSERT_TRUE(Worker::Claim());
    frame->BtnGPA->click();
    // The claim is shared by the whole process and outlives this screen; left in place it would
    // make the exports of later tests refuse to start.
    Worker::Release();
    EXPECT_EQ(host->Scripted.Texts(Prompt::Notice), QStringList{Worker::BusyMessage()});
    EXPECT_EQ(host->Scripted.Count(Prompt::Folder), 0);
    EXPECT_TRUE(frame->BtnGPA->isEnabled());
}

TEST_F(GradeExportScreenTest, AReadOnlyUserCannotStartAnyExport)
{
    auto *frame = open();
    // Opens the frame again with the argument 1, for which the start buttons of the three export
    // kinds must be disabled.
    frame->OpenFrame(1);
    for (QPushButton *button : {frame->BtnDepartment, frame->BtnGPA, frame->BtnPP3})
        EXPECT_FALSE(button->isEnabled());
}

} // namespace

namespace
{

struct ParentAgencyExportTest : GradeExportScreenTest {
    // Three graduates of ม.6: GPAs 3.50 (4 in Thai, 3 in mathematics), 3.00 and 1.00.
    void fillGraduates()
    {
        exec("INSERT INTO RegMSubject (SubjectID, CurriculumID, SubjectCode, SubjectTypeID, SubjectGroupID, "
             "Credits)"
             " VALUES (11, 3, 'ท33101', 1, 1, 1), (12, 3, 'ค33101', 1, 2, 1)");
        // Grade ids are not grades: here 1 counts as 4, 3 as 3 and 7 as 1. With one credit a
        // subject, the first graduate gets (4 + 3) / 2 = 3.50. A null entry means no transcript
        // row for that subject.
        const struct {
            const char *code;
            int gender;
            QVariantList grades; // of subjects 11 and 12
        } graduates[] = {{"0001", 0, {1, 3}}, {"0002", 1, {3, QVariant()}}, {"0003", 1, {7, QVariant()}}};
        for (const auto &g : graduates) {
            const int person =
                student(QString::fromLatin1(g.code), g.gender, QStringLiteral("2005-03-05 00:00:00"));
            place(person, 15, 1);
            exec("INSERT INTO RegTEducation (PersonID, CurriculumID, MajorID) VALUES (?, 3, 1)", {person});
            // The position in the list selects the subject: index 0 is subject 11 in Thai, index 1
            // is subject 12 in mathematics.
            for (int i = 0; i < g.grades.size(); ++i)
                if (!g.grades[i].isNull())
                    exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID)"
                         " VALUES (?, ?, 2566, 2, ?)",
                         {person, 11 + i, g.grades[i]});
        }
        dm.SchoolCode = QStringLiteral("1010720001");
    }

    // Moves the screen from the GPA target that open selects to the parent agency target, which
    // asks for a file instead of a folder.
    TFrameSystemExportToGPA *openParentAgency(const QString &file)
    {
        auto *frame = open();
        frame->EditDepartment->click();
        host->Scripted.Answer(Prompt::SaveFile, file);
        return frame;
    }
};

// Checks the fixed-width text file by byte position. That works because the Thai text is stored in
// a code page with one byte a character, so a Thai name doesn't shift the fields after it.
TEST_F(ParentAgencyExportTest, WritesOneLineAGraduateWithItsRank)
{
    fillGraduates();
    const QString file = out.filePath("1010720001.txt");
    auto *frame = openParentAgency(file);
    EXPECT_EQ(frame->BtnDepartment->text(), QStringLiteral("ส่งต้นสังกัด"));
    EXPECT_TRUE(frame->EditClass->isEnabled());
    frame->BtnDepartment->click();
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), TiGPAThread::EndText());
    EXPECT_EQ(frame->ProgressBarProcess->maximum(), 110);

    const QList<QByteArray> graduates = lines("1010720001.txt");
    ASSERT_EQ(graduates.size(), 3);
    // The GPA is written without its point, 3.50 as 350. The rank is a percentage with two
    // decimals: with 3 graduates the best has (3 - 0.5) / 3 = 83.33, the next 50.00 and the last
    // 16.66, cut off and not rounded up to 16.67. The subject fields join a two-digit group and
    // its average, so 21 with 4.00 is 21400, and a group without grades ends in 000.
    struct Expected {
        const char *code, *gpa, *rank, *thai, *math;
    } expected[] = {{"0000000001", "350", "8333", "21400", "22300"},
                    {"0000000002", "300", "5000", "21300", "22000"},
                    {"0000000003", "100", "1666", "21100", "22000"}};
    for (int i = 0; i < 3; ++i) {
        const QByteArray &line = graduates[i];
        // The length is the same for each graduate and doesn't count the CR LF that lines has
        // removed.
        EXPECT_EQ(line.size(), 213);
        EXPECT_EQ(line.mid(10, 10), expected[i].code);
        EXPECT_EQ(line.mid(80, 3), expected[i].gpa);
        EXPECT_EQ(line.mid(83, 4), expected[i].rank);
        EXPECT_EQ(line.mid(113, 5), expected[i].thai);
        EXPECT_EQ(line.mid(118, 5), expected[i].math);
        // Year, month and day with the Buddhist year, 2005 + 543 = 2548, filled with two blanks to
        // ten bytes.
        EXPECT_EQ(line.mid(153, 10), "25480305  ");
    }
    EXPECT_EQ(graduates[0].mid(111, 2), " 1");
    EXPECT_EQ(graduates[1].mid(111, 2), " 2");
}

TEST_F(ParentAgencyExportTest, TheSaveDialogsTakeAnExistingFileWithoutAsking)
{
    auto *frame = open();
    // Two targets share BtnDepartment, so the caption is what tells whether the button started the
    // right export.
    const struct {
        QRadioButton *target;
        QAbstractButton *start;
        const char *caption;
    } cases[] = {{frame->EditDepartment, frame->BtnDepartment, "เลือกแฟ้มข้อมูลส่งออก GPA"},
                 {frame->EditOBEC, frame->BtnDepartment, "เลือกแฟ้มข้อมูลส่งออก สพฐ."},
                 {frame->EditPP3, frame->BtnPP3, "เลือกแฟ้มข้อมูลส่งออก สพฐ."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        // Empties the record of questions so that the count of one below belongs to this case
        // alone.
        host->Scripted.Asked.clear();
        c.target->click();
        c.start->click(); // the dialog is cancelled
        ASSERT_EQ(host->Scripted.Count(Prompt::SaveFile), 1);
        const FileQuestion &question = host->Scripted.Asked.last().file;
        EXPECT_EQ(question.caption, QString::fromUtf8(c.caption));
        EXPECT_FALSE(question.confirmOverwrite);
    }
}

TEST_F(ParentAgencyExportTest, TheDatesShowDigitsAndTheBuddhistYear)
{
    auto *frame = open();
    for (ThaiDateEdit *edit : {frame->EditDate, frame->EditPP3Date}) {
        // Shown as two-digit day and month with the Buddhist year: 2024 + 543 = 2567. The date
        // held by the widget stays Gregorian.
        edit->setDate(QDate(2024, 3, 31));
        EXPECT_EQ(edit->text(), QStringLiteral("31/03/2567")) << edit->objectName().toStdString();
    }
}

TEST_F(ParentAgencyExportTest, WithoutGraduatesAnExistingFileStaysAsItWas)
{
    // The same rule as for the GPA files: no rows means the old file is left untouched and the log
    // says that it wasn't written.
    const QString file = out.filePath("1010720001.txt");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("last year\r\n");
    old.close();
    auto *frame = openParentAgency(file);
    frame->BtnDepartment->click();
    waitForTheEnd(frame);
    EXPECT_EQ(readAll(file), "last year\r\n");
    EXPECT_TRUE(frame->RichLoad->toPlainText().contains(QStringLiteral("ไม่ได้เขียนแฟ้ม 1010720001.txt")));
}

TEST_F(ParentAgencyExportTest, SixTermsTakeOnlyTheGraduatesOfThePermitDate)
{
    fillGraduates();
    // One graduate gets the permit date and the other two keep none, so the filter has something
    // to drop.
    exec("UPDATE RegTEducation SET PermitDate = '2024-03-31 00:00:00' WHERE PersonID ="
         " (SELECT PersonID FROM ComMPerson WHERE PersonCode = '0002')");
    auto *frame = openParentAgency(out.filePath("six.txt"));
    frame->Edit6Term->click();
    EXPECT_TRUE(frame->EditDate->isEnabled());
    // Has to equal the date set in the database above; the box can be edited only after Edit6Term
    // is chosen.
    frame->EditDate->setDate(QDate(2024, 3, 31));
    frame->EditFlag->setCurrentIndex(1);
    frame->BtnDepartment->click();
    waitForTheEnd(frame);
    const QList<QByteArray> graduates = lines("six.txt");
    ASSERT_EQ(graduates.size(), 1);
    EXPECT_EQ(graduates[0].mid(10, 10), "0000000002");
    // With one graduate the rank is (1 - 0.5) / 1 = 50.00. The formula gives neither 0 nor 100 at
    // the ends.
    EXPECT_EQ(graduates[0].mid(83, 4), "5000"); // alone in a class of one
    EXPECT_EQ(graduates[0].mid(110, 1), "S");
}

} // namespace

namespace
{

// Every sheet of a workbook as openpyxl reads it: "sheet name" lines, then one line per row of
// its cells joined with "|" (an empty cell as "").
const char *const DumpWorkbook = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('sheet ' + sheet.title)
    for row in sheet.iter_rows(values_only=True):
        print('|'.join('' if v is None else str(v) for v in row))
)";

// Six old rows are more than the three graduates a run writes, so rows that aren't cleared would
// show below the new ones. The second sheet shows whether the rest of the book survives.
const char *const MakeWorkbook = R"(
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'old'
sheet.append(['own header'])
for i in range(6):
    sheet.append(['last year %d' % i])
book.create_sheet('other').append(['kept'])
book.save(sys.argv[1])
)";

// Adds reading the written workbooks back through Python. The tests derived from it, and those
// under its other name OpecExportTest, are skipped along with it when openpyxl is absent.
struct GpaxExportTest : ParentAgencyExportTest {
    void SetUp() override
    {
        ParentAgencyExportTest::SetUp();
        if (!hasPythonModule(QStringLiteral("openpyxl")))
            GTEST_SKIP() << "python3-openpyxl is not installed";
    }

    // Gives the sheets as a flat list, with a "sheet" line before the rows of each. Fully empty
    // lines are dropped, so an empty one-column row doesn't count, while an empty row of several
    // columns still shows as its "|" signs.
    QStringList dump(const QString &file)
    {
        const PythonRun run = runPython(DumpWorkbook, {file});
        EXPECT_TRUE(run.ok) << run.errors.toStdString();
        return QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs the OBEC export to the given file on a newly opened screen, so a test can call it more
    // than once. It expects a normal end, also when there was nothing to write.
    TFrameSystemExportToGPA *runGpax(const QString &file)
    {
        auto *frame = open();
        frame->EditOBEC->click();
        host->Scripted.Answer(Prompt::SaveFile, file);
        frame->BtnDepartment->click();
        waitForTheEnd(frame);
        EXPECT_EQ(frame->LabelStatus->text(), TiGPAThread::EndText());
        return frame;
    }
};

TEST_F(GpaxExportTest, ANewWorkbookHoldsTheHeaderAndOneRowAGraduate)
{
    fillGraduates();
    exec("UPDATE ComMSchool SET SchoolCode = '1010720001', SchoolName = ' โรงเรียนทดสอบ'");
    const QString file = out.filePath("gpax.xlsx");
    auto *frame = runGpax(file);
    EXPECT_EQ(frame->ProgressBarProcess->maximum(), 210);
    // The three graduates share one prefix, so counting it in the log counts the lines written for
    // them.
    EXPECT_EQ(frame->RichLoad->toPlainText().count(QStringLiteral("นาย")), 3); // a line a graduate

    const QStringList rows = dump(file);
    // One sheet line, one header row and three graduates.
    ASSERT_EQ(rows.size(), 5) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("sheet GPAXOBEC2564"));
    const QStringList header = rows[1].split('|');
    EXPECT_EQ(header, GpaxWorkbook::headers());
    EXPECT_EQ(header.size(), 45);
    EXPECT_EQ(header[44], QStringLiteral("รหัสหลักสูตร"));
    // From the code 21 on, the columns repeat in threes: group, credits and average. Groups
    // without grades keep their place with 0 and 0.00, so later columns don't shift. The rank is
    // the same 83.33 as in the text export, here with its point.
    EXPECT_EQ(rows[2], QStringLiteral(
                           " โรงเรียนทดสอบ|0001|นาย|ชื่อ0001|สกุล0001| 1|3.50|83.33|110370000001|2566|1||"
                           "21|1|4.00|22|1|3.00|23|0|0.00|24|0|0.00|25|0|0.00|26|0|0.00|27|0|0.00|28|0|0.00|"
                           "2|25480305|||||||1"));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral(" โรงเรียนทดสอบ|0002|นาย|ชื่อ0002|สกุล0002| 2|3.00|50.00|")));
    EXPECT_TRUE(rows[4].contains(QStringLiteral("|1.00|16.66|")));

    // The leading blanks are kept in the sheet's XML itself.
    const PythonRun xml =
        runPython("import sys, zipfile\nz = "
                  "zipfile.ZipFile(sys.argv[1])\nprint(z.read('xl/worksheets/sheet1.xml').decode())",
                  {file});
    EXPECT_TRUE(QString::fromUtf8(xml.output).contains(QStringLiteral("xml:space=\"preserve\"> 1<")));
}

TEST_F(GpaxExportTest, AnExistingWorkbookKeepsItsHeaderAndOtherSheetsAndLosesLastYearsRows)
{
    fillGraduates();
    const QString file = out.filePath("gpax.xlsx");
    const PythonRun made = runPython(MakeWorkbook, {file});
    ASSERT_TRUE(made.ok) << made.errors.toStdString();
    runGpax(file);

    const QStringList rows = dump(file);
    // Sheet line, header, three graduates, then the other sheet and its row. If last year's
    // remaining three rows were not cleared there would be ten lines.
    ASSERT_EQ(rows.size(), 7) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("sheet GPAXOBEC2564"));
    // The old header has one cell, and openpyxl widens it to the 45 columns of the new rows, hence
    // 44 separators. The export doesn't put its own titles over an existing header.
    EXPECT_EQ(rows[1], QStringLiteral("own header") + QString(44, QLatin1Char('|'))); // openpyxl pads to A:AS
    // The first cell is empty because this test sets no school name.
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("|0001|")));
    EXPECT_TRUE(rows[4].startsWith(QStringLiteral("|0003|")));
    EXPECT_EQ(rows[5], QStringLiteral("sheet other"));
    EXPECT_EQ(rows[6], QStringLiteral("kept"));
    // Hidden files are listed too, since a working file may start with a dot.
    EXPECT_TRUE(QDir(out.path()).entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GpaxExportTest, WithoutGraduatesAnExistingWorkbookStaysAsItWasAndANewOneGetsItsHeader)
{
    const QString file = out.filePath("gpax.xlsx");
    const PythonRun made = runPython(MakeWorkbook, {file});
    ASSERT_TRUE(made.ok) << made.errors.toStdString();
    // The whole file is compared byte for byte, which also catches a save that changed no cell.
    const QByteArray before = readAll(file);
    auto *frame = runGpax(file);
    EXPECT_EQ(readAll(file), before);
    EXPECT_TRUE(frame->RichLoad->toPlainText().contains(QStringLiteral("ไม่ได้เขียนแฟ้ม gpax.xlsx")));

    // Where no file exists there is nothing to protect, so a workbook with the header row alone is
    // made: one sheet line and one title line.
    const QString fresh = out.filePath("fresh.xlsx");
    runGpax(fresh);
    const QStringList rows = dump(fresh);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].split('|'), GpaxWorkbook::headers());
}

// Last year's workbook as three writers make it: the program itself, openpyxl, and gnumeric's
// ssconvert (which lays its XML out with line breaks and indents). Each is updated by the export,
// opens again in the program and in openpyxl, and keeps every part the export did not change.
TEST_F(GpaxExportTest, AWorkbookOfEachWriterIsUpdatedAndKeepsThePartsItDidNotChange)
{
    fillGraduates();
    const auto byOpenpyxl = [](const QString &file) {
        const PythonRun made = runPython(MakeWorkbook, {file});
        EXPECT_TRUE(made.ok) << made.errors.toStdString();
    };
    // Each writer comes with the function that makes its workbook and the lines dump should give
    // after the first sheet. The program's own workbook has a single sheet, so its list is empty.
    const struct {
        const char *writer;
        std::function<void(const QString &)> make;
        QStringList otherSheets; // as openpyxl reads them
    } writers[] = {
        {"the program",
         [](const QString &file) {
             XlsxWorkbook book;
             book.renameFirstSheet(QStringLiteral("old"));
             book.setText(1, 1, QStringLiteral("own header"));
             // Rows and columns count from 1 and the header takes row 1, so the old rows fill rows
             // 2 to 7.
             for (int i = 0; i < 6; ++i)
                 book.setText(i + 2, 1, QStringLiteral("last year %1").arg(i));
             // An empty string from save means success; otherwise it is the error text, which the
             // failed check prints.
             EXPECT_EQ(book.save(file), QString());
         },
         {}},
        {"openpyxl", byOpenpyxl, {QStringLiteral("sheet other"), QStringLiteral("kept")}},
        {"ssconvert",
         [&](const QString &file) {
             // ssconvert needs a workbook to convert, so openpyxl makes one under another name and
             // the result goes to the file under test.
             byOpenpyxl(file + QStringLiteral(".in.xlsx"));
             QProcess ssconvert;
             ssconvert.start(QStringLiteral("ssconvert"), {file + QStringLiteral(".in.xlsx"), file});
             // The ASSERT leaves only this lambda, and it also fails when ssconvert can't be
             // started. In that case the check of the parts below stops the test, as there is no
             // archive to read.
             ASSERT_TRUE(ssconvert.waitForFinished(60000));
             EXPECT_EQ(ssconvert.exitCode(), 0) << ssconvert.readAllStandardError().toStdString();
         },
         {QStringLiteral("sheet other"), QStringLiteral("kept")}},
    };
    const auto partsOf = [](const QString &file) {
        QVector<ZipArchive::Member> parts;
        QString error;
        EXPECT_TRUE(ZipArchive::readMembers(file, parts, error)) << error.toStdString();
        return parts;
    };
    // The sheet's new name is kept in workbook.xml and its rows in sheet1.xml. Styles and shared
    // strings must stay as they are, so new cell texts have to be written into the sheet itself
    // and not added to the shared list.
    const QSet<QByteArray> changed = {"xl/workbook.xml", "xl/worksheets/sheet1.xml"};
    for (const auto &w : writers) {
        // Names the writer in a failure message, since the same checks run for the three
        // workbooks.
        SCOPED_TRACE(w.writer);
        const QString file = out.filePath(QString::fromLatin1(w.writer) + QStringLiteral(".xlsx"));
        w.make(file);
        const QVector<ZipArchive::Member> before = partsOf(file);
        ASSERT_FALSE(before.isEmpty());
        runGpax(file);

        XlsxWorkbook reopened;
        EXPECT_EQ(reopened.open(file), QString());
        EXPECT_EQ(reopened.firstSheetName(), GpaxWorkbook::SheetName);
        const QStringList rows = dump(file);
        // Five lines for the updated sheet, as in a new workbook, plus whatever the writer's other
        // sheets give.
        ASSERT_EQ(rows.size(), 5 + w.otherSheets.size()) << rows.join('\n').toStdString();
        EXPECT_EQ(rows[0], QStringLiteral("sheet ") + GpaxWorkbook::SheetName);
        EXPECT_EQ(rows[1].section('|', 0, 0), QStringLiteral("own header"));
        EXPECT_TRUE(rows[2].startsWith(QStringLiteral("|0001|นาย|"))) << rows[2].toStdString();
        EXPECT_TRUE(rows[3].startsWith(QStringLiteral("|0002|"))) << rows[3].toStdString();
        EXPECT_TRUE(rows[4].startsWith(QStringLiteral("|0003|"))) << rows[4].toStdString();
        EXPECT_EQ(rows.mid(5), w.otherSheets);

        const QVector<ZipArchive::Member> after = partsOf(file);
        ASSERT_EQ(after.size(), before.size());
        // Compares by position, so the order of the parts in the archive must be kept as well as
        // their content.
        for (qsizetype i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].name.toStdString());
            EXPECT_EQ(after[i].name, before[i].name);
            if (changed.contains(before[i].name))
                EXPECT_NE(after[i].content, before[i].content);
            else
                EXPECT_EQ(after[i].content, before[i].content);
        }
    }
}

} // namespace

namespace
{

struct Pp3ExportTest : GpaxExportTest {
    // Graduates 12 and 3 of curriculum 3 approved on 31 March 2024 (3 with one subject of 1.5
    // credits, 12 without assessments of reading), and one approved on another day.
    void fillRoster()
    {
        // The 1.5 credits are what should appear in the roster as 1.50.
        exec("INSERT INTO RegMSubject (SubjectID, CurriculumID, SubjectCode, SubjectTypeID, SubjectGroupID, "
             "Credits)"
             " VALUES (11, 3, 'ท33101', 1, 1, 1.5)");
        // Code 12 is inserted before 3 so that the order of the roster can't come from the order
        // of insertion. Code 4 was approved a day later and must be left out by the date.
        const struct {
            const char *code, *permit;
            QVariant literature;
        } graduates[] = {{"12", "2024-03-31 00:00:00", QVariant()},
                         {"3", "2024-03-31 00:00:00", 3},
                         {"4", "2024-04-01 00:00:00", 3}};
        for (const auto &g : graduates) {
            const int person = student(QString::fromLatin1(g.code), 0, QStringLiteral("2007-03-05 00:00:00"));
            exec("INSERT INTO RegTEducation (PersonID, CurriculumID, PermitDate, PP1SET, PP1NO, "
                 "AssessLiteratureID,"
                 " AssessQualityID, AssessActivityID, RemarkPP3) VALUES (?, 3, ?, 'A1', '0012', ?, 4, 1, "
                 "'หมายเหตุ')",
                 {person, QString::fromLatin1(g.permit), g.literature});
            // Code 3 alone gets a grade; the others show how a graduate without a transcript is
            // written.
            if (QByteArray(g.code) == "3")
                exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID)"
                     " VALUES (?, 11, 2566, 2, 1)",
                     {person});
        }
    }

    // Runs the PP3 export for curriculum 3 and 31 March 2024, the choice that fits two of the
    // three graduates of fillRoster. The year box is locked for this target because curriculum and
    // date select the people.
    TFrameSystemExportToGPA *runPp3(const QString &file)
    {
        auto *frame = open();
        frame->EditPP3->click();
        EXPECT_FALSE(frame->EditYear->isEnabled());
        // Found by the stored id and not by position, so the order of the list doesn't matter
        // here.
        frame->EditCurriculumID->setCurrentIndex(frame->EditCurriculumID->findData(3));
        frame->EditPP3Date->setDate(QDate(2024, 3, 31));
        host->Scripted.Answer(Prompt::SaveFile, file);
        frame->BtnPP3->click();
        waitForTheEnd(frame);
        EXPECT_EQ(frame->LabelStatus->text(), TiGPAThread::EndText());
        return frame;
    }
};

TEST_F(Pp3ExportTest, TheRosterOfTheCurriculumAndDateInPersonCodeOrder)
{
    fillRoster();
    const QString file = out.filePath("pp3.xlsx");
    auto *frame = runPp3(file);
    EXPECT_EQ(frame->ProgressBarProcess->maximum(), 100);
    EXPECT_TRUE(
        frame->RichLoad->toPlainText().contains(QStringLiteral("12: ไม่มีผลการประเมินการอ่านคิดวิเคราะห์ และเขียน")));

    const QStringList rows = dump(file);
    // One sheet line, the titles and two graduates; code 4 is missing because of its date.
    ASSERT_EQ(rows.size(), 4) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("sheet PP3_2566"));
    EXPECT_EQ(rows[1].split('|'), Pp3Workbook::titles());
    // Code 3 comes before 12, so the codes are ordered as numbers; as text 12 would come first.
    // The birth date is split into day, month name and Buddhist year, 2007 + 543 = 2550. One
    // subject of 1.5 credits with grade id 1 gives 1.50 credits and the average 4.00.
    EXPECT_EQ(rows[2],
              QStringLiteral("1|3|110370003|A1|0012|1|นาย|ชื่อ3|สกุล3|5|มีนาคม|2550|||||||1.50|1.50|4.00|ดี|"
                             "ดีเยี่ยม|ผ่าน||หมายเหตุ"));
    // Without grades the credits are 0.00 but the average is left empty, since there is nothing to
    // divide by. The missing reading assessment is empty too, and the log names the person.
    EXPECT_EQ(rows[3],
              QStringLiteral("2|12|1103700012|A1|0012|2|นาย|ชื่อ12|สกุล12|5|มีนาคม|2550|||||||0.00|0.00||"
                             "|ดีเยี่ยม|ผ่าน||หมายเหตุ"));
}

TEST_F(Pp3ExportTest, AnExistingRosterKeepsItsTitlesAndRemarksAndLosesOldRowsBelow)
{
    fillRoster();
    const QString file = out.filePath("pp3.xlsx");
    // Five old rows stand against two new ones, so three have to be removed. Y2 is column 25, the
    // remark of the first graduate.
    const PythonRun made = runPython("import sys, openpyxl\n"
                                     "book = openpyxl.Workbook()\n"
                                     "sheet = book.active\n"
                                     "sheet.append(['own title'])\n"
                                     "for i in range(5):\n"
                                     "    sheet.append(['old %d' % i])\n"
                                     "sheet['Y2'] = 'hand remark'\n"
                                     "book.create_sheet('other').append(['kept'])\n"
                                     "book.save(sys.argv[1])\n",
                                     {file});
    ASSERT_TRUE(made.ok) << made.errors.toStdString();
    runPp3(file);

    const QStringList rows = dump(file);
    // Sheet line, titles, two graduates, then the other sheet and its row.
    ASSERT_EQ(rows.size(), 6) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[1].split('|')[0], QStringLiteral("own title"));
    // Counted from 0, column Y is 24. The remark typed into the workbook wins over the remark the
    // database holds for the graduate.
    EXPECT_EQ(rows[2].split('|')[24], QStringLiteral("hand remark"));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("2|12|")));
    EXPECT_EQ(rows[4], QStringLiteral("sheet other"));
}

} // namespace

namespace
{

using OpecExportTest = GpaxExportTest;

TEST_F(OpecExportTest, WritesTheThreeWorkbooksOfTheChosenClass)
{
    fillSchool();
    // Subject 1 gets neither year nor curriculum, which keeps it out of the course list and its
    // grade of 2564 out of the grades.
    exec("UPDATE RegMSubject SET AcademicYear = 2566, CurriculumID = 3 WHERE SubjectID IN (2, 3)");
    // No WHERE is needed because fillSchool adds a single family row. The mother gets one English
    // word as her name, the case that can't be split.
    exec("UPDATE RegMStudent SET FatherPID = '3100000000001', FatherNameEng = ' Mr. John  Smith ',"
         " MotherPrefixID = 4, MotherNameEng = 'Jane'");
    auto *frame = open();
    frame->EditOPEC->click();
    EXPECT_EQ(frame->BtnGPA->text(), QStringLiteral("ส่งออก สช."));
    selectClass(frame->EditClassEx, QStringLiteral("ม.5"));
    frame->BtnGPA->click();
    waitForTheEnd(frame);
    EXPECT_EQ(frame->LabelStatus->text(), TiGPAThread::EndText());
    EXPECT_EQ(frame->ProgressBarProcess->maximum(), 300);

    const QStringList students = dump(out.filePath("student.xlsx"));
    // Sheet line, titles and one student. The other student of ม.5 has no family row and isn't
    // listed.
    ASSERT_EQ(students.size(), 3) << students.join('\n').toStdString();
    EXPECT_EQ(students[0], QStringLiteral("sheet student"));
    EXPECT_EQ(students[1].split('|'), OpecWorkbooks::student().titles);
    // Prefix 2 of the father becomes 003 and prefix 4 of the mother 005. The title Mr. and the
    // extra blanks are gone from the father's English name, while Jane alone leaves both English
    // name cells of the mother empty.
    EXPECT_EQ(students[2],
              QStringLiteral("110370004567|3100000000001|003|สมชาย|ใจดี|John|Smith||005|สมศรี|||"));

    const QStringList courses = dump(out.filePath("course.xlsx"));
    ASSERT_EQ(courses.size(), 4) << courses.join('\n').toStdString();
    EXPECT_EQ(courses[0], QStringLiteral("sheet course"));
    // In order of subject code, as in SUBJECT57.txt. The credits of 0 are written as 0 and not
    // left empty.
    EXPECT_EQ(courses[2],
              QStringLiteral("ก31901|แนะแนว||0|20||มัธยมศึกษาตอนปลาย|กิจกรรมพัฒนาผู้เรียน|กิจกรรมพัฒนาผู้เรียน"));
    EXPECT_EQ(courses[3], QStringLiteral("ท31101|ภาษาไทย||1.5|60||มัธยมศึกษาตอนปลาย|พื้นฐาน|ภาษาไทย"));

    // Only subjects of ม.5's curriculum; a score sum of 0 leaves the cell empty.
    const QStringList grades = dump(out.filePath("transcript.xlsx"));
    ASSERT_EQ(grades.size(), 4) << grades.join('\n').toStdString();
    // The original grade is written, 0 from GradeID 8, and not the later re-grade. Pass grades
    // come out as ผ instead of a number.
    EXPECT_EQ(grades[2], QStringLiteral("2566|1|ท31101|4567||0"));
    EXPECT_EQ(grades[3], QStringLiteral("2566|1|ก31901|4567||ผ"));
}

// An id that isn't in the table falls back to 005 for a mother and 003 for a father, as 77 and 152
// show. Keys are compared as text, so "05" and " 5" miss the key 5 and get the fallback. A found
// code isn't looked up again: 5 gives 121, although 121 is itself a key that gives 964.
TEST(OpecWorkbooks, PrefixCodesMatchTheKeyExactly)
{
    struct Case {
        const char *id;
        bool mother;
        const char *code;
    } cases[] = {{"2", true, "003"},    {"4", false, "005"},   {"5", false, "121"},  {"121", false, "964"},
                 {"151", true, "839"},  {"148", false, "832"}, {"21", false, "003"}, {"77", true, "005"},
                 {"152", false, "003"}, {"", true, "005"},     {"05", false, "003"}, {" 5", true, "005"}};
    for (const Case &c : cases)
        EXPECT_EQ(OpecWorkbooks::prefixCode(QString::fromLatin1(c.id), c.mother), QString::fromLatin1(c.code))
            << c.id;
}

// Both parts are filled or both are empty: a single word such as John isn't put into the first
// name alone. Whatever follows the first blank is the last name, so John Paul Smith gives Paul
// Smith. An initial with a dot inside the name also leaves both parts empty.
TEST(OpecWorkbooks, EnglishNamesLoseTheirTitleAndSplitAtTheFirstBlank)
{
    struct Case {
        const char *name, *first, *last;
    } cases[] = {{"Mr. John Smith", "John", "Smith"},
                 {" Mr.  John  Smith ", "John", "Smith"},
                 {"John Paul Smith", "John", "Paul Smith"},
                 {"John P. Smith", "", ""},
                 {"John", "", ""},
                 {"", "", ""}};
    for (const Case &c : cases) {
        const OpecWorkbooks::EnglishName name = OpecWorkbooks::splitEnglishName(QString::fromLatin1(c.name));
        EXPECT_EQ(name.first, QString::fromLatin1(c.first)) << c.name;
        EXPECT_EQ(name.last, QString::fromLatin1(c.last)) << c.name;
    }
}

} // namespace
