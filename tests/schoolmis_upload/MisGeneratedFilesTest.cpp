// Generated SchoolMIS files of 40 students run as a school would: the student file imported twice,
// the results imported, then written back and opened by another spreadsheet program.

#include "schoolmis_upload/MisThread.h"
#include "support/DataModuleFixture.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Each test works in its own temporary directory, removed with its files when the fixture goes,
// and on the fixture's database through dm.
struct MisGeneratedFilesTest : DataModuleFixture {
    QTemporaryDir dir;

    // The path is returned even when the script fails, because EXPECT only records the failure and
    // lets the caller go on. The file name comes from kind, so a second call with the same kind
    // aims at the same path.
    QString generate(const QString &kind, const QStringList &extra = {})
    {
        const QString path = dir.filePath(kind + ".csv");
        QProcess python;
        python.start("/usr/bin/python3",
                     QStringList{VORN_SOURCE_DIR "/tools/make_schoolmis_files.py", kind, "40", path, "7"} +
                         extra);
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return path;
    }

    // Execute is called directly and not on a thread of its own, so the job has ended when the
    // snapshot is taken. The entry date lies in the school year: 2567 - 543 = 2024.
    JobSnapshot run(MisJob job, const QString &file, int zeroCount = 5)
    {
        MisOptions options;
        options.job = job;
        options.year = 2567;
        options.entryDate = QDate(2024, 5, 16);
        options.zeroCount = zeroCount;
        options.files = {file};
        options.defaultYear = 2567;
        Worker::Claim();
        TMISThread worker(options, &dm);
        worker.PauseMs = 0;
        worker.Execute();
        return worker.progress()->snapshot();
    }

    // -1 stands for a query that gave no row, so a table that cannot be read is not taken for an
    // empty one.
    int count(const QString &table)
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec("SELECT COUNT(*) FROM " + table);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(MisGeneratedFilesTest, FortyStudentsImportedTwiceThenTheirResultsImportedAndWrittenBack)
{
    const QString students = generate("students");
    EXPECT_EQ(run(MisJob::Students, students).status, TMISThread::EndText());
    const QStringList tables = {"ComMPerson", "ComMAddress", "RegTEducation", "RegTClassRoom", "RegMStudent"};
    QList<int> first;
    for (const QString &table : tables)
        first << count(table);
    EXPECT_EQ(first.mid(0, 3), QList<int>({40, 40, 40}));
    // Codes are now filled to 8 digits instead of 5; equal counts afterwards show that the
    // students were found again and not added under the longer code.
    run(MisJob::Students, students, 8);
    QList<int> second;
    for (const QString &table : tables)
        second << count(table);
    EXPECT_EQ(second, first);

    const QString results = generate("results", {"--year", "2567"});
    // every subject of the header, in every curriculum
    QFile header(results);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(header.readLine()).remove(QChar(0xFEFF));
    // A subject cell has a digit as its second character, as in "ท21101 ภาษาไทย"; section keeps
    // what stands before the first space, ท21101.
    for (const QString &cell : line.split(','))
        if (cell.size() > 6 && cell.at(1).isDigit())
            for (int curriculum = 0; curriculum <= 3; ++curriculum)
                exec("INSERT INTO RegMSubject (CurriculumID, AcademicYear, SubjectCode) VALUES (?, 2567, ?)",
                     {curriculum, cell.section(' ', 0, 0)});
    EXPECT_EQ(run(MisJob::Results, results).status, TMISThread::EndText());
    // One row per student would give 40 at most, so more than 40 means several subjects were
    // stored for some.
    EXPECT_GT(count("RegTTranscript"), 40);

    EXPECT_EQ(run(MisJob::ResultsExport, results).status, TMISThread::EndText());
    QProcess ssconvert;
    ssconvert.start("ssconvert", {results, dir.filePath("back.xlsx")});
    ASSERT_TRUE(ssconvert.waitForFinished(60000));
    EXPECT_EQ(ssconvert.exitCode(), 0) << ssconvert.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("back.xlsx")));
}

} // namespace
