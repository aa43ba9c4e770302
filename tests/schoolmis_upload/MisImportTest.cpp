// The SchoolMIS worker run on this thread over small files: the five student-record phases, a
// second import with another zero fill, the code look-up, the class texts, the results import on
// stored rows, files that cannot be read.

#include "platform/formats/CsvFile.h"
#include "platform/text/Cp874Codec.h"
#include "schoolmis_upload/MisThread.h"
#include "support/DataModuleFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A student line: 36 empty cells but for the given ones.
QStringList student(const QMap<int, QString> &cells)
{
    QStringList line;
    // QMap::value gives an empty string for a key that is not in the map, so the line comes out 36
    // cells wide whatever is passed; a key outside 0 to 35 is ignored.
    for (int c = 0; c < 36; ++c)
        line << cells.value(c);
    return line;
}

// A student that all five phases can store; tests vary the code and the class, or overwrite single
// cells by index. Cells count from 0, so the code in cell 1 is the file's second column. The cells
// left out (0, 10, 11, 18, 26, 27, 31, 32) stay empty.
QStringList fullStudent(const QString &code, const QString &classText)
{
    // Several cells are written untidily on purpose: spaces round the first name, dashes in the
    // 13-digit number, a Buddhist-era birth date, the blood group in small letters. The first test
    // checks the tidied values, so changing a cell here changes what it must expect.
    return student({{1, code},
                    {2, "ด.ช."},
                    {3, " สมชาย "},
                    {4, "ใจดี"},
                    {5, classText},
                    {6, "2"},
                    {7, "1-1017-00123-45-6"},
                    {8, "ช"},
                    {9, "5/1/2551"},
                    {12, "พุทธ"},
                    {13, "ไทย"},
                    {14, "ab"},
                    {15, "10010001"},
                    {16, "12/3"},
                    {17, "4"},
                    {19, "วังบูรพาภิรมย์"},
                    {20, "พระนคร"},
                    {21, "กรุงเทพมหานคร"},
                    {22, "10200"},
                    {23, "021234567"},
                    {24, "10010002"},
                    {25, "9"},
                    {28, "พระบรมมหาราชวัง"},
                    {29, "พระนคร"},
                    {30, "กรุงเทพมหานคร"},
                    {33, "สมศักดิ์ ใจดี"},
                    {34, "สมศรี"},
                    {35, "สมศักดิ์ ใจดี"}});
}

// The tests write an input file into dir, run a worker over it with run(), then compare the
// snapshot's log and status and query the tables through value(), count() and personOf(). The
// database lasts for the whole test, so a second run() meets the rows of the first.
struct MisImportTest : DataModuleFixture {
    QTemporaryDir dir;
    // Shared with the worker, so it stays valid after run() has destroyed that worker; the next
    // run() replaces it.
    std::shared_ptr<JobProgress> progress;

    // CsvFile::write answers with an error text, so the empty string means the file was written.
    // These files start with a byte order mark; rawFile is for tests where the exact bytes matter.
    QString file(const QString &name, const QVector<QStringList> &rows)
    {
        CsvFile::WriteOptions options;
        options.byteOrderMark = true;
        const QString path = dir.filePath(name);
        EXPECT_EQ(CsvFile::write(path, rows, options), QString());
        return path;
    }

    // A file of exactly these bytes, as another program wrote it.
    QString rawFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        // WriteOnly truncates, so a loop over cases can reuse one file name. The file is flushed
        // and closed when out goes out of scope, before the caller hands the path to a worker.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(bytes), bytes.size());
        return path;
    }

    // The heading row names only the code column but is still 36 cells wide, because the student
    // job turns away a file with fewer headings.
    QString studentFile(const QString &name, const QVector<QStringList> &students)
    {
        return file(name, QVector<QStringList>{student({{1, "เลขประจำตัว"}})} + students);
    }

    // Year and entry date agree: 2566 - 543 = 2023. zeroCount is left at its default, which fills
    // 123 to 00123; a test that wants another width sets it on the returned object.
    MisOptions options(MisJob job, const QStringList &files)
    {
        MisOptions made;
        made.job = job;
        made.year = 2566;
        made.entryDate = QDate(2023, 5, 16);
        made.files = files;
        made.defaultYear = 2566;
        made.userId = 1;
        return made;
    }

    // Runs a worker on this thread; the snapshot it ended with.
    JobSnapshot run(const MisOptions &options, const std::function<void(TMISThread &)> &setUp = {})
    {
        Worker::Claim();
        TMISThread worker(options, &dm);
        worker.PauseMs = 0;
        // setUp gets the finished worker before Execute, the last moment to connect to its signals
        // and still see the first file. The slots run on this thread in the middle of Execute, so
        // they can change the database between two files.
        if (setUp)
            setUp(worker);
        worker.Execute();
        progress = worker.progress();
        return progress->snapshot();
    }

    // The first column of the first row, with values bound to the question marks in order. Without
    // a row the result is an invalid QVariant, which toInt() turns into 0 and toString() into an
    // empty text, so a caller that must tell "no row" from 0 has to test isNull() first.
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString &table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }
    // The code is compared as text, so it has to be given as stored, zeros included: "00123", not
    // "123". 0 means there is no such person.
    int personOf(const QString &code)
    {
        return value("SELECT PersonID FROM ComMPerson WHERE PersonCode = ?", {code}).toInt();
    }
};

TEST_F(MisImportTest, ImportsAStudentThroughTheFivePhases)
{
    const JobSnapshot end =
        run(options(MisJob::Students, {studentFile("students.csv", {fullStudent("'123", "ป.6")})}));
    EXPECT_EQ(end.status, TMISThread::EndText());
    EXPECT_EQ(end.outcome, JobOutcome::Done);
    // each phase ends with its counts
    const QString stored = "จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ";
    // Two lines for each of the five phases, numbered straight through from 1 to 10. A phase that
    // logged anything about the row would shift every later number.
    EXPECT_EQ(end.log, QStringList({"1: กำลังโอนแฟ้มประวัติ", "2: " + stored, "3: กำลังโอนแฟ้มที่อยู่", "4: " + stored,
                                    "5: กำลังโอนแฟ้มการศึกษา", "6: " + stored, "7: กำลังโอนแฟ้มห้องเรียน",
                                    "8: " + stored, "9: กำลังโอนแฟ้มรายละเอียดนักเรียน", "10: " + stored}));
    EXPECT_EQ(end.totalPosition, 100);

    // The cell holds '123: the apostrophe is dropped and the number filled with zeros to five
    // digits.
    const int id = personOf("00123");
    ASSERT_GT(id, 0);
    QSqlQuery q(dm.DBConnection->database());
    q.exec(
        QString(
            "SELECT PrefixID, FirstName, LastName, PID, GenderID, BirthDate, ReligionID, NationID, BloodID, "
            "Version, UserID FROM ComMPerson WHERE PersonID = %1")
            .arg(id));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "สมชาย");
    EXPECT_EQ(q.value(2).toString(), "ใจดี");
    EXPECT_EQ(q.value(3).toString(), "1101700123456");
    EXPECT_EQ(q.value(4).toInt(), 0);
    // 5/1/2551 is read day first and in the Buddhist era: 2551 - 543 = 2008, so 5 January 2008.
    // Only the start is compared, which leaves room for a time after the date.
    EXPECT_TRUE(q.value(5).toString().startsWith("2008-01-05")) << q.value(5).toString().toStdString();
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toInt(), 1);
    // The cell says "ab" in small letters and is still recognised.
    EXPECT_EQ(q.value(8).toInt(), 3);
    EXPECT_EQ(q.value(9).toString().size(), 14);
    EXPECT_EQ(q.value(10).toInt(), 1);

    q.exec(
        QString(
            "SELECT RProvinceID, RDistrictID, RTambonID, ProvinceID, DistrictID, TambonID, HomeNo, GroupNo, "
            "Tel, RHomeNo FROM ComMAddress WHERE PersonID = %1")
            .arg(id));
    ASSERT_TRUE(q.next());
    // Columns starting with R take the second address of the file, cells 24 to 30, the others the
    // first, cells 15 to 23. The two sub-districts differ (100101 and 100102), and so do the house
    // numbers (9 and 12/3), so a mix-up of the two addresses would show.
    EXPECT_EQ(q.value(0).toInt(), 10);
    EXPECT_EQ(q.value(1).toInt(), 1001);
    EXPECT_EQ(q.value(2).toInt(), 100101);
    EXPECT_EQ(q.value(5).toInt(), 100102);
    EXPECT_EQ(q.value(6).toString(), "12/3");
    EXPECT_EQ(q.value(7).toInt(), 4);
    EXPECT_EQ(q.value(8).toString(), "021234567");
    EXPECT_EQ(q.value(9).toString(), "9");

    // ป.6 belongs to curriculum 1, and the start date is the entry date given in the options, not
    // one read from the file.
    EXPECT_EQ(value("SELECT CurriculumID FROM RegTEducation WHERE PersonID = ?", {id}).toInt(), 1);
    EXPECT_TRUE(value("SELECT StartDate FROM RegTEducation WHERE PersonID = ?", {id})
                    .toString()
                    .startsWith("2023-05-16"));

    q.exec(QString("SELECT AcademicYear, ClassID, RoomID FROM RegTClassRoom WHERE PersonID = %1 ORDER BY "
                   "AcademicYear")
               .arg(id));
    QStringList rooms;
    while (q.next())
        rooms << QString("%1/%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    // One row per year back to the first year of the level: ป.6 is class 9 in 2566, so class 4
    // (ป.1) falls in 2566 - 5 = 2561. The file knows only the present room, 2, and every year gets
    // it.
    EXPECT_EQ(rooms, QStringList({"2561/4/2", "2562/5/2", "2563/6/2", "2564/7/2", "2565/8/2", "2566/9/2"}));

    q.exec(QString("SELECT FatherPrefixID, FatherFirstName, FatherLastName, MotherPrefixID, MotherFirstName, "
                   "MotherLastName, GuardianPrefixID, GuardianFirstName FROM RegMStudent WHERE PersonID = %1")
               .arg(id));
    ASSERT_TRUE(q.next());
    // The cells carry no prefix for the parents, yet father and mother get one each, 2 and 4. The
    // guardian has the father's name and gets the father's prefix.
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toString(), "สมศักดิ์");
    EXPECT_EQ(q.value(2).toString(), "ใจดี");
    EXPECT_EQ(q.value(3).toInt(), 4);
    EXPECT_EQ(q.value(4).toString(), "สมศรี");
    // The mother's cell holds only a first name; her last name is filled in with ใจดี, which the
    // student and the father share.
    EXPECT_EQ(q.value(5).toString(), "ใจดี");
    EXPECT_EQ(q.value(6).toInt(), 2);
    EXPECT_EQ(q.value(7).toString(), "สมศักดิ์");
}

TEST_F(MisImportTest, ASecondImportWithAnotherZeroFillChangesNoCountAndKeepsWhatWasSetByHand)
{
    const QString path = studentFile("students.csv", {fullStudent("'123", "ป.6"), fullStudent("124", "ม.5")});
    run(options(MisJob::Students, {path}));
    // Looked up now because the second import rewrites the code; from here on the student is
    // followed by PersonID.
    const int id = personOf("00123");
    // Each value set by hand differs from what the file would give, so an import that overwrote it
    // would be noticed: the start date, the three prefixes, and the class and room of one earlier
    // year. The transcript row shows whether the student keeps the same PersonID.
    exec("UPDATE RegTEducation SET StartDate = '2019-05-17' WHERE PersonID = ?", {id});
    exec("UPDATE RegMStudent SET FatherPrefixID = 9, MotherPrefixID = 9, GuardianPrefixID = 9 WHERE PersonID "
         "= ?",
         {id});
    exec("UPDATE RegTClassRoom SET ClassID = 5, RoomID = 7 WHERE PersonID = ? AND AcademicYear = 2563", {id});
    exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) VALUES (?, 1, "
         "2565, 1, 3)",
         {id});
    const QStringList tables = {"ComMPerson", "ComMAddress", "RegTEducation", "RegTClassRoom", "RegMStudent"};
    QList<int> before;
    for (const QString &table : tables)
        before << count(table);

    MisOptions again = options(MisJob::Students, {path});
    again.zeroCount = 7;
    EXPECT_EQ(run(again).status, TMISThread::EndText());

    QList<int> after;
    for (const QString &table : tables)
        after << count(table);
    EXPECT_EQ(after, before);
    // Eight room rows: six years for ป.6 and two for ม.5, which starts at ม.4.
    EXPECT_EQ(before, QList<int>({2, 2, 2, 8, 2}));
    // The code itself does follow the new width, 7 digits instead of 5, while the person stays the
    // same row.
    EXPECT_EQ(value("SELECT PersonCode FROM ComMPerson WHERE PersonID = ?", {id}).toString(), "0000123");
    EXPECT_TRUE(value("SELECT StartDate FROM RegTEducation WHERE PersonID = ?", {id})
                    .toString()
                    .startsWith("2019-05-17"));
    // 9 + 9 + 9: all three prefixes are still those set by hand. A null in any of them would make
    // the whole sum null, read as 0.
    EXPECT_EQ(
        value("SELECT FatherPrefixID + MotherPrefixID + GuardianPrefixID FROM RegMStudent WHERE PersonID = ?",
              {id})
            .toInt(),
        27);
    // 5 * 10 + 7: class 5 and room 7 in one number. The import alone would have left class 6, room
    // 2, that is 62.
    EXPECT_EQ(
        value("SELECT ClassID * 10 + RoomID FROM RegTClassRoom WHERE PersonID = ? AND AcademicYear = 2563",
              {id})
            .toInt(),
        57);
    EXPECT_EQ(value("SELECT GradeID FROM RegTTranscript WHERE PersonID = ?", {id}).toInt(), 3);
}

TEST_F(MisImportTest, FindsStudentsByTheCodeAsANumberWhateverElseTheTableHolds)
{
    // Two of the stored codes equal 123 as numbers, 00123 and 0123. The others are there to
    // disturb the look-up: ABC is no number, and 1234567890123 does not fit in 32 bits.
    for (const char *code : {"ABC", "1234567890123", "00123", "0123"})
        exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode) VALUES (0, ?)", {QString(code)});
    const int first123 = personOf("00123");
    // '000123 has six digits and equals none of the stored codes as text, so only a match by
    // number finds the student. Of the two candidates the one inserted first is taken.
    run(options(MisJob::Students, {studentFile("students.csv", {fullStudent("'000123", "ม.4")})}));
    EXPECT_EQ(count("ComMPerson"), 4);
    EXPECT_EQ(value("SELECT PersonID FROM ComMAddress").toInt(), first123);
    EXPECT_EQ(value("SELECT PersonID FROM RegTClassRoom").toInt(), first123);
    EXPECT_EQ(value("SELECT FirstName FROM ComMPerson WHERE PersonID = ?", {first123}).toString(), "สมชาย");
}

TEST_F(MisImportTest, PassesOverClassTextsOutsideTheLevelsWithANumberedLine)
{
    const JobSnapshot end =
        run(options(MisJob::Students,
                    {studentFile("students.csv", {fullStudent("201", "M.3"), fullStudent("202", "ป.9"),
                                                  fullStudent("203", "อ.2"), fullStudent("204", "ม.4")})}));
    // said once, as every import says a refused row: the failed-row line, then the reason
    for (const auto &[code, classText] : {std::pair{"201", "M.3"}, std::pair{"202", "ป.9"}}) {
        const QString reason = QStringLiteral("\"%1\" ไม่ใช่ชั้นที่รู้จัก").arg(QString::fromUtf8(classText));
        // The line number is matched by a pattern, as it depends on how much was logged before.
        // The reason is the next entry of the log, indented by two spaces and without a number of
        // its own.
        const qsizetype failed = end.log.indexOf(
            QRegularExpression(QStringLiteral("^\\d+: รหัส%1 จัดเก็บไม่ได้$").arg(QString::fromUtf8(code))));
        ASSERT_GE(failed, 0) << end.log.join("\n").toStdString();
        EXPECT_TRUE(end.log.value(failed + 1).startsWith(QStringLiteral("  ช่อง ")));
        EXPECT_TRUE(end.log.value(failed + 1).endsWith(reason)) << end.log.value(failed + 1).toStdString();
        // Both refused rows go through five phases, but the reason may stand in the log only once.
        EXPECT_EQ(end.log.filter(reason).size(), 1);
    }
    // อ.2 is the second kindergarten year, so 2565 and 2566 get a row; ม.4 is the first of its
    // level and gets one, class 13. With nothing for the two refused classes that makes 3 rows in
    // all.
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegTClassRoom WHERE PersonID = ?", {personOf("00203")}).toInt(), 2);
    EXPECT_EQ(value("SELECT ClassID FROM RegTClassRoom WHERE PersonID = ?", {personOf("00204")}).toInt(), 13);
    EXPECT_EQ(count("RegTClassRoom"), 3);
}

TEST_F(MisImportTest, ACodeTooLongIsRefusedWithItsLineOnEveryRunAndAClassIsReadBeforeItsRoom)
{
    const QString code = "12345678901234"; // one character more than a person code takes
    const QString path = studentFile("students.csv", {fullStudent(code, "ม.4"), fullStudent("301", "ม.5/2")});
    // The second pass runs on the database the first one left. A code refused only after its row
    // was inserted, or stored empty, would add a person on each pass.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const JobSnapshot end = run(options(MisJob::Students, {path}));
        ASSERT_GE(end.log.size(), 5);
        // Five log entries but only four numbers: the reason under a refused row is an entry of
        // its own and takes no number. Student 301 is stored although the row before it was
        // refused.
        EXPECT_EQ(end.log.mid(0, 5),
                  QStringList({"1: กำลังโอนแฟ้มประวัติ", "2: รหัส" + code + " จัดเก็บไม่ได้",
                               "  '" + code + "' ยาว 14 ตัวอักษร เกินขนาดของ PersonCode (13 ตัวอักษร)",
                               "3: จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 1 รายการ ไม่พบรหัส 0 รายการ", "4: กำลังโอนแฟ้มที่อยู่"}));
        EXPECT_EQ(count("ComMPerson"), 1) << "no person without a code, none added by the second run";
        EXPECT_EQ(value("SELECT COUNT(*) FROM ComMPerson WHERE ifnull(PersonCode, '') = ''").toInt(), 0);
    }
    // ม.5/2 is ม.5 (room 2 of it): upper secondary, this year and the one before
    const int id = personOf("00301");
    // group_concat would list every curriculum of the student, so a plain "3" also proves there is
    // only one row.
    EXPECT_EQ(
        value("SELECT group_concat(CurriculumID) FROM RegTEducation WHERE PersonID = ?", {id}).toString(),
        "3");
    // The inner query puts the years in order before they are joined into one text. ม.5 is class
    // 14 in 2566, and the year before has ม.4, class 13; the "/2" changes neither.
    EXPECT_EQ(value("SELECT group_concat(AcademicYear || ':' || ClassID, ' ') FROM (SELECT * FROM "
                    "RegTClassRoom WHERE PersonID = ? ORDER BY AcademicYear)",
                    {id})
                  .toString(),
              "2565:13 2566:14");
    EXPECT_EQ(count("RegTEducation"), 1);
}

// The titles of a student-records file as SchoolMIS writes them; the log names a column by its title.
QStringList studentTitles()
{
    // The order is what counts: title number c stands over cell c of student(), and all 36 are
    // needed. The two addresses have the same titles apart from the bracketed ending, which is how
    // a log line shows which of them it means.
    return {"ลำดับ",
            "เลขประจำตัวนักเรียน",
            "คำนำหน้าชื่อ",
            "ชื่อ",
            "นามสกุล",
            "ชั้น",
            "ห้อง",
            "เลขประจำตัวประชาชน",
            "เพศ",
            "วันเดือนปีเกิด",
            "อายุ(ปี)",
            "ความพิการ",
            "ศาสนา",
            "สัญชาติ",
            "หมู่โลหิต",
            "รหัสประจำบ้าน(ที่อยู่ปัจจุบัน)",
            "บ้านเลขที่(ที่อยู่ปัจจุบัน)",
            "หมู่ที่(ที่อยู่ปัจจุบัน)",
            "ถนน/ซอย(ที่อยู่ปัจจุบัน)",
            "ตำบล(ที่อยู่ปัจจุบัน)",
            "อำเภอ(ที่อยู่ปัจจุบัน)",
            "จังหวัด(ที่อยู่ปัจจุบัน)",
            "รหัสไปรษณีย์(ที่อยู่ปัจจุบัน)",
            "โทรศัพท์",
            "รหัสประจำบ้าน(ตามทะเบียนบ้าน)",
            "บ้านเลขที่(ตามทะเบียนบ้าน)",
            "หมู่ที่(ตามทะเบียนบ้าน)",
            "ถนน/ซอย(ตามทะเบียนบ้าน)",
            "ตำบล(ตามทะเบียนบ้าน)",
            "อำเภอ(ตามทะเบียนบ้าน)",
            "จังหวัด(ตามทะเบียนบ้าน)",
            "รหัสไปรษณีย์(ตามทะเบียนบ้าน)",
            "สถานภาพบิดามารดา",
            "ชื่อบิดา",
            "ชื่อมารดา",
            "ชื่อผู้ปกครอง"};
}

// Each value that does not go in is named with its code, column and text, the rest of its row is
// stored; a text too long for its column refuses the row, and nothing of that row is written.
TEST_F(MisImportTest, EachValueNotStoredIsNamedAndTheRestOfTheFileIsStored)
{
    QStringList unread = fullStudent("401", "ม.1");
    unread[2] = "คุณ";        // no such prefix
    unread[9] = "31/2/2552"; // no such day
    unread[17] = "หมู่สาม";    // a group number in words
    // With the province unreadable, the well-spelt district and sub-district below cannot be
    // looked up either. All three stay null, but only the province is logged.
    unread[21] = "เชียงใหม";  // a province misspelt
    unread[20] = "เมืองเชียงใหม่";
    unread[19] = "ช้างเผือก";
    QStringList tooLong = fullStudent("402", "ม.1");
    // One character more than the 30 that FirstName takes.
    tooLong[3] = QString(31, QChar(u'ก'));
    // The real titles are used here, because the expected log lines name each column by its
    // heading.
    const QString path = file("students.csv", {studentTitles(), unread, tooLong, fullStudent("403", "ม.1")});
    const JobSnapshot end = run(options(MisJob::Students, {path}));

    const auto counts = [](int stored, int refused, int notFound) {
        return QString("จัดเก็บ %1 รายการ จัดเก็บไม่ได้ %2 รายการ ไม่พบรหัส %3 รายการ")
            .arg(stored)
            .arg(refused)
            .arg(notFound);
    };
    // Student 402 is refused once, in the first phase. No person exists for it after that, so the
    // later phases count it as not found: (2, 1, 0) becomes (2, 0, 1). Each unreadable value is
    // logged in the phase that uses its column.
    EXPECT_EQ(
        end.log.mid(0, 12),
        QStringList({"1: กำลังโอนแฟ้มประวัติ", "2: รหัส401 ช่อง คำนำหน้าชื่อ: ไม่รู้จัก \"คุณ\" ช่องนี้คงไว้ตามเดิม",
                     "3: รหัส401 ช่อง วันเดือนปีเกิด: \"31/2/2552\" ไม่ใช่วันที่ ช่องนี้คงไว้ตามเดิม", "4: รหัส402 จัดเก็บไม่ได้",
                     "  '" + tooLong[3] + "' ยาว 31 ตัวอักษร เกินขนาดของ FirstName (30 ตัวอักษร)",
                     "5: " + counts(2, 1, 0), "6: กำลังโอนแฟ้มที่อยู่",
                     "7: รหัส401 ช่อง หมู่ที่(ที่อยู่ปัจจุบัน): \"หมู่สาม\" ไม่ใช่จำนวนเต็ม ช่องนี้คงไว้ตามเดิม",
                     "8: รหัส401 ช่อง จังหวัด(ที่อยู่ปัจจุบัน): ไม่รู้จัก \"เชียงใหม\" ช่องนี้คงไว้ตามเดิม",
                     "9: " + counts(2, 0, 1), "10: กำลังโอนแฟ้มการศึกษา", "11: " + counts(2, 0, 1)}))
        << end.log.join("\n").toStdString();
    // One failure, the refused row. The four values that were passed over do not count, since
    // their rows were stored.
    EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(1));

    EXPECT_EQ(count("ComMPerson"), 2);
    EXPECT_EQ(personOf("00402"), 0) << "nothing of a refused row is written";
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegMStudent").toInt(), 2);
    const int id = personOf("00401");
    // In SQL a null joined with || makes the whole text null. IFNULL therefore stands round the
    // columns expected to be empty, and any other column being null would fail the comparison too.
    EXPECT_EQ(
        value("SELECT FirstName || ',' || PID || ',' || GenderID || ',' || ReligionID || ',' || NationID || "
              "',' || BloodID || ',' || IFNULL(PrefixID, 'null') || ',' || IFNULL(BirthDate, 'null') FROM "
              "ComMPerson WHERE PersonID = ?",
              {id})
            .toString(),
        "สมชาย,1101700123456,0,1,1,3,null,null");
    // District and sub-district of the first address are null along with the misspelt province,
    // while the second address of the same row is complete.
    EXPECT_EQ(
        value("SELECT HomeNo || ',' || Tel || ',' || RProvinceID || ',' || RTambonID || ',' || "
              "IFNULL(GroupNo, 'null') || ',' || IFNULL(ProvinceID, 'null') || ',' || IFNULL(DistrictID, "
              "'null') || ',' || IFNULL(TambonID, 'null') FROM ComMAddress WHERE PersonID = ?",
              {id})
            .toString(),
        "12/3,021234567,10,100101,null,null,null,null");
    // ม.1 is the first year of its level, so there is one row, class 10, with the room from cell
    // 6.
    EXPECT_EQ(value("SELECT ClassID || '/' || RoomID FROM RegTClassRoom WHERE PersonID = ?", {id}).toString(),
              "10/2");
}

// SchoolMIS matches codes as numbers: a row whose code is not one, or that has none, is refused and
// named by the first phase, and counted as refused by every phase.
TEST_F(MisImportTest, ARowWithoutACodeThatIsANumberIsRefusedWithItsLine)
{
    // The class stands in the code column and a number in the class column.
    QStringList shifted = fullStudent("ม.5/2", "10063"); // a line of another shape
    QStringList noCode = fullStudent("", "ม.1");
    // QStringList(36) is a row of 36 empty cells. It is neither stored nor refused: the counts
    // below add up to 1 + 2, not 4.
    const QString path =
        file("students.csv", {studentTitles(), shifted, noCode, QStringList(36), fullStudent("501", "ม.1")});
    const JobSnapshot end = run(options(MisJob::Students, {path}));
    const QString counts = "จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 2 รายการ ไม่พบรหัส 0 รายการ";
    // A row with an unreadable code is named by that code, a row without one by its place in the
    // file: the heading is row 1, so noCode is row 3. The second phase repeats the counts but not
    // the reasons.
    EXPECT_EQ(end.log.mid(0, 7),
              QStringList({"1: กำลังโอนแฟ้มประวัติ", "2: รหัสม.5/2 จัดเก็บไม่ได้",
                           "  ช่อง เลขประจำตัวนักเรียน: \"ม.5/2\" ไม่ใช่รหัสที่เป็นตัวเลข", "3: แถวที่ 3 ไม่มีรหัส ไม่ได้จัดเก็บ",
                           "4: " + counts, "5: กำลังโอนแฟ้มที่อยู่", "6: " + counts}))
        << end.log.join("\n").toStdString();
    // Four numbered lines in the first phase and two in each of the other four: 4 + 4 * 2 = 12.
    EXPECT_EQ(end.log.last(), "12: " + counts);
    // Each refused row counts once for the run, although all five phases count it in their own
    // line.
    EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(2));
    EXPECT_EQ(value("SELECT group_concat(PersonCode) FROM ComMPerson").toString(), "00501");
}

TEST_F(MisImportTest, SkipsAFileThatCannotBeReadAndSaysTheRunHadFailures)
{
    // "a,b" is two cells and the 34 commas add as many empty ones, which makes the 36 headings the
    // job asks for. The data line has the code 7 and a single Thai byte in the prefix cell.
    QByteArray thai874 = "a,b" + QByteArray(34, ',') + "\r\n1,7,"; // the 36 titles of a student file
    thai874 += char(0xCA);                                         // ส in code page 874, as its prefix
    thai874 += "\r\n";
    const QString oldFile = rawFile("thai.csv", thai874);
    const QString missing = dir.filePath("missing.csv");
    const QString good = studentFile("students.csv", {fullStudent("5", "ม.1")});
    QStringList shown;
    // Each file that is read shows its table once; the prefix cell of the first data row is noted.
    // value() gives an empty result for a row or cell that is not there, so a short table does no
    // harm.
    const JobSnapshot end = run(options(MisJob::Students, {missing, oldFile, good}), [&](TMISThread &worker) {
        QObject::connect(&worker, &TMISThread::tableLoaded,
                         [&](const QVector<QStringList> &rows) { shown << rows.value(1).value(2); });
    });
    EXPECT_TRUE(end.log.first().startsWith("1: อ่านแฟ้ม missing.csv ไม่ได้")) << end.log.first().toStdString();
    EXPECT_TRUE(end.log.contains("2: แฟ้ม thai.csv ไม่ใช่ UTF-8 อ่านเป็นรหัสภาษาไทย 874"));
    // Two entries for three files: the one that cannot be opened shows no table, and the byte 0xCA
    // has become ส.
    EXPECT_EQ(shown, QStringList({"ส", "ด.ช."}));
    EXPECT_EQ(count("ComMPerson"), 2); // the file read as code page 874 is imported too
    // Only the unreadable file is a failure; reading a file as code page 874 is logged but does
    // not count.
    EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(1));
    // Each file stands for 100 steps, the unreadable one included.
    EXPECT_EQ(end.totalMax, 300);
}

// A line the reader refuses is logged with its number and not stored, the others are; a file it
// refuses whole stores nothing at all.
TEST_F(MisImportTest, WhatTheReaderRefusesIsLoggedAndNotStored)
{
    const QByteArray good = CsvFile::encode({student({{1, "เลขประจำตัว"}}), fullStudent("301", "ม.1"),
                                             fullStudent("302", "ม.1"), fullStudent("303", "ม.1")});
    QByteArray badByte = good;
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the 2 would become part of the escape. The byte 0xFF cannot occur in UTF-8.
    badByte.replace(",302,", ",3\xFF"
                             "2,");
    QByteArray strayQuote = good;
    // The quotes close after 302 and an x follows before the next comma.
    strayQuote.replace(",302,", ",\"302\"x,");
    QByteArray openQuote = good;
    openQuote.replace(",303,", ",\"303,");
    // The database is not emptied between cases, so their order matters: the two files refused
    // whole come first and expect no person, and the one that stores 301 and 303 comes last.
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList stored;
        QString logged;
    } cases[] = {
        {"a stray quote", strayQuote, {}, "1: อ่านแฟ้ม s.csv ไม่ได้ (บรรทัด 3: มีอักขระอื่นต่อท้ายเครื่องหมายคำพูดปิด"},
        {"a file ending inside quotes",
         openQuote,
         {},
         "1: อ่านแฟ้ม s.csv ไม่ได้ (บรรทัด 4: เครื่องหมายคำพูดที่เปิดไว้ไม่ได้ปิดจนจบแฟ้ม)"},
        {"one bad byte", badByte, {"00301", "00303"}, "1: แฟ้ม s.csv บรรทัด 3 มีไบต์ที่ไม่ใช่ UTF-8 ไม่ได้จัดเก็บ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = rawFile("s.csv", c.bytes);
        const JobSnapshot end = run(options(MisJob::Students, {path}));
        ASSERT_FALSE(end.log.isEmpty());
        EXPECT_TRUE(end.log.first().startsWith(c.logged)) << end.log.join("\n").toStdString();
        // One failure in every case, whether the whole file was refused or a single line of it.
        EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(1));
        QStringList stored;
        QSqlQuery q(dm.DBConnection->database());
        ASSERT_TRUE(q.exec("SELECT PersonCode FROM ComMPerson ORDER BY PersonCode"));
        while (q.next())
            stored << q.value(0).toString();
        EXPECT_EQ(stored, c.stored);
    }
}

// Lines of code page 874 with UTF-8 lines among them: each student's name is stored as written,
// and a line with a byte the code page leaves undefined is logged with its number and changes nothing.
TEST_F(MisImportTest, AFileOfBothEncodingsStoresEveryNameAsWritten)
{
    const auto named = [](const QString &code, const QString &name) {
        QStringList line = fullStudent(code, "ม.1");
        line[3] = name;
        return line;
    };
    const auto utf8 = [](const QStringList &fields) { return CsvFile::encode({fields}); };
    // Goes through the encoded CSV text, so quoting and line ends are the same as in the UTF-8
    // lines and only the bytes of the characters differ.
    const auto cp874 = [&](const QStringList &fields) {
        return Cp874::fromUnicode(QString::fromUtf8(utf8(fields)));
    };
    const QStringList codes = {"301", "302", "303", "304"};
    // All four students are stored first under the name เดิม. Whoever still has it after the
    // second import was not changed by that import.
    QVector<QStringList> earlier = {student({{1, "เลขประจำตัว"}})};
    for (const QString &code : codes)
        earlier << named(code, "เดิม");
    run(options(MisJob::Students, {file("earlier.csv", earlier)}));

    QByteArray undefined = cp874(named("304", "ปิติ"));
    undefined.replace(Cp874::fromUnicode("ปิติ"), "\xDB");
    const QByteArray mixed = cp874(student({{1, "เลขประจำตัว"}})) + cp874(named("301", "หญิง")) +
                             utf8(named("302", "มาลี")) + cp874(named("303", "ชูใจ")) + undefined;
    // The parts are joined as raw bytes: code page 874, then UTF-8 for 302, then code page 874
    // again. Reading the whole file in either encoding would garble some of the names.
    const JobSnapshot end = run(options(MisJob::Students, {rawFile("mixed.csv", mixed)}));
    EXPECT_TRUE(end.log.contains("1: แฟ้ม mixed.csv มีทั้งบรรทัด UTF-8 และบรรทัดรหัสภาษาไทย 874 "
                                 "อ่านแต่ละบรรทัดตามรหัสของบรรทัดนั้น"))
        << end.log.join("\n").toStdString();
    EXPECT_TRUE(end.log.contains("2: แฟ้ม mixed.csv บรรทัด 5 มีไบต์ 0xDB ซึ่งไม่ใช่อักขระของรหัสภาษาไทย 874 ไม่ได้จัดเก็บ"))
        << end.log.join("\n").toStdString();
    EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(1));
    QStringList stored;
    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(q.exec("SELECT PersonCode || ' ' || FirstName FROM ComMPerson ORDER BY PersonCode"));
    while (q.next())
        stored << q.value(0).toString();
    // 304 was refused and keeps the earlier name; the other three took theirs, whichever encoding
    // the line had.
    EXPECT_EQ(stored, QStringList({"00301 หญิง", "00302 มาลี", "00303 ชูใจ", "00304 เดิม"}));
}

TEST_F(MisImportTest, ATargetTableThatCannotBeSelectedLogsItsStatementAndTheRowFailsAlone)
{
    const QString first = studentFile("first.csv", {fullStudent("201", "ม.1")});
    const QString second = studentFile("second.csv", {fullStudent("202", "ม.1")});
    const QString unopened = "ไม่สามารถเป็นตารางข้อมูล SELECT * FROM \"RegTEducation\" WHERE \"PersonID\" = ? "
                             "AND \"CurriculumID\" = ?";
    const QString stored = "จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ";
    const QString refused = "จัดเก็บ 0 รายการ จัดเก็บไม่ได้ 1 รายการ ไม่พบรหัส 0 รายการ";
    // Renaming the table away makes every SELECT on RegTEducation fail while its rows are kept, so
    // it can be put back after the run.
    const auto rename = [this] { exec("ALTER TABLE RegTEducation RENAME TO RegTEducationAside"); };
    // The expected lines begin with their numbers. A file without trouble takes ten lines, so the
    // second file starts at 11, and its education phase has two lines more than usual: the
    // statement and the refused row.
    const struct {
        const char *name;
        bool beforeTheRun; // else between the two files
        QStringList expected;
    } cases[] = {
        {"renamed between the files",
         false,
         {"11: กำลังโอนแฟ้มประวัติ", "12: " + stored, "13: กำลังโอนแฟ้มที่อยู่", "14: " + stored,
          "15: กำลังโอนแฟ้มการศึกษา", "16: " + unopened, "17: รหัส202 จัดเก็บไม่ได้", "18: " + refused,
          "19: กำลังโอนแฟ้มห้องเรียน"}},
        {"renamed before the run",
         true,
         {"5: กำลังโอนแฟ้มการศึกษา", "6: " + unopened, "7: รหัส201 จัดเก็บไม่ได้", "8: " + refused,
          "9: กำลังโอนแฟ้มห้องเรียน"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.beforeTheRun)
            rename();
        // The signal comes when a file has been read and before its phases run. Waiting for code
        // 202 lets the first file finish all its phases with the table in place, and only the
        // second one meets it renamed.
        const JobSnapshot end = run(options(MisJob::Students, {first, second}), [&](TMISThread &worker) {
            QObject::connect(&worker, &TMISThread::tableLoaded, [&](const QVector<QStringList> &rows) {
                if (!c.beforeTheRun && rows.value(1).value(1) == "202")
                    rename();
            });
        });
        // Put back before anything is checked, since the count below and the next case need the
        // table under its own name.
        exec("ALTER TABLE RegTEducationAside RENAME TO RegTEducation");

        // Whole entries are compared, number included, so this finds one place only; the lines
        // after it are then checked as a block.
        const int at = int(end.log.indexOf(c.expected.first()));
        ASSERT_GE(at, 0) << end.log.join("\n").toStdString();
        EXPECT_EQ(end.log.mid(at, c.expected.size()), c.expected) << end.log.join("\n").toStdString();
        // the phases go on: the class rooms of both students are stored
        EXPECT_EQ(value("SELECT COUNT(*) FROM RegTClassRoom WHERE PersonID IN (?, ?)",
                        {personOf("00201"), personOf("00202")})
                      .toInt(),
                  2);
        EXPECT_EQ(end.outcome, JobOutcome::Done);
        // With the table gone from the start, the row of each file fails, 2 in all. Renamed
        // between the files, only the second file's row does.
        EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(c.beforeTheRun ? 2 : 1));
        EXPECT_EQ(count("RegTEducation"), 1); // the first student's, from the first run
    }
}

// Adds what a results import looks up: the student 00123 in class 10 (ม.1) room 1 of 2566, and
// three subjects of the same year. The tests compare GradeID values, not the grade texts: 4 is
// stored as 1, 3.5 as 2, 3 as 3, 2.5 as 4, 2 as 5, 1 as 7 and ร as 9.
struct MisResultsTest : MisImportTest {
    // The PersonID of that student. Inside this fixture and its tests the name hides the function
    // student() above.
    int student = 0;
    void SetUp() override
    {
        MisImportTest::SetUp();
        exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode) VALUES (0, '00123')");
        student = personOf("00123");
        exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (?, 2566, 10, 1)",
             {student});
        for (const char *code : {"ท21101", "ค21101", "ว21101"})
            exec("INSERT INTO RegMSubject (CurriculumID, AcademicYear, SubjectCode) VALUES (2, 2566, ?)",
                 {QString(code)});
    }
    int subject(const QString &code)
    {
        return value("SELECT SubjectID FROM RegMSubject WHERE SubjectCode = ?", {code}).toInt();
    }
    // A heading row and one student. Cell 4 is the heading with year and term and is empty in the
    // student's row, so the grades start at cell 5, in the order ท, ค, ว. The code is written
    // '0123 although 00123 is stored, so the look-up by number is used here as well. With an empty
    // list only the heading row is of use.
    QVector<QStringList> results(const QStringList &grades)
    {
        return {{"ลำดับ", "ชั้น/ห้อง", "เลขประจำตัวนักเรียน", "ชื่อ - นามสกุล", "2566 ภาคเรียนที่ 1", "ท21101 ภาษาไทย",
                 "ค21101 คณิตศาสตร์", "ว21101 วิทยาศาสตร์"},
                QStringList({"1", "ม.1/1", "'0123", "สมชาย ใจดี", ""}) + grades};
    }
    // -1 covers both no row and a row without a grade. Only term 1 of 2566 is searched, so rows
    // from a file without a year heading, which are stored under term 0, are not found here.
    int grade(const QString &code)
    {
        const QVariant id =
            value("SELECT GradeID FROM RegTTranscript WHERE PersonID = ? AND SubjectID = ? AND "
                  "AcademicYear = 2566 AND TermID = 1",
                  {student, subject(code)});
        return id.isNull() ? -1 : id.toInt();
    }
};

TEST_F(MisResultsTest, GradeCellsOnStoredRowsKeepTheGradeUnlessValidAndNewRowsTakeZero)
{
    // All three rows start with grade 3, so a cell that keeps the grade can be told from one that
    // writes 0 or a new value.
    for (const char *code : {"ท21101", "ค21101", "ว21101"})
        exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) VALUES (?, ?, "
             "2566, 1, 3)",
             {student, subject(code)});
    const JobSnapshot end = run(options(MisJob::Results, {file("r.csv", results({"", "ดีมาก", "2.5"}))}));
    EXPECT_EQ(grade("ท21101"), 3); // empty cell
    EXPECT_EQ(grade("ค21101"), 3); // unknown name, logged
    EXPECT_EQ(grade("ว21101"), 4); // valid
    EXPECT_TRUE(end.log.contains("2: รหัส'0123 ช่อง ค21101 คณิตศาสตร์: ไม่รู้จัก \"ดีมาก\" ช่องนี้คงไว้ตามเดิม"))
        << end.log.join("\n").toStdString();
    EXPECT_EQ(count("RegTTranscript"), 3);

    // With the rows gone, the same kinds of cell meet no stored grade: the empty and the unknown
    // one now make a row with grade 0, and "4" is stored as 1.
    exec("DELETE FROM RegTTranscript");
    run(options(MisJob::Results, {file("r.csv", results({"", "ดีมาก", "4"}))}));
    EXPECT_EQ(grade("ท21101"), 0);
    EXPECT_EQ(grade("ค21101"), 0);
    EXPECT_EQ(grade("ว21101"), 1);
}

TEST_F(MisResultsTest, RegistrationsWriteRowsWithoutGrades)
{
    exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) VALUES (?, ?, "
         "2566, 1, 3)",
         {student, subject("ท21101")});
    // The cells hold valid grades on purpose. A registration ignores them: the stored grade 3
    // stays, and the two new rows have no grade.
    run(options(MisJob::Registrations, {file("r.csv", results({"4", "4", "4"}))}));
    EXPECT_EQ(count("RegTTranscript"), 3);
    EXPECT_EQ(grade("ท21101"), 3);
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegTTranscript WHERE GradeID IS NULL").toInt(), 2);
}

TEST_F(MisResultsTest, ImportsTheLastSubjectOfAHeaderOfFiveHundredAndTwentyColumns)
{
    QVector<QStringList> rows = results({"", "", ""});
    // Filled up to 519 cells, so the subject added next is number 520, the last column.
    while (rows[0].size() < 519)
        rows[0] << QString();
    rows[0] << "ท21101 ภาษาไทย";
    // Without their headings the three usual subject columns are no subjects any more. The year
    // and term in cell 4 stay, and the last column depends on them.
    rows[0][5] = rows[0][6] = rows[0][7] = QString();
    rows[1] = QStringList({"1", "ม.1/1", "123", "สมชาย ใจดี"});
    while (rows[1].size() < 519)
        rows[1] << QString();
    rows[1] << "3.5";
    run(options(MisJob::Results, {file("wide.csv", rows)}));
    EXPECT_EQ(count("RegTTranscript"), 1);
    EXPECT_EQ(grade("ท21101"), 2);
}

// A stray quote in a results file stores no grade at all; a file to be written back that has a
// refused line is left as it is, since writing it back would lose that line.
TEST_F(MisResultsTest, AResultsFileTheReaderRefusesInPartIsNeitherImportedNorWrittenBack)
{
    const QVector<QStringList> rows =
        results({"1", "2", "3"}) + QVector<QStringList>{{"2", "ม.1/1", "'0124", "ปิติ"}};
    QByteArray strayQuote = CsvFile::encode(rows);
    strayQuote.replace(",'0123,", ",\"'0123\"',");
    QByteArray badByte = CsvFile::encode(rows);
    // The first two bytes of a three-byte Thai character, then the end of the line: an incomplete
    // UTF-8 sequence.
    badByte.replace("ปิติ", "\xE0\xB8");
    const struct {
        const char *name;
        MisJob job;
        QByteArray bytes;
        QString logged;
        int failures; // the refused line and the file skipped
    } cases[] = {
        {"import, a stray quote", MisJob::Results, strayQuote,
         "1: อ่านแฟ้ม r.csv ไม่ได้ (บรรทัด 2: มีอักขระอื่นต่อท้ายเครื่องหมายคำพูดปิด", 1},
        {"write-back, a bad byte", MisJob::ResultsExport, badByte,
         "1: แฟ้ม r.csv บรรทัด 3 มีไบต์ที่ไม่ใช่ UTF-8 ไม่ได้จัดเก็บ", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = rawFile("r.csv", c.bytes);
        const JobSnapshot end = run(options(c.job, {path}));
        ASSERT_FALSE(end.log.isEmpty());
        EXPECT_TRUE(end.log.first().startsWith(c.logged)) << end.log.join("\n").toStdString();
        EXPECT_EQ(count("RegTTranscript"), 0);
        // Read back byte by byte. For the write-back this shows that the file was not written at
        // all, not even with the lines that could be read.
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), c.bytes);
        EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(c.failures));
    }
    EXPECT_EQ(grade("ท21101"), -1);
}

} // namespace

namespace
{

// What the school's transcript holds, row by row, without the stamps.
QString transcriptOf(MisImportTest &test)
{
    // The rows are put in order inside before they are joined, so equal contents give equal texts
    // and two calls can be compared directly. Without IFNULL a row with one empty grade would
    // become null, and group_concat would drop it from the text.
    return test
        .value("SELECT group_concat(line, ' | ') FROM (SELECT PersonID || ',' || SubjectID || ',' || "
               "AcademicYear || ',' || TermID || ',' || IFNULL(GradeID, 'null') || ',' || IFNULL(ReGradeID, "
               "'null') || ',' || IFNULL(ReStudyGradeID, 'null') AS line FROM RegTTranscript "
               "ORDER BY PersonID, SubjectID, TermID)")
        .toString();
}

TEST_F(MisResultsTest, ResultsWrittenBackAndImportedAgainLeaveTheTranscriptAsItWas)
{
    // One cell for each way a final grade comes about below: a 0 that is re-examined, a ร that is
    // studied again, and a 3 that simply stands.
    const QString path = file("r.csv", results({"0", "ร", "3"}));
    run(options(MisJob::Results, {path}));
    // re-examined from 0 to 1, re-studied from ร to 2, and a "-" re-grade that counts as none
    exec("UPDATE RegTTranscript SET ReGradeID = 7 WHERE SubjectID = ?", {subject("ท21101")});
    exec("UPDATE RegTTranscript SET ReStudyGradeID = 5 WHERE SubjectID = ?", {subject("ค21101")});
    exec("UPDATE RegTTranscript SET ReGradeID = 0 WHERE SubjectID = ?", {subject("ว21101")});
    // Taken after the updates, so the comparison below covers the re-grades as well as the first
    // grades.
    const QString before = transcriptOf(*this);

    run(options(MisJob::ResultsExport, {path}));
    CsvFile::Table written;
    QString error;
    ASSERT_TRUE(CsvFile::read(path, written, error)) << error.toStdString();
    // The file gets the grade that counts in the end: re-grade 7 is written as 1 and re-study
    // grade 5 as 2. A re-grade of 0 is no grade, so the 3 stays.
    EXPECT_EQ(written.rows.value(1).mid(5, 3), QStringList({"1", "2", "3"})) << "the grades after re-grading";

    const JobSnapshot end = run(options(MisJob::Results, {path}));
    // The cells now say 1 and 2 where the first grades are 0 and ร. Taking them as first grades
    // would overwrite the originals; since they equal the re-grade and the re-study grade, the
    // rows are left alone.
    EXPECT_EQ(transcriptOf(*this), before);
    EXPECT_EQ(end.log.last(), "2: จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ");

    // a grade other than the one after the re-grade is still the new first grade
    run(options(MisJob::Results, {file("r2.csv", results({"4", "2", "2.5"}))}));
    EXPECT_EQ(grade("ท21101"), 1);
    EXPECT_EQ(grade("ค21101"), 9) << "equal to the re-study grade: kept";
    EXPECT_EQ(grade("ว21101"), 4);
}

TEST_F(MisResultsTest, EachPhaseEndsWithItsCountsAndAStudentNotFoundIsCounted)
{
    QVector<QStringList> rows = results({"4", "3", "2"});
    // 999 is a proper number that no person has, so the row counts as not found and not as
    // refused, and no line of its own is logged.
    rows << QStringList({"2", "ม.1/1", "999", "ไม่มี ในทะเบียน", "", "4", "4", "4"});
    const JobSnapshot end = run(options(MisJob::Results, {file("r.csv", rows)}));
    EXPECT_EQ(end.log, QStringList({"1: กำลังโอนแฟ้มผลการเรียน",
                                    "2: จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 1 รายการ"}));
}

// A results file without a year header is read in the program's year: imported, written back and
// imported again, the transcript is as the first import left it, and so is the file.
TEST_F(MisResultsTest, AResultsFileWithoutAYearIsReadInTheProgramsYearAndComesBackUnchanged)
{
    // Taking out cell 4 removes the year and term heading together with the empty cell under it,
    // so the subjects move to cells 4 to 6.
    QVector<QStringList> rows = results({"4", "ร", ""});
    rows[0].removeAt(4);
    rows[1].removeAt(4);
    // A row with the class where the code should be. It is refused in both imports, yet the file
    // still has to be written back.
    rows << QStringList({"2", "ม.1/1", "ม.1/1", "ชั้นแทนรหัส", "4", "4", "4"});
    const QString path = file("noyear.csv", rows);
    const QString line = "จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 1 รายการ ไม่พบรหัส 0 รายการ";
    const JobSnapshot first = run(options(MisJob::Results, {path}));
    EXPECT_EQ(first.log, QStringList({"1: กำลังโอนแฟ้มผลการเรียน", "2: รหัส ม.1/1 จัดเก็บไม่ได้",
                                      "  ช่อง เลขประจำตัวนักเรียน: \"ม.1/1\" ไม่ใช่รหัสที่เป็นตัวเลข", "3: " + line}));
    const QString stored = transcriptOf(*this);
    // The year is defaultYear from the options, and the term is 0 because no heading gives one.
    // The grades are 4 as 1, ร as 9 and the empty cell as 0.
    EXPECT_EQ(
        value("SELECT group_concat(AcademicYear || '/' || TermID || '/' || GradeID, ' ') FROM (SELECT * "
              "FROM RegTTranscript ORDER BY SubjectID)")
            .toString(),
        "2566/0/1 2566/0/9 2566/0/0");

    run(options(MisJob::ResultsExport, {path}));
    CsvFile::Table written;
    QString error;
    ASSERT_TRUE(CsvFile::read(path, written, error)) << error.toStdString();
    // The stored grade 0 comes back as an empty cell, the way it was read, so the next import
    // gives 0 again.
    EXPECT_EQ(written.rows.value(1).mid(4), QStringList({"4", "ร", ""}));
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The file after its first write-back. The second write-back is compared with it byte for
    // byte, so writing an unchanged transcript again must change nothing.
    const QByteArray once = back.readAll();
    // Closed so that the next export can write the file, and opened afresh later to read it from
    // the start.
    back.close();

    const JobSnapshot again = run(options(MisJob::Results, {path}));
    EXPECT_EQ(again.log.last(), "3: " + line);
    EXPECT_EQ(transcriptOf(*this), stored);
    run(options(MisJob::ResultsExport, {path}));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), once);
}

// A file chosen for the wrong job, or one without rows, writes nothing and says why.
TEST_F(MisResultsTest, AFileOfAnotherShapeOrWithoutRowsWritesNothingAndSaysWhy)
{
    const QString resultsFile = file("results.csv", results({"4", "3", "2"}));
    const QString studentsFile = studentFile("students.csv", {fullStudent("501", "ม.1")});
    QVector<QStringList> narrow = {{"ลำดับ", "เลขประจำตัวนักเรียน", "ชื่อ"}, {"1", "502", "สมชาย"}};
    const QString narrowFile = file("narrow.csv", narrow);
    const QString headerOnly = file("header.csv", QVector<QStringList>{results({}).first()});
    // a results file as wide as a student file, without its year header: its class column is
    // where a student file has its code
    QStringList subjects = results({}).first().mid(0, 4);
    // The list starts with 4 cells, so the first subject added is 1100 + 4, ท21104 in column 5,
    // the cell the log line quotes. It ends at ท21135 with 36 columns, as wide as a student file,
    // so the width alone does not give it away.
    while (subjects.size() < 36)
        subjects << QString("ท2%1 วิชา").arg(1100 + subjects.size());
    const QString resultsNoYear =
        file("noyear.csv", {subjects, QStringList({"1", "ม.5/2", "10063", "สมชาย ใจดี", "4"})});
    // All three rows are 36 cells wide and the headings hold no year or subject, so the file
    // passes the check of the headings. It is turned away because neither data row has a number in
    // the second column.
    QStringList titles(36), shifted(36), nameOnly(36);
    titles[1] = "ชั้น";
    titles[2] = "เลขประจำตัว";
    shifted[1] = "ม.5/2";
    shifted[2] = "10063";
    nameOnly[3] = "สมศรี";
    const QString noCodes = file("nocodes.csv", {titles, shifted, nameOnly});
    const QString empty = dir.filePath("empty.csv");
    // Opening for writing creates the file; nothing is written, so it stays at 0 bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString asResults = "ไม่ใช่แฟ้มผลการเรียน: บรรทัดแรกต้องมีรหัสวิชา เช่น \"ท21101 ภาษาไทย\" "
                              "ตั้งแต่คอลัมน์ที่ 5";
    const QString asStudents = "ไม่ใช่แฟ้มประวัตินักเรียน: บรรทัดแรกต้องเป็นหัวคอลัมน์อย่างน้อย 36 คอลัมน์ "
                               "(เลขประจำตัวนักเรียนในคอลัมน์ที่ 2 ถึงชื่อผู้ปกครองในคอลัมน์ที่ 36) "
                               "ไม่มีปีการศึกษาหรือรหัสวิชาแบบแฟ้มผลการเรียน";
    const QString noRows = "ไม่มีรายการข้อมูล (มีแต่บรรทัดหัวคอลัมน์หรือว่างทั้งแฟ้ม)";
    // failure tells the two outcomes apart: a file of the wrong shape counts as a failure, while a
    // file without rows is only mentioned and the run ends with the ordinary text.
    const struct {
        const char *name;
        MisJob job;
        QString path, line;
        bool failure;
    } cases[] = {
        {"results in the student job", MisJob::Students, resultsFile,
         "1: แฟ้ม results.csv " + asStudents + " (พบ \"2566 ภาคเรียนที่ 1\" ในคอลัมน์ที่ 5) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้",
         true},
        {"results of 36 columns without a year in the student job", MisJob::Students, resultsNoYear,
         "1: แฟ้ม noyear.csv " + asStudents + " (พบ \"ท21104 วิชา\" ในคอลัมน์ที่ 5) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้", true},
        {"no row with a code in the student job", MisJob::Students, noCodes,
         "1: แฟ้ม nocodes.csv ไม่ใช่แฟ้มประวัตินักเรียน: ไม่มีแถวใดมีเลขประจำตัวนักเรียนเป็นตัวเลขในคอลัมน์ที่ 2 "
         "(พบ \"ม.5/2\" ในแถวที่ 2) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้",
         true},
        {"too few columns in the student job", MisJob::Students, narrowFile,
         "1: แฟ้ม narrow.csv " + asStudents + " (พบหัวคอลัมน์ 3 คอลัมน์) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้", true},
        {"student records in the results job", MisJob::Results, studentsFile,
         "1: แฟ้ม students.csv " + asResults + " (พบหัวคอลัมน์ 36 คอลัมน์) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้", true},
        {"student records in the registrations job", MisJob::Registrations, studentsFile,
         "1: แฟ้ม students.csv " + asResults + " (พบหัวคอลัมน์ 36 คอลัมน์) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้", true},
        {"student records written back", MisJob::ResultsExport, studentsFile,
         "1: แฟ้ม students.csv " + asResults + " (พบหัวคอลัมน์ 36 คอลัมน์) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้", true},
        {"a header alone", MisJob::Results, headerOnly, "1: แฟ้ม header.csv " + noRows, false},
        {"an empty file", MisJob::Students, empty, "1: แฟ้ม empty.csv " + noRows, false},
    };
    // No case stores anything, so their order does not matter and the same counts hold after each.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile source(c.path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        // Kept before the run, since the write-back case is given the path of a file it could
        // overwrite.
        const QByteArray bytes = source.readAll();
        source.close();
        const JobSnapshot end = run(options(c.job, {c.path}));
        EXPECT_EQ(end.log, QStringList{c.line});
        EXPECT_EQ(end.status, c.failure ? TMISThread::EndTextWithFailures(1) : TMISThread::EndText());
        // The one person is the student added in SetUp.
        EXPECT_EQ(count("ComMPerson"), 1);
        EXPECT_EQ(count("RegTTranscript"), 0);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(source.readAll(), bytes) << "the file stays as it was";
    }
}

} // namespace
