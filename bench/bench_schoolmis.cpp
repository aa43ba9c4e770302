// The SchoolMIS exchange on 2,000 students: the five student-record phases, then a results file
// of 2,000 students by 30 subjects imported and written back, pauses off. Beside each, on a fresh
// copy of the database, a bare insert of the rows that import writes (one prepared INSERT per
// table, in one transaction, no look-ups) and, for the write-back, the bare reads of its grades.
// Prints the times, every log line of each run and the ratios.
//
//   bench_schoolmis                the generated files
//   bench_schoolmis FILE TARGET    imports the student file FILE into TARGET (a database of this
//                                  layout), prints every line of its log and the ratio to a bare
//                                  insert of the same rows into a copy of TARGET
#include "core/data/DataModule.h"
#include "platform/formats/CsvFile.h"
#include "platform/intake/ValueIntake.h"
#include "schoolmis_upload/MisThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

// Compares the exchange worker with plain SQL on the same data. studentRows and resultRows make
// the tables, which are written out as CSV files for runJob and handed straight to the bare
// functions. Two copies of the template keep the sides apart: the worker writes to one, the bare
// statements to the other. On both, the subjects have to be there before any results, the students
// before the results that name them, and the results before they are read back. The generators
// share code and subjectCode, so the keys in both files and in the subject table agree.
constexpr int Students = 2000;
constexpr int Subjects = 30;

QString code(int i)
{
    return QString::number(10000 + i);
}

QVector<QStringList> studentRows()
{
    // The first row holds headings, which the bare inserts step over by starting at index 1.
    QVector<QStringList> rows = {QStringList(36, QStringLiteral("หัวข้อ"))};
    for (int i = 0; i < Students; ++i) {
        // Starts with 36 empty cells; the columns not set below stay empty.
        QStringList line(36);
        line[1] = code(i);
        line[2] = QStringLiteral("ด.ช.");
        line[3] = QStringLiteral("สมชาย%1").arg(i);
        line[4] = QStringLiteral("ใจดี");
        line[5] = QStringLiteral("ม.2");
        line[6] = QString::number(i % 10 + 1);
        // Seven fixed digits and a six-digit number make 13 digits, from 1101700100000 for the
        // first student.
        line[7] = QStringLiteral("1101700%1").arg(100000 + i);
        line[8] = QStringLiteral("ชาย");
        // The year is of the Buddhist era: 2553 - 543 = 2010, the date the bare insert writes as
        // 2010-01-05.
        line[9] = QStringLiteral("5/1/2553");
        line[12] = QStringLiteral("พุทธ");
        line[13] = QStringLiteral("ไทย");
        line[14] = QStringLiteral("O");
        line[16] = QString::number(i);
        line[19] = line[28] = QStringLiteral("พระบรมมหาราชวัง");
        line[20] = line[29] = QStringLiteral("พระนคร");
        line[21] = line[30] = QStringLiteral("กรุงเทพมหานคร");
        line[33] = QStringLiteral("สมศักดิ์ ใจดี");
        line[34] = QStringLiteral("สมศรี ใจดี");
        line[35] = QStringLiteral("สมศักดิ์ ใจดี");
        rows << line;
    }
    return rows;
}

// Gives ท21000 for 0 up to ท21029 for 29. Used for both the subject table and the headings of the
// results file, which have to match.
QString subjectCode(int s)
{
    return QStringLiteral("ท2%1").arg(1000 + s);
}

QVector<QStringList> resultRows()
{
    // Five leading columns come before the subjects. The fifth names the year and term and stays
    // empty in the student rows, so subject s stands in column 5 + s.
    QStringList header = {QStringLiteral("ลำดับ"), QStringLiteral("ชั้น/ห้อง"), QStringLiteral("เลขประจำตัว"),
                          QStringLiteral("ชื่อ"), QStringLiteral("2567 ภาคเรียนที่ 1")};
    for (int s = 0; s < Subjects; ++s)
        header << subjectCode(s) + QStringLiteral(" วิชา %1").arg(s);
    QVector<QStringList> rows = {header};
    for (int i = 0; i < Students; ++i) {
        QStringList line = {
            QString::number(i + 1), QStringLiteral("ม.2/1"), code(i), QStringLiteral("สมชาย ใจดี"), {}};
        for (int s = 0; s < Subjects; ++s)
            line << QString::number((i + s) % 5);
        rows << line;
    }
    return rows;
}

JobSnapshot runJob(const QString &database, MisJob job, const QString &file)
{
    // Each run has a data module and connection of its own, so opening the database is part of the
    // time measured around this call.
    TDM dm;
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SQLite;
    settings.databaseFile = database;
    dm.DBConnection->setSettings(settings);
    dm.DBConnection->open();
    MisOptions options;
    options.job = job;
    options.year = 2567;
    // The day the bare insert uses as StartDate; 2567 in the Buddhist era is 2024.
    options.entryDate = QDate(2024, 5, 16);
    options.files = {file};
    options.defaultYear = 2567;
    Worker::Claim();
    TMISThread worker(options, &dm);
    worker.PauseMs = 0;
    // Called directly, so the job runs on this thread and is over when the call returns. The
    // snapshot below therefore shows its final state.
    worker.Execute();
    return worker.progress()->snapshot();
}

qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

void addSubjects(const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("subjects"));
    db.setDatabaseName(database);
    db.open();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO RegMSubject (CurriculumID, AcademicYear, SubjectCode) VALUES (2, 2567, ?)"));
    for (int s = 0; s < Subjects; ++s) {
        insert.addBindValue(subjectCode(s));
        insert.exec();
    }
    db.commit();
    db.close();
    // Lets go of the local handle first, as Qt warns when a connection is removed while a
    // QSqlDatabase still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("subjects"));
}

// A connection of its own to a database file, closed and removed when it goes.
class BareConnection
{
  public:
    explicit BareConnection(const QString &database)
    {
        // The connection name is fixed, so no two of these objects may exist at the same time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(database);
        db.open();
    }
    // Queries made from this connection have to be gone by now. The callers declare them after the
    // object in the same block, so they are destroyed before it.
    ~BareConnection() { QSqlDatabase::removeDatabase(QStringLiteral("bare")); }
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("bare")); }
    QSqlQuery prepare(const char *sql) const
    {
        QSqlQuery query(db());
        query.prepare(QString::fromUtf8(sql));
        return query;
    }
};

// Binds the values by position and runs the prepared query. An error is printed and the run goes
// on. A SELECT gives the first column of its first row, or a null value if there is none; other
// statements give a null value.
QVariant run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        std::printf("bare run: %s\n", qPrintable(query.lastError().text()));
    const QVariant first = query.isSelect() && query.next() ? query.value(0) : QVariant();
    // Resets the statement, so that an open result does not hold on to the database until the next
    // use.
    query.finish();
    return first;
}

const QString Version = QStringLiteral("20240516000000");

// The rows the student import writes for the file's students, inserted as they are: a person, an
// address, an education, a class room for each year of the class's level and a family row each.
qint64 bareStudentInsert(const QString &database, const QVector<QStringList> &students)
{
    // Kept outside the block, so that the connection is closed and removed before the time is
    // returned.
    qint64 ms = 0;
    {
        BareConnection bare(database);
        QSqlQuery person = bare.prepare(
            "INSERT OR REPLACE INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, "
            "LastName, PID, GenderID, BirthDate, NationID, ReligionID, BloodID, Version, UserID) "
            "VALUES (0, ?, 1, ?, ?, ?, 0, ?, 1, 1, 1, ?, 1)");
        // The province, district and tambon ids are constants here, where an import has to find
        // them from the names in the file.
        QSqlQuery address = bare.prepare(
            "INSERT OR REPLACE INTO ComMAddress (PersonID, HomeNo, GroupNo, Tel, ProvinceID, "
            "DistrictID, TambonID, RHomeNo, RProvinceID, RDistrictID, RTambonID, Version, UserID) "
            "VALUES (?, ?, ?, ?, 10, 1001, 100101, ?, 10, 1001, 100101, ?, 1)");
        QSqlQuery education =
            bare.prepare("INSERT OR REPLACE INTO RegTEducation (PersonID, CurriculumID, StartDate, "
                         "Version, UserID) VALUES (?, ?, '2024-05-16', ?, 1)");
        QSqlQuery room =
            bare.prepare("INSERT OR REPLACE INTO RegTClassRoom (PersonID, AcademicYear, ClassID, "
                         "RoomID, Version, UserID) VALUES (?, ?, ?, ?, ?, 1)");
        QSqlQuery family = bare.prepare(
            "INSERT OR REPLACE INTO RegMStudent (PersonID, FatherPrefixID, FatherFirstName, "
            "MotherPrefixID, MotherFirstName, GuardianPrefixID, GuardianFirstName, Version, UserID) "
            "VALUES (?, 2, ?, 4, ?, 2, ?, ?, 1)");
        // The statements are prepared before the clock starts; the inserts and the commit are
        // inside it.
        ms = timed([&] {
            bare.db().transaction();
            for (int r = 1; r < students.size(); ++r) {
                const QStringList &line = students[r];
                // Leaves out rows whose second cell does not parse as a student code, such as a
                // further heading row. value gives an empty string on a row that is too short.
                if (!Intake::studentCode(line.value(1)).value)
                    continue;
                run(person, {line.value(1), line.value(3), line.value(4), line.value(7),
                             QStringLiteral("2010-01-05"), Version});
                const qint64 id = person.lastInsertId().toLongLong();
                run(address, {id, line.value(16), line.value(17), line.value(23), line.value(25), Version});
                const auto schoolClass = Intake::schoolClass(line.value(5)).value;
                // With a class that cannot be read, the person and address written above stay, but
                // there is no education, class room or family row.
                if (!schoolClass)
                    continue;
                run(education, {id, schoolClass->curriculum, Version});
                // Goes back one year and one class at a time. For class id c with two years in the
                // curriculum it writes c in 2567 and c - 1 in 2566, both with the room from the
                // file.
                for (int j = 0; j < schoolClass->yearsInCurriculum; ++j)
                    run(room, {id, 2567 - j, schoolClass->classId - j, line.value(6), Version});
                run(family, {id, line.value(33), line.value(34), line.value(35), Version});
            }
            bare.db().commit();
        });
    }
    return ms;
}

// The transcript rows the results import writes, inserted as they are.
qint64 bareResultsInsert(const QString &database, const QVector<QStringList> &results)
{
    qint64 ms = 0;
    {
        BareConnection bare(database);
        QSqlQuery transcript = bare.prepare("INSERT OR REPLACE INTO RegTTranscript (PersonID, SubjectID, "
                                            "AcademicYear, TermID, GradeID, Version, UserID) VALUES (?, ?, "
                                            "2567, 1, ?, ?, 1)");
        ms = timed([&] {
            bare.db().transaction();
            for (int r = 1; r < results.size(); ++r)
                for (int s = 0; s < Subjects; ++s)
                    run(transcript, {r, s + 1, (r + s) % 5 + 1, Version});
            // Ends the transaction inside the timing, since writing the rows to disk is part of
            // the cost.
            bare.db().commit();
        });
    }
    return ms;
}

// The reads of the stored grades that the write-back makes.
qint64 bareGradeReads(const QString &database, const QVector<QStringList> &results)
{
    qint64 ms = 0;
    {
        BareConnection bare(database);
        QSqlQuery stored = bare.prepare(
            "SELECT g.GradeName FROM VRegTTranscript t JOIN RegBGrade g ON g.GradeID = t.GradeID WHERE "
            "t.AcademicYear = 2567 AND t.TermID = 1 AND t.SubjectID = ? AND t.PersonID = ?");
        // Asks once for each student and subject, 2,000 * 30 = 60,000 queries on the generated
        // files. It needs the rows of bareResultsInsert in the same database, otherwise it would
        // time look-ups that find nothing.
        ms = timed([&] {
            for (int r = 1; r < results.size(); ++r)
                for (int s = 0; s < Subjects; ++s)
                    run(stored, {s + 1, r});
        });
    }
    return ms;
}

bool copyDatabase(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite, so an older file at the destination is deleted first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    // The copy takes over the permissions of its source; from a read-only template it could not be
    // written to.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void printLog(const char *what, const JobSnapshot &end)
{
    std::printf("%s log, %lld lines:\n", what, static_cast<long long>(end.log.size()));
    for (const QString &line : end.log)
        std::printf("  %s\n", qPrintable(line));
    std::printf("  -> %s\n", qPrintable(end.status));
}

double ratio(qint64 ms, qint64 bareMs)
{
    // A bare time of 0 ms gives 0.0 in place of a division by zero.
    return bareMs > 0 ? double(ms) / double(bareMs) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Two arguments besides the program name; with any other number the generated files are used.
    if (args.size() == 3) {
        QTemporaryDir dir;
        const QString bare = dir.filePath(QStringLiteral("Bare.mdb"));
        // Copied before the import changes TARGET, so both sides start from the same contents.
        if (!copyDatabase(args[2], bare)) {
            std::printf("cannot copy %s\n", qPrintable(args[2]));
            return 1;
        }
        CsvFile::Table table;
        QString error;
        // A file that cannot be read does not end the run; the worker still gets it and its log is
        // printed.
        if (!CsvFile::read(args[1], table, error))
            std::printf("the bare insert reads no rows: %s\n", qPrintable(error));
        const qint64 bareMs = bareStudentInsert(bare, table.rows);
        JobSnapshot end;
        // Writes into TARGET itself, not into a copy.
        const qint64 ms = timed([&] { end = runJob(args[2], MisJob::Students, args[1]); });
        printLog("student import", end);
        std::printf("import of %s into %s: %lld ms\nbare insert of the same rows: %lld ms\nratio: %.1f\n",
                    qPrintable(args[1]), qPrintable(args[2]), static_cast<long long>(ms),
                    static_cast<long long>(bareMs), ratio(ms, bareMs));
        return 0;
    }

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Jux10DB.mdb"));
    const QString bare = dir.filePath(QStringLiteral("Bare.mdb"));
    // Both copies get the same subjects, as the results of either side refer to them.
    for (const QString &copy : {target, bare}) {
        if (!copyDatabase(QStringLiteral(VORN_TEMPLATE_PATH), copy)) {
            std::printf("cannot copy the template\n");
            return 1;
        }
        addSubjects(copy);
    }
    const QVector<QStringList> students = studentRows();
    const QVector<QStringList> results = resultRows();
    const QString studentFile = dir.filePath(QStringLiteral("students.csv"));
    const QString resultFile = dir.filePath(QStringLiteral("results.csv"));
    CsvFile::write(studentFile, students);
    CsvFile::write(resultFile, results);

    const qint64 bareStudentsMs = bareStudentInsert(bare, students);
    const qint64 bareResultsMs = bareResultsInsert(bare, results);
    // Reads back what the line above inserted, so these two cannot change places.
    const qint64 bareReadsMs = bareGradeReads(bare, results);
    JobSnapshot importEnd, resultsEnd, exportEnd;
    // The three jobs build on each other in the same database: the results name students by code,
    // and the write-back needs the grades the results import stored.
    const qint64 importMs = timed([&] { importEnd = runJob(target, MisJob::Students, studentFile); });
    const qint64 resultsMs = timed([&] { resultsEnd = runJob(target, MisJob::Results, resultFile); });
    const qint64 exportMs = timed([&] { exportEnd = runJob(target, MisJob::ResultsExport, resultFile); });
    printLog("student import", importEnd);
    printLog("results import", resultsEnd);
    printLog("write-back", exportEnd);
    std::printf("%d students, %d x %d results\n", Students, Students, Subjects);
    std::printf("student import: %lld ms, bare insert %lld ms, ratio %.1f\n",
                static_cast<long long>(importMs), static_cast<long long>(bareStudentsMs),
                ratio(importMs, bareStudentsMs));
    std::printf("results import: %lld ms, bare insert %lld ms, ratio %.1f\n",
                static_cast<long long>(resultsMs), static_cast<long long>(bareResultsMs),
                ratio(resultsMs, bareResultsMs));
    std::printf("write-back:     %lld ms, bare reads %lld ms, ratio %.1f\n", static_cast<long long>(exportMs),
                static_cast<long long>(bareReadsMs), ratio(exportMs, bareReadsMs));
    return 0;
}
