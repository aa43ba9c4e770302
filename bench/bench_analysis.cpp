// The analysis screens on a school of 3,000 students placed in class rooms over six years (18,000
// placements): the year's rows of the student pivot read, the student pivot (79 fields, class and
// room in the rows, gender in the columns, a count) recomputed beside a GROUP BY of the view giving
// the same counts, the class-room pivot over every year read and computed, and the student export
// (3,000 x 102) read and written to an .xls. Prints the times against their aims.
// With a database and an output file as arguments (bench_analysis DB OUT.xls), writes the student
// export of that database's latest year there instead.
#include "analysis/FPivotClassRoom.h"
#include "analysis/FPivotStudent.h"
#include "analysis/FSystemExportStudent.h"
#include "app/VornApplication.h"
#include "core/data/DataModule.h"
#include "platform/dataset/DbConnection.h"
#include "platform/widgets/PivotView.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{

// Each student gets one placement in each year, so 3,000 x 6 gives 18,000 placements. The row
// counts in the printed texts are literals and do not follow these constants.
constexpr int Students = 3000;
constexpr int Years = 6;
constexpr int LastYear = 2566;

// Everything is written in one transaction. The persons must go in before the placements, because
// those are selected from ComMPerson.
void fillSchool(DbConnection &connection)
{
    TransactionGuard transaction(connection);
    QSqlQuery q(connection.database());
    q.prepare(
        QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, "
                       "GenderID, PID, BirthDate, SchoolID) VALUES (?, 0, ?, ?, ?, ?, ?, ?, 1)"));
    for (int i = 1; i <= Students; ++i) {
        q.addBindValue(i);
        // Padded to five digits, so student 1 becomes 00001 and text order equals number order.
        q.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("ชื่อนักเรียน%1").arg(i));
        q.addBindValue(QStringLiteral("นามสกุลยาว%1").arg(i));
        q.addBindValue(i % 2);
        q.addBindValue(QStringLiteral("0%1").arg(i, 12, 10, QLatin1Char('0')));
        // The remainder spreads the birth dates over 1,500 consecutive days, so students 1 and
        // 1501 share one.
        q.addBindValue(QDate(2008, 1, 1).addDays(i % 1500).toString(Qt::ISODate));
        if (!q.exec())
            std::printf("%s\n", qPrintable(q.lastError().text()));
    }
    // Class and room follow from the PersonID alone: student 7 is in class 11, room 8, in all six
    // years. The pair repeats after 18 ids, so the generated students fill 18 of the 54 possible
    // class and room pairs.
    for (int year = LastYear - Years + 1; year <= LastYear; ++year)
        q.exec(
            QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
                           "SELECT PersonID, %1, 10 + PersonID % 6, 1 + PersonID % 9, 0 FROM ComMPerson "
                           "WHERE PersonTypeID = 0")
                .arg(year));
    transaction.commit();
}

// Wall time from nanoseconds, so work shorter than a millisecond still gives a usable figure for
// the ratio.
double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// The comparison is strict: a time equal to its aim is marked OVER. The mark is only text and has
// no effect on the exit code.
void report(const char *what, double taken, double aim)
{
    std::printf("%-62s %7.3f s (aim under %.1f s)%s\n", what, taken, aim, taken < aim ? "" : "  OVER");
}

// Works on a copy in a temporary directory, so the database given is only read. The result is the
// exit code: 1 when the copy or the save fails, else 0.
int exportOf(const QString &database, const QString &out)
{
    QTemporaryDir dir;
    if (!QFile::copy(database, dir.filePath(QStringLiteral("Jux10DB.mdb"))))
        return 1;
    TDM dm;
    dm.AppDir = dir.path();
    dm.Connect();
    QSqlQuery year(dm.DBConnection->database());
    year.exec(QStringLiteral("SELECT MAX(AcademicYear) FROM RegTClassRoom"));
    // MAX over an empty table gives one row holding NULL, which toInt turns into 0. A failed query
    // gives 0 as well.
    dm.AcademicYear = year.next() ? year.value(0).toInt() : 0;
    TFrameSystemExportStudent frame;
    QString error;
    const double taken = seconds([&] {
        // The year goes in before the reload, and reload, workbook and save are all inside the
        // timing.
        frame.EditYear->setValue(dm.AcademicYear);
        frame.ReloadData();
        error = frame.Workbook().save(out);
    });
    std::printf("student export of %d: %lld rows written to %s in %.3f s\n", dm.AcademicYear,
                static_cast<long long>(frame.Rows().size()), qPrintable(out), taken);
    if (!error.isEmpty())
        std::printf("%s\n", qPrintable(error));
    return error.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform while the application object is constructed, so this has to come
    // first. It lets the run work without a display, and a platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VornApplication app(argc, argv);
    // Two arguments select the export. A single one falls through to the benchmark, where it names
    // the .xls file.
    if (argc > 2)
        return exportOf(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    if (!QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), dir.filePath(QStringLiteral("Jux10DB.mdb"))))
        return 1;
    TDM dm;
    dm.AppDir = dir.path();
    dm.Connect();
    dm.UserID = 1;
    dm.AcademicYear = LastYear;
    fillSchool(*dm.DBConnection);

    TFramePivotStudent students;
    students.EditYear->setValue(LastYear);
    report("student pivot: the year's rows read (3,000 x 79)", seconds([&] { students.ReloadData(); }), 1.0);
    // A reference, so the fields are moved in the frame's own table. The moves stay outside the
    // timing, which covers compute() alone.
    PivotTable &table = students.Table();
    table.moveField(table.fieldIndex(QStringLiteral("ClassSName")), PivotArea::Row);
    table.moveField(table.fieldIndex(QStringLiteral("RoomName")), PivotArea::Row);
    table.moveField(table.fieldIndex(QStringLiteral("GenderName")), PivotArea::Column);
    table.moveField(table.fieldIndex(QStringLiteral("PersonCode")), PivotArea::Data);
    int cells = 0;
    const double pivot = seconds([&] {
        const PivotResult result = table.compute();
        // Counts the whole result grid, rows times columns, so it can exceed the number of groups
        // printed beside it.
        cells = result.cells.rowCount() * result.cells.columnCount();
    });
    report("student pivot recomputed (class, room x gender, one count)", pivot, 0.2);
    int groups = 0;
    const double groupBy = seconds([&] {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QStringLiteral("SELECT ClassSName, RoomName, GenderName, COUNT(*) FROM VRegPivotStudent WHERE "
                              "AcademicYear = %1 GROUP BY ClassSName, RoomName, GenderName")
                   .arg(LastYear));
        // Fetches the result to its end, so the time covers the whole query and not just its
        // start.
        while (q.next())
            ++groups;
    });
    std::printf(
        "  %d cells; GROUP BY of the view (%d groups, no totals): %.3f s; ratio %.2f (aim within 3)\n", cells,
        groups, groupBy, groupBy > 0 ? pivot / groupBy : 0.0);

    TFramePivotClassRoom classRooms;
    // The layout is set before the reload here, the reverse of the student pivot, so that one
    // timing covers both reading and computing.
    PivotTable &placements = classRooms.Table();
    placements.moveField(placements.fieldIndex(QStringLiteral("AcademicYear")), PivotArea::Row);
    placements.moveField(placements.fieldIndex(QStringLiteral("ClassSName")), PivotArea::Column);
    placements.moveField(placements.fieldIndex(QStringLiteral("PersonCode")), PivotArea::Data);
    report("class-room pivot: 18,000 placements read and computed", seconds([&] { classRooms.ReloadData(); }),
           0.5);

    TFrameSystemExportStudent exporter;
    exporter.EditYear->setValue(LastYear);
    // Without an argument the workbook goes into the temporary directory and is removed with it.
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("students.xls"));
    QString error;
    report("student export: 3,000 x 102 read and written to .xls", seconds([&] {
               exporter.ReloadData();
               error = exporter.Workbook().save(out);
           }),
           2.0);
    if (!error.isEmpty())
        std::printf("%s\n", qPrintable(error));
    return 0;
}
