// The results file written back with the stored grades: its bytes, a second write-back, another
// reader of the file, and a write that fails part-way.

#include "platform/formats/CsvFile.h"
#include "schoolmis_upload/MisThread.h"
#include "support/DataModuleFixture.h"
#include "support/Python.h"

#include <QFile>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Reads without the Text flag, so CR LF reaches the comparison untouched. A file that cannot be
// opened gives an empty array, which no expected content here equals.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seeds one student with a grade in each of two subjects, then runs the results export over
// handmade files. The worker is executed on the test's own thread, so when writeBack returns the
// file and the snapshot are final and can be compared at once.
struct MisWriteBackTest : DataModuleFixture {
    QTemporaryDir dir;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // The results file spells this student '0123; the grades reach the row only if that cell
        // is matched to the stored 00123.
        exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode) VALUES (0, '00123')");
        exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) SELECT PersonID, 2566, 10, "
             "1 "
             "FROM ComMPerson");
        exec("INSERT INTO RegMSubject (CurriculumID, AcademicYear, SubjectCode) VALUES (2, 2566, 'ท21101')");
        exec("INSERT INTO RegMSubject (CurriculumID, AcademicYear, SubjectCode) VALUES (2, 2566, 'ค21101')");
        // GradeID 3 for ท21101 meets an empty cell in the file, which the write-back is to fill
        // with 3.
        exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) SELECT "
             "p.PersonID, "
             "s.SubjectID, 2566, 1, 3 FROM ComMPerson p, RegMSubject s WHERE s.SubjectCode = 'ท21101'");
        // GradeID 0 for ค21101 counts as nothing to write: the 2 already in the file stays, and an
        // empty cell stays empty.
        exec("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) SELECT "
             "p.PersonID, "
             "s.SubjectID, 2566, 1, 0 FROM ComMPerson p, RegMSubject s WHERE s.SubjectCode = 'ค21101'");
    }

    // A results file as SchoolMIS gives it: the student 0123, an unknown student, CR LF.
    QString resultsFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Written as raw bytes to fix the byte order mark, the line ends and the quoting of the
        // input. Columns 0 to 3 describe the student, 4 is the year and term, 5 and 6 are subjects
        // and 7 is a bare year. The last line carries a doubled quote, a comma inside quotes and
        // the unknown code 999, whose own grade 1 must survive.
        file.write("\xEF\xBB\xBF"
                   "ลำดับ,ชั้น/ห้อง,เลขประจำตัวนักเรียน,ชื่อ - นามสกุล,2566 ภาคเรียนที่ 1,ท21101 ภาษาไทย,"
                   "ค21101 คณิตศาสตร์,2567\r\n"
                   "1,ม.1/1,'0123,สมชาย ใจดี,,,2,\r\n"
                   "\"x\"\"y\",\"a,b\",999,\"สมศรี\",,1,,\r\n");
        return path;
    }

    JobSnapshot writeBack(const QStringList &files, const std::function<void(TMISThread &)> &setUp = {})
    {
        MisOptions options;
        options.job = MisJob::ResultsExport;
        options.files = files;
        options.defaultYear = 2566;
        // Claimed afresh on each call, before the worker is built, as no screen takes part here.
        Worker::Claim();
        TMISThread worker(options, &dm);
        worker.PauseMs = 0;
        // The hook runs after the defaults and before Execute, so a test can change the worker
        // while it is still idle.
        if (setUp)
            setUp(worker);
        // Called directly rather than started as a thread, so it returns only when all files are
        // done.
        worker.Execute();
        return worker.progress()->snapshot();
    }
};

TEST_F(MisWriteBackTest, FillsTheStoredGradesAndWritesTheGoldenBytes)
{
    const QString path = resultsFile("results.csv");
    const JobSnapshot end = writeBack({path});
    EXPECT_EQ(end.status, TMISThread::EndText());
    // Only one cell gains a value, the 3 under ท21101; '0123 keeps its apostrophe and its length.
    // Quotes do not simply follow need: data names are quoted even without a blank, while their
    // header, which has blanks, is not. Year and subject headers of several words are quoted, but
    // the bare 2567 is not. Lines end in LF, with one CR LF closing the file.
    const QByteArray golden = "\xEF\xBB\xBF"
                              "ลำดับ,ชั้น/ห้อง,เลขประจำตัวนักเรียน,ชื่อ - นามสกุล,\"2566 ภาคเรียนที่ 1\","
                              "\"ท21101 ภาษาไทย\",\"ค21101 คณิตศาสตร์\",2567\n"
                              "1,ม.1/1,'0123,\"สมชาย ใจดี\",,3,2,\n"
                              "\"x\"\"y\",\"a,b\",999,\"สมศรี\",,1,,\n"
                              "\r\n";
    EXPECT_EQ(bytesOf(path), golden);

    // a second write-back of the unchanged file gives the same bytes
    writeBack({path});
    // The worker must be able to read its own output: the closing blank line must not become a
    // row, nor may quotes pile up.
    EXPECT_EQ(bytesOf(path), golden);
}

// Every line is written as wide as the header: a line shorter than it still takes its grades, and a
// file of its header alone is written back as that line.
TEST_F(MisWriteBackTest, WritesEveryLineAsWideAsTheHeader)
{
    // Unlike resultsFile, this input has no byte order mark, yet the expected output starts with
    // one.
    const QByteArray header = "ลำดับ,ชั้น/ห้อง,เลขประจำตัวนักเรียน,ชื่อ - นามสกุล,2566 ภาคเรียนที่ 1,ท21101 ภาษาไทย,"
                              "ค21101 คณิตศาสตร์";
    const QByteArray quotedHeader = "ลำดับ,ชั้น/ห้อง,เลขประจำตัวนักเรียน,ชื่อ - นามสกุล,\"2566 ภาคเรียนที่ 1\","
                                    "\"ท21101 ภาษาไทย\",\"ค21101 คณิตศาสตร์\"\n";
    // The four-field line ends at the name. It is widened to the header's seven fields, with 3 in
    // column 5 and column 6 left empty because the stored GradeID there is 0.
    const struct {
        const char *name;
        QByteArray file, written;
    } cases[] = {
        {"a line of four fields", header + "\r\n1,ม.1/1,'0123,สมชาย ใจดี\r\n",
         "\xEF\xBB\xBF" + quotedHeader + "1,ม.1/1,'0123,\"สมชาย ใจดี\",,3,\n\r\n"},
        {"a header alone", header + "\r\n", "\xEF\xBB\xBF" + quotedHeader + "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("short.csv");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        // Closed before the run, since buffered bytes might not yet be in the file the worker
        // opens. The next case reuses the name, and WriteOnly truncates what was left.
        file.close();
        const JobSnapshot end = writeBack({path});
        EXPECT_EQ(bytesOf(path), c.written);
        EXPECT_EQ(end.log, QStringList{"1: กำลังส่งออกแฟ้มผลการเรียน"});
        EXPECT_EQ(end.status, TMISThread::EndText());
    }
}

TEST_F(MisWriteBackTest, AnotherCsvReaderReadsTheSameGrid)
{
    const QString path = resultsFile("results.csv");
    writeBack({path});
    // utf-8-sig drops the byte order mark, newline='' leaves the line ends to the csv module, and
    // the filter drops the empty row that the closing CR LF yields.
    const PythonRun read =
        runPython("import csv, json, sys\n"
                  "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                  "print(json.dumps([r for r in rows if r]))\n",
                  {path});
    ASSERT_TRUE(read.ok) << read.errors.toStdString();
    CsvFile::Table table;
    QString error;
    ASSERT_TRUE(CsvFile::read(path, table, error));
    const QJsonArray rows = QJsonDocument::fromJson(read.output).array();
    // Must hold before the loop, which indexes both tables by the same row number.
    ASSERT_EQ(rows.size(), table.rows.size());
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].toVariant().toStringList(), table.rows[r]) << r;
    // Agreement alone would also pass if both readers erred alike, so the row with the quote and
    // the comma is pinned to literal text.
    EXPECT_EQ(table.rows[2].mid(0, 2), QStringList({"x\"y", "a,b"}));
}

TEST_F(MisWriteBackTest, AWriteFailingPartWayLeavesTheFileAsItWasAndTheNextFileRuns)
{
    const QString first = resultsFile("first.csv");
    const QString second = resultsFile("second.csv");
    // Both files are made with the same content, so one copy serves for both comparisons.
    const QByteArray original = bytesOf(first);
    int writes = 0;
    const JobSnapshot end = writeBack({first, second}, [&](TMISThread &worker) {
        // An empty answer means no fault. The counter makes only the first call fail, which falls
        // in first.csv; it lives in the test and outlasts the run, because writeBack returns after
        // Execute.
        worker.WriteBackFault = [&](QIODevice &) { return ++writes == 1 ? QString("disk full") : QString(); };
    });
    EXPECT_EQ(bytesOf(first), original);
    // Any successful write changes the bytes, by the filled grade as well as by the quoting, so a
    // difference shows that the second file was processed.
    EXPECT_NE(bytesOf(second), original);
    EXPECT_EQ(end.status, TMISThread::EndTextWithFailures(1));
    // File name and reason must stand in the same log line; two separate lines would not do.
    bool named = false;
    for (const QString &line : end.log)
        named = named || (line.contains("first.csv") && line.contains("disk full"));
    EXPECT_TRUE(named) << end.log.join("\n").toStdString();
}

} // namespace
