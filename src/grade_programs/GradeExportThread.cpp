/*
 * Runs one grade export as a job, for the single target named in the choices. Work opens the
 * database and hands over to one run method, which queries through m_target. The GPA program's
 * text files go through queryLines and stageLines and are committed together, the parent agency's
 * file goes through writeWhole, and the workbooks are filled by setRow and finished by
 * saveWorkbook. Failures leave Work as exceptions, while an export without rows is merely reported
 * and logged.
 */
#include "grade_programs/GradeExportThread.h"

#include "grade_programs/Gpa57Files.h"
#include "grade_programs/GpaCodeTables.h"
#include "grade_programs/GpaxWorkbook.h"
#include "grade_programs/GradeExportText.h"
#include "grade_programs/GraduateQueries.h"
#include "grade_programs/OpecWorkbooks.h"
#include "grade_programs/ParentAgencyFile.h"
#include "grade_programs/Pp3Workbook.h"
#include "grade_programs/StagedFiles.h"
#include "platform/dataset/SqlRows.h"
#include "platform/formats/XlsxWorkbook.h"
#include "platform/text/Cp874Codec.h"
#include "platform/text/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <stdexcept>

const QString TiGPAThread::JobName = QStringLiteral("GradeExport");

QString TiGPAThread::EndText()
{
    return QStringLiteral("ถ่ายโอนข้อมูลเสร็จสิ้น");
}

QString TiGPAThread::NoDataText()
{
    return QStringLiteral("ไม่พบข้อมูลดังกล่าว");
}

// The database is opened in Work and not here, so a failed connection shows up as a failure of the
// job.
TiGPAThread::TiGPAThread(const GradeExportChoices &choices, const DbConnection &database)
    : Choices(choices), m_database(database)
{
}

TiGPAThread::~TiGPAThread() = default;

void TiGPAThread::step(const QString &text)
{
    // The text is set before pause is called, so the status already names the step about to begin.
    progress()->setStatus(0, text);
    pause();
}

void TiGPAThread::setPosition(int position)
{
    progress()->update([position](JobSnapshot &state) { state.totalPosition = position; });
}

// Decodes the finished bytes instead of showing the original values, so the log has what the file
// holds, including a "?" for a character the code page lacks.
void TiGPAThread::showLines(const QList<QByteArray> &lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const QByteArray &line : lines)
        texts << Cp874::toUnicode(line);
    showLog(texts);
}

void TiGPAThread::reportNoRows(const QString &name)
{
    // The end text alone would leave last year's file looking current.
    progress()->setStatus(0, NoDataText());
    AddLog(QStringLiteral("%1: ไม่ได้เขียนแฟ้ม %2").arg(NoDataText(), name));
}

void TiGPAThread::stageLines(StagedFiles &files, const QString &name, const QList<QByteArray> &lines,
                             bool emptyAllowed)
{
    // An empty list is reported and its file left out, but the run goes on with the next file.
    // With emptyAllowed an empty file is written.
    if (lines.isEmpty() && !emptyAllowed) {
        reportNoRows(name);
        return;
    }
    showLines(lines);
    files.write(name, GradeExportText::file(lines));
}

void TiGPAThread::Work()
{
    // Comes before the dispatch, since the run methods below use m_target without checking it.
    if (!openTarget(m_database))
        throw std::runtime_error("ไม่สามารถติดต่อฐานข้อมูลได้");
    switch (Choices.target) {
    case GradeExportTarget::GpaProgram:
        runGpaProgram();
        break;
    case GradeExportTarget::ParentAgency:
        runParentAgency();
        break;
    case GradeExportTarget::Gpax:
        runGpax();
        break;
    case GradeExportTarget::Opec:
        runOpec();
        break;
    case GradeExportTarget::Pp3:
        runPp3();
        break;
    }
    // Also replaces the no-data status set by reportNoRows; the log line is then what still tells
    // of a file not written. An exception skips this text.
    progress()->setStatus(0, EndText());
}

void TiGPAThread::runGpaProgram()
{
    // The bar's scale is shared out by hand: code tables to 50, school to 100, students to 200,
    // subjects to 300, results to 500, and the commit to 510. The ranges passed to queryLines must
    // fit these marks.
    setTotalMax(510);
    setPosition(0);
    StagedFiles files(Choices.exportPath);

    step(QStringLiteral("กำลังโอนแฟ้มข้อมูลพื้นฐาน"));
    // The teacher file has no lines here and is still written, as an empty file; without the last
    // argument it would be reported as having no data.
    stageLines(files, QStringLiteral("TEACHER57.txt"), {}, true);
    stageLines(files, QStringLiteral("GRADE57.txt"), GpaCodeTables::gradeLines());
    stageLines(files, QStringLiteral("SSBRANCH57.txt"), GpaCodeTables::branchLines());
    stageLines(files, QStringLiteral("TYPE57.txt"), GpaCodeTables::typeLines());
    setPosition(50);

    step(QStringLiteral("กำลังโอนแฟ้มสถานศึกษา"));
    stageLines(files, QStringLiteral("SCHOOL57.txt"), schoolLines());
    setPosition(100);

    step(QStringLiteral("กำลังโอนแฟ้มประวัติ"));
    // Moves the bar from 100 to 200; each student row becomes one line as it is read.
    stageLines(files, QStringLiteral("STUDENT57.txt"),
               queryLines(Gpa57Files::studentSql(), Gpa57Files::studentParameters(Choices), 100, 200,
                          [this](const QSqlRecord &row) { return Gpa57Files::studentLine(row, Choices); }));

    step(QStringLiteral("กำลังโอนแฟ้มวิชาเรียน"));
    stageLines(files, QStringLiteral("SUBJECT57.txt"),
               queryLines(Gpa57Files::subjectSql(), {}, 200, 300, [this](const QSqlRecord &row) {
                   return Gpa57Files::subjectLine(row, Choices.coursePosition);
               }));

    step(QStringLiteral("กำลังโอนแฟ้มผลการเรียน"));
    stageLines(files, QStringLiteral("MASTER57.txt"),
               queryLines(Gpa57Files::masterSql(), Gpa57Files::masterParameters(Choices), 300, 500,
                          [this](const QSqlRecord &row) {
                              return Gpa57Files::masterLine(row, Choices.coursePosition);
                          }));

    // Reached once all the files are staged. An exception in any query or write above leaves
    // before the commit.
    files.commit();
    setPosition(510);
}

QList<QByteArray> TiGPAThread::schoolLines()
{
    QSqlQuery school = m_target->exec(Gpa57Files::schoolSql(), {});
    // Only the first school row is used. Without one the empty list makes stageLines report that
    // there is no data.
    if (!nextRow(school))
        return {};
    return {Gpa57Files::schoolLine(school.record(), Choices.coursePosition)};
}

QList<QByteArray> TiGPAThread::queryLines(const QString &sql, const QVariantMap &parameters, int fromPosition,
                                          int toPosition,
                                          const std::function<QByteArray(const QSqlRecord &)> &line)
{
    // The callback runs while this query is still open, and may run queries of its own, as
    // runParentAgency does.
    QSqlQuery rows = m_target->exec(sql, parameters);
    QList<QByteArray> lines;
    while (nextRow(rows)) {
        lines << line(rows.record());
        // The number of rows is not known beforehand, so the bar moves one step per BarStep rows
        // and stops at toPosition. In the range 100 to 200 it stands at 103 after three times
        // BarStep rows, and at 200 from a hundred times BarStep on.
        if (lines.size() % BarStep == 0)
            setPosition(qMin(toPosition, fromPosition + int(lines.size() / BarStep)));
    }
    // Closes the gap a short result leaves, so that the next range starts where this one ends.
    setPosition(toPosition);
    return lines;
}

void TiGPAThread::runParentAgency()
{
    setTotalMax(110);
    setPosition(0);
    const QVariantMap parameters = GraduateQueries::parameters(Choices);

    step(QStringLiteral("กำลังคำนวณค่า PR"));
    // The ranks are needed in full before the first line is written, so they are worked out in a
    // pass of their own, with the same parameters as the graduates' query.
    const PercentileRanks ranks = GraduateQueries::percentileRanks(*m_target, parameters);
    setPosition(10);

    step(QStringLiteral("กำลังโอนแฟ้มส่งต้นสังกัด"));
    const ParentAgencyFile::Choices fileChoices = GraduateQueries::parentAgencyChoices(Choices);
    // One map serves all graduates: the curriculum stays, and the callback replaces PersonID for
    // each row before it runs the areas query.
    QVariantMap areaParameters = {{QStringLiteral("CurriculumID"), Choices.classCurriculumId}};
    const QList<QByteArray> lines =
        queryLines(GraduateQueries::graduatesSql(), parameters, 10, 110, [&](const QSqlRecord &row) {
            areaParameters.insert(QStringLiteral("PersonID"), row.value(QStringLiteral("PersonID")));
            QSqlQuery areas = m_target->exec(GraduateQueries::areasSql(), areaParameters);
            // A graduate without an areas row still gets a line, built from an empty record.
            const ParentAgencyFile::Graduate graduate =
                GraduateQueries::graduate(row, nextRow(areas) ? areas.record() : QSqlRecord());
            return ParentAgencyFile::line(fileChoices, graduate, ranks.rankOfText(graduate.gpa));
        });
    writeWhole(QFileInfo(Choices.exportPath).fileName(), Choices.exportPath, lines);
    setPosition(110);
}

void TiGPAThread::writeWhole(const QString &name, const QString &path, const QList<QByteArray> &lines)
{
    // With no lines the path is not touched, so a file from an earlier run stays there; the report
    // says that it was not written.
    if (lines.isEmpty()) {
        reportNoRows(name);
        return;
    }
    showLines(lines);
    throwOnError(WholeFile::write(path, GradeExportText::file(lines)));
}

void TiGPAThread::runGpax()
{
    setTotalMax(210);
    setPosition(0);
    const QVariantMap parameters = GraduateQueries::parameters(Choices);

    step(QStringLiteral("กำลังคำนวณค่า PR"));
    const PercentileRanks ranks = GraduateQueries::percentileRanks(*m_target, parameters);

    step(QStringLiteral("กำลังโอนแฟ้มส่ง ทปอ."));
    XlsxWorkbook book;
    // Noted before anything is saved, because the save creates the file. The answer decides on
    // opening, on the header row and on what saveWorkbook does at the end.
    const bool existed = QFileInfo::exists(Choices.exportPath);
    if (existed)
        throwOnError(book.open(Choices.exportPath));
    book.renameFirstSheet(GpaxWorkbook::SheetName);
    // An existing workbook keeps its own first row; the headers go into a new one.
    if (!existed)
        setRow(book, 1, GpaxWorkbook::headers());

    QSqlQuery school =
        m_target->exec(QStringLiteral("SELECT SchoolName FROM ComMSchool WHERE SchoolCode = :SchoolCode"),
                       {{QStringLiteral("SchoolCode"), Choices.schoolCode}});
    // A school code that is not found leaves the name cell empty and does not stop the export.
    const QString schoolName = nextRow(school) ? Gpa57Files::valueText(school.value(0)) : QString();
    // Depends on the kind of database alone, so it is built once and run for each graduate with
    // another PersonID.
    const QString areasSql = GpaxWorkbook::areaAggregateSql(m_target->kind());
    QVariantMap areaParameters = {{QStringLiteral("CurriculumID"), Choices.classCurriculumId}};

    QSqlQuery graduates = m_target->exec(GraduateQueries::graduatesSql(), parameters);
    // Row 1 is the header and the counter is raised before each write, so the first graduate lands
    // in row 2. A value still at 1 after the loop means that there were none.
    int row = 1;
    QStringList log;
    while (nextRow(graduates)) {
        const QSqlRecord graduate = graduates.record();
        areaParameters.insert(QStringLiteral("PersonID"), graduate.value(QStringLiteral("PersonID")));
        QSqlQuery areas = m_target->exec(areasSql, areaParameters);
        const QSqlRecord areaRow = nextRow(areas) ? areas.record() : QSqlRecord();
        const QString rank = ranks.rankOfText(graduate.value(QStringLiteral("GPA")).toString());
        setRow(book, ++row, GpaxWorkbook::row(schoolName, graduate, areaRow, rank, Choices));
        log << GpaxWorkbook::logLine(graduate);
    }
    saveWorkbook(book, Choices.exportPath, existed, row);
    // Comes after the save, so graduates are not logged as exported when saving throws.
    showLog(log);
    setPosition(210);
}

void TiGPAThread::setRow(XlsxWorkbook &book, int row, const QStringList &cells, int keptColumn)
{
    // Sheet columns count from 1 and the list from 0. The column equal to keptColumn is not
    // written, so an opened workbook keeps what it has there.
    for (int column = 1; column <= cells.size(); ++column)
        if (column != keptColumn)
            book.setText(row, column, cells[column - 1]);
}

void TiGPAThread::saveWorkbook(XlsxWorkbook &book, const QString &path, bool existed, int lastRow)
{
    const QString name = QFileInfo(path).fileName();
    // lastRow counts the header, so 1 means that no record was written. For 80 graduates it is 81,
    // and in an existing workbook the rows from 82 on are removed before saving.
    if (lastRow == 1) {
        reportNoRows(name);
        // An existing workbook stays as it was; a new one still gets its header row.
        if (existed)
            return;
    } else if (existed) {
        // Last year's graduates below the new rows would pass for this year's.
        book.removeRowsBelow(lastRow);
    }
    throwOnError(book.save(path));
}

void TiGPAThread::throwOnError(const QString &error)
{
    // The calls passed in here answer with an error text that is empty on success; this turns any
    // other text into an exception that ends the run.
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void TiGPAThread::showLog(const QStringList &lines)
{
    // Long logs are handed over in pieces of at most LogBatch lines, each in its own update; mid
    // gives a shorter last piece, and an empty list makes no update.
    for (qsizetype from = 0; from < lines.size(); from += LogBatch) {
        const QStringList batch = lines.mid(from, LogBatch);
        progress()->update([&batch](JobSnapshot &state) { state.log << batch; });
    }
}

void TiGPAThread::runPp3()
{
    setTotalMax(100);
    setPosition(0);
    step(QStringLiteral("กำลังโอนแฟ้มนำเข้า ปพ.3"));
    XlsxWorkbook book;
    const bool existed = QFileInfo::exists(Choices.exportPath);
    if (existed)
        throwOnError(book.open(Choices.exportPath));
    // The sheet name depends on the academic year, so a workbook kept from another year has its
    // first sheet renamed.
    book.renameFirstSheet(Pp3Workbook::sheetName(Choices.academicYear));
    if (!existed)
        setRow(book, 1, Pp3Workbook::titles());

    // The approval date is a plain date in the choices and is bound as the date and time at the
    // start of that day.
    QSqlQuery graduates =
        m_target->exec(Pp3Workbook::graduatesSql(m_target->kind()),
                       {{QStringLiteral("CurriculumID"), Choices.pp3CurriculumId},
                        {QStringLiteral("PermitDate"), Choices.pp3PermitDate.startOfDay()}});
    // Serves as the running number in the list and, plus one, as the sheet row: graduate 1 goes to
    // row 2.
    int number = 0;
    QStringList log;
    while (nextRow(graduates)) {
        const QSqlRecord graduate = graduates.record();
        ++number;
        // The remark column is left out, so remarks in an existing workbook stay. They belong to
        // the row, not to the graduate who is written there now.
        setRow(book, number + 1, Pp3Workbook::row(number, graduate), Pp3Workbook::RemarkColumn);
        log << Pp3Workbook::logLine(graduate);
        // Missing values do not keep a graduate out: the row is already written, and the log gets
        // an extra line with the person's code and what is lacking.
        const QStringList missing = Pp3Workbook::missingValues(graduate);
        if (!missing.isEmpty())
            log << QStringLiteral("%1: ไม่มี%2")
                       .arg(graduate.value(QStringLiteral("PersonCode")).toString(),
                            missing.join(QStringLiteral(", ")));
    }
    // Without graduates this is 1, the value saveWorkbook takes for no rows.
    saveWorkbook(book, Choices.exportPath, existed, number + 1);
    showLog(log);
    setPosition(100);
}

void TiGPAThread::runOpec()
{
    setTotalMax(300);
    setPosition(0);
    // Shared by the student and transcript workbooks; the course workbook below needs the academic
    // year alone.
    QVariantMap parameters = Gpa57Files::masterParameters(Choices);
    step(QStringLiteral("กำลังโอนแฟ้มข้อมูลข้อมูล-บิดา-มารดา"));
    // Each workbook is saved before the next is begun, so an error in a later one leaves the
    // earlier ones written.
    writeOpecWorkbook(OpecWorkbooks::student(), parameters);
    setPosition(100);
    step(QStringLiteral("กำลังโอนแฟ้มข้อมูลรายวิชา"));
    writeOpecWorkbook(OpecWorkbooks::course(), {{QStringLiteral("AcademicYear"), Choices.academicYear}});
    setPosition(200);
    step(QStringLiteral("กำลังโอนแฟ้มข้อมูลผลการเรียน"));
    writeOpecWorkbook(OpecWorkbooks::transcript(), parameters);
    setPosition(300);
}

// Takes the parameters by value: the names that this statement does not use are removed from the
// local copy, and the caller's map stays complete for the next workbook.
void TiGPAThread::writeOpecWorkbook(const OpecWorkbooks::Kind &kind, QVariantMap parameters)
{
    const QString path = Choices.exportPath + QLatin1Char('/') + kind.name + QStringLiteral(".xlsx");
    XlsxWorkbook book;
    const bool existed = QFileInfo::exists(path);
    if (existed)
        throwOnError(book.open(path));
    book.renameFirstSheet(kind.name);
    if (!existed)
        setRow(book, 1, kind.titles);
    // Each statement gets only the parameters it names.
    for (const QString &name : parameters.keys())
        if (!kind.sql.contains(QLatin1Char(':') + name))
            parameters.remove(name);
    QSqlQuery records = m_target->exec(kind.sql, parameters);
    // Counts as in runGpax: the header is row 1, and a final value of 1 tells saveWorkbook that no
    // record came.
    int row = 1;
    QStringList log;
    while (nextRow(records)) {
        setRow(book, ++row, kind.row(records.record()));
        log << kind.logLine(records.record());
    }
    saveWorkbook(book, path, existed, row);
    showLog(log);
}
