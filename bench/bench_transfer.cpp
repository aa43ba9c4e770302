// The transfer engine on a school of 3,000 students with 150,000 transcript
// rows, every block, pauses off, beside a plain row-by-row SQLite copy of the
// same rows into another fresh database. Prints both times and their ratio.
//
//   bench_transfer                   the generated school
//   bench_transfer SOURCE TARGET     transfers SOURCE (a database of this
//                                    layout) into TARGET (a fresh template copy)
#include "core/data/DataModule.h"
#include "platform/dataset/DbConnection.h"
#include "support/SourceDatabase.h"
#include "transfer/ImportThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

// The tables the engine writes from the generated school.
const char *const copiedTables[] = {
    "ComMPerson",     "ComMPersonPicture", "ComMAddress",      "RegMStudent",
    "RegTEducation",  "RegTNameChange",    "RegTClassRoom",    "RegMSubject",
    "RegTTranscript", "RegMCourse",        "RegTCourseDetail", "RegTHeadRoom",
    "PsnMTeacher",    "PsnTKnowledge",     "PsnTGraduate",     "RegTTeach",
};

// Runs the engine on this thread; returns the milliseconds it took.
qint64 transfer(const QString &source, const QString &target)
{
    TDM dm;
    // The target is opened here, before the clock starts. The old database is given its settings
    // but is not opened in this function.
    dm.DBConnection->setSettings(TImportThread::FileSource(target));
    dm.DBConnection->open();
    dm.oldDBConnection->setSettings(TImportThread::FileSource(source));
    TImportThread engine(true, &dm);
    // All four choices are on, so no block is left out of the measurement.
    engine.Choice = TransferChoice{true, true, true, true};
    engine.PauseMs = 0;
    QElapsedTimer timer;
    timer.start();
    // A direct call, so the engine works on this thread and the snapshot taken afterwards is the
    // final one.
    engine.Execute();
    const qint64 ms = timer.elapsed();
    const JobSnapshot run = engine.progress()->snapshot();
    std::printf("status: %s, %lld log lines\n", qPrintable(run.status),
                static_cast<long long>(run.log.size()));
    // Looks at no more than the first five log lines and prints those containing the Thai word for
    // "not".
    for (int i = 0; i < run.log.size() && i < 5; ++i)
        if (run.log[i].contains(QStringLiteral("ไม่")))
            std::printf("  %s\n", qPrintable(run.log[i]));
    return ms;
}

// Reads every row of the copied tables and inserts it as it is, one prepared
// statement per table, in one transaction; returns the milliseconds and the rows.
qint64 plainCopy(const QString &source, const QString &target, qint64 &rows)
{
    // Started before the connections are opened, so the time covers opening, preparing, copying
    // and the commit.
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("from"));
        from.setDatabaseName(source);
        QSqlDatabase to = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("to"));
        to.setDatabaseName(target);
        // Gives -1 if either database cannot be opened; the ratio in main then prints as 0.0.
        if (!from.open() || !to.open())
            return -1;
        to.transaction();
        rows = 0;
        for (const char *table : copiedTables) {
            QSqlQuery read(from);
            // The rows are read once from first to last, so Qt need not keep those already passed.
            read.setForwardOnly(true);
            read.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            // The columns are known once the query has run, even for a table without rows.
            const QSqlRecord record = read.record();
            QStringList marks;
            for (int i = 0; i < record.count(); ++i)
                marks << QStringLiteral("?");
            QSqlQuery write(to);
            // No column names are given, so both databases need the same columns in the same
            // order. A table of three columns gets VALUES (?,?,?). A row whose key is already in
            // the target replaces the one there.
            write.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (%2)")
                              .arg(QLatin1String(table), marks.join(QLatin1Char(','))));
            while (read.next()) {
                for (int i = 0; i < record.count(); ++i)
                    write.bindValue(i, read.value(i));
                if (!write.exec())
                    std::printf("plain copy: %s\n", qPrintable(write.lastError().text()));
                // Counts the rows read; one whose insert failed is printed above and still
                // counted.
                ++rows;
            }
        }
        to.commit();
    }
    // The block above has ended, so its queries and handles are gone. Qt warns when a connection
    // is removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("from"));
    QSqlDatabase::removeDatabase(QStringLiteral("to"));
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // With two arguments the engine runs alone, and TARGET is changed in place.
    if (args.size() == 3) {
        const qint64 ms = transfer(args[1], args[2]);
        std::printf("transfer of %s into %s: %lld ms\n", qPrintable(args[1]), qPrintable(args[2]),
                    static_cast<long long>(ms));
        return 0;
    }

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Old.mdb"));
    const QString target = dir.filePath(QStringLiteral("Jux10DB.mdb"));
    const QString plain = dir.filePath(QStringLiteral("Plain.mdb"));
    SourceDatabase::School school;
    // These sizes give 3,000 * 25 * 2 = 150,000 transcript rows.
    school.students = 3000;
    school.teachers = 60;
    school.subjects = 25;
    school.terms = 2;
    // An empty text means success. Each later step runs only if none before it has failed, so the
    // first error is the one printed.
    QString error = SourceDatabase::create(QStringLiteral(VORN_TEMPLATE_PATH), source, 23);
    if (error.isEmpty())
        error = SourceDatabase::fill(source, school);
    if (error.isEmpty() && !QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), target))
        error = QStringLiteral("cannot copy the template");
    if (error.isEmpty() && !QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), plain))
        error = QStringLiteral("cannot copy the template");
    if (!error.isEmpty()) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    // A copied file keeps the permissions of the template, which may be read-only; both targets
    // have to be writable.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);

    qint64 rows = 0;
    // Each side writes to its own copy of the template, so neither meets rows the other has
    // inserted.
    const qint64 plainMs = plainCopy(source, plain, rows);
    const qint64 engineMs = transfer(source, target);
    std::printf("school: %d students, %d transcript rows, %lld rows in the copied tables\n", school.students,
                school.students * school.subjects * school.terms, static_cast<long long>(rows));
    std::printf("plain SQLite copy: %lld ms\n", static_cast<long long>(plainMs));
    std::printf("transfer engine:   %lld ms\n", static_cast<long long>(engineMs));
    // Guards against a plain time of 0 or -1.
    std::printf("ratio: %.1f\n", plainMs > 0 ? double(engineMs) / double(plainMs) : 0.0);
    return 0;
}
