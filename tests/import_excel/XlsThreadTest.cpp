// The Excel import's worker run on the test's thread over small workbooks: the rows it reads, the
// bars and log of a run, the refused rows, and the person and address phases' rules.

#include "import_excel/XlsThread.h"
#include "platform/formats/XlsWriter.h"
#include "support/DataModuleFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Writes small workbooks, runs the import on them and reads the results back from the database.
// The folder and the database last for one test, so several runs in a test build on one another.
struct XlsThreadTest : DataModuleFixture {
    QTemporaryDir folder;
    QVector<int> overall; // the overall bar at each row

    // A row of the kind's template with the given cells filled.
    static QStringList row(XlsImportKind kind, const QMap<int, QString> &cells)
    {
        // The full width is made first, so the cells not named are empty texts and not missing
        // ones.
        QStringList texts(XlsImportKinds::columnTitles(kind).size());
        // The keys are column positions counted from 0 and must lie within the template, because
        // they index the list directly.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            texts[it.key()] = it.value();
        return texts;
    }

    // A workbook of the kind: its title row, then the rows.
    QString workbook(XlsImportKind kind, const QVector<QStringList> &rows, const QString &name = "sheet.xls")
    {
        XlsWriter writer(XlsImportKinds::sheetTitle(kind));
        writer.appendTextRow(XlsImportKinds::columnTitles(kind), XlsWriter::RowStyle::Bold);
        for (const QStringList &texts : rows)
            writer.appendTextRow(texts);
        const QString path = folder.filePath(name);
        // A failed save is reported here, but the path is still returned, so the run that follows
        // will fail too.
        EXPECT_EQ(writer.save(path), QString());
        return path;
    }

    JobSnapshot run(XlsImportKind kind, const QString &file)
    {
        TXLSThread worker({kind, 2568, file}, dm);
        worker.PauseMs = 0;
        // The hook is called before each row's work, when the bar has already moved on to that
        // row. That is why the last row of the last phase is seen at 100.
        worker.BeforeRow = [&](int) { overall << worker.progress()->snapshot().totalPosition; };
        worker.Execute();
        return worker.progress()->snapshot();
    }

    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(dm.DBConnection->database());
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        q.exec();
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    int persons(int type)
    {
        return value("SELECT COUNT(*) FROM ComMPerson WHERE PersonTypeID = ?", {type}).toInt();
    }

    // Lets the database itself refuse one code, for an error that no check in the import can
    // foresee. RAISE(ABORT) undoes just the one insert and leaves the transaction open. The code
    // is put into the text because a trigger cannot take bound parameters.
    void refuseCode(const QString &code)
    {
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ComMPerson WHEN NEW.PersonCode = '%1' "
                            "BEGIN SELECT RAISE(ABORT, 'รหัสนี้ใช้ไม่ได้'); END")
                 .arg(code));
    }
};

TEST_F(XlsThreadTest, StudentRunMovesTheBarsAndLogsEachPhase)
{
    QVector<QStringList> rows;
    // A code and a name are enough for a student row. With no class given, the later phases still
    // go over the rows and move the bar.
    for (int i = 1; i <= 9; ++i)
        rows << row(XlsImportKind::Students, {{0, QString("S%1").arg(i)}, {2, "ชื่อ"}});
    const JobSnapshot end = run(XlsImportKind::Students, workbook(XlsImportKind::Students, rows));

    // 11 grid rows: the titles, the empty row and nine read
    const QVector<int> persons = {3, 5, 7, 9, 10, 12, 14, 16, 18, 20};
    // Each of the five phases has 20 of the 100. In grid row r, counted from 0, the bar stands at
    // (r + 1) * 20 / 11 rounded down: row 1 gives 40 / 11 = 3 and row 10 gives 20. The address
    // phase adds the 20 already done.
    const QVector<int> addresses = {23, 25, 27, 29, 30, 32, 34, 36, 38, 40};
    EXPECT_EQ(overall.mid(0, 10), persons);
    EXPECT_EQ(overall.mid(10, 10), addresses);
    // Ten rows in each of five phases. The title row is not gone through, but the empty row under
    // it is.
    EXPECT_EQ(overall.size(), 50);
    EXPECT_EQ(end.totalPosition, 100);
    EXPECT_EQ(end.totalMax, 100);
    // The phase's own bar ends at the index of the last grid row, 10, and not at the number of
    // rows read.
    EXPECT_EQ(end.phaseMax, 10);
    EXPECT_EQ(end.status, "การโอนสิ้นสุด");
    EXPECT_EQ(end.outcome, JobOutcome::Done);
    EXPECT_EQ(end.log.mid(0, 4),
              QStringList({"1: กำลังโอนแฟ้มประวัติ", "2: จัดเก็บ 9 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ",
                           "3: กำลังโอนแฟ้มที่อยู่", "4: จัดเก็บ 9 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ"}));
    // The rows written carry a version and the id of the user who ran the import, as well as the
    // cells of the sheet.
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode LIKE 'S%' AND Version <> '' AND UserID = 1"),
        "9");
}

TEST_F(XlsThreadTest, TeacherRunSharesTheBarInTwoHalves)
{
    const JobSnapshot end =
        run(XlsImportKind::Teachers,
            workbook(XlsImportKind::Teachers, {row(XlsImportKind::Teachers, {{0, "T1"}})}));
    // Two phases share the bar by 50 each over three grid rows: 2 * 50 / 3 = 33 and 3 * 50 / 3 =
    // 50, then the same with 50 added.
    EXPECT_EQ(overall, QVector<int>({33, 50, 83, 100}));
    EXPECT_EQ(end.totalPosition, 100);
}

TEST_F(XlsThreadTest, ARefusedRowIsLoggedWithTheDatabasesMessageAndTheOthersAreStored)
{
    refuseCode("12345");
    QVector<QStringList> rows;
    // The refused row comes first, so the 299 after it show that one error from the database does
    // not stop the run or undo its neighbours.
    rows << row(XlsImportKind::Students, {{0, "12345"}});
    for (int i = 1; i < 300; ++i)
        rows << row(XlsImportKind::Students, {{0, QString("P%1").arg(i)}});
    const JobSnapshot end = run(XlsImportKind::Students, workbook(XlsImportKind::Students, rows));

    ASSERT_GE(end.log.size(), 4);
    EXPECT_EQ(end.log[0], "1: กำลังโอนแฟ้มประวัติ");
    EXPECT_EQ(end.log[1], "2: รหัส12345 จัดเก็บไม่ได้");
    // The reason stands under the failed line with two blanks and without a number, so the count
    // line after it is number 3 although it is the fourth text.
    EXPECT_TRUE(end.log[2].startsWith("  ")) << end.log[2].toStdString();
    EXPECT_TRUE(end.log[2].contains("รหัสนี้ใช้ไม่ได้")) << end.log[2].toStdString();
    EXPECT_EQ(end.log[3], "3: จัดเก็บ 299 รายการ จัดเก็บไม่ได้ 1 รายการ ไม่พบรหัส 0 รายการ");
    // the refused person has no address either: the row is passed over with its line
    EXPECT_EQ(end.log.mid(4, 4),
              QStringList({"4: กำลังโอนแฟ้มที่อยู่", "5: รหัส12345 จัดเก็บไม่ได้", "  ข้ามแถวนี้ เพราะจัดเก็บไม่ได้ในขั้นก่อน",
                           "6: จัดเก็บ 299 รายการ จัดเก็บไม่ได้ 1 รายการ ไม่พบรหัส 0 รายการ"}));
    EXPECT_EQ(persons(0), 299);
    // The address count matches the stored persons, so the refused row has left no address without
    // an owner.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ComMAddress"), "299");
}

TEST_F(XlsThreadTest, ATargetTableThatCannotBeSelectedLogsItsStatementAndTheRowsFailedLine)
{
    const QString file = workbook(XlsImportKind::Teachers, {row(XlsImportKind::Teachers, {{0, "T1"}}),
                                                            row(XlsImportKind::Teachers, {{0, "T2"}})});
    // This line repeats the number of the status line before it and does not move the numbering
    // on. The failed row after it is therefore number 4.
    const QString unopened =
        "3: ไม่สามารถเป็นตารางข้อมูล SELECT \"PersonID\" FROM \"ComMAddress\" WHERE \"PersonID\" = ?";
    // The grid rows of the sheet are 2 for T1 and 3 for T2. Renaming before row 3 lets the first
    // address through, while renaming before the run lets none through.
    const struct {
        const char *name;
        int renamedBeforeRow; // of the address phase; 0: before the run
        QString failedCode;
        int stored;
    } cases[] = {
        {"renamed after the first address", 3, "T2", 1},
        {"renamed before the run", 0, "T1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is moved aside and not dropped, so the address stored in the first case is
        // still there once the name is given back.
        const auto rename = [this] { exec("ALTER TABLE ComMAddress RENAME TO ComMAddressAside"); };
        if (c.renamedBeforeRow == 0)
            rename();
        TXLSThread worker({XlsImportKind::Teachers, 2568, file}, dm);
        worker.PauseMs = 0;
        worker.BeforeRow = [&](int r) {
            // The person phase passes the same row numbers, so the status is needed to tell that
            // the address phase is the one running.
            if (r != c.renamedBeforeRow || worker.progress()->snapshot().status != "กำลังโอนแฟ้มที่อยู่")
                return;
            worker.CommitHook(); // as before a question to the user: nothing stays locked
            rename();
        };
        worker.Execute();
        const JobSnapshot end = worker.progress()->snapshot();
        // Given back before the checks, so that a failed assertion does not leave the table under
        // the wrong name.
        exec("ALTER TABLE ComMAddressAside RENAME TO ComMAddress");

        ASSERT_GE(end.log.size(), 6) << end.log.join("\n").toStdString();
        EXPECT_EQ(end.log[2], "3: กำลังโอนแฟ้มที่อยู่");
        EXPECT_EQ(end.log[3], unopened);
        EXPECT_EQ(end.log[4], "4: รหัส" + c.failedCode + " จัดเก็บไม่ได้");
        EXPECT_TRUE(end.log[5].startsWith("  ")) << end.log[5].toStdString();
        EXPECT_EQ(end.log.last(), QString("%1: จัดเก็บ %2 รายการ จัดเก็บไม่ได้ %3 รายการ ไม่พบรหัส 0 รายการ")
                                      .arg(c.renamedBeforeRow == 0 ? 6 : 5)
                                      .arg(c.stored)
                                      .arg(2 - c.stored));
        // Rows that could not be stored do not make the run a failed one. That outcome is for a
        // workbook that cannot be read at all.
        EXPECT_EQ(end.outcome, JobOutcome::Done);
        EXPECT_EQ(persons(1), 2);
    }
    // The one address is that of T1 from the first case. The second case could write none, and its
    // run left this one as it was.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ComMAddress"), "1");
}

TEST_F(XlsThreadTest, AKeyTooLongForItsColumnRefusesTheRowOnEveryRun)
{
    // Without this student and a class room in 2566 the transcript row would end as not found and
    // never reach the subject with the long code.
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (81, 0, 'A')");
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (81, 2566, 13, 1)");
    const QString studentCode = "60041-12345678"; // one character more than a person code takes
    const QString subjectCode = "ค31101" + QString(250, 'x');
    // The failed line of a subject has a blank between the word and the code, and that of a person
    // has none.
    const struct {
        XlsImportKind kind;
        QStringList row;
        QString failedLine, table;
    } cases[] = {
        {XlsImportKind::Students, row(XlsImportKind::Students, {{0, studentCode}, {2, "รหัสยาว"}}),
         "รหัส" + studentCode + " จัดเก็บไม่ได้", "ComMPerson"},
        {XlsImportKind::Transcripts,
         row(XlsImportKind::Transcripts,
             {{0, "2566"}, {1, "1"}, {2, subjectCode}, {3, "ภาษาไทย 1"}, {10, "A"}, {11, "4"}}),
         "รหัส " + subjectCode + " จัดเก็บไม่ได้", "RegMSubject"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const int before = value("SELECT COUNT(*) FROM " + c.table).toInt();
        const QString file = workbook(c.kind, {c.row});
        // The second pass is the point of the test. A key cut to fit would be stored under a
        // shorter text, the next run would look for the full one in vain, and the table would grow
        // by a row on each import.
        for (int pass = 0; pass < 2; ++pass) {
            const JobSnapshot end = run(c.kind, file);
            ASSERT_GE(end.log.size(), 4);
            EXPECT_EQ(end.log[1], "2: " + c.failedLine);
            EXPECT_TRUE(end.log[2].startsWith("  ")) << end.log[2].toStdString();
            EXPECT_EQ(end.log[3], "3: จัดเก็บ 0 รายการ จัดเก็บไม่ได้ 1 รายการ ไม่พบรหัส 0 รายการ");
            EXPECT_EQ(value("SELECT COUNT(*) FROM " + c.table).toInt(), before);
        }
    }
    // The grade is not stored either, for it would have no subject to point to.
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegTTranscript"), "0");
}

// Each cell the import does not store is told: a text too long for its column refuses its row
// (the failed line, the reason, counted as not stored); a look-up cell naming nothing known or a
// date cell holding no date leaves its field as it was, with a line, and the row is stored.
TEST_F(XlsThreadTest, EveryCellNotStoredIsToldAndItsRowCountedRight)
{
    // A stored student with a name and a religion, so that the cases can tell a field kept from a
    // field left empty.
    exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, ReligionID) VALUES (0, 'OLD', 'เดิม', "
         "2)");
    const QString longName(45, QChar(0x0E01));
    const QString longPhone(40, '0');
    const QString longCode = "60041-12345678";
    const QString persons = "กำลังโอนแฟ้มประวัติ", addresses = "กำลังโอนแฟ้มที่อยู่", education = "กำลังโอนแฟ้มการศึกษา",
                  classRooms = "กำลังโอนแฟ้มห้องเรียน";
    const auto counted = [](int stored, int refused) {
        return QString("จัดเก็บ %1 รายการ จัดเก็บไม่ได้ %2 รายการ ไม่พบรหัส 0 รายการ").arg(stored).arg(refused);
    };
    // The reason names the text, its length, the database column and the size of that column, and
    // begins with the two blanks of a line that has no number.
    const auto tooLong = [](const QString &text, const char *column, int size) {
        return QString("  '%1' ยาว %2 ตัวอักษร เกินขนาดของ %3 (%4 ตัวอักษร)")
            .arg(text)
            .arg(text.size())
            .arg(column)
            .arg(size);
    };
    const auto person = [](const char *code, const char *columns) {
        return QString("SELECT %1 FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = '%2'")
            .arg(columns, code);
    };
    // passedOver is the number of phases left after the refusal out of five: 4 when the person is
    // refused, 3 for the address and 2 for the education. The cases share one database. The
    // unknown religion comes with the name เดิม again because names are written even when the cell
    // is empty.
    const struct {
        const char *name;
        QMap<int, QString> cells;
        QString phase;
        QStringList lines; // after the phase's status line, down to its count
        QString sql, stored;
        int passedOver = 0; // the later phases that pass the refused row over
    } cases[] = {
        {"a new student's name too long",
         {{0, "N1"}, {2, longName}},
         persons,
         {"รหัสN1 จัดเก็บไม่ได้", tooLong(longName, "FirstName", 30), counted(0, 1)},
         "SELECT COUNT(*) FROM ComMPerson WHERE PersonCode = 'N1'",
         "0",
         4},
        {"a stored student's name too long",
         {{0, "OLD"}, {2, longName}},
         persons,
         {"รหัสOLD จัดเก็บไม่ได้", tooLong(longName, "FirstName", 30), counted(0, 1)},
         person("OLD", "FirstName"),
         "เดิม",
         4},
        {"a phone too long",
         {{0, "N2"}, {28, longPhone}},
         addresses,
         {"รหัสN2 จัดเก็บไม่ได้", tooLong(longPhone, "Tel", 30), counted(0, 1)},
         "SELECT COUNT(*) FROM ComMAddress a JOIN ComMPerson p ON p.PersonID = a.PersonID "
         "WHERE p.PersonCode = 'N2'",
         "0",
         3},
        {"a code too long",
         {{0, longCode}, {2, "ชื่อ"}},
         persons,
         {"รหัส" + longCode + " จัดเก็บไม่ได้", tooLong(longCode, "PersonCode", 13), counted(0, 1)},
         "SELECT COUNT(*) FROM ComMPerson WHERE ifnull(PersonCode, '') = '' OR FirstName = 'ชื่อ'",
         "0",
         4},
        {"look-up cells with blanks at their ends",
         {{0, "N3"}, {1, "นาย "}, {5, "ชาย "}, {6, " ไทย"}, {8, " พุทธ "}, {10, "ab "}},
         persons,
         {counted(1, 0)},
         person("N3",
                "PrefixID || '|' || GenderID || '|' || NationID || '|' || ReligionID || '|' || BloodID"),
         "2|0|1|1|3"},
        {"address look-ups with blanks at their ends",
         {{0, "N4"}, {18, " สมุทรปราการ"}, {17, "เมืองสมุทรปราการ "}, {16, " ปากน้ำ "}},
         addresses,
         {counted(1, 0)},
         "SELECT a.RProvinceID || '|' || a.RDistrictID || '|' || a.RTambonID FROM ComMAddress a "
         "JOIN ComMPerson p ON p.PersonID = a.PersonID WHERE p.PersonCode = 'N4'",
         "11|1101|110101"},
        {"a look-up value that matches nothing",
         {{0, "OLD"}, {2, "เดิม"}, {8, "ไม่มีศาสนานี้"}},
         persons,
         {"รหัสOLD ช่อง ศาสนา: ไม่รู้จัก \"ไม่มีศาสนานี้\" ช่องนี้คงไว้ตามเดิม", counted(1, 0)},
         person("OLD", "ReligionID"),
         "2"},
        {"a province that matches nothing",
         {{0, "N5"}, {26, "ไม่มีจังหวัดนี้"}},
         addresses,
         {"รหัสN5 ช่อง จังหวัด(ปัจจุบัน): ไม่รู้จัก \"ไม่มีจังหวัดนี้\" ช่องนี้คงไว้ตามเดิม", counted(1, 0)},
         "SELECT ifnull(a.ProvinceID, '-') FROM ComMAddress a JOIN ComMPerson p ON p.PersonID = a.PersonID "
         "WHERE p.PersonCode = 'N5'",
         "-"},
        {"a birth date that is no date",
         {{0, "N6"}, {9, "31/2/2551"}},
         persons,
         {"รหัสN6 ช่อง วันเกิด: \"31/2/2551\" ไม่ใช่วันที่ ช่องนี้คงไว้ตามเดิม", counted(1, 0)},
         person("N6", "ifnull(BirthDate, '-')"),
         "-"},
        {"a start date that is no date",
         {{0, "N7"}, {31, "30/13/2549"}, {36, "ม.4"}},
         education,
         {"รหัสN7 ช่อง วันเข้าศึกษา: \"30/13/2549\" ไม่ใช่วันที่ ช่องนี้คงไว้ตามเดิม", counted(1, 0)},
         "SELECT e.CurriculumID || '|' || ifnull(e.StartDate, '-') FROM RegTEducation e "
         "JOIN ComMPerson p ON p.PersonID = e.PersonID WHERE p.PersonCode = 'N7'",
         "3|-"},
        {"a class text that cannot be read",
         {{0, "N8"}, {36, "ม.7/1"}},
         education,
         {"รหัสN8 จัดเก็บไม่ได้", "  ช่อง ชั้น: \"ม.7/1\" ไม่ใช่ชั้นที่รู้จัก", counted(0, 1)},
         "SELECT COUNT(*) FROM RegTClassRoom r JOIN ComMPerson p ON p.PersonID = r.PersonID "
         "WHERE p.PersonCode = 'N8'",
         "0",
         2},
    };
    int file = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a workbook of one student row in a file of its own, and the counter makes
        // the names differ.
        const JobSnapshot end = run(XlsImportKind::Students,
                                    workbook(XlsImportKind::Students, {row(XlsImportKind::Students, c.cells)},
                                             QString("cells%1.xls").arg(file++)));
        // The numbers depend on how many lines the earlier phases logged, so they are taken off
        // and a case can state its lines without them. The copy is needed because remove changes
        // the text in place.
        QStringList log;
        for (const QString &line : end.log)
            log << QString(line).remove(QRegularExpression("^\\d+: "));
        const int at = int(log.indexOf(c.phase));
        ASSERT_GE(at, 0) << log.join("\n").toStdString();
        EXPECT_EQ(log.mid(at + 1, c.lines.size()), c.lines);
        // nothing else is told: the other lines are the phases' status and count lines, and the
        // lines of the later phases that pass a refused row over
        int told = 0;
        // Adds one for each line that is neither a status nor a count. A reason starts with two
        // blanks, so it is counted along with its failed line.
        for (const QString &line : log)
            told += !line.startsWith("กำลังโอน") && !line.startsWith("จัดเก็บ ");
        // The count line in c.lines is not a told one, hence the 1 taken off, and each phase that
        // passes the row over adds a failed line and a reason. For a new student's name too long
        // that is 3 - 1 + 2 * 4 = 10.
        EXPECT_EQ(told, c.lines.size() - 1 + 2 * c.passedOver) << log.join("\n").toStdString();
        EXPECT_EQ(log.count("  ข้ามแถวนี้ เพราะจัดเก็บไม่ได้ในขั้นก่อน"), c.passedOver);
        // The stored value is checked as well as the log, since a line saying that a field is kept
        // proves nothing about the field.
        EXPECT_EQ(value(c.sql), c.stored);
    }
}

TEST_F(XlsThreadTest, AnUnreadableWorkbookWritesNothing)
{
    // A plain text and the opening bytes of a zip archive, the container of the newer .xlsx files,
    // both under a name ending in .xls. The name alone must not be enough for the import to go on.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"text.xls", "รหัส,ชื่อ\n1,ก\n"},
                 {"zip.xls", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')}};
    for (const auto &c : cases) {
        const QString path = folder.filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // The test takes the claim itself, so that the check after the run can see it given back
        // on the failing path too.
        ASSERT_TRUE(Worker::Claim());
        TXLSThread worker({XlsImportKind::Students, 2568, path}, dm);
        worker.Execute();
        const JobSnapshot end = worker.progress()->snapshot();
        EXPECT_EQ(end.status, "การโอนไม่สำเร็จ");
        EXPECT_EQ(end.outcome, JobOutcome::Failed);
        // The single line is the reason, naming the file without its folder. No phase was started,
        // so there are no status or count lines.
        ASSERT_EQ(end.log.size(), 1);
        EXPECT_TRUE(end.log[0].startsWith(QString("1: ไม่สามารถอ่านแฟ้ม %1: ").arg(c.name)))
            << end.log[0].toStdString();
        EXPECT_FALSE(Worker::Busy());
    }
    EXPECT_EQ(persons(0), 0);
}

TEST_F(XlsThreadTest, PersonColumnsFollowTheirRules)
{
    // The known student has a value in each of the columns the sheet is about to fill badly, so a
    // kept value can be told from a cleared one.
    exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName, PID, GenderID, BirthDate, "
         "PrefixID, "
         "BloodID, NationID) VALUES (0, 'OLD', 'เก่า', 'เก่า', '1111111111111', 1, '2000-01-02', 5, 4, 2)");
    const QVector<QStringList> rows = {
        row(XlsImportKind::Students, {{0, "NEW"},
                                      {1, "ด.ช."},
                                      {2, "สมชาย"},
                                      {3, "ใจดี"},
                                      {4, "1-1037-02345-67-8"},
                                      {5, "M"},
                                      {6, "ไทย"},
                                      {7, "ไทย"},
                                      {8, "พุทธ"},
                                      {9, "5/12/2550"},
                                      {10, "ab"}}),
        // unknown or unreadable cells keep what is stored; the names are always written
        row(XlsImportKind::Students,
            {{0, "OLD"}, {1, "ไม่มี"}, {4, "12345"}, {5, "ชาย "}, {9, "31/2/2550"}, {10, "Z"}}),
        row(XlsImportKind::Students, {{0, QString(13, ' ')}, {2, "ว่าง"}}),
    };
    run(XlsImportKind::Students, workbook(XlsImportKind::Students, rows));

    const QString columns = "PrefixID, FirstName, LastName, PID, GenderID, NationID, LineageID, ReligionID, "
                            "date(BirthDate), BloodID";
    // NULL and an empty text both come out empty between the bars. The loop's 10 must match the
    // number of columns listed above.
    const auto person = [&](const char *code) {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QString("SELECT %1 FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = '%2'")
                   .arg(columns, code));
        QStringList values;
        if (q.next())
            for (int i = 0; i < 10; ++i)
                values << q.value(i).toString();
        return values.join('|');
    };
    // The hyphens of the printed citizen id are dropped, M is the male gender 0, and the Buddhist
    // year 2550 becomes 2550 - 543 = 2007. The blood group is matched without regard to case.
    EXPECT_EQ(person("NEW"), "1|สมชาย|ใจดี|1103702345678|0|1|1|1|2007-12-05|3");
    // "ชาย " is a gender: the blank at its end is not counted
    EXPECT_EQ(person("OLD"), "5|||1111111111111|0|2|||2000-01-02|4");
    EXPECT_EQ(persons(0), 2) << "the row of blanks is skipped";
}

TEST_F(XlsThreadTest, AStudentAndATeacherWithOneCodeStayApart)
{
    // Both sheets use the code 007, and column 12, the home number, differs. A look-up by the code
    // alone would let the second run overwrite the student's name and address.
    run(XlsImportKind::Students,
        workbook(XlsImportKind::Students,
                 {row(XlsImportKind::Students, {{0, "007"}, {2, "นักเรียน"}, {12, "1"}})}, "s.xls"));
    run(XlsImportKind::Teachers,
        workbook(XlsImportKind::Teachers, {row(XlsImportKind::Teachers, {{0, "007"}, {2, "ครู"}, {12, "2"}})},
                 "t.xls"));
    // The code is still 007 with its zeros, so it was kept as text from the cell to the database.
    EXPECT_EQ(value("SELECT FirstName FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = '007'"),
              "นักเรียน");
    EXPECT_EQ(value("SELECT FirstName FROM ComMPerson WHERE PersonTypeID = 1 AND PersonCode = '007'"), "ครู");
    EXPECT_EQ(value("SELECT a.RHomeNo FROM ComMAddress a JOIN ComMPerson p ON p.PersonID = a.PersonID "
                    "WHERE p.PersonTypeID = 0"),
              "1");
    EXPECT_EQ(value("SELECT a.RHomeNo FROM ComMAddress a JOIN ComMPerson p ON p.PersonID = a.PersonID "
                    "WHERE p.PersonTypeID = 1"),
              "2");
}

TEST_F(XlsThreadTest, AddressGeographyIsFoundWithinTheProvinceAndClearedWhenTheProvinceChanges)
{
    // The teacher is known beforehand under the id 50, so the four runs below all work on one
    // person's address.
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (50, 1, 'T')");
    // The cases must keep their order, as each starts from what the one before it stored. The
    // second needs province 11 in place to show the clearing, the third needs 10 without a
    // district, and the fourth needs the district 1001 that the third has filled.
    struct Case {
        const char *province, *district, *tambon;
        const char *stored; // RProvinceID|RDistrictID|RTambonID after the import
    } cases[] = {
        // all three found
        {"สมุทรปราการ", "เมืองสมุทรปราการ", "ปากน้ำ", "11|1101|110101"},
        // a district of another province is not found and, the province changing, is cleared
        {"กรุงเทพมหานคร", "เมืองสมุทรปราการ", "ปากน้ำ", "10||"},
        // an unknown province keeps the stored one; the district is found within it
        {"ไม่มีจังหวัด", "พระนคร", "พระบรมมหาราชวัง", "10|1001|100101"},
        // the same province: a district not found keeps the stored one, and the tambon within it
        {"กรุงเทพมหานคร", "ไม่มีอำเภอ", "วังบูรพาภิรมย์", "10|1001|100102"},
    };
    int i = 0;
    for (const Case &c : cases) {
        // Columns 18, 17 and 16 hold the province, district and sub-district, from the wider to
        // the narrower, so the sheet has them in the opposite order to the search.
        const QString file = workbook(XlsImportKind::Teachers,
                                      {row(XlsImportKind::Teachers, {{0, "T"},
                                                                     {18, c.province},
                                                                     {17, c.district},
                                                                     {16, c.tambon},
                                                                     {13, "7"},
                                                                     {28, "021234567"}})},
                                      QString("a%1.xls").arg(i++));
        run(XlsImportKind::Teachers, file);
        // Cleared fields are NULL and would make the whole joined text NULL, so ifnull turns them
        // into empty parts.
        EXPECT_EQ(value("SELECT ifnull(RProvinceID, '') || '|' || ifnull(RDistrictID, '') || '|' || "
                        "ifnull(RTambonID, '') FROM ComMAddress WHERE PersonID = 50"),
                  c.stored)
            << c.province << " " << c.district;
    }
    // Four imports of one teacher leave one address: the row is found by the person and rewritten,
    // not added again.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ComMAddress"), "1");
    // The province cells of the sheet went to the registered address. That of the present address
    // was not in the sheet and stays empty.
    EXPECT_EQ(value("SELECT RGroupNo || ' ' || Tel || ' ' || ifnull(ProvinceID, '-') FROM ComMAddress"),
              "7 021234567 -");
}

TEST_F(XlsThreadTest, ClassRoomsFillEarlierYearsOnlyWhereTheStudentHasNone)
{
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (61, 0, 'M6'), (62, 0, 'P3'), "
         "(63, 0, 'M41'), (64, 0, 'P0')");
    // last year's room of M6 stays; this year's is rewritten
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (61, 2567, 14, 9), "
         "(61, 2568, 1, 1)");
    // The class text gives the class id: primary years count from 4 and secondary years from 10,
    // so ป.3 is 6, ม.4 is 13 and ม.6 is 15. The room comes from column 37 or, where the text has
    // one as in ม.4/1, from after the slash.
    const QVector<QStringList> rows = {
        row(XlsImportKind::Students, {{0, "M6"}, {36, "ม.6"}, {37, "2"}}),
        row(XlsImportKind::Students, {{0, "P3"}, {36, "ป.3"}, {37, "x"}}),
        row(XlsImportKind::Students, {{0, "M41"}, {36, "ม.4/1"}}),
        row(XlsImportKind::Students, {{0, "P0"}, {36, "ป.0"}}),
    };
    run(XlsImportKind::Students, workbook(XlsImportKind::Students, rows));
    // A room that is NULL reads as an empty text, which leaves the slash with nothing after it.
    const auto rooms = [&](int person) {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QString("SELECT AcademicYear, ClassID, RoomID FROM RegTClassRoom WHERE PersonID = %1 "
                       "ORDER BY AcademicYear DESC")
                   .arg(person));
        QStringList years;
        while (q.next())
            years << QString("%1:%2/%3")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return years.join(' ');
    };
    // This year's wrong class 1 is rewritten to 15. Of the years filled backwards, 2567 already
    // has a room and keeps 14/9, while 2566 was empty and gets class 13 with this year's room 2.
    // The filling ends there, at the first class of the curriculum.
    EXPECT_EQ(rooms(61), "2568:15/2 2567:14/9 2566:13/2");
    EXPECT_EQ(rooms(62), "2568:6/ 2567:5/ 2566:4/") << "a room that cannot be read is not stored";
    // ม.4 is the first class of its curriculum, so no earlier year is filled.
    EXPECT_EQ(rooms(63), "2568:13/1");
    // ป.0 names no class, so nothing is stored for the year of the run or any before it.
    EXPECT_EQ(rooms(64), "");
}

TEST_F(XlsThreadTest, EducationIsKeptPerLevelAndParentsOnlyWhereTheSheetHasThem)
{
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (71, 0, 'E')");
    // The parents are known before the import, so an empty or unreadable cell can be seen to leave
    // them alone. This differs from the student's own names, which are written even when empty.
    exec("INSERT INTO RegMStudent (PersonID, FatherFirstName, MotherFirstName, MotherPID) "
         "VALUES (71, 'พ่อเดิม', 'แม่เดิม', '2222222222222')");
    // ม.4 in column 36 puts the education under curriculum 3, while ม.3 in column 34 is the class
    // of the old school. Mixing the two up would give another curriculum.
    const QVector<QStringList> rows = {row(XlsImportKind::Students, {{0, "E"},
                                                                     {31, "1/5/2563"},
                                                                     {32, "โรงเรียนเดิม"},
                                                                     {33, "สมุทรปราการ"},
                                                                     {34, "ม.3"},
                                                                     {35, "3.25"},
                                                                     {36, "ม.4/2"},
                                                                     {50, "ก1"},
                                                                     {38, "นาย"},
                                                                     {41, "3-1037-02345-67-8"},
                                                                     {42, "ไม่มีคำนำหน้า"},
                                                                     {45, "12345"},
                                                                     {46, "น.ส."},
                                                                     {47, "ผู้ปกครอง"},
                                                                     {48, "สกุล"}})};
    run(XlsImportKind::Students, workbook(XlsImportKind::Students, rows));
    // The start date 1/5/2563 becomes 2020 by taking off 543, and the old class ม.3 is stored as
    // 12.
    EXPECT_EQ(value("SELECT CurriculumID || '|' || date(StartDate) || '|' || OldSchoolName || '|' || "
                    "OldSchoolProvinceID || '|' || OldSchoolClassID || '|' || OldGPA || '|' || PP1SET "
                    "FROM RegTEducation WHERE PersonID = 71"),
              "3|2020-05-01|โรงเรียนเดิม|11|12|3.25|ก1");
    // The father's prefix and citizen id are new and his name is the old one. The mother's unknown
    // prefix stays empty and her id is kept, since 12345 is not one of 13 digits. The guardian had
    // nothing stored and is filled from the sheet.
    EXPECT_EQ(value("SELECT FatherPrefixID || '|' || FatherFirstName || '|' || FatherPID || '|' || "
                    "ifnull(MotherPrefixID, '') || '|' || MotherFirstName || '|' || MotherPID || '|' || "
                    "GuardianPrefixID || '|' || GuardianFirstName || '|' || GuardianLastName "
                    "FROM RegMStudent WHERE PersonID = 71"),
              "2|พ่อเดิม|3103702345678||แม่เดิม|2222222222222|5|ผู้ปกครอง|สกุล");
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegMStudent"), "1");
}

TEST_F(XlsThreadTest, TranscriptsWriteEachSubjectOnceAndItsGrades)
{
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (81, 0, 'A'), (82, 0, 'B'), "
         "(83, 1, 'C')");
    // The class decides the curriculum of the year: 13 gives curriculum 3 for A and 10 gives
    // curriculum 2 for B. That is how one subject code can become two subjects.
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (81, 2566, 13, 1), "
         "(82, 2566, 10, 1)");
    // Each row has 1.5 credits and no hours, so the hours are worked out as 1.5 * 40 = 60. The
    // term is the last digit of its text, and the subject subgroup is one that is not known.
    const auto grade = [](const char *student, const char *subject, const char *name, const char *grade) {
        return row(XlsImportKind::Transcripts, {{0, "2566"},
                                                {1, "ภาคเรียนที่ 1"},
                                                {2, subject},
                                                {3, name},
                                                {4, "1.5"},
                                                {5, "พื้นฐาน"},
                                                {6, "ภาษาไทย"},
                                                {7, "ไม่มีกลุ่มย่อย"},
                                                {10, student},
                                                {11, grade}});
    };
    const QVector<QStringList> rows = {
        grade("A", "ท31101", "ภาษาไทย 1", "4"),
        grade("C", "ท31101", "ครูไม่ใช่นักเรียน", "4"),      // no student of that code
        grade("A", "ท31101", "ชื่อที่ไม่ได้เขียน", "3"),       // the same subject: only its grade
        grade("B", "ท31101", "ภาษาไทย ม.1", "ไม่มีเกรด"), // another curriculum: another subject
        grade("A", "", "ไม่มีรหัสวิชา", "4"),
    };
    const QString file = workbook(XlsImportKind::Transcripts, rows);
    const JobSnapshot first = run(XlsImportKind::Transcripts, file);
    // A's two rows and B's make the three stored. The unknown grade costs B only that field. The
    // row without a subject code has an empty place in its failed line, and C is told in the count
    // alone, because that code belongs to a teacher.
    EXPECT_EQ(first.log,
              QStringList({"1: กำลังโอนแฟ้มผลการเรียน", "2: รหัสB ช่อง เกรด: ไม่รู้จัก \"ไม่มีเกรด\" ช่องนี้คงไว้ตามเดิม",
                           "3: รหัส  จัดเก็บไม่ได้", "4: จัดเก็บ 3 รายการ จัดเก็บไม่ได้ 1 รายการ ไม่พบรหัส 1 รายการ"}));

    const auto subjects = [&] {
        QSqlQuery q(dm.DBConnection->database());
        q.exec("SELECT CurriculumID, SubjectCode, ReportSubjectCode, SubjectName, Credits, SubjectHours, "
               "SubjectTypeID, SubjectGroupID, SubjectSubGroupID FROM RegMSubject ORDER BY CurriculumID");
        QStringList texts;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 9; ++i)
                values << q.value(i).toString();
            texts << values.join('|');
        }
        return texts;
    };
    // The subject keeps the name of the first row that brought it, so the name in A's second row
    // is nowhere to be seen. The unknown subgroup is stored as 10.
    const QStringList expected = {"2|ท31101|ท31101|ภาษาไทย ม.1|1.5|60|1|1|10",
                                  "3|ท31101|ท31101|ภาษาไทย 1|1.5|60|1|1|10"};
    EXPECT_EQ(subjects(), expected);
    const QString grades =
        "SELECT group_concat(PersonID || ':' || TermID || ':' || ifnull(GradeID, '-'), ' ') "
        "FROM (SELECT * FROM RegTTranscript ORDER BY PersonID)";
    // The later of A's two rows wins: the grade 4 is replaced by 3 in the same transcript row, not
    // set beside it. B's row is there without a grade.
    EXPECT_EQ(value(grades), "81:1:3 82:1:-");

    // a second import changes nothing
    run(XlsImportKind::Transcripts, file);
    EXPECT_EQ(subjects(), expected);
    EXPECT_EQ(value(grades), "81:1:3 82:1:-");
}

TEST_F(XlsThreadTest, NationalTestsFindTheStudentByCitizenIdInTheYearsCurriculum)
{
    // The empty citizen id of the third student is there for the row of blanks: once trimmed, that
    // cell would equal it and the score would go to the wrong person.
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, PID) VALUES (91, 0, 'N1', "
         "'1103702345678'), "
         "(92, 0, 'N2', '1103702345679'), (93, 0, 'N3', ''), (94, 0, 'N4', '1103702345670')");
    // The second student has a class room only in 2567. The run is for 2568, so the id is known
    // but no curriculum can be found for it.
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (91, 2568, 15, 1), "
         "(92, 2567, 15, 1), (93, 2568, 15, 1), (94, 2568, 15, 1)");
    // An education row with scores already in it, to show that the import adds to the row and
    // leaves the scores the sheet does not have.
    exec("INSERT INTO RegTEducation (PersonID, CurriculumID, ThaiScore, MathScore, Remark) "
         "VALUES (91, 3, 10, 20, 'เดิม')");
    const QVector<QStringList> onet = {
        row(XlsImportKind::ONet, {{0, "1103702345678"}, {2, "45.125"}, {3, "คำ"}, {9, "3.5"}}),
        row(XlsImportKind::ONet, {{0, "1103702345679"}, {1, "50"}}),     // no class room this year
        row(XlsImportKind::ONet, {{0, "1-1037-02345-67-0"}, {1, "50"}}), // the printed form
        row(XlsImportKind::ONet, {{0, "12345"}, {1, "50"}}),             // no citizen id
        row(XlsImportKind::ONet, {{0, QString(13, ' ')}, {1, "50"}}),    // would match an empty id
    };
    const JobSnapshot end = run(XlsImportKind::ONet, workbook(XlsImportKind::ONet, onet, "onet.xls"));
    // The first and third rows are stored, the short id and the row of blanks are refused, and the
    // student without a class room counts as not found without a line. The row of blanks is the
    // fifth under the titles and so row 6 of the file.
    EXPECT_EQ(
        end.log,
        QStringList({"1: กำลังโอนแฟ้มผล O-NET", "2: รหัส1103702345678 ช่อง วิทย์: \"คำ\" ไม่ใช่ตัวเลข ช่องนี้คงไว้ตามเดิม",
                     "3: รหัส12345 จัดเก็บไม่ได้", "  ช่อง เลขประชาชน: \"12345\" ไม่ใช่เลขประจำตัวประชาชน 13 หลัก",
                     "4: แถวที่ 6 ไม่มีรหัส ไม่ได้จัดเก็บ", "5: จัดเก็บ 2 รายการ จัดเก็บไม่ได้ 2 รายการ ไม่พบรหัส 1 รายการ"}));
    EXPECT_EQ(value("SELECT ThaiScore FROM RegTEducation WHERE PersonID = 94"), "50");
    // The Thai score of 10.00 is not in the sheet. The text is therefore made from the scores as
    // they stand after the write, the stored ones together with the new ones.
    const QString nation = value("SELECT NationResult FROM RegTEducation WHERE PersonID = 91");
    EXPECT_TRUE(nation.startsWith("O-NET ระดับชั้นมัธยมศึกษาปีที่ 6\nภาษาไทย               คะแนนเต็ม 100 ได้ 10.00"))
        << nation.toStdString();
    EXPECT_TRUE(nation.contains("ได้ 45.13")) << nation.toStdString();
    // The score is stored as typed, 45.125, and rounded only in the text. The science cell that
    // was no number leaves its column NULL.
    EXPECT_EQ(
        value("SELECT MathScore || '|' || ifnull(ScienceScore, '-') || '|' || ONetGPA FROM RegTEducation "
              "WHERE PersonID = 91"),
        "45.125|-|3.5");
    // The old row of the first student was updated and one was added for the fourth. The others
    // have none.
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegTEducation"), "2");

    run(XlsImportKind::BNet,
        workbook(XlsImportKind::BNet, {row(XlsImportKind::BNet, {{0, "1103702345678"}, {1, "40"}})},
                 "bnet.xls"));
    // The remark is replaced as a whole, so the earlier text is gone, and the marks not in the
    // sheet show as 00.
    EXPECT_EQ(value("SELECT Remark FROM RegTEducation WHERE PersonID = 91"),
              "B-NET ระดับชั้นมัธยมศึกษาปีที่ 6\nภาษาบาลี     ได้ 40     ธรรม  ได้ 00\n"
              "พุทธประวัติ   ได้ 00     วินัย    ได้ 00\n");
}

TEST_F(XlsThreadTest, ASecondImportOfEveryKindChangesNothing)
{
    const QVector<QStringList> students = {
        row(XlsImportKind::Students, {{0, "R1"},
                                      {1, "ด.ญ."},
                                      {2, "สมหญิง"},
                                      {3, "ใจงาม"},
                                      {4, "1103702345678"},
                                      {5, "ญ"},
                                      {9, "1/2/2552"},
                                      {12, "9/1"},
                                      {18, "สมุทรปราการ"},
                                      {17, "เมืองสมุทรปราการ"},
                                      {16, "ปากน้ำ"},
                                      {28, "0812345678"},
                                      {31, "16/5/2566"},
                                      {34, "ม.3"},
                                      {36, "ม.5/3"},
                                      {37, "3"},
                                      {38, "นาย"},
                                      {39, "พ่อ"},
                                      {45, "3-1037-02345-67-8"}}),
        row(XlsImportKind::Students, {{0, "R2"}, {2, "สมชาย"}, {36, "ป.2"}})};
    const QVector<QStringList> teachers = {row(XlsImportKind::Teachers, {{0, "R1"}, {2, "ครู"}, {12, "1"}})};
    // One subject in two terms, which makes two transcript rows but a single subject.
    const QVector<QStringList> transcripts = {
        row(XlsImportKind::Transcripts,
            {{0, "2568"}, {1, "1"}, {2, "ค32101"}, {4, "1"}, {6, "คณิต"}, {10, "R1"}, {11, "4"}}),
        row(XlsImportKind::Transcripts,
            {{0, "2568"}, {1, "2"}, {2, "ค32101"}, {4, "1"}, {6, "คณิต"}, {10, "R1"}, {11, "3"}})};
    const QVector<QStringList> onet = {
        row(XlsImportKind::ONet, {{0, "1103702345678"}, {1, "51.5"}, {4, "20"}})};
    const QVector<QStringList> bnet = {row(XlsImportKind::BNet, {{0, "1103702345678"}, {3, "7"}})};
    // The students must come first: the transcripts look for the code R1 and its class room, and
    // both national tests look for the citizen id that the student sheet stores. The teacher has
    // the code R1 too.
    const QList<QPair<XlsImportKind, QString>> files = {
        {XlsImportKind::Students, workbook(XlsImportKind::Students, students, "s.xls")},
        {XlsImportKind::Teachers, workbook(XlsImportKind::Teachers, teachers, "t.xls")},
        {XlsImportKind::Transcripts, workbook(XlsImportKind::Transcripts, transcripts, "r.xls")},
        {XlsImportKind::ONet, workbook(XlsImportKind::ONet, onet, "o.xls")},
        {XlsImportKind::BNet, workbook(XlsImportKind::BNet, bnet, "b.xls")}};
    const QStringList tables = {"ComMPerson",  "ComMAddress", "RegTEducation", "RegTClassRoom",
                                "RegMStudent", "RegMSubject", "RegTTranscript"};
    // Takes down the tables as text to compare two states. The version and the user are left out
    // because a write may change them even when the data is the same. The ids stay in, so a row
    // deleted and added again under a new id would show.
    const auto contents = [&] {
        QStringList all;
        for (const QString &table : tables) {
            QSqlQuery q(dm.DBConnection->database());
            q.exec(QString("SELECT * FROM %1").arg(table));
            QStringList rows;
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i) != "Version" && q.record().fieldName(i) != "UserID")
                        values << q.value(i).toString();
                rows << values.join('|');
            }
            // A SELECT without ORDER BY promises no order, so the rows are sorted and only their
            // contents count.
            rows.sort();
            all << table + ": " + rows.join(" / ");
        }
        return all;
    };
    for (const auto &[kind, file] : files)
        run(kind, file);
    const QStringList first = contents();
    // Shows that the first round did store something, since two empty states would be equal as
    // well.
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegTTranscript"), "2");
    // ม.5 fills 2568 and 2567, and ป.2 does the same, which makes two years for each student.
    EXPECT_EQ(value("SELECT COUNT(*) FROM RegTClassRoom"), "4");
    // The second round runs as another user, so it is not a plain repeat of the first in what it
    // writes, and yet the compared columns must come out equal.
    dm.UserID = 2;
    for (const auto &[kind, file] : files)
        run(kind, file);
    EXPECT_EQ(contents(), first);
}

} // namespace
