// The GPA import on a source of 3,000 students with 150,000 grade rows, pauses
// off, beside a baseline that inserts the same persons and transcript rows
// through one prepared INSERT each, in one transaction, on the worker's WAL
// connection. Prints the seconds and the ratios of a first import and of a
// re-import (all updates).
//
//   bench_gpa_import                  the generated source
//   bench_gpa_import SOURCE TARGET    imports SOURCE (a GPA-layout SQLite
//                                     file) into TARGET (a database of this program) and
//                                     prints every line of its log
//   bench_gpa_import --write-source FILE [COPIES]
//                                     writes the generated source to FILE, each
//                                     SUBJECT row COPIES times (1 unless given), for a
//                                     run of the form above under /usr/bin/time -v
#include "core/data/DataModule.h"
#include "grade_programs/GpaImport.h"
#include "platform/dataset/DbConnection.h"
#include "support/GpaSource.h"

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

// Codes run from S00000 to S02999. The import source and the baseline both count to this number,
// so their times cover the same amount of data.
constexpr int Students = 3000;
constexpr int SubjectsPerTerm = 25;
constexpr int Terms = 2;
// More years would add subjects as well as grades: the year index is part of each subject code,
// and 2565 plus that index is the academic year.
constexpr int Years = 1; // 3,000 × 25 × 2 = 150,000 grade rows

ConnectionSettings fileSettings(const QString &file)
{
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SQLite;
    settings.databaseFile = file;
    return settings;
}

// Builds the key that ties a STUDENT row to its MASTER rows, zero-padded to five digits: student 7
// gives S00007. The baseline stores the same text as PersonCode.
QString code(int student)
{
    return QStringLiteral("S%1").arg(student, 5, 10, QLatin1Char('0'));
}

// The year index comes first, then the subject in three digits: year 0 and subject 27 give ก0027.
// SUBJECT and MASTER rows must both take their code from here, or the grades would name subjects
// that are not in the source.
QString subjectCode(int year, int subject)
{
    return QStringLiteral("ก%1%2").arg(year).arg(subject, 3, 10, QLatin1Char('0'));
}

// Fills the five tables of the source and returns the error text of GpaSource. Callers take an
// empty string as success.
QString makeSource(const QString &file, int subjectCopies = 1)
{
    GpaSource source(file);
    QList<QVariantMap> rows;
    // One row per student. PPLID is 11007 followed by eight digits, 13 in all, so it differs for
    // each student; the room cycles from 1 to 10.
    for (int s = 0; s < Students; ++s)
        rows << QVariantMap{{"STUDID13", code(s)},
                            {"COURSE_ID", "02"},
                            {"TITLE", "นาย"},
                            {"FNAME", "ชื่อ"},
                            {"LNAME", "สกุล"},
                            {"SEX", "1"},
                            {"PPLID", QStringLiteral("11007%1").arg(s, 8, 10, QLatin1Char('0'))},
                            {"BDATE", "2007-03-05 00:00:00"},
                            {"STUDENT_CWD", "สงขลา"},
                            {"STUDENT_AMP", "สทิงพระ"},
                            {"STUDENT_TBO", "กระดังงา"},
                            {"FATHER_TITLE", "นาย"},
                            {"01", 3.5},
                            {"GPAX_PRE", 2.85},
                            {"FINYEAR", "2567"},
                            {"ROOM NO", 1 + s % 10}};
    source.addMany("STUDENT", rows);
    rows.clear();
    // A subject row carries no term. The index runs from 0 to 49 across both terms, and the MASTER
    // loop below gives 0 to 24 to term 1 and 25 to 49 to term 2.
    for (int y = 0; y < Years; ++y)
        for (int j = 0; j < SubjectsPerTerm * Terms; ++j)
            rows << QVariantMap{{"COURSE_ID", "02"},
                                {"YEARS", QString::number(2565 + y)},
                                {"SUJ_ID", subjectCode(y, j)},
                                {"NAME", "วิชา"},
                                {"TYPE_ID", "11"},
                                {"GROUP_ID", "1"},
                                {"CREDIT", 1.0}};
    // The same list is added again for each copy, so the copies repeat the subject codes and only
    // the size of SUBJECT grows. A count of 0, which toInt() also gives for text that is no
    // number, adds no subject rows.
    for (int copy = 0; copy < subjectCopies; ++copy)
        source.addMany("SUBJECT", rows);
    rows.clear();
    // Each student gets each subject once. Term 2 with j = 3 gives index 1 × 25 + 3 = 28, so the
    // code is ก0028, which the SUBJECT loop has written. The whole list is held in memory before
    // it is added in one call.
    for (int s = 0; s < Students; ++s)
        for (int y = 0; y < Years; ++y)
            for (int t = 1; t <= Terms; ++t)
                for (int j = 0; j < SubjectsPerTerm; ++j)
                    rows << QVariantMap{{"STUDID13", code(s)},
                                        {"COURSE_ID", "02"},
                                        {"YEARS", QString::number(2565 + y)},
                                        {"YEAR", QString::number(2565 + y)},
                                        {"TERM", QString::number(t)},
                                        {"SUJ_ID", subjectCode(y, (t - 1) * SubjectsPerTerm + j)},
                                        {"GRADE_ID", "4"},
                                        {"คุณลักษณะ", "Q3"}};
    source.addMany("MASTER", rows);
    source.add("DEPART", {{"DEP_ID", "01"}, {"NAME", "เขต"}});
    source.add("SCHOOL", {{"SCHOOLID", "1090100001"}, {"DEP_ID", "01"}, {"NAME", "โรงเรียนทดลอง"}});
    return source.error();
}

// One import on this thread; returns the milliseconds it took. Prints the first shownLines lines of
// its log (-1: every line).
qint64 import(const QString &source, const QString &target, int shownLines = 5)
{
    // Declared before the worker, so that it is destroyed after it.
    TDM dm;
    dm.DBConnection->setSettings(fileSettings(target));
    dm.DBConnection->open();
    TGPAThread worker(dm, source);
    worker.PauseMs = 0;
    // a GPA-layout SQLite file is read as the converter's copy would be
    worker.ReadSource = [](const QString &file, const QString &copy) {
        // QFile::copy() does not overwrite: ok is also false when a file already stands at the
        // copy's path.
        AccessCopy::Result result;
        result.ok = QFile::copy(file, copy);
        return result;
    };
    QElapsedTimer timer;
    timer.start();
    // Called directly, so it runs on this thread and returns when the import is over. The timer
    // therefore covers the whole import, but not the opening of the target above.
    worker.Execute();
    const qint64 ms = timer.elapsed();
    // Taken after the time has been read, so copying the log and printing it do not count.
    const JobSnapshot run = worker.progress()->snapshot();
    std::printf("status: %s, %lld log lines\n", qPrintable(run.status),
                static_cast<long long>(run.log.size()));
    for (int i = 0; i < run.log.size() && (shownLines < 0 || i < shownLines); ++i)
        std::printf("  %s\n", qPrintable(run.log[i]));
    return ms;
}

// The persons and transcript rows through one prepared INSERT each, in one
// transaction, on a worker's (WAL) connection.
qint64 baseline(const QString &target)
{
    DbConnection main(fileSettings(target));
    main.open();
    // The queries below are declared after this connection and so are destroyed before it; Qt
    // wants no live query on a connection that is being removed.
    std::unique_ptr<DbConnection> worker = main.cloneForThread();
    QSqlDatabase db = worker->database();
    QElapsedTimer timer;
    timer.start();
    // Without an open transaction SQLite would commit each INSERT by itself, and the time would
    // mostly show the commits.
    db.transaction();
    QSqlQuery person(db), grade(db);
    person.prepare(
        QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, "
                       "GenderID, PID, BirthDate, ActiveStatus) VALUES (0, ?, 2, ?, ?, 0, ?, ?, 1)"));
    grade.prepare(
        QStringLiteral("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID, "
                       "AssessQualityID) VALUES (?, ?, ?, ?, 1, 4)"));
    // Values are bound by position, in the order of the question marks. After exec() the next
    // addBindValue() starts again at the first one, so the statement is prepared only once.
    for (int s = 0; s < Students; ++s) {
        person.addBindValue(code(s));
        person.addBindValue(QStringLiteral("ชื่อ"));
        person.addBindValue(QStringLiteral("สกุล"));
        person.addBindValue(QStringLiteral("11007%1").arg(s, 8, 10, QLatin1Char('0')));
        person.addBindValue(QStringLiteral("2007-03-05 00:00:00"));
        if (!person.exec())
            std::printf("baseline: %s\n", qPrintable(person.lastError().text()));
        // Read before any grade is inserted, since each later INSERT on this connection can change
        // the last id. The grades below store it as PersonID.
        const qint64 id = person.lastInsertId().toLongLong();
        for (int y = 0; y < Years; ++y)
            for (int t = 1; t <= Terms; ++t)
                for (int j = 0; j < SubjectsPerTerm; ++j) {
                    grade.addBindValue(id);
                    // Numbers the subjects without looking them up: year 0, term 2 and j = 3 give
                    // 100028. The step of 100 per year leaves room for the 50 subjects of a year.
                    grade.addBindValue(100000 + y * 100 + (t - 1) * SubjectsPerTerm + j);
                    grade.addBindValue(2565 + y);
                    grade.addBindValue(t);
                    if (!grade.exec())
                        std::printf("baseline: %s\n", qPrintable(grade.lastError().text()));
                }
    }
    db.commit();
    // Read after the commit, so the time includes writing the transaction out as well as preparing
    // the two statements.
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Tested before the two-argument form: "--write-source FILE" also makes three arguments and
    // would otherwise be taken as a SOURCE and a TARGET.
    if (args.size() >= 3 && args[1] == QLatin1String("--write-source")) {
        const QString error = makeSource(args[2], args.size() > 3 ? args[3].toInt() : 1);
        std::printf("%s\n", error.isEmpty() ? qPrintable(args[2]) : qPrintable(error));
        return error.isEmpty() ? 0 : 1;
    }
    if (args.size() == 3) {
        const qint64 ms = import(args[1], args[2], -1);
        std::printf("import of %s into %s: %.2f s\n", qPrintable(args[1]), qPrintable(args[2]), ms / 1000.0);
        return 0;
    }
    // The folder and the three databases in it are removed when main() returns.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("GPA.db"));
    const QString target = dir.filePath(QStringLiteral("Jux10DB.mdb"));
    const QString plain = dir.filePath(QStringLiteral("Plain.mdb"));
    QString error = makeSource(source);
    // Both databases start from the same template, so the baseline and the import write into the
    // same tables and indexes. After a first error no further copy is tried.
    for (const QString &copy : {target, plain})
        if (error.isEmpty() && !QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), copy))
            error = QStringLiteral("cannot copy the template");
    if (!error.isEmpty()) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    // QFile::copy() carries the permissions over, so a read-only template would give copies that
    // SQLite cannot write to.
    for (const QString &copy : {target, plain})
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // The baseline has a file of its own, so the import does not find its persons. The two imports
    // share one target and must stay in this order: the first inserts, the second meets the rows
    // already there.
    const qint64 baseMs = baseline(plain);
    const qint64 firstMs = import(source, target);
    const qint64 againMs = import(source, target);
    std::printf("source: %d students, %d grade rows\n", Students, Students * SubjectsPerTerm * Terms * Years);
    std::printf("baseline inserts: %.2f s\n", baseMs / 1000.0);
    // A baseline of 0 ms prints a ratio of 0.0 instead of dividing by zero.
    std::printf("first import:     %.2f s, ratio %.1f\n", firstMs / 1000.0,
                baseMs > 0 ? double(firstMs) / double(baseMs) : 0.0);
    std::printf("re-import:        %.2f s, ratio %.1f\n", againMs / 1000.0,
                baseMs > 0 ? double(againMs) / double(baseMs) : 0.0);
    return 0;
}
