// The import from the GPA program's database: its mapping rules, whole runs
// over a GPA-layout source, and the screen.

#include "grade_programs/GpaImport.h"
#include "grade_programs/FSystemImportFromeGPA.h"
#include "platform/intake/ValueIntake.h"
#include "support/GpaSource.h"
#include "support/ScreenFixture.h"
#include "support/TemplateDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace
{

// ---------------------------------------------------------------- the mapping rules

TEST(GpaRules, GenderRoomAndMajor)
{
    // Only "2" gives 1. Empty and unknown values fall to 0 without being told apart from a real
    // "1".
    const struct {
        QString sex;
        int gender;
    } genders[] = {{"1", 0}, {"2", 1}, {"", 0}, {"3", 0}, {"x", 0}};
    for (const auto &c : genders)
        EXPECT_EQ(TGPAThread::genderId(c.sex), c.gender) << c.sex.toStdString();

    // The class is 9 plus the digit in the room text: "ม.2" gives 11 and "6" gives 15. A text
    // without a digit, or an empty one, gives 12, the same as "ม.3".
    const struct {
        QString room;
        int classId;
    } rooms[] = {{"ม.3", 12}, {"ม.2", 11}, {"", 12}, {"ม.", 12}, {"6", 15}};
    for (const auto &c : rooms)
        EXPECT_EQ(TGPAThread::oldSchoolClassId(c.room), c.classId) << c.room.toStdString();

    // A result of 0 means that the name has no fixed id. The whole-run tests use such a name,
    // "ศิลป์-คำนวณ", and expect it to be added to RegBMajor.
    EXPECT_EQ(TGPAThread::fixedMajorId("วิทย์-คณิต"), 1);
    EXPECT_EQ(TGPAThread::fixedMajorId("อังกฤษ-ญี่ปุ่น"), 6);
    EXPECT_EQ(TGPAThread::fixedMajorId("ศิลป์-คำนวณ"), 0);
}

TEST(GpaRules, SchoolName)
{
    // The leading word "โรงเรียน" is cut and nothing else is trimmed, so a blank after it stays at
    // the front of the result. The bare word gives an empty name, and a name that opens with
    // another word is kept whole.
    const struct {
        QString name, school;
    } names[] = {{"โรงเรียนบ้านนา", "บ้านนา"},
                 {"โรงเรียน บ้านนา", " บ้านนา"},
                 {"โรงเรียน", ""},
                 {"วิทยาลัยนาฏศิลป", "วิทยาลัยนาฏศิลป"}};
    for (const auto &c : names)
        EXPECT_EQ(TGPAThread::schoolName(c.name), c.school) << c.name.toStdString();
}

TEST(GpaRules, CreditsHoursTypeGroupAndAssessment)
{
    const std::optional<double> noCredit;
    const std::optional<qint64> noHour;
    // A missing hour count is the credit times 40, and a missing credit is the hours divided by
    // 40: 1.5 gives 60 hours, and 80 hours give 2 credits. When both are present both are kept,
    // even if they disagree, as 1 and 60 do. When neither is present both are 0. A credit of
    // 1.0625 makes 42.5, which is stored as 42, not 43.
    const struct {
        std::optional<double> credit;
        std::optional<qint64> hour;
        QString course, type, group;
        double credits;
        int hours, typeId, groupId;
    } cases[] = {
        {1.5, noHour, "01", "11", "2", 1.5, 60, 1, 2},
        {noCredit, 80, "01", "11", "2", 2, 80, 1, 2},
        {1, 60, "01", "11", "2", 1, 60, 1, 2},
        {noCredit, noHour, "01", "11", "2", 0, 0, 1, 2},
        {1.0625, noHour, "01", "11", "2", 1.0625, 42, 1, 2},
        {1.15, noHour, "01", "11", "2", 1.15, 46, 1, 2},
        {1, noHour, "02", "13", "5", 1, 40, 2, 5},
        {1, noHour, "01", "13", "5", 1, 40, 9, 9},
        {1, noHour, "02", "14", "5", 1, 40, 9, 9},
        {1, noHour, "01", "14", "5", 1, 40, 4, 5},
        {1, noHour, "01", "1", "5", 1, 40, 9, 9},
        {1, noHour, "01", "15", "0", 1, 40, 5, 9},
        {1, noHour, "01", "15", "", 1, 40, 5, 9},
        {1, noHour, "01", "15", "12", 1, 40, 5, 9},
        {1, noHour, "01", "15", "x", 1, 40, 5, 9},
        {1, noHour, "01", "15", " 4 ", 1, 40, 5, 4},
    };
    for (const auto &c : cases) {
        // The type depends on the course as well: "13" is 2 in course "02" but 9 in "01", while
        // "14" is 4 in "01" but 9 in "02". In these cases type 9 also forces group 9, whatever
        // group was given. Otherwise the group is a single digit after trimming, so " 4 " is 4,
        // while "0", "12", "x" and an empty text become 9.
        const auto n = TGPAThread::subjectNumbers(c.credit, c.hour, c.course, c.type, c.group);
        const std::string given =
            std::to_string(c.credit.value_or(-1)) + "/" + std::to_string(c.hour.value_or(-1));
        EXPECT_DOUBLE_EQ(n.credits, c.credits) << given;
        EXPECT_EQ(n.hours, c.hours) << given;
        EXPECT_EQ(n.typeId, c.typeId) << c.course.toStdString() << " " << c.type.toStdString();
        EXPECT_EQ(n.groupId, c.groupId) << c.type.toStdString() << " " << c.group.toStdString();
    }
    // Q1 to Q3 give the digit plus one, so Q3 is 4. The other inputs, Q0 and a plain "3" among
    // them, give 0.
    const struct {
        QString grade;
        int number;
    } grades[] = {{"Q0", 0}, {"Q1", 2}, {"Q2", 3}, {"Q3", 4}, {"Q4", 0},
                  {"Q9", 0}, {"3", 0},  {"", 0},   {"Qx", 0}};
    for (const auto &c : grades)
        EXPECT_EQ(TGPAThread::assessment(c.grade), c.number) << c.grade.toStdString();
}

TEST(GpaRules, GeneratedIdsNeverRepeatWithinASecond)
{
    // An id is month, day, hour, minute and second followed by a three-digit counter, 13
    // characters in all: 17 May 14:30:05 gives 0517143005 and 000. A thousand ids fit into one
    // second. The 1,001st must therefore wait for the clock to move, after which the counter
    // starts again and the id ends in 06000.
    TDM dm;
    TGPAThread worker(dm, QString());
    const QDateTime start(QDate(2024, 5, 17), QTime(14, 30, 5));
    int calls = 0;
    // the clock stands still for the first 1,000 readings
    worker.Now = [&] { return ++calls <= 1000 ? start : start.addSecs(1); };
    QSet<QString> ids;
    QString first, last;
    for (int i = 0; i < 1001; ++i) {
        last = worker.generatedPid();
        if (i == 0)
            first = last;
        ids.insert(last);
        EXPECT_EQ(last.size(), 13);
    }
    EXPECT_EQ(first, "0517143005000");
    EXPECT_EQ(ids.size(), 1001);
    EXPECT_EQ(last, "0517143006000");
}

// ---------------------------------------------------------------- whole runs

QVariantMap student(const QString &code, const QVariantMap &more = {})
{
    // The default row is one that the import takes without a problem line. Its programme keys 02,
    // 01 and 01 match the SBRANCH row that makeSource adds, so a test that changes SBRANCH_ID
    // decides whether a programme is found.
    QVariantMap row = {{"STUDID13", code},
                       {"COURSE_ID", "02"},
                       {"BRANCH_ID", "01"},
                       {"SBRANCH_ID", "01"},
                       {"TITLE", "นาย"},
                       {"FNAME", "สมชาย"},
                       {"LNAME", "ใจดี"},
                       {"SEX", "1"},
                       {"PPLID", "1100700000011"},
                       {"BDATE", "2007-03-05 00:00:00"},
                       {"NATIONALITY", "ไทย"},
                       {"STUDENT_ADDRESS", "1 หมู่ 2"},
                       {"STUDENT_TBO", "กระดังงา"},
                       {"STUDENT_AMP", "สทิงพระ"},
                       {"STUDENT_CWD", "สงขลา"},
                       {"STUDENT_ZIP", "90190"},
                       {"PARENT_TBO", "กระดังงา"},
                       {"PARENT_AMP", "บางคนที"},
                       {"PARENT_CWD", "สมุทรสงคราม"},
                       {"FATHER_TITLE", "นาย"},
                       {"FATHER_FNAME", "สมศักดิ์"},
                       {"MOTHER_TITLE", "นาง"},
                       {"COMMENT1", "หมายเหตุ"},
                       {"01", 3.5},
                       {"ONET 20", 45.25},
                       {"DATE_IN", "2022-05-16 00:00:00"},
                       {"RESON_OUT", ""},
                       {"ROOM_PRE", "ม.3"},
                       {"GPAX_PRE", 2.85},
                       {"FINYEAR", "2567"},
                       {"ROOM NO", 2}};
    // Entries in more replace defaults of the same name or add new columns, so a test states just
    // what differs. To leave a column out, the caller has to remove it from the returned map.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

// Holds one GPA-layout SQLite source in a temporary folder. A test adds rows to it and then starts
// an import, which reads a copy of the file and writes to the fixture's database. That database is
// kept when the source is rebuilt, so a test can store a person first and import a changed row
// afterwards. The folder is declared before the source and so is removed after the source has
// gone.
struct GpaImportTest : ScreenFixture {
    QTemporaryDir dir;
    std::unique_ptr<GpaSource> source;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        makeSource();
    }

    void makeSource(const QStringList &omit = {})
    {
        // The old source is released before its file is removed and a new one is made under the
        // same name. Entries in omit are table names, or a table and column such as "MASTER.TERM".
        // A test calls this again when it needs an empty source within the same database.
        source.reset();
        QFile::remove(dir.filePath("GPA.db"));
        source = std::make_unique<GpaSource>(dir.filePath("GPA.db"), omit);
        source->add("SBRANCH",
                    {{"COURSE_ID", "02"}, {"BRANCH_ID", "01"}, {"SBRANCH_ID", "01"}, {"NAME", "ศิลป์-คำนวณ"}});
        // A table left out cannot take a row, so the default rows for DEPART and SCHOOL are added
        // only when their tables are there.
        if (!omit.contains("DEPART"))
            source->add("DEPART", {{"DEP_ID", "01"}, {"NAME", "สำนักงานเขตพื้นที่การศึกษามัธยมศึกษาสงขลา"}});
        if (!omit.contains("SCHOOL"))
            source->add("SCHOOL", {{"SCHOOLID", "1090100001"},
                                   {"DEP_ID", "01"},
                                   {"NAME", "โรงเรียนสทิงพระวิทยา"},
                                   {"TBO", "กระดังงา"},
                                   {"AMP", "สทิงพระ"},
                                   {"CWD", "สงขลา"},
                                   {"ZIP", "90190"},
                                   {"NAME1", "นายทะเบียน"},
                                   {"NAME2", "ผู้อำนวยการ"}});
        // One subject is present from the start, with one credit and no hours, so tests can add
        // grades for ท31101 at once. Other subject codes need their own call.
        subject("ท31101", "11", "1", 1.0, QVariant());
    }

    void subject(const QString &code, const QString &type, const QString &group, const QVariant &credit,
                 const QVariant &hour)
    {
        // COURSE_ID, YEARS and SUJ_ID carry the same values here as in the rows made by grade(),
        // and those are what the two tables have in common. Change a constant in one helper and
        // the other has to follow.
        source->add("SUBJECT", {{"COURSE_ID", "02"},
                                {"YEARS", "2565"},
                                {"SUJ_ID", code},
                                {"NAME", "ภาษาไทย"},
                                {"TYPE_ID", type},
                                {"GROUP_ID", group},
                                {"CREDIT", credit},
                                {"HOUR", hour}});
    }

    void grade(const QString &code, const QString &subject, const QVariant &year, const QVariant &term,
               const QString &grade = "4", const QString &quality = "Q3")
    {
        // YEARS stays at 2565 to match the subject row, while YEAR and TERM say when the grade was
        // given and come from the caller. They are variants so that a test can pass text such as
        // "2565.5". The default grade "4" is expected as GradeID 1, Q3 as 4 and L1 as 2.
        source->add("MASTER", {{"STUDID13", code},
                               {"COURSE_ID", "02"},
                               {"YEARS", "2565"},
                               {"YEAR", year},
                               {"TERM", term},
                               {"SUJ_ID", subject},
                               {"GRADE_ID", grade},
                               {"คุณลักษณะ", quality},
                               {"อ่านคิดวิเคราะห์", "L1"}});
    }

    // Reads the fixture as the converter reads an Access file, without the converter.
    static AccessCopy::Result copySource(const QString &file, const QString &copy)
    {
        // QFile::copy does not overwrite, so the result is also a failure when the target already
        // exists. No error text is set in either case.
        AccessCopy::Result result;
        result.ok = QFile::copy(file, copy);
        return result;
    }

    // One run on the current thread, reading the fixture without the converter.
    JobSnapshot run(const std::function<QDateTime()> &clock = {}, const QString &file = {},
                    const TGPAThread::SourceReader &reader = {})
    {
        // A row that the fixture could not insert shows up here as a fault of the source, before
        // it can look like a wrong import.
        EXPECT_EQ(source->error(), QString());
        // Execute runs to its end on this thread, so the snapshot taken after it is final. An
        // empty clock keeps the worker's own, an empty file name means the fixture's source, and
        // an empty reader means the plain copy.
        TGPAThread worker(dm, file.isEmpty() ? source->file() : file);
        worker.PauseMs = 0;
        if (clock)
            worker.Now = clock;
        worker.ReadSource = reader ? reader : TGPAThread::SourceReader(&copySource);
        worker.Execute();
        return worker.progress()->snapshot();
    }

    // The screen opened from its menu item, its worker without pauses, its bars followed often.
    TFrameSystemImportFromeGPA *openScreen()
    {
        // Returns null when the screen did not open, so callers assert on the pointer before they
        // use it. The reader and the pause must be set before the start button is pressed, since
        // the run begins there.
        auto *frame = openFrame<TFrameSystemImportFromeGPA>(QStringLiteral("นำเข้าข้อมูลจาก GPA"));
        if (!frame)
            return nullptr;
        frame->PauseMs = 0;
        frame->Timer1->setInterval(20);
        frame->SourceReader = &copySource;
        return frame;
    }

    void waitForTheEnd(TFrameSystemImportFromeGPA &frame)
    {
        // The timer stays active while a run is being followed, and it fires on this thread, so
        // events must be processed or the loop would never see it stop. After 30 seconds the wait
        // gives up, and the caller's own checks then report the failure.
        QElapsedTimer clock;
        clock.start();
        while (frame.Timer1->isActive() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        // Gives the first column of the first row, or a null variant when there is no row. toInt()
        // turns that null into 0, so an expected 0 does not prove that a row exists. Use isNull()
        // or COUNT(*) where the difference matters.
        QSqlQuery q(dm.DBConnection->database());
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    QVariant person(const QString &column, const QString &code)
    {
        // Type 0 is the kind of person the import writes, so a teacher of type 1 with the same
        // code is not returned. The column name goes into the text because SQL cannot bind names,
        // while the code is bound.
        return value(
            QStringLiteral("SELECT %1 FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = ?").arg(column),
            {code});
    }

    QVariant of(const QString &table, const QString &column, const QString &code, const QString &more = {})
    {
        // A column with a parenthesis, such as COUNT(*), is used as it stands, and a plain name
        // gets the table's alias. The text in more follows the WHERE clause, so it must begin with
        // AND. When a person has several rows in the table, it is what picks the wanted one, since
        // just the first row is read.
        const QString selected = column.contains('(') ? column : "t." + column;
        return value(QStringLiteral("SELECT %1 FROM %2 t JOIN ComMPerson p ON p.PersonID = t.PersonID "
                                    "WHERE p.PersonTypeID = 0 AND p.PersonCode = ? %3")
                         .arg(selected, table, more),
                     {code});
    }

    // A count line, numbered as the log numbers it.
    static QString counted(int line, int stored, int refused, int notFound)
    {
        return QStringLiteral("%1: ").arg(line) + Worker::CountText(stored, refused, notFound);
    }

    // The lines of a run but its count lines.
    static QStringList problems(const JobSnapshot &done)
    {
        // The pattern is anchored at both ends, so a longer line that merely contains a count is
        // kept. An empty result means that the run had nothing to say beyond its counts.
        static const QRegularExpression count(
            "^\\d+: จัดเก็บ \\d+ รายการ จัดเก็บไม่ได้ \\d+ รายการ ไม่พบรหัส \\d+ รายการ$");
        QStringList lines = done.log;
        lines.removeIf([](const QString &line) { return count.match(line).hasMatch(); });
        return lines;
    }

    QList<int> counts()
    {
        // The order matters to the callers: index 0 is persons and index 6 is grades. A new table
        // belongs at the end of the list.
        QList<int> result;
        for (const char *table :
             {"ComMPerson", "ComMAddress", "RegMStudent", "RegTEducation", "RegTClassRoom", "RegMSubject",
              "RegTTranscript", "ComMSchool", "RegBMajor", "RegBCause"})
            result << value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
        return result;
    }
};

TEST_F(GpaImportTest, ImportsStudentsGradesAndSchoolAndAReimportChangesNothing)
{
    // This title is in no prefix table. It must give the first log line and the default prefix 4,
    // without stopping the student.
    source->add("STUDENT", student("11111", {{"MOTHER_TITLE", "ไม่มีคำนำหน้านี้"}}));
    // The second student takes the other branch of many rules: a PPLID with dashes, a birth date
    // in the Buddhist era, a programme key with no SBRANCH row, a leaving reason that must be
    // added and a null title for the father.
    source->add("STUDENT", student("22222", {{"SEX", "2"},
                                             {"PPLID", "1-1007-00000-02-2"},
                                             {"BDATE", "5/3/2530"},
                                             {"SBRANCH_ID", "09"},
                                             {"RESON_OUT", "ย้ายตามผู้ปกครอง"},
                                             {"FATHER_TITLE", QVariant()},
                                             {"ROOM_PRE", "ม.2"}}));
    // With 80 hours and no credit the subject must get 2.0 credits. Type "14" in course "02"
    // becomes type 9, which also overrides group "3" and leads to sub-group 90.
    subject("ว30101", "14", "3", QVariant(), 80);
    grade("11111", "ท31101", "2565", "1");
    grade("11111", "ว30101", "2565", "2", "3.5", "Q1");
    // A quality of "Q" without a digit raises no problem line, as the expected log below shows.
    grade("22222", "ท31101", "2565", "1", "ร", "Q");

    const QList<int> before = counts();
    JobSnapshot done = run();
    EXPECT_EQ(done.status, TGPAThread::EndText());
    const QStringList said = {"1: รหัส11111 ช่อง MOTHER_TITLE: ไม่รู้จัก \"ไม่มีคำนำหน้านี้\" ช่องนี้คงไว้ตามเดิม",
                              counted(2, 2, 0, 0), counted(3, 3, 0, 0), counted(4, 1, 0, 0)};
    EXPECT_EQ(done.log, said);
    EXPECT_EQ(done.totalPosition, 200);

    // the person
    EXPECT_EQ(person("PrefixID", "11111").toInt(), 2);
    EXPECT_EQ(person("GenderID", "11111").toInt(), 0);
    EXPECT_EQ(person("GenderID", "22222").toInt(), 1);
    EXPECT_EQ(person("PID", "22222").toString(), "1100700000022");
    // The source says 5/3/2530 in the Buddhist era, and 2530 - 543 is 1987.
    EXPECT_EQ(person("BirthDate", "22222").toString().left(10), "1987-03-05");
    EXPECT_EQ(person("NationID", "11111").toInt(), 1);
    EXPECT_EQ(person("ActiveStatus", "11111").toInt(), 1);
    // the address: each tambon found within its own district and province
    EXPECT_EQ(of("ComMAddress", "RTambonID", "11111").toInt(), 900202);
    EXPECT_EQ(of("ComMAddress", "RProvinceID", "11111").toInt(), 90);
    // Both addresses name the same tambon, กระดังงา. The first is in Songkhla and gets 900202, the
    // second in Samut Songkhram and gets 750201, so a lookup by name alone would give one of them
    // the wrong code.
    EXPECT_EQ(of("ComMAddress", "TambonID", "11111").toInt(), 750201);
    // parents' prefixes: found, not found (default), empty (default)
    EXPECT_EQ(of("RegMStudent", "FatherPrefixID", "11111").toInt(), 2);
    EXPECT_EQ(of("RegMStudent", "MotherPrefixID", "11111").toInt(), 4);
    EXPECT_EQ(of("RegMStudent", "FatherPrefixID", "22222").toInt(), 2);
    // The source row gives nothing for a guardian, and this prefix stays null instead of taking a
    // default as the parents' prefixes do.
    EXPECT_TRUE(of("RegMStudent", "GuardianPrefixID", "11111").isNull());
    // education: the programme added as a major, the cause added, old school, the float score
    const int newMajor = of("RegTEducation", "MajorID", "11111").toInt();
    // The id is read from the student's education row and followed back to the name, so the test
    // does not depend on the number that the new major received.
    EXPECT_EQ(value("SELECT MajorName FROM RegBMajor WHERE MajorID = ?", {newMajor}).toString(), "ศิลป์-คำนวณ");
    EXPECT_EQ(value("SELECT MajorSName FROM RegBMajor WHERE MajorID = ?", {newMajor}).toString(), "-");
    EXPECT_TRUE(of("RegTEducation", "MajorID", "22222").isNull()) << "no programme joined";
    // An empty leaving reason is stored as cause 0. The other student's reason is not in the table
    // yet, so a row is added and its id used.
    EXPECT_EQ(of("RegTEducation", "CauseID", "11111").toInt(), 0);
    EXPECT_EQ(of("RegTEducation", "CauseID", "22222").toInt(), 7);
    EXPECT_EQ(value("SELECT CauseName FROM RegBCause WHERE CauseID = 7").toString(), "ย้ายตามผู้ปกครอง");
    EXPECT_EQ(of("RegTEducation", "OldSchoolClassID", "11111").toInt(), 12);
    EXPECT_EQ(of("RegTEducation", "OldSchoolClassID", "22222").toInt(), 11);
    EXPECT_EQ(of("RegTEducation", "OldGPA", "11111").toString(), "2.85");
    EXPECT_DOUBLE_EQ(of("RegTEducation", "ONetGPA", "11111").toDouble(), 45.25);
    EXPECT_EQ(of("RegTEducation", "Remark", "11111").toString(), "หมายเหตุ");
    // class rooms of three years
    EXPECT_EQ(of("RegTClassRoom", "ClassID", "11111", "AND t.AcademicYear = 2567").toInt(), 15);
    // FINYEAR 2567 places the student in class 15 that year, and the years before count down: 14
    // in 2566 and 13 in 2565.
    EXPECT_EQ(of("RegTClassRoom", "ClassID", "11111", "AND t.AcademicYear = 2565").toInt(), 13);
    EXPECT_EQ(of("RegTClassRoom", "RoomID", "11111", "AND t.AcademicYear = 2566").toInt(), 2);
    // subjects and grades
    EXPECT_EQ(value("SELECT SubjectHours FROM RegMSubject WHERE SubjectCode = 'ว30101'").toInt(), 80);
    EXPECT_DOUBLE_EQ(value("SELECT Credits FROM RegMSubject WHERE SubjectCode = 'ว30101'").toDouble(), 2.0);
    EXPECT_EQ(value("SELECT SubjectTypeID FROM RegMSubject WHERE SubjectCode = 'ว30101'").toInt(), 9);
    EXPECT_EQ(value("SELECT SubjectSubGroupID FROM RegMSubject WHERE SubjectCode = 'ว30101'").toInt(), 90);
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegMSubject WHERE SubjectCode = 'ท31101'").toInt(), 1);
    // Grade "3.5" is stored as id 2 and quality Q1 as 2. The term is needed in the query because
    // this student has two grades.
    EXPECT_EQ(of("RegTTranscript", "GradeID", "11111", "AND t.TermID = 2").toInt(), 2);
    EXPECT_EQ(of("RegTTranscript", "AssessQualityID", "11111", "AND t.TermID = 2").toInt(), 2);
    EXPECT_EQ(of("RegTTranscript", "AssessQualityID", "11111", "AND t.TermID = 1").toInt(), 4);
    EXPECT_EQ(of("RegTTranscript", "AssessLiteratureID", "11111", "AND t.TermID = 1").toInt(), 2);
    EXPECT_EQ(of("RegTTranscript", "GradeID", "22222").toInt(), 9);
    // the school, and the code the exports use fresh after the run
    EXPECT_EQ(value("SELECT SchoolName FROM ComMSchool").toString(), "สทิงพระวิทยา");
    EXPECT_EQ(value("SELECT TambonID FROM ComMSchool").toInt(), 900202);
    // The school code held in memory must change with the table, or exports made after the import
    // would still use the old one.
    EXPECT_EQ(dm.SchoolCode, "1090100001");

    const QList<int> first = counts();
    // Differences are compared because the tables may hold rows before the import begins.
    EXPECT_EQ(first[0] - before[0], 2);
    EXPECT_EQ(first[6] - before[6], 3);
    // The second run reads the unchanged source. It must find the persons, the new major and the
    // new cause it stored before, and the unknown title is reported again.
    done = run();
    EXPECT_EQ(done.status, TGPAThread::EndText());
    EXPECT_EQ(done.log, said) << "a re-import says the same";
    EXPECT_EQ(counts(), first) << "a re-import adds no row";
    EXPECT_EQ(person("PID", "11111").toString(), "1100700000011");
}

TEST_F(GpaImportTest, GeneratedIdOnlyForAPersonWithoutOneAndEmptyFinyearKeepsClassRooms)
{
    // An empty PPLID calls for a generated id, and an empty FINYEAR leaves no year from which
    // class rooms could be counted.
    source->add("STUDENT", student("33333", {{"PPLID", ""}, {"FINYEAR", ""}}));
    exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PID) VALUES (0, '44444', '3100700000044')");
    // This teacher already holds the first id that the fixed clock would give, so the generator
    // has to step on to 001. Ids are compared across person types, not just among students.
    exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PID) VALUES (1, 'T1', '0517143005000')");
    // "1-2345" is too short for an id. Since this person has one already, none is generated and
    // the stored value stays.
    source->add("STUDENT", student("44444", {{"PPLID", "1-2345"}}));
    run([] { return QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)); });
    EXPECT_EQ(person("PID", "33333").toString(), "0517143005001") << "an id already stored is skipped";
    EXPECT_EQ(person("PID", "44444").toString(), "3100700000044") << "a stored id is never replaced";
    EXPECT_EQ(of("RegTClassRoom", "COUNT(*)", "33333").toInt(), 0);
}

TEST_F(GpaImportTest, ACodeTooLongIsRefusedWithItsLineAndAPplidWithBlanksIsTheStudentsOwn)
{
    const QString longCode = "12345678901234"; // one character more than a person code takes
    source->add("STUDENT", student(longCode));
    // The blanks inside the PPLID are removed, which leaves the 13 digits 1501354386489. Blanks
    // around the title, the nationality and the province must not hinder their lookups either.
    source->add("STUDENT", student("66666", {{"PPLID", "1 5013 54386 48 9"},
                                             {"TITLE", "นาย "},
                                             {"NATIONALITY", " ไทย"},
                                             {"STUDENT_CWD", " สงขลา"}}));
    grade(longCode, "ท31101", "2565", "1");
    grade("66666", "ท31101", "2565", "1");
    // Taken before the loop, so both passes are measured against the same start. A difference of 1
    // after the second pass proves that it added nothing.
    const QList<int> before = counts();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const JobSnapshot done = run();
        EXPECT_EQ(done.status, TGPAThread::EndText());
        EXPECT_EQ(done.log,
                  QStringList({"1: ประวัตินักเรียนรหัส " + longCode + " จัดเก็บไม่ได้",
                               "  '" + longCode + "' ยาว 14 ตัวอักษร เกินขนาดของ PersonCode (13 ตัวอักษร)",
                               "  ผลการเรียนของนักเรียนรหัสนี้ 1 รายการจึงไม่ได้จัดเก็บ", counted(2, 1, 1, 0),
                               counted(3, 1, 1, 0), counted(4, 1, 0, 0)}));
        EXPECT_EQ(counts()[0] - before[0], 1) << "no person without a code, none added by the second run";
        EXPECT_EQ(value("SELECT COUNT(*) FROM ComMPerson WHERE ifnull(PersonCode, '') = ''").toInt(), 0);
        EXPECT_EQ(counts()[6] - before[6], 1) << "the grade of the refused student is not stored";
    }
    EXPECT_EQ(person("PID", "66666").toString(), "1501354386489");
    EXPECT_EQ(person("PrefixID", "66666").toInt(), 2);
    EXPECT_EQ(person("NationID", "66666").toInt(), 1);
    EXPECT_EQ(of("ComMAddress", "RProvinceID", "66666").toInt(), 90);
}

TEST_F(GpaImportTest, ATeacherWithTheStudentsCodeKeepsNoGrades)
{
    // The teacher shares the code 55555 with the student about to be imported. Matching a person
    // by code alone could attach the grade to the teacher or overwrite the name, so both are
    // checked after the run, along with the student's single grade.
    exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName) VALUES (1, '55555', 'ครู')");
    source->add("STUDENT", student("55555"));
    grade("55555", "ท31101", "2565", "1");
    const JobSnapshot done = run();
    EXPECT_EQ(problems(done), QStringList());
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegTTranscript t JOIN ComMPerson p ON p.PersonID = t.PersonID "
                    "WHERE p.PersonTypeID = 1")
                  .toInt(),
              0);
    EXPECT_EQ(
        value("SELECT FirstName FROM ComMPerson WHERE PersonTypeID = 1 AND PersonCode = '55555'").toString(),
        "ครู");
    EXPECT_EQ(of("RegTTranscript", "COUNT(*)", "55555").toInt(), 1);
}

TEST_F(GpaImportTest, BadRowsAreLoggedAndTheRunGoesOn)
{
    // A row without a code is named by its position in the source, counted from 1, since it has
    // nothing else to be known by.
    source->add("STUDENT", student(""));
    source->add("STUDENT", student("66666", {{"DATE_IN", "เมื่อวาน"}}));
    grade("66666", "ท31101", "2565.5", "1");
    grade("66666", "ท31101", "2565", "1");
    const JobSnapshot done = run();
    EXPECT_EQ(done.status, TGPAThread::EndText());
    // The two kinds of bad value end differently. An unreadable DATE_IN costs just its field, and
    // the student is still stored. An unreadable YEAR refuses the whole grade row, with the reason
    // on an indented line. The counts show it: one student refused for the missing code and one
    // grade refused for its year.
    EXPECT_EQ(done.log,
              QStringList({"1: แถวที่ 1 ไม่มีรหัส ไม่ได้จัดเก็บ",
                           "2: รหัส66666 ช่อง DATE_IN: \"เมื่อวาน\" ไม่ใช่วันที่ ช่องนี้คงไว้ตามเดิม", counted(3, 1, 1, 0),
                           "4: ข้อมูลผลการเรียนรหัส ท31101 จัดเก็บไม่ได้", "  ช่อง YEAR: \"2565.5\" ไม่ใช่จำนวนเต็ม",
                           counted(5, 1, 1, 0), counted(6, 1, 0, 0)}));
    EXPECT_EQ(of("RegTEducation", "COUNT(*)", "66666").toInt(), 1) << "stored without its date";
    EXPECT_EQ(of("RegTTranscript", "COUNT(*)", "66666").toInt(), 1);
}

// Every value of the source goes through the intake: each value that cannot be
// read has the intake's line and its row is stored without it; a text too long
// for its column refuses its row with the failed-row line and the reason.
TEST_F(GpaImportTest, ValuesNotReadAreSaidInTheIntakesWordsAndTheRestIsStored)
{
    // At 31 characters the name is one over the 30 that FatherFirstName takes, so this pins the
    // limit itself and not just a very long text.
    const QString longName(31, QChar(0x0E01));
    source->add("STUDENT", student("81001", {{"BDATE", "31/2/2550"},     // a date that is none
                                             {"STUDENT_CWD", "เชียงใหม"}, // a province no table holds
                                             {"01", "สามจุดห้า"},          // a score that is no number
                                             {"FATHER_FNAME", longName}, // too long for its column
                                             {"DATE_IN", "16/5/2565"}}));
    source->add("STUDENT", student("81002"));
    // The credit is unreadable but the hours are not, so the subject is still stored with 80 / 40
    // = 2.0 credits after a line about CREDIT.
    subject("ว30101", "11", "2", "หนึ่ง", 80);
    grade("81001", "ท31101", "2565", "1", "A");
    grade("81001", "ว30101", "2565", "1", "3");
    grade("81002", "ท31101", "2565", "1");

    const JobSnapshot done = run();
    EXPECT_EQ(done.status, TGPAThread::EndText());
    EXPECT_EQ(done.log,
              QStringList({"1: รหัส81001 ช่อง BDATE: \"31/2/2550\" ไม่ใช่วันที่ ช่องนี้คงไว้ตามเดิม",
                           "2: รหัส81001 ช่อง STUDENT_CWD: ไม่รู้จัก \"เชียงใหม\" ช่องนี้คงไว้ตามเดิม",
                           "3: ข้อมูลเพิ่มเติมนักเรียนรหัส 81001 จัดเก็บไม่ได้",
                           "  " + Intake::tooLongReason(longName, "FatherFirstName", 30),
                           "4: รหัส81001 ช่อง 01: \"สามจุดห้า\" ไม่ใช่ตัวเลข ช่องนี้คงไว้ตามเดิม", counted(5, 2, 0, 0),
                           "6: รหัส81001 ช่อง GRADE_ID วิชา ท31101 ปี 2565 ภาค 1: ไม่รู้จัก \"A\" ช่องนี้คงไว้ตามเดิม",
                           "7: รหัสว30101 ช่อง CREDIT: \"หนึ่ง\" ไม่ใช่ตัวเลข ช่องนี้คงไว้ตามเดิม", counted(8, 3, 0, 0),
                           counted(9, 1, 0, 0)}));

    // the student: every value but those
    EXPECT_EQ(person("FirstName", "81001").toString(), "สมชาย");
    EXPECT_TRUE(person("BirthDate", "81001").isNull());
    EXPECT_EQ(person("PID", "81001").toString(), "1100700000011");
    EXPECT_EQ(of("ComMAddress", "RHomeNo", "81001").toString(), "1 หมู่ 2");
    EXPECT_TRUE(of("ComMAddress", "RProvinceID", "81001").isNull());
    // The unknown province belonged to the other address of the same row. This one was readable
    // and is kept.
    EXPECT_EQ(of("ComMAddress", "ProvinceID", "81001").toInt(), 75);
    EXPECT_EQ(of("RegMStudent", "COUNT(*)", "81001").toInt(), 0) << "the refused row only";
    EXPECT_TRUE(of("RegTEducation", "ThaiScore", "81001").isNull());
    // This student's DATE_IN was 16/5/2565, so the Buddhist year is converted here too: 2565 - 543
    // is 2022.
    EXPECT_EQ(of("RegTEducation", "StartDate", "81001").toString().left(10), "2022-05-16");
    EXPECT_DOUBLE_EQ(of("RegTEducation", "ONetGPA", "81001").toDouble(), 45.25);
    EXPECT_EQ(of("RegTClassRoom", "COUNT(*)", "81001").toInt(), 3);
    // the subject takes its credits from its hours; the grade is stored without its grade
    EXPECT_DOUBLE_EQ(value("SELECT Credits FROM RegMSubject WHERE SubjectCode = 'ว30101'").toDouble(), 2.0);
    EXPECT_EQ(value("SELECT SubjectHours FROM RegMSubject WHERE SubjectCode = 'ว30101'").toInt(), 80);
    EXPECT_EQ(of("RegTTranscript", "COUNT(*)", "81001").toInt(), 2);
    // The unknown grade "A" leaves GradeID null while the row itself is stored. The next check
    // shows that the quality value of the same row was still written.
    EXPECT_TRUE(of("RegTTranscript", "GradeID", "81001",
                   "AND t.SubjectID = (SELECT SubjectID FROM RegMSubject "
                   "WHERE SubjectCode = 'ท31101')")
                    .isNull());
    EXPECT_EQ(of("RegTTranscript", "AssessQualityID", "81001",
                 "AND t.SubjectID = (SELECT SubjectID FROM "
                 "RegMSubject WHERE SubjectCode = 'ท31101')")
                  .toInt(),
              4);
    // the other student whole
    EXPECT_EQ(of("RegMStudent", "FatherFirstName", "81002").toString(), "สมศักดิ์");
    EXPECT_DOUBLE_EQ(of("RegTEducation", "ThaiScore", "81002").toDouble(), 3.5);
    EXPECT_EQ(of("RegTTranscript", "GradeID", "81002").toInt(), 1);
}

// A student the register cannot take (a name or code too long) is refused
// whole: nothing of it is written, also over a person stored before, and none
// of its grades; its lines say how many grades that is, and the counts of
// both phases count its rows.
TEST_F(GpaImportTest, AStudentNotStoredTakesNoneOfItsGradesAndSaysHowMany)
{
    const QString longName(35, QChar(0x0E01)); // the source takes 35 characters, the register 30
    const QString longCode = "12345678901234";
    // The first run stores this student with one grade, so that the second can try to overwrite a
    // person who exists. The empty problem list confirms the starting point before the source is
    // rebuilt.
    source->add("STUDENT", student("82003"));
    grade("82003", "ท31101", "2565", "1");
    ASSERT_EQ(problems(run()), QStringList());

    makeSource();
    source->add("STUDENT", student("82001", {{"FNAME", longName}}));
    source->add("STUDENT", student(longCode));
    // The name is too long but the new address is valid. If the address were written before the
    // name was checked, the old one would be lost, which the check on RHomeNo would show.
    source->add("STUDENT", student("82003", {{"FNAME", longName}, {"STUDENT_ADDRESS", "ที่อยู่ใหม่"}}));
    source->add("STUDENT", student("82004"));
    // Two terms for two of the refused students give four grades, and the student with the long
    // code adds a fifth. That is the 5 in the second count line, beside the one grade stored for
    // 82004.
    for (const QString term : {"1", "2"}) {
        grade("82001", "ท31101", "2565", term);
        grade("82003", "ท31101", "2565", term, "3");
    }
    grade(longCode, "ท31101", "2565", "1");
    grade("82004", "ท31101", "2565", "1");
    const JobSnapshot done = run();
    EXPECT_EQ(done.status, TGPAThread::EndText());
    const QString nameReason = "  " + Intake::tooLongReason(longName, "FirstName", 30);
    EXPECT_EQ(done.log, QStringList({"1: ประวัตินักเรียนรหัส 82001 จัดเก็บไม่ได้", nameReason,
                                     "  ผลการเรียนของนักเรียนรหัสนี้ 2 รายการจึงไม่ได้จัดเก็บ",
                                     "2: ประวัตินักเรียนรหัส " + longCode + " จัดเก็บไม่ได้",
                                     "  " + Intake::tooLongReason(longCode, "PersonCode", 13),
                                     "  ผลการเรียนของนักเรียนรหัสนี้ 1 รายการจึงไม่ได้จัดเก็บ",
                                     "3: ประวัตินักเรียนรหัส 82003 จัดเก็บไม่ได้", nameReason,
                                     "  ผลการเรียนของนักเรียนรหัสนี้ 2 รายการจึงไม่ได้จัดเก็บ", counted(4, 1, 3, 0),
                                     counted(5, 1, 5, 0), counted(6, 1, 0, 0)}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode IN ('82001', ?)", {longCode}).toInt(),
              0);
    EXPECT_EQ(person("FirstName", "82003").toString(), "สมชาย");
    EXPECT_EQ(of("ComMAddress", "RHomeNo", "82003").toString(), "1 หมู่ 2") << "nothing of it written";
    // Of the two grades offered with the new row neither is written. The single grade is the one
    // from the first run, still id 1 for "4" and not the id of "3".
    EXPECT_EQ(of("RegTTranscript", "COUNT(*)", "82003").toInt(), 1);
    EXPECT_EQ(of("RegTTranscript", "GradeID", "82003").toInt(), 1) << "its stored grade as it was";
    EXPECT_EQ(of("RegTTranscript", "COUNT(*)", "82004").toInt(), 1);
}

// An unreadable date leaves its field empty on a new row and as it was on a
// stored one, with one line; the person, the education row and the grades
// are stored.
TEST_F(GpaImportTest, AnUnreadableDateKeepsTheStudentAndTheGrades)
{
    const struct {
        QString field, table, column;
    } cases[] = {{"BDATE", "ComMPerson", "BirthDate"},
                 {"DATE_IN", "RegTEducation", "StartDate"},
                 {"FINDATE", "RegTEducation", "PermitDate"},
                 {"DATE_OUT", "RegTEducation", "EndDate"}};
    // The database lives through all four cases, so the number goes into both codes. The first
    // case uses 7100 and 7200, the next 7101 and 7201, which keeps the persons of one case out of
    // another.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const QString added = QStringLiteral("710%1").arg(n), stored = QStringLiteral("720%1").arg(n);
        ++n;
        makeSource();
        // The first run gives the stored student a readable date in the field under test. The
        // second run can then show that an unreadable one does not clear it.
        source->add("STUDENT", student(stored, {{c.field, "2020-06-01 00:00:00"}}));
        ASSERT_EQ(problems(run()), QStringList());

        makeSource();
        // The first name changes in the same row as the bad date, so finding the new name later
        // proves that the row was written and not skipped as a whole.
        for (const QString &code : {added, stored})
            source->add("STUDENT", student(code, {{c.field, "31/2/2550"}, {"FNAME", "ใหม่"}}));
        grade(added, "ท31101", "2565", "1");
        grade(added, "ท31101", "2565", "2");
        const JobSnapshot done = run();
        EXPECT_EQ(done.status, TGPAThread::EndText());
        // The field name is joined in at once. %1 is left for the line number and %2 for the code,
        // and the line for the added student comes first because its row is first in the source.
        const QString line = "%1: รหัส%2 ช่อง " + c.field + ": \"31/2/2550\" ไม่ใช่วันที่ ช่องนี้คงไว้ตามเดิม";
        EXPECT_EQ(problems(done), (QStringList{line.arg(1).arg(added), line.arg(2).arg(stored)}));
        EXPECT_TRUE(of(c.table, c.column, added).isNull());
        EXPECT_EQ(of(c.table, c.column, stored).toString().left(10), "2020-06-01");
        for (const QString &code : {added, stored}) {
            EXPECT_EQ(person("FirstName", code).toString(), "ใหม่") << code.toStdString();
            EXPECT_EQ(of("RegTEducation", "COUNT(*)", code).toInt(), 1) << code.toStdString();
            EXPECT_EQ(of("RegTClassRoom", "COUNT(*)", code).toInt(), 3) << code.toStdString();
        }
        // Just the added student was given grades, one for each of two terms.
        EXPECT_EQ(of("RegTTranscript", "COUNT(*)", added).toInt(), 2);
    }
}

TEST_F(GpaImportTest, ASourceWithoutTheSchoolTablesGivesItsStudentsAndGrades)
{
    const struct {
        QStringList omit;
        QString line;
    } cases[] = {
        {{"SCHOOL"}, "3: ไม่พบตาราง SCHOOL ในแฟ้ม GPA.db จึงไม่ได้โอนข้อมูลสถานศึกษา"},
        {{"DEPART"}, "3: ไม่พบตาราง DEPART ในแฟ้ม GPA.db จึงไม่ได้โอนข้อมูลสถานศึกษา"},
        {{"SCHOOL", "DEPART"}, "3: ไม่พบตาราง SCHOOL, DEPART ในแฟ้ม GPA.db จึงไม่ได้โอนข้อมูลสถานศึกษา"},
    };
    // The name is read once before the cases, because none of them may change it.
    const QString schoolBefore = value("SELECT SchoolName FROM ComMSchool").toString();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QString code = QStringLiteral("730%1").arg(n++);
        // Either missing table is enough to leave the school out. The helper skips the default
        // rows of a table that is not there.
        makeSource(c.omit);
        source->add("STUDENT", student(code));
        grade(code, "ท31101", "2565", "1");
        const JobSnapshot done = run();
        EXPECT_EQ(done.status, TGPAThread::EndText());
        EXPECT_EQ(done.totalPosition, 200);
        EXPECT_EQ(done.log,
                  QStringList({counted(1, 1, 0, 0), counted(2, 1, 0, 0), c.line, counted(4, 0, 0, 0)}));
        EXPECT_EQ(person("FirstName", code).toString(), "สมชาย");
        EXPECT_EQ(of("RegTEducation", "COUNT(*)", code).toInt(), 1);
        EXPECT_EQ(of("RegTTranscript", "COUNT(*)", code).toInt(), 1);
        EXPECT_EQ(value("SELECT SchoolName FROM ComMSchool").toString(), schoolBefore);
    }
}

TEST_F(GpaImportTest, AMissingOptionalColumnSkipsOnlyItsWrite)
{
    makeSource({"STUDENT.COMMENT1"});
    QVariantMap row = student("77777");
    // The default row names COMMENT1, and inserting it into a table without that column would fail
    // in the fixture, not in the import.
    row.remove("COMMENT1");
    source->add("STUDENT", row);
    const JobSnapshot done = run();
    EXPECT_EQ(done.status, TGPAThread::EndText());
    EXPECT_TRUE(of("RegTEducation", "Remark", "77777").isNull());
    EXPECT_EQ(of("RegTEducation", "OldGPA", "77777").toString(), "2.85");
}

TEST_F(GpaImportTest, AFailedPhaseLeavesItsLineAndItsEarlierRows)
{
    // Unlike COMMENT1, this column is needed to read the grades, so its absence ends the run with
    // a failure instead of skipping one write.
    makeSource({"MASTER.TERM"});
    source->add("STUDENT", student("88888"));
    const QString schoolBefore = value("SELECT SchoolName FROM ComMSchool").toString();
    const JobSnapshot done = run();
    EXPECT_EQ(done.outcome, JobOutcome::Failed);
    EXPECT_EQ(done.status, TGPAThread::FailedText());
    ASSERT_EQ(done.log.size(), 2);
    EXPECT_EQ(done.log[0], counted(1, 1, 0, 0));
    // Just the phase name at the start of the line is compared. The reason after it is not fixed
    // by this test.
    EXPECT_TRUE(done.log[1].startsWith("2: กำลังโอนแฟ้มผลการเรียน: ")) << done.log[1].toStdString();
    // The student phase had finished before the failure, and its rows stay. A failed run is
    // therefore not undone as a whole.
    EXPECT_EQ(person("FirstName", "88888").toString(), "สมชาย");
    EXPECT_EQ(value("SELECT SchoolName FROM ComMSchool").toString(), schoolBefore)
        << "the school phase never ran";
}

TEST_F(GpaImportTest, AnExistingSubjectIsLeftAsItWasAndTakesTheGrades)
{
    // The stored name, credits, hours and type sub-group differ from what the source would give
    // for the same code, so an overwrite would be visible.
    exec("INSERT INTO RegMSubject (CurriculumID, AcademicYear, SubjectCode, ReportSubjectCode, SubjectName, "
         "Credits, SubjectHours, WeekHours, SubjectTypeID, SubjectGroupID, SubjectSubGroupID, Version, "
         "UserID) "
         "VALUES (3, 2565, 'ท31101', 'ท31101', 'ภาษาไทยของโรงเรียน', 1.5, 60, '3', 1, 1, '11', "
         "'20220101000000', 7)");
    // Lists all columns as name and value, and all rows with this code. One comparison then
    // catches a changed column, a changed stamp and a second row for the same subject.
    const auto subjectRow = [this] {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec("SELECT * FROM RegMSubject WHERE SubjectCode = 'ท31101'"));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.record().fieldName(i) + "=" + q.value(i).toString();
            rows << values.join(", ");
        }
        return rows;
    };
    const QStringList before = subjectRow();
    source->add("STUDENT", student("13131"));
    grade("13131", "ท31101", "2565", "1", "3");
    const JobSnapshot done = run();
    EXPECT_EQ(problems(done), QStringList());
    EXPECT_EQ(subjectRow(), before) << "name, credits, hours, type, group and stamp all kept";
    // The grade has to point to the row that was there before, so the lookup is by the subject's
    // code and not by a row the import made.
    EXPECT_EQ(of("RegTTranscript", "SubjectID", "13131").toInt(),
              value("SELECT SubjectID FROM RegMSubject WHERE SubjectCode = 'ท31101'").toInt());
}

TEST_F(GpaImportTest, AProgrammeAndACauseWithAnApostropheAreAddedOnceAndFoundAgain)
{
    // Apostrophes would end a string literal if these names were pasted into SQL text. They have
    // to survive both the insert and the later search.
    const QString programme = "English 'Plus'";
    const QString cause = "ย้ายไป 'ต่างประเทศ'";
    source->add("SBRANCH",
                {{"COURSE_ID", "02"}, {"BRANCH_ID", "01"}, {"SBRANCH_ID", "02"}, {"NAME", programme}});
    source->add("STUDENT", student("14141", {{"SBRANCH_ID", "02"}, {"RESON_OUT", cause}}));
    // The first pass adds the two rows and the second must find them by name. If the search
    // failed, the counts would be 2 on the second pass.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const JobSnapshot done = run();
        EXPECT_EQ(problems(done), QStringList());
        EXPECT_EQ(value("SELECT COUNT(*) FROM RegBMajor WHERE MajorName = ?", {programme}).toInt(), 1);
        EXPECT_EQ(value("SELECT COUNT(*) FROM RegBCause WHERE CauseName = ?", {cause}).toInt(), 1);
        EXPECT_EQ(of("RegTEducation", "MajorID", "14141"),
                  value("SELECT MajorID FROM RegBMajor WHERE MajorName = ?", {programme}));
        EXPECT_EQ(of("RegTEducation", "CauseID", "14141"),
                  value("SELECT CauseID FROM RegBCause WHERE CauseName = ?", {cause}));
    }
}

TEST_F(GpaImportTest, AnAccessFileWithoutTheTablesChangesNothingAndLeavesNoCopy)
{
    const QString file = dir.filePath("GPA.MDE");
    // This is a real Access file without the GPA tables. Conversion therefore succeeds, and the
    // run has to stop at the check for tables.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_TESTDATA_DIR) + "/access/jet4-dates.mdb", file));
    const QList<int> before = counts();
    // the run's temporary folder goes into a folder of this test's own
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString ownTemp = dir.filePath("tmp");
    QDir().mkpath(ownTemp);
    qputenv("TMPDIR", ownTemp.toLocal8Bit());
    // No reader is set, so this run goes through the worker's own converter, unlike those started
    // by run().
    TGPAThread worker(dm, file);
    worker.PauseMs = 0;
    worker.Execute();
    // The variable is put back right after the run and before the checks, so that later tests do
    // not write to this test's folder.
    qputenv("TMPDIR", tmp);
    const JobSnapshot done = worker.progress()->snapshot();
    EXPECT_EQ(done.status, TGPAThread::OpenFailedText());
    // SCHOOL and DEPART are missing from this file too but are not named, because an import can do
    // without them. The four listed here are required.
    EXPECT_EQ(done.log, QStringList{"1: แฟ้ม GPA.MDE ไม่ใช่ฐานข้อมูลของโปรแกรม GPA: ไม่พบตาราง STUDENT, "
                                    "SBRANCH, MASTER, SUBJECT"});
    EXPECT_EQ(counts(), before);
    // Hidden entries are listed as well, so a leftover whose name begins with a dot would also be
    // found.
    EXPECT_EQ(QDir(ownTemp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(GpaImportTest, AFileThatIsNoAccessFileIsSaidToBeNoneOnce)
{
    const QString text = dir.filePath("notes.mde"), empty = dir.filePath("empty.mde");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("STUDENT,MASTER\n11111,4\n");
    file.close();
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    // Neither the file name nor readable content is enough. The third case is a complete source in
    // the GPA layout, which run() can import through its plain copy, yet the worker's own reader
    // must refuse it because it is not an Access file.
    const struct {
        QString file, line;
    } cases[] = {
        {text, "1: แฟ้ม notes.mde ไม่ใช่แฟ้ม Access"},
        {empty, "1: แฟ้ม empty.mde เป็นแฟ้มว่าง (0 ไบต์) ไม่ใช่แฟ้ม Access"},
        {source->file(), "1: แฟ้ม GPA.db ไม่ใช่แฟ้ม Access"}, // a SQLite file in the GPA layout
    };
    // Gives that source a student who could be imported, so the unchanged counts mean something in
    // the third case.
    source->add("STUDENT", student("74000"));
    const QList<int> before = counts();
    for (const auto &c : cases) {
        TGPAThread worker(dm, c.file);
        worker.PauseMs = 0;
        worker.Execute();
        const JobSnapshot done = worker.progress()->snapshot();
        EXPECT_EQ(done.status, TGPAThread::OpenFailedText());
        // The whole log is compared, so a second message about the same file would fail the test.
        EXPECT_EQ(done.log, QStringList{c.line});
        EXPECT_EQ(counts(), before);
    }
}

// The rows of everything the import writes that a repeated reference row
// could change, by code rather than by generated id.
QStringList importedRows(TDM &dm)
{
    // Grades are joined to the person's code and the subject's code, because the generated ids may
    // differ between two databases. Every statement is ordered, so the lists can be compared line
    // by line. The majors are listed in full, which would reveal a programme added twice.
    const char *statements[] = {
        "SELECT p.PersonCode, p.FirstName, p.BirthDate, e.MajorID, e.StartDate, e.ONetGPA FROM ComMPerson p "
        "JOIN RegTEducation e ON e.PersonID = p.PersonID ORDER BY p.PersonCode",
        "SELECT AcademicYear, SubjectCode, SubjectName, Credits, SubjectHours, SubjectTypeID, SubjectGroupID "
        "FROM RegMSubject WHERE CurriculumID = 3 ORDER BY AcademicYear, SubjectCode",
        "SELECT p.PersonCode, t.AcademicYear, t.TermID, s.SubjectCode, t.GradeID, t.AssessQualityID, "
        "t.AssessLiteratureID FROM RegTTranscript t JOIN ComMPerson p ON p.PersonID = t.PersonID "
        "JOIN RegMSubject s ON s.SubjectID = t.SubjectID ORDER BY 1, 2, 3, 4",
        "SELECT MajorName FROM RegBMajor ORDER BY MajorID"};
    QStringList rows;
    for (const char *sql : statements) {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
    }
    return rows;
}

TEST_F(GpaImportTest, RepeatedReferenceRowsGiveTheSameResultAsSingleOnes)
{
    source->add("STUDENT", student("75001"));
    source->add("STUDENT", student("75002", {{"SEX", "2"}, {"FNAME", "สมหญิง"}}));
    subject("ว30101", "14", "3", QVariant(), 80);
    subject("ส30101", "11", "4", 0.5, QVariant());
    // Two students, three subjects and two terms make 12 grades, the number in the second count
    // line.
    for (const QString code : {"75001", "75002"})
        for (const QString subjectCode : {"ท31101", "ว30101", "ส30101"})
            for (const QString term : {"1", "2"})
                grade(code, subjectCode, "2565", term, term == "1" ? "4" : "3.5");
    const JobSnapshot single = run();
    ASSERT_EQ(single.log, QStringList({counted(1, 2, 0, 0), counted(2, 12, 0, 0), counted(3, 1, 0, 0)}));
    const QStringList expected = importedRows(dm);
    // Makes sure that the expected list really holds the 12 grades. Otherwise two equally empty
    // results would pass the comparison at the end.
    ASSERT_EQ(expected.filter(QRegularExpression("^7500[12]\\|2565\\|")).size(), 12);

    // every SUBJECT row a thousand times, the programme's row three times
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "repeat");
    {
        // The inner block ends the query and closes the database before the connection is removed
        // by name.
        db.setDatabaseName(source->file());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The rows are copied to a table of their own first, so the insert does not read from the
        // table it is filling.
        ASSERT_TRUE(q.exec("CREATE TABLE ONESUBJECT AS SELECT * FROM SUBJECT"));
        // The three subjects are joined with the numbers 1 to 999. That adds 2,997 rows to the 3
        // present and makes 3,000.
        ASSERT_TRUE(q.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                           "INSERT INTO SUBJECT SELECT ONESUBJECT.* FROM ONESUBJECT, n"));
        ASSERT_TRUE(q.exec("DROP TABLE ONESUBJECT"));
        // Doubles the single programme row, and the next statement adds one more, which makes
        // three.
        ASSERT_TRUE(q.exec("INSERT INTO SBRANCH SELECT * FROM SBRANCH"));
        ASSERT_TRUE(q.exec("INSERT INTO SBRANCH SELECT * FROM SBRANCH LIMIT 1"));
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM SUBJECT"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 3000);
        db.close();
    }
    // Qt wants no live handle on a connection when it is removed, so the variable is emptied
    // first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("repeat");

    // The repeated source is imported into a second database. In the first one the rows from the
    // single run would already be there and could hide a difference.
    TemplateDb other;
    ASSERT_TRUE(other.isValid());
    TDM repeatedDm;
    repeatedDm.AppDir = other.dir();
    repeatedDm.Connect();
    ASSERT_TRUE(repeatedDm.Connected());
    repeatedDm.UserID = 1;
    TGPAThread worker(repeatedDm, source->file());
    worker.PauseMs = 0;
    worker.ReadSource = &copySource;
    worker.Execute();
    const JobSnapshot repeated = worker.progress()->snapshot();
    EXPECT_EQ(repeated.status, TGPAThread::EndText());
    // the count lines say how many rows each statement gave: a join that repeats rows shows there
    EXPECT_EQ(repeated.log, single.log);
    EXPECT_EQ(importedRows(repeatedDm), expected);
}

// A front end whose tables are links into the back-end file `backEnd` (stored
// with a Windows path), as the converter copies its table of objects.
QString splitFrontEnd(const QString &folder, const QStringList &linked, const QString &backEnd)
{
    const QString file = QDir(folder).filePath("GPA.MDE");
    {
        // The database variable lives in this inner block, so it has gone by the time the
        // connection is removed below it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "front-end");
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("CREATE TABLE MSysObjects (Id INT, Name VARCHAR(255), Type SMALLINT, "
                           "Database TEXT, ForeignName VARCHAR(255), Connect TEXT)"));
        q.prepare("INSERT INTO MSysObjects (Name, Type, Database, ForeignName) VALUES (?, ?, ?, ?)");
        for (const QString &table : linked) {
            q.addBindValue(table);
            q.addBindValue(6);
            // The stored path is a Windows one that does not exist on the test machine. The import
            // has to use its last part and look beside the front end.
            q.addBindValue("C:\\Program Files\\GPA\\" + backEnd);
            // The table name in the back end is given in lower case, while the source has it in
            // capitals, so following the link must not depend on case.
            q.addBindValue(table.toLower());
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // a local table and a link to a database of another kind are no links to follow
        EXPECT_TRUE(
            q.exec("INSERT INTO MSysObjects (Name, Type, Connect) VALUES ('ODBCSTUDENT', 4, 'ODBC;DSN=x')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("front-end");
    return file;
}

TEST_F(GpaImportTest, ASplitFrontEndIsReadFromTheBackEndBesideIt)
{
    source->add("STUDENT", student("55555"));
    grade("55555", "ท31101", "2565", "1");
    // The file on disk is GPA_BE.MDB and the link says gpa_be.mdb. On a file system that tells
    // case apart, the import has to compare the names itself.
    const QString backEnd = QDir(dir.path()).filePath("GPA_BE.MDB");
    ASSERT_TRUE(QFile::copy(source->file(), backEnd));
    const QString frontEnd = splitFrontEnd(dir.path(), TGPAThread::SourceTables(), "gpa_be.mdb");

    const JobSnapshot done = run({}, frontEnd);
    EXPECT_EQ(done.status, TGPAThread::EndText());
    EXPECT_EQ(problems(done), QStringList());
    EXPECT_EQ(person("FirstName", "55555").toString(), "สมชาย");
    EXPECT_EQ(of("RegTTranscript", "COUNT(*)", "55555").toInt(), 1);
    // The school is found as well, so the links to the optional tables are followed like those to
    // the required ones.
    EXPECT_EQ(value("SELECT SchoolCode FROM ComMSchool").toString(), "1090100001");
}

TEST_F(GpaImportTest, ASplitFrontEndWithoutItsBackEndChangesNothing)
{
    source->add("STUDENT", student("55555"));
    const QList<int> before = counts();
    const QString folder = dir.filePath("front");
    QDir().mkpath(folder);
    // The cases stand for three stages of failure: the back end is not there, it is there without
    // a linked table, or it cannot be read. In the third, "broken" is no table name but a mark
    // that selects the failing reader.
    const struct {
        QString backEnd;  // the file put beside the front end, "" for none
        QStringList omit; // tables left out of that file
        QString line;
    } cases[] = {
        {"",
         {},
         "1: ตาราง STUDENT เชื่อมโยงกับแฟ้ม C:\\Program Files\\GPA\\gpa_be.mdb ซึ่งไม่พบในโฟลเดอร์ " + folder},
        {"gpa_be.mdb", {"STUDENT"}, "1: ไม่พบตาราง student ในแฟ้ม gpa_be.mdb"},
        {"gpa_be.mdb", {"broken"}, "1: ตาราง STUDENT เชื่อมโยงกับแฟ้ม gpa_be.mdb ซึ่งอ่านไม่ได้: แฟ้มเสียหาย"},
    };
    // the converter fails on a damaged back end
    const auto reader = [](const QString &file, const QString &copy) {
        // The front end is still copied normally, and just the back end fails. The error text set
        // here has to appear at the end of the expected line.
        AccessCopy::Result result;
        result.ok = !file.endsWith("gpa_be.mdb") && QFile::copy(file, copy);
        result.error = result.ok ? QString() : QStringLiteral("แฟ้มเสียหาย");
        return result;
    };
    for (const auto &c : cases) {
        // The folder is emptied for each case, so a back end from the case before cannot be found
        // by mistake.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (!c.backEnd.isEmpty()) {
            const QString backEnd = QDir(folder).filePath(c.backEnd);
            ASSERT_TRUE(QFile::copy(source->file(), backEnd));
            for (const QString &table : c.omit) {
                // The mark is skipped here, since the file itself stays whole and the damage is
                // played by the reader.
                if (table == "broken")
                    continue;
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "back-end");
                db.setDatabaseName(backEnd);
                ASSERT_TRUE(db.open());
                QSqlQuery(db).exec("DROP TABLE " + table);
                db.close();
                // The handle is emptied before its connection is removed, which also lets the same
                // connection name be used again.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase("back-end");
            }
        }
        const QString frontEnd = splitFrontEnd(folder, TGPAThread::SourceTables(), "gpa_be.mdb");
        // An empty reader makes run() fall back to the plain copy, so the first two cases fail
        // because of the files and not because of the reader.
        const JobSnapshot done =
            run({}, frontEnd, c.omit == QStringList{"broken"} ? reader : TGPAThread::SourceReader());
        EXPECT_EQ(done.status, TGPAThread::OpenFailedText()) << c.line.toStdString();
        // One line is expected even though several linked tables may be affected. The size is
        // asserted first because the next check reads element 0.
        ASSERT_EQ(done.log.size(), 1) << c.line.toStdString();
        EXPECT_TRUE(done.log[0].startsWith(c.line)) << done.log[0].toStdString();
        EXPECT_EQ(counts(), before);
    }
}

// ---------------------------------------------------------------- the screen

TEST_F(GpaImportTest, TheScreenRunsTheImportAndReportsACancelledDialog)
{
    source->add("STUDENT", student("99999"));
    auto *frame = openScreen();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ProgressBarTotal->maximum(), 200);

    // An empty file name stands for a cancelled dialog. The status must say that no file was
    // found.
    host->Scripted.Answer(Prompt::OpenFile, QString());
    frame->BtnTransfer->click();
    EXPECT_EQ(frame->LabelStatus->text(), "ไม่พบแฟ้มข้อมูลดังกล่าว");

    // The same screen is used again after the cancelled attempt, so that attempt must leave it
    // ready to start a run.
    host->Scripted.Answer(Prompt::OpenFile, source->file());
    frame->BtnTransfer->click();
    waitForTheEnd(*frame);
    EXPECT_EQ(frame->LabelStatus->text(), TGPAThread::EndText());
    EXPECT_EQ(person("FirstName", "99999").toString(), "สมชาย");
    EXPECT_FALSE(Worker::Busy());
}

TEST_F(GpaImportTest, ThePermitHidesTheScreenOrDisablesTheStart)
{
    // Permit 0 refuses the screen, 1 shows it with the start disabled and 2 allows both. The start
    // value for permit 0 is not compared, because the frame is hidden there.
    const struct {
        int permit;
        bool shown, startEnabled;
    } cases[] = {{0, false, true}, {1, true, false}, {2, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.permit);
        auto *frame = qobject_cast<TFrameSystemImportFromeGPA *>(host->Open(
            QStringLiteral("นำเข้าข้อมูลจาก GPA"),
            [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameSystemImportFromeGPA(owner); },
            c.permit));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isVisible(), c.shown);
        EXPECT_EQ(host->Caption->text() == QStringLiteral("ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ"), !c.shown);
        if (c.shown)
            EXPECT_EQ(frame->BtnTransfer->isEnabled(), c.startEnabled);
        // The frame is closed in each pass, so the next permit is applied to a newly opened one.
        host->CloseFrame();
    }
}

TEST_F(GpaImportTest, ASecondStartDuringARunIsRefusedAndTheRunGoesOnAlone)
{
    source->add("STUDENT", student("15151"));
    auto *frame = openScreen();
    ASSERT_NE(frame, nullptr);
    // the first run waits in its reading of the source until the second press is done
    auto reading = std::make_shared<QSemaphore>(), goOn = std::make_shared<QSemaphore>();
    auto reads = std::make_shared<std::atomic<int>>(0);
    // The reader runs on the worker's thread. It reports that it has begun, then waits for
    // permission to go on, which holds the run at a known point without any sleeping. It captures
    // shared pointers by value, so the semaphores and the counter live as long as the reader does.
    frame->SourceReader = [reading, goOn, reads](const QString &file, const QString &copy) {
        ++*reads;
        reading->release();
        goOn->acquire();
        return copySource(file, copy);
    };
    // If an assertion leaves the test early, this still releases the reader, which would otherwise
    // wait for ever. The extra permits do no harm after a normal end.
    const auto letTheRunGoOn = qScopeGuard([goOn] { goOn->release(10); });
    host->Scripted.Answer(Prompt::OpenFile, source->file());
    frame->BtnTransfer->click();
    // The second press must not come before the first run is reading. The limit of ten seconds
    // turns a run that never starts into a failure.
    ASSERT_TRUE(reading->tryAcquire(1, 10000));

    frame->BtnTransfer->click();
    // The second press still asks for a file, so the dialog is counted twice although just one run
    // takes place. The refusal comes as a single notice.
    EXPECT_EQ(host->Scripted.Count(Prompt::OpenFile), 2);
    EXPECT_EQ(host->Scripted.Texts(Prompt::Notice), QStringList{Worker::BusyMessage()});
    EXPECT_TRUE(Worker::Busy());

    goOn->release();
    // The run held back so far must end normally after the refused press, with its student stored
    // once and the worker free again.
    waitForTheEnd(*frame);
    EXPECT_EQ(frame->LabelStatus->text(), TGPAThread::EndText());
    EXPECT_EQ(reads->load(), 1) << "no second run";
    EXPECT_EQ(value("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode = '15151'").toInt(), 1);
    EXPECT_FALSE(Worker::Busy());
}

} // namespace
