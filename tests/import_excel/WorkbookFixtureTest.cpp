// The import on workbooks written by other programs (python3-xlwt, gnumeric), and our templates
// read back by them.

#include "import_excel/ImportGridModel.h"
#include "import_excel/XlsThread.h"
#include "platform/formats/XlsTestSupport.h"
#include "platform/formats/XlsWriter.h"
#include "platform/intake/ValueIntake.h"
#include "support/DataModuleFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs the import on a fixture workbook against the test database, and keeps the rows the worker
// read so that a test can compare them with what was stored.
struct WorkbookFixtureTest : DataModuleFixture {
    // Shared with the worker, which is gone by the time run returns. The rows stay readable here
    // until another run loads its own.
    std::shared_ptr<LoadedRows> shown = std::make_shared<LoadedRows>();

    // Calls Execute directly, so the import runs on the test's own thread and is finished when the
    // snapshot is taken. The academic year is 2568 in each run, which fixes the years expected of
    // the class rooms.
    JobSnapshot run(XlsImportKind kind, const QString &file)
    {
        TXLSThread worker({kind, 2568, file}, dm, shown);
        worker.PauseMs = 0;
        worker.Execute();
        return worker.progress()->snapshot();
    }

    QString value(const QString &sql)
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(sql);
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
};

TEST_F(WorkbookFixtureTest, AStudentWorkbookAsSchoolsTypeIt)
{
    const JobSnapshot end = run(XlsImportKind::Students, xlsFixture("import_students"));
    EXPECT_EQ(end.status, "การโอนสิ้นสุด");
    const auto rows = shown->rows();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 5); // titles, the empty row, three sheet rows
    EXPECT_EQ(rows->at(0).first(), "รหัส");
    // The grid puts its own empty row under the titles, so the sheet's first student stands at
    // index 2. The code and the citizen id are plain digits here, without a decimal point or an
    // exponent.
    EXPECT_EQ(rows->at(2).mid(0, 5), QStringList({"10001", "ด.ช.", "สมชาย", "ใจดี", "1103702345678"}));
    // Date cells are shown as day/month/year without leading zeros and with the year as the sheet
    // has it. The queries below find the same day stored as 2007-12-05.
    EXPECT_EQ(rows->at(2)[9], "5/12/2007");
    EXPECT_EQ(rows->at(2)[31], "16/5/2023");
    EXPECT_EQ(rows->at(2)[35], "3.5");
    // The sheet's empty row keeps its place in the grid at the full 53 columns, but it adds no
    // person: the query below finds just the two students around it.
    EXPECT_EQ(rows->at(3), QStringList(53));

    // The inner SELECT sorts the rows before group_concat joins them, since the order of the table
    // itself is not promised.
    EXPECT_EQ(
        value(
            "SELECT group_concat(PersonCode || ':' || PID || ':' || GenderID || ':' || date(BirthDate), ' ') "
            "FROM (SELECT * FROM ComMPerson ORDER BY PersonCode)"),
        "10001:1103702345678:0:2007-12-05 10002:1103702345679:1:2007-12-05");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode = '99999'"), "0") << "the second sheet";
    EXPECT_EQ(value("SELECT RHomeNo || ' ' || Tel || ' ' || RProvinceID FROM ComMAddress a JOIN ComMPerson p "
                    "ON p.PersonID = a.PersonID WHERE PersonCode = '10001'"),
              "99/1 0812345678 11");
    EXPECT_EQ(value("SELECT date(StartDate) || ' ' || OldGPA || ' ' || CurriculumID FROM RegTEducation e "
                    "JOIN ComMPerson p ON p.PersonID = e.PersonID WHERE PersonCode = '10001'"),
              "2023-05-16 3.5 3");
    // A student in class 5 also gets class 4 for the year before, with the same room. The one in
    // class 13 gets no earlier year, because 13 is the first class of its curriculum.
    EXPECT_EQ(value("SELECT group_concat(AcademicYear || ':' || ClassID || '/' || RoomID, ' ') FROM "
                    "(SELECT * FROM RegTClassRoom ORDER BY AcademicYear, ClassID)"),
              "2567:4/1 2568:5/1 2568:13/2");
    EXPECT_EQ(value("SELECT FatherPID FROM RegMStudent"), "3103702345678");
}

// A student workbook with one damage that once let the import store some of its rows, or rows
// with numbers read as dates, without a word: the workbook is refused and nothing is stored.
TEST_F(WorkbookFixtureTest, ADamagedStudentWorkbookStoresNothing)
{
    const QByteArray stream = workbookStreamOf(xlsFixture("import_students"));
    const QMultiMap<quint16, int> starts = recordStarts(stream);
    // The sheet's records are searched for from here on, so that one with the same id in the
    // workbook's global part is not damaged in their place.
    const int sheet = firstSheetStart(stream);
    const int xf = firstRecord(starts, 0x00E0);
    const int row = firstRecord(starts, 0x0208, sheet);
    const int dimensions = firstRecord(starts, 0x0200, sheet);
    const int number = firstRecord(starts, 0x0203, sheet);
    const int labelSst = firstRecord(starts, 0x00FD, sheet);
    // Each damage needs its record in the fixture. Position 0 can be none of them, for a BIFF
    // stream opens with its BOF record, so a value of 0 or less means that the record was not
    // found.
    for (const int at : {xf, row, dimensions, number, labelSst})
        ASSERT_GT(at, 0);
    // Makes one record swallow the one after it. A record is a two-byte id, a two-byte length and
    // its data, both numbers little-endian. A record of 16 bytes followed by one of 10 gets the
    // length 16 + 4 + 10 = 30, so the stream still divides into whole records and just the second
    // one vanishes.
    const auto lengthTakingInTheNext = [&](int at) {
        const int size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        QByteArray length(2, '\0');
        qToLittleEndian(
            quint16(size + 4 + qFromLittleEndian<quint16>(stream.constData() + at + 4 + size + 2)),
            length.data());
        // Only the two length bytes after the id are replaced. The stream keeps its size, so the
        // positions of the later records still hold.
        return withBytes(stream, at + 2, length);
    };
    // The id changes replace the first byte of the record, which is the low one: 0x00E0 becomes
    // 0x00E1, 0x0203 becomes 0x0213 and 0x00FD becomes 0x000D. The lengths stay right, so a reader
    // that passes over unknown ids would meet no other sign of the damage.
    const struct {
        const char *name;
        QByteArray stream;
    } cases[] = {
        {"an XF record's id changed", withBytes(stream, xf, QByteArray::fromHex("e1"))},
        {"a ROW's length taking in the next record", lengthTakingInTheNext(row)},
        {"a DIMENSIONS's length taking in the next record", lengthTakingInTheNext(dimensions)},
        {"a NUMBER's id changed", withBytes(stream, number, QByteArray::fromHex("13"))},
        {"a LABELSST's id changed", withBytes(stream, labelSst, QByteArray::fromHex("0d"))},
    };
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath("students.xls");
        QFile file(path);
        // Opening for writing alone empties the file, so each case replaces the workbook of the
        // case before under the same name, and the expected log line can stay the same.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(compoundFile("Workbook", c.stream));
        // Closed before the run, so that the bytes are on the disk when the worker opens the path.
        file.close();
        // The claim succeeds in each round only if the failed run before it has given its claim
        // back.
        ASSERT_TRUE(Worker::Claim());
        const JobSnapshot end = run(XlsImportKind::Students, path);
        EXPECT_EQ(end.outcome, JobOutcome::Failed);
        EXPECT_EQ(end.log.join("\n"), "1: ไม่สามารถอ่านแฟ้ม students.xls: แฟ้มเสียหาย อ่านข้อมูลได้ไม่ครบ");
        // Persons are the first phase of a student import and the later phases hang on them, so an
        // empty table here means that the damage was found before any row was written.
        EXPECT_EQ(value("SELECT COUNT(*) FROM ComMPerson"), "0");
    }
}

// The other kinds' workbooks as schools type them (codes, ids, years and grades as numbers, date
// cells, an empty row, a second sheet). A student of code 99999 and citizen id 1999999999999 is
// known, so the second sheet's rows would be stored if it were read; the counts show the empty
// row unread.
TEST_F(WorkbookFixtureTest, EachKindsWorkbookAsSchoolsTypeIt)
{
    // Student 91 is the one the sheets are about, and 92 is there to be wrongly found. Both have a
    // class room in 2567, the year of the transcripts, and in 2568, the year of the run, so a
    // missing class room cannot be what keeps the second sheet's rows out.
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, PID) VALUES "
         "(91, 0, '10001', '1103702345678'), (92, 0, '99999', '1999999999999')");
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES "
         "(91, 2567, 13, 1), (91, 2568, 15, 1), (92, 2567, 13, 1), (92, 2568, 15, 1)");
    // In SQL a NULL in a || chain makes the whole text NULL, and group_concat leaves it out.
    // Columns that may be empty therefore go through ifnull and show as a dash instead of hiding
    // their row.
    const struct {
        XlsImportKind kind;
        const char *fixture;
        const char *counts;
        const char *sql;
        const char *stored;
    } cases[] = {
        {XlsImportKind::Teachers, "import_teachers", "4: จัดเก็บ 2 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ",
         "SELECT group_concat(PersonCode || ':' || PID || ':' || GenderID || ':' || date(BirthDate) || ':' "
         "|| "
         "RHomeNo || ':' || ifnull(RProvinceID, '-'), ' ') FROM (SELECT p.*, a.RHomeNo, a.RProvinceID FROM "
         "ComMPerson p JOIN ComMAddress a ON a.PersonID = p.PersonID WHERE PersonTypeID = 1 ORDER BY "
         "PersonCode)",
         "501:3100500123456:0:1980-01-02:12/3:11 502:3100500123457:1:1985-06-30:7:-"},
        {XlsImportKind::Transcripts, "import_transcripts",
         "2: จัดเก็บ 2 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 0 รายการ",
         "SELECT group_concat(SubjectCode || ':' || Credits || ':' || SubjectHours || ':' || AcademicYear || "
         "':' "
         "|| TermID || ':' || PersonID || ':' || ifnull(GradeID, '-'), ' ') FROM (SELECT s.SubjectCode, "
         "s.Credits, s.SubjectHours, t.* FROM RegTTranscript t JOIN RegMSubject s ON s.SubjectID = "
         "t.SubjectID "
         "ORDER BY SubjectCode)",
         "ค31102:1.0:40:2567:2:91:4 ท31101:1.5:60:2567:1:91:1"},
        {XlsImportKind::ONet, "import_onet", "3: จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 1 รายการ",
         "SELECT group_concat(PersonID || ':' || ThaiScore || ':' || MathScore || ':' || ScienceScore || ':' "
         "|| "
         "ifnull(SocialScore, '-') || ':' || (NationResult LIKE '%ได้ 45.13%ได้ 2.68 %'), ' ') FROM "
         "RegTEducation",
         "91:45.125:2.675:60.0:-:1"},
        {XlsImportKind::BNet, "import_bnet", "2: จัดเก็บ 1 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 1 รายการ",
         "SELECT group_concat(PersonID || ':' || Remark, ' ') FROM RegTEducation",
         "91:B-NET ระดับชั้นมัธยมศึกษาปีที่ 6\nภาษาบาลี     ได้ 40     ธรรม  ได้ 2.675\n"
         "พุทธประวัติ   ได้ 35.5     วินัย    ได้ 20\n"},
    };
    // The kinds run one after another on the same database, so the B-NET remark is looked for in
    // the table that the O-NET case has already written to.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        const JobSnapshot end = run(c.kind, xlsFixture(c.fixture));
        EXPECT_EQ(end.status, "การโอนสิ้นสุด");
        // The number of the last line also tells how many numbered lines came before it. Teachers
        // end at 4, a status and a count line for each of two phases, while O-NET ends at 3, so
        // one more line was logged there.
        EXPECT_EQ(end.log.last(), c.counts);
        EXPECT_EQ(value(c.sql), c.stored);
        const auto rows = shown->rows();
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 5); // titles, the empty row, three sheet rows
        EXPECT_EQ(rows->at(3), QStringList(XlsImportKinds::columnTitles(c.kind).size()));
    }
}

TEST_F(WorkbookFixtureTest, FormulaCellsGiveTheirComputedValues)
{
    run(XlsImportKind::Students, xlsFixture("import_formulas"));
    EXPECT_EQ(value("SELECT PersonCode || ' ' || FirstName FROM ComMPerson"), "20003 สมศรี");
}

TEST_F(WorkbookFixtureTest, AFullSheetIsReadWhole)
{
    // The .xls format holds 65536 rows to a sheet: the titles and 65535 records here. The database
    // has no students, so each record counts as not found and none is stored.
    const JobSnapshot end = run(XlsImportKind::BNet, xlsFixture("full_sheet"));
    EXPECT_EQ(end.log.last(), "2: จัดเก็บ 0 รายการ จัดเก็บไม่ได้ 0 รายการ ไม่พบรหัส 65535 รายการ");
    ImportGridModel model;
    model.setRows(shown->rows());
    // The grid has one row more than the sheet because of the empty row under the titles. The last
    // index is therefore 65536, and the id found there ends in the record's own number, 65535.
    EXPECT_EQ(model.rowCount(), 65537);
    EXPECT_EQ(model.index(65536, 0).data().toString(), "1100000065535");
}

TEST_F(WorkbookFixtureTest, TemplatesReadBackByOtherPrograms)
{
    QTemporaryDir folder;
    const struct {
        XlsImportKind kind;
        const char *lastColumn;
    } cases[] = {{XlsImportKind::Students, "BA"},
                 {XlsImportKind::Teachers, "AE"},
                 {XlsImportKind::Transcripts, "N"},
                 {XlsImportKind::ONet, "J"},
                 {XlsImportKind::BNet, "E"}};
    for (const auto &c : cases) {
        // as the screen writes it from a set-up grid
        XlsWriter writer(XlsImportKinds::sheetTitle(c.kind));
        writer.setFooter("Page &P of &N");
        const QVector<QStringList> rows = XlsImportKinds::setUpRows(c.kind);
        writer.appendTextRow(rows[0], XlsWriter::RowStyle::Bold);
        // The empty row is written as blank cells, so that it exists in the file. The row count of
        // 2 read back below depends on it.
        writer.appendRow(QVector<XlsCell>(rows[1].size(), XlsCell::blank()));
        // Each kind gets a file of its own, named by its number, so no case can read the template
        // of another.
        const QString path = folder.filePath(QString("%1.xls").arg(int(c.kind)));
        // An empty text from save means success. Anything else is the error and would show in the
        // failure message.
        ASSERT_EQ(writer.save(path), QString());

        // xlrd gives the fonts only when the book is opened with formatting_info. The footer is
        // dug out of the raw stream instead: the script steps from record to record by their
        // lengths and, at id 0x15, reads a character count, an option byte whose lowest bit tells
        // 16-bit text, and then the text.
        const QJsonObject book = xlrdRead(path, R"(
import json, struct, sys, xlrd
from xlrd import compdoc
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
font = book.font_list[book.xf_list[sheet.cell_xf_index(0, 0)].font_index]
stream = compdoc.CompDoc(open(sys.argv[1], "rb").read()).get_named_stream("Workbook")
footer, pos = None, 0
while pos + 4 <= len(stream):
    rid, size = struct.unpack_from("<HH", stream, pos)
    data = stream[pos + 4:pos + 4 + size]
    pos += 4 + size
    if rid == 0x15:
        count, options = struct.unpack_from("<HB", data)
        footer = data[3:].decode("utf-16-le" if options & 1 else "latin-1")[:count]
print(json.dumps({"name": sheet.name, "rows": sheet.nrows, "titles": sheet.row_values(0),
                  "bold": bool(font.bold), "footer": footer}))
)")
                                     .object();
        EXPECT_EQ(book["name"].toString(), XlsImportKinds::sheetTitle(c.kind));
        EXPECT_EQ(book["rows"].toInt(), 2);
        EXPECT_EQ(book["titles"].toVariant().toStringList(), rows[0]);
        EXPECT_TRUE(book["bold"].toBool());
        EXPECT_EQ(book["footer"].toString(), "Page &P of &N");

        const QString csv = folder.filePath("template.csv");
        runTool(QStringLiteral("ssconvert"), {path, csv});
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString firstLine = QString::fromUtf8(file.readLine()).trimmed();
        // Counting the columns by the commas works as long as no title holds a comma itself. The
        // column letters serve only as the message of a failure.
        EXPECT_EQ(firstLine.split(',').size(), rows[0].size()) << c.lastColumn;
        EXPECT_TRUE(firstLine.startsWith(rows[0][0])) << firstLine.toStdString();
        // Removed so that a conversion that writes nothing in the next round fails at the open,
        // not by reading this round's file.
        QFile::remove(csv);
    }
}

// Numbers the lines as the log does; a line under a numbered one (two blanks first) has none.
QStringList numbered(const QStringList &lines)
{
    QStringList log;
    // Raised only where a line gets its number, so a reason does not use one up: "a", "  b", "c"
    // become "1: a", "  b", "2: c".
    int number = 0;
    for (const QString &line : lines)
        log << (line.startsWith("  ") ? line : QString("%1: %2").arg(++number).arg(line));
    return log;
}

// Every cell goes through the intake: the log names each value not stored in the intake's words,
// and the database holds everything else. A refused row is written by no later phase; a row
// without a code has its line in every phase, and each phase's counts add up to its four rows.
TEST_F(WorkbookFixtureTest, AStudentWorkbookWithFaultsStoresTheRestAndNamesEachFault)
{
    // The student the sheet's refused row is about is already known, so the test can see that the
    // refusal leaves the stored name alone as well as adding nothing.
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName) VALUES (92, 0, '10062', "
         "'เดิม')");
    const JobSnapshot end = run(XlsImportKind::Students, xlsFixture("import_students_faults"));

    // Two rows are stored, 10061 and 10064, and two are not, 10062 and the row without a code. The
    // same counts end each of the five phases.
    const QString counts = Worker::CountText(2, 2, 0);
    const QStringList passedOver = Intake::refusedRowLines("10062", "ข้ามแถวนี้ เพราะจัดเก็บไม่ได้ในขั้นก่อน");
    const QString noCode = Intake::noCodeLine(4); // the file's fourth row, its titles the first
    // The expected lines are built in the order of the phases and, within a phase, of the sheet's
    // rows. The reasons come from the intake functions themselves, so a value must be told in just
    // their words, with the sheet's own text in them.
    QStringList expected = {
        "กำลังโอนแฟ้มประวัติ",
        Intake::notStoredLine("10061", "วันเกิด", Intake::date(QString("31/2/2552")).problem)};
    // A first name of 31 characters against the 30 its column takes. One character too many
    // refuses the whole row, while the unreadable birth date above costs only its own field.
    expected << Intake::refusedRowLines("10062",
                                        Intake::tooLongReason(QString(31, QChar(0x0E01)), "FirstName", 30));
    expected << noCode << counts << "กำลังโอนแฟ้มที่อยู่"
             << Intake::notStoredLine("10061", "หมู่ที่(ทะเบียนบ้าน)", Intake::wholeNumber("หมู่สาม").problem)
             << Intake::notStoredLine(
                    "10061", "จังหวัด(ทะเบียนบ้าน)",
                    Intake::lookup("เชียงใหม", [](const QString &) { return QString(); }).problem);
    expected << passedOver << noCode << counts;
    // The last three phases find no fault of their own, so each has just the two lines of the
    // refused row and the line of the row without a code.
    for (const char *phase : {"กำลังโอนแฟ้มการศึกษา", "กำลังโอนแฟ้มห้องเรียน", "กำลังโอนแฟ้มรายละเอียดนักเรียน"})
        expected << phase << passedOver << noCode << counts;
    EXPECT_EQ(end.log, numbered(expected));

    // The LEFT JOINs keep a person who has no address or parents row. The refused student must
    // still give a line, with dashes for what is not there.
    const auto person = [&](const char *code, const char *columns) {
        return value(QString("SELECT %1 FROM ComMPerson p LEFT JOIN ComMAddress a ON a.PersonID = p.PersonID "
                             "LEFT JOIN RegMStudent s ON s.PersonID = p.PersonID WHERE PersonTypeID = 0 AND "
                             "PersonCode = '%2'")
                         .arg(columns, code));
    };
    const char *columns = "FirstName || '|' || PID || '|' || ifnull(date(BirthDate), '-') || '|' || "
                          "ifnull(RHomeNo, '-') || '|' || ifnull(RGroupNo, '-') || '|' || "
                          "ifnull(RProvinceID, '-') || '|' || ifnull(Tel, '-') || '|' || "
                          "ifnull(FatherFirstName, '-')";
    // The dashes are the birth date, the group number and the province, the three values named in
    // the log. The home number, telephone and father's name from the same row are stored.
    EXPECT_EQ(person("10061", columns), "สมชาย|1103702345678|-|9|-|-|0812345678|สมพ่อ");
    // a two-digit year is of the Buddhist era
    EXPECT_EQ(person("10064", "date(BirthDate) || '|' || RGroupNo || '|' || FatherFirstName"),
              "2008-01-05|3|พ่อสมศรี");
    // nothing of the refused row, nor of the row without a code
    EXPECT_EQ(person("10062", "FirstName || '|' || ifnull(Tel, '-') || '|' || ifnull(FatherFirstName, '-')"),
              "เดิม|-|-");
    for (const char *table : {"RegTEducation", "RegTClassRoom"})
        EXPECT_EQ(value(QString("SELECT COUNT(*) FROM %1 WHERE PersonID = 92").arg(table)), "0") << table;
    // Three persons: 10061, 10064 and the old 10062. The row without a code has added none under
    // an empty code.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ComMPerson"), "3");
    EXPECT_EQ(
        value(
            "SELECT group_concat(PersonCode || ':' || AcademicYear || ':' || ClassID || '/' || RoomID, ' ') "
            "FROM (SELECT * FROM RegTClassRoom r JOIN ComMPerson p ON p.PersonID = r.PersonID "
            "ORDER BY PersonCode, AcademicYear)"),
        "10061:2568:13/2 10064:2567:4/1 10064:2568:5/1");
}

// Grades that are letters and credits and hours in words are not stored, nor replaced by 0: each
// has its line, named by the student's code (grades) or the subject's (its figures), and the rows
// are stored without them.
TEST_F(WorkbookFixtureTest, TranscriptValuesThatCannotBeReadAreNotStoredAndNamed)
{
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (91, 0, '10001')");
    // The transcript's year needs a class room of the student, as it gives the curriculum under
    // which the subject is kept.
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (91, 2567, 13, 1)");
    const JobSnapshot end = run(XlsImportKind::Transcripts, xlsFixture("import_transcripts_faults"));
    // A look-up that finds nothing for any text, used for the reason the intake gives for an
    // unknown grade.
    const auto unknown = [](const QString &text) {
        return Intake::lookup(text, [](const QString &) { return QString(); }).problem;
    };
    EXPECT_EQ(
        end.log,
        numbered({"กำลังโอนแฟ้มผลการเรียน",
                  Intake::notStoredLine("ท31101", "หน่วยกิต", Intake::decimal("หนึ่ง").problem),
                  Intake::notStoredLine("ท31101", "ชั่วโมงเต็ม", Intake::wholeNumber("สี่สิบ").problem),
                  Intake::notStoredLine("10001", "เกรด", unknown("A")),
                  Intake::notStoredLine("10001", "เกรดซ่อม", unknown("B")), Worker::CountText(2, 0, 0)}));
    // The dashes prove NULL and not 0. Had one unreadable figure been taken as 0, the other could
    // have been worked out from it and ท31101 would show numbers here.
    EXPECT_EQ(
        value(
            "SELECT group_concat(SubjectCode || ':' || ifnull(Credits, '-') || ':' || "
            "ifnull(SubjectHours, '-') || ':' || ifnull(GradeID, '-') || ':' || ifnull(ReGradeID, '-'), ' ') "
            "FROM (SELECT * FROM RegMSubject s JOIN RegTTranscript t ON t.SubjectID = s.SubjectID "
            "ORDER BY SubjectCode)"),
        "ค31101:1.5:60:3:- ท31101:-:-:-:-");
}

} // namespace
