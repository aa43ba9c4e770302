// The SchoolMIS exchange on 2,000 students: the five student-record phases, then a results file
// of 2,000 students by 30 subjects imported and written back, pauses off, beside a bare loop of
// the same look-ups and writes as prepared statements in one transaction on a fresh database.
// Prints both times and their ratio.
//
//   bench_schoolmis                the generated files
//   bench_schoolmis FILE TARGET    imports the student file FILE into TARGET (a database of this
//                                  layout) and prints every line of its log
#include "core/data/DataModule.h"
#include "platform/formats/CsvFile.h"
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

constexpr int Students = 2000;
constexpr int Subjects = 30;

QString code(int i)
{
    return QString::number(10000 + i);
}

QVector<QStringList> studentRows()
{
    QVector<QStringList> rows = {QStringList(36, QStringLiteral("หัวข้อ"))};
    for (int i = 0; i < Students; ++i) {
        QStringList line(36);
        line[1] = code(i);
        line[2] = QStringLiteral("ด.ช.");
        line[3] = QStringLiteral("สมชาย%1").arg(i);
        line[4] = QStringLiteral("ใจดี");
        line[5] = QStringLiteral("ม.2");
        line[6] = QString::number(i % 10 + 1);
        line[7] = QStringLiteral("1101700%1").arg(100000 + i);
        line[8] = QStringLiteral("ชาย");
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

QString subjectCode(int s)
{
    return QStringLiteral("ท2%1").arg(1000 + s);
}

QVector<QStringList> resultRows()
{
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
    TDM dm;
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SQLite;
    settings.databaseFile = database;
    dm.DBConnection->setSettings(settings);
    dm.DBConnection->open();
    MisOptions options;
    options.job = job;
    options.year = 2567;
    options.entryDate = QDate(2024, 5, 16);
    options.files = {file};
    options.defaultYear = 2567;
    Worker::Claim();
    TMISThread worker(options, &dm);
    worker.PauseMs = 0;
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
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("subjects"));
}

// The same look-ups and writes as prepared statements, without the worker.
qint64 bareLoop(const QString &database, const QVector<QStringList> &students,
                const QVector<QStringList> &results)
{
    qint64 ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(database);
        db.open();
        const auto prepare = [&](const char *sql) {
            QSqlQuery query(db);
            query.prepare(QString::fromUtf8(sql));
            return query;
        };
        QSqlQuery find = prepare("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = ?");
        QSqlQuery lookup = prepare("SELECT PrefixID FROM ComBPrefix WHERE PrefixName = ? OR PrefixSName = ?");
        QSqlQuery person =
            prepare("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, "
                    "PID, GenderID, BirthDate, Version, UserID) VALUES (0, ?, ?, ?, ?, ?, 0, ?, ?, 1)");
        QSqlQuery byKey = prepare("SELECT * FROM ComMAddress WHERE PersonID = ?");
        QSqlQuery address =
            prepare("INSERT INTO ComMAddress (PersonID, HomeNo, ProvinceID, DistrictID, TambonID, "
                    "RProvinceID, RDistrictID, RTambonID, Version, UserID) VALUES (?, ?, 10, 1001, "
                    "100101, 10, 1001, 100101, ?, 1)");
        QSqlQuery education =
            prepare("INSERT INTO RegTEducation (PersonID, CurriculumID, StartDate, Version, UserID) "
                    "VALUES (?, 2, '2024-05-16', ?, 1)");
        QSqlQuery room =
            prepare("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, Version, UserID) "
                    "VALUES (?, ?, ?, ?, ?, 1)");
        QSqlQuery family =
            prepare("INSERT INTO RegMStudent (PersonID, FatherPrefixID, FatherFirstName, "
                    "FatherLastName, MotherPrefixID, MotherFirstName, MotherLastName, GuardianPrefixID, "
                    "GuardianFirstName, GuardianLastName, Version, UserID) VALUES (?, 2, ?, ?, 4, ?, ?, "
                    "2, ?, ?, ?, 1)");
        QSqlQuery grade = prepare("SELECT GradeID FROM RegBGrade WHERE GradeName = ?");
        QSqlQuery transcript =
            prepare("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, "
                    "GradeID, Version, UserID) VALUES (?, ?, 2567, 1, ?, ?, 1)");
        QSqlQuery stored =
            prepare("SELECT g.GradeName FROM VRegTTranscript t JOIN RegBGrade g ON g.GradeID = "
                    "t.GradeID WHERE t.AcademicYear = 2567 AND t.TermID = 1 AND t.SubjectID = ? AND "
                    "t.PersonID = ?");
        const auto run = [](QSqlQuery &query, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values[i]);
            if (!query.exec())
                std::printf("bare loop: %s\n", qPrintable(query.lastError().text()));
            const QVariant first = query.next() ? query.value(0) : QVariant();
            query.finish();
            return first;
        };
        const QString version = QStringLiteral("20240516000000");
        ms = timed([&] {
            db.transaction();
            // each phase looks the student up again, as the worker does
            QVector<int> ids;
            for (int r = 1; r < students.size(); ++r) {
                const QStringList &line = students[r];
                run(find, {line[1]});
                for (int k = 0; k < 4; ++k)
                    run(lookup, {line[2], line[2]});
                run(person, {line[1], 1, line[3], line[4], line[7], QStringLiteral("2010-01-05"), version});
                ids << run(find, {line[1]}).toInt();
            }
            for (int r = 1; r < students.size(); ++r) {
                const int id = ids[r - 1];
                run(byKey, {id});
                for (int k = 0; k < 6; ++k)
                    run(lookup, {students[r][21], students[r][21]});
                run(address, {id, students[r][16], version});
                run(byKey, {id});
                run(education, {id, version});
                for (int j = 0; j < 2; ++j) {
                    run(byKey, {id});
                    run(room, {id, 2567 - j, 11 - j, 1, version});
                }
                run(byKey, {id});
                run(family, {id, QStringLiteral("สมศักดิ์"), QStringLiteral("ใจดี"), QStringLiteral("สมศรี"),
                             QStringLiteral("ใจดี"), QStringLiteral("สมศักดิ์"), QStringLiteral("ใจดี"), version});
            }
            for (int r = 1; r < results.size(); ++r)
                for (int s = 0; s < Subjects; ++s) {
                    run(byKey, {ids[r - 1]});
                    const QVariant id = run(grade, {results[r][5 + s]});
                    run(transcript, {ids[r - 1], s + 1, id, version});
                }
            for (int r = 1; r < results.size(); ++r)
                for (int s = 0; s < Subjects; ++s)
                    run(stored, {s + 1, ids[r - 1]});
            db.commit();
        });
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3) {
        JobSnapshot end;
        const qint64 ms = timed([&] { end = runJob(args[2], MisJob::Students, args[1]); });
        for (const QString &line : end.log)
            std::printf("  %s\n", qPrintable(line));
        std::printf("%s: %lld log lines\nimport of %s into %s: %lld ms\n", qPrintable(end.status),
                    static_cast<long long>(end.log.size()), qPrintable(args[1]), qPrintable(args[2]),
                    static_cast<long long>(ms));
        return 0;
    }

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Jux10DB.mdb"));
    const QString bare = dir.filePath(QStringLiteral("Bare.mdb"));
    for (const QString &copy : {target, bare}) {
        if (!QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), copy)) {
            std::printf("cannot copy the template\n");
            return 1;
        }
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        addSubjects(copy);
    }
    const QVector<QStringList> students = studentRows();
    const QVector<QStringList> results = resultRows();
    const QString studentFile = dir.filePath(QStringLiteral("students.csv"));
    const QString resultFile = dir.filePath(QStringLiteral("results.csv"));
    CsvFile::write(studentFile, students);
    CsvFile::write(resultFile, results);

    const qint64 bareMs = bareLoop(bare, students, results);
    JobSnapshot importEnd, resultsEnd, exportEnd;
    const qint64 importMs = timed([&] { importEnd = runJob(target, MisJob::Students, studentFile); });
    const qint64 resultsMs = timed([&] { resultsEnd = runJob(target, MisJob::Results, resultFile); });
    const qint64 exportMs = timed([&] { exportEnd = runJob(target, MisJob::ResultsExport, resultFile); });
    std::printf("%d students, %d x %d results\n", Students, Students, Subjects);
    std::printf("student import: %lld ms (%s)\n", static_cast<long long>(importMs),
                qPrintable(importEnd.status));
    std::printf("results import: %lld ms (%s)\n", static_cast<long long>(resultsMs),
                qPrintable(resultsEnd.status));
    std::printf("write-back:     %lld ms (%s)\n", static_cast<long long>(exportMs),
                qPrintable(exportEnd.status));
    const qint64 workerMs = importMs + resultsMs + exportMs;
    std::printf("worker total:   %lld ms\nbare loop:      %lld ms\n", static_cast<long long>(workerMs),
                static_cast<long long>(bareMs));
    std::printf("ratio: %.1f\n", bareMs > 0 ? double(workerMs) / double(bareMs) : 0.0);
    return 0;
}
