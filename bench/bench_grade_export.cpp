// The grade exports on a school of 3,000 students and 150,000 grades: the GPA program's eight files
// of every class, with the screen's log pane following the run, the time of each step and
// MASTER57.txt's time against a bare loop writing the same bytes from the same query; then the
// GPAX workbook of a class of 500 graduates.
//
//   bench_grade_export            builds the school in a temporary copy of the template
//   bench_grade_export DB OUTDIR  writes the eight GPA files, the parent-agency file and the GPAX
//                                 workbook (gpax.xlsx, updated when it exists) of DB's current
//                                 academic year (its school settings loaded as at sign-in) into
//                                 OUTDIR, and prints the lines written to each text file
#include "app/VornApplication.h"
#include "core/data/DataModule.h"
#include "core/ui/ProgressPanel.h"
#include "grade_programs/Gpa57Files.h"
#include "grade_programs/GradeExportText.h"
#include "grade_programs/GradeExportThread.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/SqlRows.h"
#include "platform/text/Cp874Codec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

namespace
{

// Classes 4 to 14 hold 250 students each, class 15 the other 500; each student has 50 grades of
// the subjects of the class's curriculum in the year.
void fillSchool(DbConnection &connection)
{
    // One transaction spans all the inserts; the commit at the end writes them together. The
    // statements build on each other: rooms need persons, education needs rooms, and grades need
    // rooms and subjects.
    TransactionGuard transaction(connection);
    QSqlQuery q(connection.database());
    // The recursive query counts from 1 to 3000. PersonCode becomes 10001 to 13000, and PID is a 1
    // followed by the last twelve characters of the padded number: 42 gives 1000000000042.
    q.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
        " INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, GenderID,"
        " PID, BirthDate, ActiveStatus) SELECT 0, CAST(10000 + i AS TEXT), 2, 'ชื่อ' || i,"
        " 'สกุล' || i, i % 2, '1' || substr('000000000000' || i, -12), '2005-03-05 00:00:00', 1"
        " FROM n"));
    // Works on PersonIDs that run from 1, with integer division: 1 to 250 give class 4, 251 gives
    // class 5, 2251 to 2500 give class 13, and ids above 2500 give class 15. Rooms change every 40
    // persons and cycle from 1 to 6, so person 241 is in room 1 again.
    q.exec(QStringLiteral(
        "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) SELECT PersonID, 2566,"
        " CASE WHEN PersonID > 2500 THEN 15 ELSE 4 + (PersonID - 1) / 250 END,"
        " 1 + ((PersonID - 1) / 40) % 6 FROM ComMPerson"));
    // The curriculum follows from the class through RegBClass. The inner join leaves out a student
    // whose class has no row there.
    q.exec(QStringLiteral("INSERT INTO RegTEducation (PersonID, CurriculumID, MajorID, PermitDate)"
                          " SELECT c.PersonID, b.CurriculumID, 1, '2024-03-31 00:00:00' FROM RegTClassRoom c"
                          " INNER JOIN RegBClass b ON b.ClassID = c.ClassID"));
    q.prepare(QStringLiteral(
        "INSERT INTO RegMSubject (SubjectID, CurriculumID, AcademicYear, SubjectCode, SubjectName,"
        " SubjectTypeID, SubjectGroupID, Credits, SubjectHours) VALUES (?, ?, 2566, ?, ?, ?, ?,"
        " 1.5, 60)"));
    for (int curriculum = 1; curriculum <= 3; ++curriculum)
        for (int s = 1; s <= 50; ++s) {
            // 100 per curriculum keeps the ids apart: curriculum 2 and s = 7 give 207, and the
            // highest id is 350.
            q.addBindValue(curriculum * 100 + s);
            q.addBindValue(curriculum);
            q.addBindValue(QStringLiteral("ท%1%2").arg(curriculum).arg(s, 4, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("วิชา %1").arg(s));
            // Every tenth subject gets type 9 and group 9, five in each curriculum. The others
            // alternate between types 1 and 2 and cycle through groups 1 to 8: s = 11 gives type 2
            // and group 4.
            q.addBindValue(s % 10 == 0 ? 9 : 1 + s % 2);
            q.addBindValue(s % 10 == 0 ? 9 : 1 + s % 8);
            q.exec();
        }
    // Pairs each student with the 50 subjects of the class's curriculum, which makes the 150,000
    // grades. Terms and grades are spread by arithmetic: person 1 and subject 101 give term 2 and
    // GradeID 1 + 102 % 8 = 7.
    q.exec(QStringLiteral(
        "INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID)"
        " SELECT c.PersonID, s.SubjectID, 2566, 1 + s.SubjectID % 2, 1 + (c.PersonID + s.SubjectID) % 8"
        " FROM RegTClassRoom c INNER JOIN RegBClass b ON b.ClassID = c.ClassID"
        " INNER JOIN RegMSubject s ON s.CurriculumID = b.CurriculumID"));
    transaction.commit();
}

// One status text of the run and the milliseconds for which it was seen.
struct Step {
    QString status;
    qint64 ms;
};

// Runs the export with a log pane following it; the time of each status text.
QList<Step> run(const GradeExportChoices &choices, const DbConnection &database)
{
    // The widgets are declared before the panel that holds their addresses, so they outlive it.
    QProgressBar bar;
    QLabel label;
    QTextEdit pane;
    ProgressPanel panel(&bar, nullptr, &label, &pane, nullptr);
    panel.timer()->setInterval(50);
    auto *worker = new TiGPAThread(choices, database);
    worker->PauseMs = 0;
    QList<Step> steps;
    QElapsedTimer clock;
    clock.start();
    if (!panel.start(worker, TiGPAThread::JobName))
        return steps;
    // Holding the shared_ptr keeps the progress readable after the worker has ended. From here on
    // the run is followed through it and the worker pointer is not used again.
    const std::shared_ptr<JobProgress> progress = JobRegistry::find(TiGPAThread::JobName);
    QString status;
    qint64 since = 0;
    bool ended = false;
    // The panel stops following only after the tick that showed the ended run, its last lines
    // included.
    while (panel.following()) {
        // The panel's timer fires on this thread, so events must be processed here: without this
        // call the panel would never tick, following() would stay true and the loop would not end.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const JobSnapshot now = progress->snapshot();
        // Once the last step is closed, the loop goes on only to give the panel its final tick.
        if (ended)
            continue;
        // A change of status closes the step before it, and so does the end of the run. If A is
        // first seen at 10 ms and B at 250 ms, A gets 240 ms. The empty status at the start is not
        // listed.
        if (now.status != status || !now.running()) {
            if (!status.isEmpty())
                steps << Step{status, clock.elapsed() - since};
            status = now.status;
            since = clock.elapsed();
            ended = !now.running();
        }
    }
    const JobSnapshot done = progress->snapshot();
    if (done.outcome != JobOutcome::Done) {
        std::printf("the run failed: %s, %lld log lines\n", qPrintable(done.status),
                    static_cast<long long>(done.log.size()));
        for (const QString &line : done.log)
            std::printf("  %s\n", qPrintable(line));
    }
    return steps;
}

// The lines of each file, as written.
void printLines(const QString &folder, const QStringList &names)
{
    // Counts line feeds in the raw bytes, so text after the last line feed is not counted as a
    // line.
    for (const QString &name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("  %-20s not written\n", qPrintable(name));
            continue;
        }
        std::printf("  %-20s %8lld lines\n", qPrintable(name),
                    static_cast<long long>(file.readAll().count('\n')));
    }
}

void print(const QList<Step> &steps)
{
    for (const Step &step : steps)
        std::printf("  %-40s %8.2f s\n", qPrintable(step.status), step.ms / 1000.0);
}

// MASTER57.txt's bytes built by hand from the same query.
qint64 bareMasterLoop(DbConnection &db, const GradeExportChoices &choices, QByteArray &bytes)
{
    QElapsedTimer clock;
    clock.start();
    QSqlQuery rows = db.exec(Gpa57Files::masterSql(), Gpa57Files::masterParameters(choices));
    const QByteArray course = GradeExportText::courseCode(choices.coursePosition).toLatin1();
    // The last 33 fields are the same in each row, 15 times .00 and then 18 times 0, so they are
    // built once outside the loop.
    QByteArray tail;
    for (int i = 0; i < 15; ++i)
        tail += ",.00";
    for (int i = 0; i < 18; ++i)
        tail += ",0";
    while (nextRow(rows)) {
        const QSqlRecord r = rows.record();
        // Fields that can hold Thai text go through Cp874, because toLatin1() cannot represent
        // Thai letters. The commas, quotes and fixed values must match the export byte for byte,
        // or the comparison in main() prints NO.
        bytes += '"' + r.value(0).toString().toLatin1() + "\",\"" + r.value(1).toString().toLatin1() +
                 "\",\"" + r.value(2).toString().toLatin1() + "\",,\"2551\",\"" + course + "\",\"" +
                 Cp874::fromUnicode(r.value(3).toString()) + "\",,\"" +
                 Gpa57Files::typeCode(r.value(4)).toLatin1() + "\",\"" +
                 Gpa57Files::areaCode(r.value(5)).toLatin1() + "\",\"" +
                 Cp874::fromUnicode(r.value(6).toString()) + "\",\"1\",0,.00,.00,0,0," +
                 Cp874::fromUnicode(Gpa57Files::secondGrade(r.value(8), r.value(7))) + tail + "\r\n";
    }
    // Writing to the null device keeps the cost of a write call in the time but leaves the disk
    // out.
    QFile file(QStringLiteral("/dev/null"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return clock.elapsed();
}

// Reads the year and the school code from dm, so both must be set before the call.
GradeExportChoices choicesOf(TDM &dm, GradeExportTarget target, const QString &path, int classId)
{
    GradeExportChoices c;
    c.target = target;
    c.exportPath = path;
    c.academicYear = dm.AcademicYear;
    c.classId = classId;
    QSqlQuery cls =
        dm.DBConnection->exec(QStringLiteral("SELECT CurriculumID FROM RegBClass WHERE ClassID = :ClassID"),
                              {{QStringLiteral("ClassID"), classId}});
    // A class without a row, or with a NULL curriculum, gives 0.
    c.classCurriculumId = nextRow(cls) ? cls.value(0).toInt() : 0;
    c.oneClassOnly = false;
    c.schoolCode = dm.SchoolCode;
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when it is built.
    // With neither variable set there is no display to open, and the offscreen plugin lets the
    // widgets work without one; a platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VornApplication app(argc, argv);
    const bool given = argc >= 3;
    QTemporaryDir dir;
    const QString source = given ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VORN_TEMPLATE_PATH);
    // The run works on a copy in the temporary folder, which AppDir names below, and the database
    // given on the command line is only read for the copy.
    if (!QFile::copy(source, dir.filePath(QStringLiteral("Jux10DB.mdb")))) {
        std::printf("cannot copy %s\n", qPrintable(source));
        return 1;
    }
    TDM dm;
    dm.AppDir = dir.path();
    dm.Connect();
    dm.UserID = 1;
    if (given)
        dm.LoadSchoolSettings();
    if (!given) {
        // Must equal the 2566 written in fillSchool(), or the exports would look for grades in a
        // year that has none.
        dm.AcademicYear = 2566;
        fillSchool(*dm.DBConnection);
    }
    // Without arguments the output goes into the temporary folder and disappears with it at the
    // end.
    const QString outDir = given ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);

    QElapsedTimer clock;
    clock.start();
    const GradeExportChoices gpa = choicesOf(dm, GradeExportTarget::GpaProgram, outDir, 15);
    const QList<Step> steps = run(gpa, *dm.DBConnection);
    std::printf("GPA program files of every class: %.2f s\n", clock.elapsed() / 1000.0);
    print(steps);
    printLines(outDir, {QStringLiteral("TEACHER57.txt"), QStringLiteral("GRADE57.txt"),
                        QStringLiteral("SSBRANCH57.txt"), QStringLiteral("TYPE57.txt"),
                        QStringLiteral("SCHOOL57.txt"), QStringLiteral("STUDENT57.txt"),
                        QStringLiteral("SUBJECT57.txt"), QStringLiteral("MASTER57.txt")});

    QByteArray bare;
    // Uses the same choices as the export, so both read the same rows. It runs second, when the
    // database pages may already be cached.
    const qint64 bareMs = bareMasterLoop(*dm.DBConnection, gpa, bare);
    qint64 masterMs = 0;
    // The step is found by its exact status text. If the worker's wording changes, masterMs stays
    // 0 and the ratio prints as 0.00.
    for (const Step &step : steps)
        if (step.status == QStringLiteral("กำลังโอนแฟ้มผลการเรียน"))
            masterMs = step.ms;
    QFile master(outDir + QStringLiteral("/MASTER57.txt"));
    master.open(QIODevice::ReadOnly);
    std::printf("MASTER57.txt: %lld bytes, same as the bare loop: %s; bare loop %.2f s, ratio %.2f\n",
                static_cast<long long>(master.size()), master.readAll() == bare ? "yes" : "NO",
                bareMs / 1000.0, bareMs > 0 ? double(masterMs) / double(bareMs) : 0.0);

    // An empty school code is replaced by ten zeros, so the file still gets a full name.
    const QString agencyFile = outDir + QLatin1Char('/') +
                               (dm.SchoolCode.isEmpty() ? QStringLiteral("0000000000") : dm.SchoolCode) +
                               QStringLiteral(".txt");
    clock.restart();
    // The steps are not kept here; only the total is printed, which includes the panel's last
    // tick.
    run(choicesOf(dm, GradeExportTarget::ParentAgency, agencyFile, 15), *dm.DBConnection);
    std::printf("parent-agency file of class 15: %.2f s\n", clock.elapsed() / 1000.0);
    printLines(QFileInfo(agencyFile).path(), {QFileInfo(agencyFile).fileName()});

    const QString gpaxFile = outDir + QStringLiteral("/gpax.xlsx");
    // Asked before the run, which creates the workbook; afterwards the answer would be yes for a
    // new one too.
    const bool updated = QFile::exists(gpaxFile);
    clock.restart();
    run(choicesOf(dm, GradeExportTarget::Gpax, gpaxFile, 15), *dm.DBConnection);
    std::printf("GPAX workbook of class 15's graduates, %s: %.2f s\n", updated ? "updated" : "new",
                clock.elapsed() / 1000.0);
    return 0;
}
