// The Excel import on a school of 3,000 students (53 columns, the five student phases) and on a
// transcript workbook of 65,000 rows, each imported twice (inserts, then the re-import that
// updates), pauses off. Beside each, a bare insert of the same rows (one prepared INSERT a table,
// in one transaction, on a worker's WAL connection); beside the transcript run also a bare loop
// doing the same look-ups and writes. Prints the times and the ratios of the import to the bare
// insert.
//
//   bench_excel_import                      the generated workbooks
//   bench_excel_import FILE KIND TARGET     imports FILE (KIND: students, teachers, transcripts,
//                                           onet or bnet) into the database TARGET, for the
//                                           current academic year, and prints every line of its log
#include "core/data/DataModule.h"
#include "import_excel/XlsThread.h"
#include "platform/dataset/DbConnection.h"
#include "platform/formats/XlsWriter.h"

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

constexpr int Students = 3000;
// Stays under the 65,536 rows an .xls sheet can hold, with room for the title row. Over 3,000
// students the rows make 21 full blocks and a last one of 2,000.
constexpr int TranscriptRows = 65000;
constexpr int Subjects = 11;
const int Year = 2568;

ConnectionSettings fileDatabase(const QString &file)
{
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SQLite;
    settings.databaseFile = file;
    return settings;
}

// Imports on this thread; returns the milliseconds it took.
// everyLine: print every line of the run's log, else only its count lines.
qint64 import(const QString &file, XlsImportKind kind, const QString &target, int year = 0,
              bool everyLine = false)
{
    // Each import gets a data module of its own, so the second import of a workbook starts from
    // what is stored in the database and not from state left by the first.
    TDM dm;
    // The settings name the file to open, so they have to be in place before open().
    dm.DBConnection->setSettings(fileDatabase(target));
    dm.DBConnection->open();
    dm.UserID = 1;
    // Year 0 stands for the current academic year of the target, which is known only once the
    // school settings are loaded.
    if (year == 0) {
        dm.LoadSchoolSettings();
        year = dm.AcademicYear;
    }
    TXLSThread worker({kind, year, file}, dm);
    // Pauses would be counted in the time and hide the cost of the work.
    worker.PauseMs = 0;
    QElapsedTimer timer;
    timer.start();
    // Called directly, so it runs on this thread and the import has ended when it returns. The
    // status and log read below are then those of the finished run.
    worker.Execute();
    // Taken before the printing, which is not to be measured.
    const qint64 ms = timer.elapsed();
    const JobSnapshot run = worker.progress()->snapshot();
    std::printf("  %s: %s\n", qPrintable(QFileInfo(file).fileName()), qPrintable(run.status));
    for (const QString &line : run.log)
        if (everyLine || line.contains(QStringLiteral("จัดเก็บ")))
            std::printf("    %s\n", qPrintable(line));
    return ms;
}

// Student 42 becomes S00042. Both workbooks and the bare insert build their codes here, which is
// how a transcript row finds its student.
QString studentCode(int i)
{
    return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Returns the error text of the save, empty on success.
QString writeStudents(const QString &path)
{
    XlsWriter writer(XlsImportKinds::sheetTitle(XlsImportKind::Students));
    writer.appendTextRow(XlsImportKinds::columnTitles(XlsImportKind::Students), XlsWriter::RowStyle::Bold);
    for (int i = 0; i < Students; ++i) {
        // Starts as 53 empty strings, so columns not set below are written empty. The indexes
        // follow the order of the column titles.
        QStringList row(53);
        row[0] = studentCode(i);
        row[1] = QStringLiteral("นาย");
        row[2] = QStringLiteral("ชื่อ%1").arg(i);
        row[3] = QStringLiteral("สกุล%1").arg(i);
        // Student 0 gets 1-1037-10000-67-8. The bare insert writes the same 13 digits without the
        // dashes.
        row[4] = QStringLiteral("1-1037-%1-67-8").arg(10000 + i);
        row[5] = i % 2 ? QStringLiteral("ชาย") : QStringLiteral("หญิง");
        row[6] = row[7] = QStringLiteral("ไทย");
        row[8] = QStringLiteral("พุทธ");
        // Day, month and Buddhist year. 2550 - 543 = 2007, so this is the 2007-12-05 that the bare
        // insert stores.
        row[9] = QStringLiteral("5/12/2550");
        row[10] = QStringLiteral("O");
        row[12] = QString::number(i);
        row[16] = QStringLiteral("ปากน้ำ");
        row[17] = QStringLiteral("เมืองสมุทรปราการ");
        row[18] = QStringLiteral("สมุทรปราการ");
        row[28] = QStringLiteral("0812345678");
        row[31] = QStringLiteral("16/5/2566");
        row[32] = QStringLiteral("โรงเรียนเดิม");
        row[34] = QStringLiteral("ม.3");
        // Level 4 to 6 and room 1 to 10: student 5 is in ม.6/6. The bare insert derives its class
        // rooms from the same remainders.
        row[36] = QStringLiteral("ม.%1/%2").arg(4 + i % 3).arg(1 + i % 10);
        row[37] = QString::number(1 + i % 10);
        row[38] = QStringLiteral("นาย");
        row[39] = QStringLiteral("พ่อ%1").arg(i);
        row[43] = QStringLiteral("แม่%1").arg(i);
        writer.appendTextRow(row);
    }
    return writer.save(path);
}

// Builds row n of the transcript data, so the workbook and both bare runs use identical rows. Rows
// run through all students of one subject number before the next: n = 7001 is subject number 2,
// student 1001, with grade 2. The list is replaced, so nothing is left over from the row before.
QString transcriptRow(int n, QStringList &row)
{
    const int subject = n / Students;
    const int student = n % Students;
    row = QStringList(14);
    row[0] = QString::number(Year);
    // Two neighbouring subject numbers are the two terms of one subject: 2 and 3 both have the
    // code ท31001, in terms 1 and 2.
    row[1] = QString::number(1 + subject % 2);
    row[2] = QStringLiteral("ท3%1").arg(1000 + subject / 2);
    row[3] = QStringLiteral("วิชา %1").arg(subject / 2);
    row[4] = QStringLiteral("1.5");
    row[5] = QStringLiteral("พื้นฐาน");
    row[6] = QStringLiteral("ภาษาไทย");
    row[10] = studentCode(student);
    row[11] = QString::number(1 + student % 4);
    return row[10];
}

QString writeTranscripts(const QString &path)
{
    XlsWriter writer(XlsImportKinds::sheetTitle(XlsImportKind::Transcripts));
    writer.appendTextRow(XlsImportKinds::columnTitles(XlsImportKind::Transcripts), XlsWriter::RowStyle::Bold);
    QStringList row;
    // One row list is reused for all 65,000 rows, and the writer gets the rows one by one.
    for (int n = 0; n < TranscriptRows; ++n) {
        transcriptRow(n, row);
        writer.appendTextRow(row);
    }
    return writer.save(path);
}

// The transcript rows' look-ups and writes as prepared statements in one transaction.
qint64 bareLoop(const QString &target)
{
    // The clock starts before the database is opened, so opening, preparing and committing are all
    // counted.
    QElapsedTimer timer;
    timer.start();
    {
        // The connection and its queries live in an inner block. They must be gone before
        // removeDatabase below, which expects a connection nobody uses any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(target);
        // A negative time marks the failure, and ratio() turns it into 0.
        if (!db.open())
            return -1;
        // One transaction for all rows. Without it SQLite would commit each write on its own, and
        // the commits would dominate the time.
        db.transaction();
        QSqlQuery person(db), curriculum(db), subject(db), addSubject(db), grade(db), addGrade(db),
            setGrade(db);
        person.prepare("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = ?");
        // The curriculum hangs on the class the student is in that year, so a student without a
        // class room in the year has none.
        curriculum.prepare(
            "SELECT c.CurriculumID FROM RegTClassRoom r JOIN RegBClass c ON c.ClassID = r.ClassID "
            "WHERE r.PersonID = ? AND r.AcademicYear = ?");
        subject.prepare("SELECT SubjectID FROM RegMSubject WHERE AcademicYear = ? AND SubjectCode = ? AND "
                        "CurriculumID = ?");
        addSubject.prepare(
            "INSERT INTO RegMSubject (AcademicYear, SubjectCode, ReportSubjectCode, SubjectName, "
            "CurriculumID, Credits, SubjectHours, SubjectTypeID, SubjectGroupID) "
            "VALUES (?, ?, ?, ?, ?, 1.5, 60, 1, 1)");
        grade.prepare("SELECT PersonID FROM RegTTranscript WHERE AcademicYear = ? AND TermID = ? AND "
                      "SubjectID = ? AND PersonID = ?");
        addGrade.prepare("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) "
                         "VALUES (?, ?, ?, ?, (SELECT GradeID FROM RegBGrade WHERE GradeName = ?))");
        setGrade.prepare(
            "UPDATE RegTTranscript SET GradeID = (SELECT GradeID FROM RegBGrade WHERE GradeName = ?) "
            "WHERE PersonID = ? AND SubjectID = ? AND TermID = ?");
        // Runs a statement and returns the first column of its first row, or a null value when
        // there is none. Inserts and updates go through it too, with the result ignored. finish()
        // ends the read, so the statement holds no open cursor while others write and can be bound
        // again.
        const auto first = [](QSqlQuery &q, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            q.exec();
            const QVariant v = q.next() ? q.value(0) : QVariant();
            q.finish();
            return v;
        };
        QStringList row;
        for (int n = 0; n < TranscriptRows; ++n) {
            transcriptRow(n, row);
            const QVariant id = first(person, {row[10]});
            const QVariant level = first(curriculum, {id, row[0]});
            // Without a student or a curriculum the row cannot be stored and is passed over. A
            // null id is harmless in the second look-up, as a comparison with NULL matches no row.
            if (id.isNull() || level.isNull())
                continue;
            // Year, code and curriculum identify a subject, but not the term. The second term's
            // rows therefore find the subject that the first term's rows added.
            QVariant subjectId = first(subject, {row[0], row[2], level});
            if (subjectId.isNull()) {
                // The code is bound twice, once as the subject code and once as the report's code.
                // The new row is then looked up again to get its id.
                first(addSubject, {row[0], row[2], row[2], row[3], level});
                subjectId = first(subject, {row[0], row[2], level});
            }
            const int term = row[1].toInt();
            // Decides between insert and update: a first pass over the workbook adds the grades, a
            // second pass finds and sets them.
            if (first(grade, {row[0], term, subjectId, id}).isNull())
                first(addGrade, {id, subjectId, row[0], term, row[11]});
            else
                first(setGrade, {row[11], id, subjectId, term});
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return timer.elapsed();
}

// Runs the prepared statement with the values; prints the database's message when it fails.
void insert(QSqlQuery &statement, const QVariantList &values)
{
    // Values are matched to the placeholders by position, so each caller lists them in the order
    // of its statement. After a failure the run goes on with the next row.
    for (int i = 0; i < values.size(); ++i)
        statement.bindValue(i, values[i]);
    if (!statement.exec())
        std::printf("bare insert: %s\n", qPrintable(statement.lastError().text()));
}

// The rows the students' five phases write, inserted bare: a person, an address, an education
// row, the class rooms of the student's level and the parents' row per student.
qint64 bareStudentInsert(const QString &target)
{
    // The rows are written through a clone of the opened connection, and the first connection
    // stays open until the function ends.
    DbConnection main(fileDatabase(target));
    main.open();
    std::unique_ptr<DbConnection> worker = main.cloneForThread();
    QSqlDatabase db = worker->database();
    // Started once both connections are open, so opening is left out here, while preparing and the
    // commit are counted.
    QElapsedTimer timer;
    timer.start();
    db.transaction();
    QSqlQuery person(db), address(db), education(db), classRoom(db), parents(db);
    // The ids the workbook gives as names, such as prefix and nation, are constants here, so no
    // look-up is timed.
    person.prepare("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, PID, "
                   "GenderID, NationID, LineageID, ReligionID, BirthDate, BloodID, Version, UserID) "
                   "VALUES (0, ?, 1, ?, ?, ?, ?, 1, 1, 1, '2007-12-05 00:00:00', 1, '20250101000000', 1)");
    address.prepare("INSERT INTO ComMAddress (PersonID, RHomeNo, RTambonID, RDistrictID, RProvinceID, Tel, "
                    "Version, UserID) VALUES (?, ?, 110101, 1101, 11, '0812345678', '20250101000000', 1)");
    education.prepare("INSERT INTO RegTEducation (PersonID, CurriculumID, StartDate, OldSchoolName, "
                      "OldSchoolClassID, Version, UserID) VALUES (?, 3, '2023-05-16 00:00:00', "
                      "'โรงเรียนเดิม', 12, '20250101000000', 1)");
    classRoom.prepare("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, Version, UserID) "
                      "VALUES (?, ?, ?, ?, '20250101000000', 1)");
    parents.prepare("INSERT INTO RegMStudent (PersonID, FatherPrefixID, FatherFirstName, MotherFirstName, "
                    "Version, UserID) VALUES (?, 1, ?, ?, '20250101000000', 1)");
    for (int i = 0; i < Students; ++i) {
        insert(person, {studentCode(i), QStringLiteral("ชื่อ%1").arg(i), QStringLiteral("สกุล%1").arg(i),
                        QStringLiteral("11037%1678").arg(10000 + i), i % 2 ? 0 : 1});
        // Read right after the person's insert, because the rows in the other four tables refer to
        // this id.
        const qint64 id = person.lastInsertId().toLongLong();
        insert(address, {id, QString::number(i)});
        insert(education, {id});
        const int years = 1 + i % 3; // ม.4 to ม.6
        // One row for the current year and one for each earlier year, with the class going down by
        // one each time. Student 2 has three: class 15 in 2568, 14 in 2567 and 13 in 2566. Over
        // 3,000 students this makes 6,000 rows.
        for (int j = 0; j < years; ++j)
            insert(classRoom, {id, Year - j, 13 + i % 3 - j, 1 + i % 10});
        insert(parents, {id, QStringLiteral("พ่อ%1").arg(i), QStringLiteral("แม่%1").arg(i)});
    }
    // Inside the timing, since writing the transaction out is part of the cost of the insert.
    db.commit();
    return timer.elapsed();
}

// The transcript workbook's subjects and grade rows, inserted bare.
qint64 bareTranscriptInsert(const QString &target)
{
    DbConnection main(fileDatabase(target));
    main.open();
    std::unique_ptr<DbConnection> worker = main.cloneForThread();
    QSqlDatabase db = worker->database();
    QElapsedTimer timer;
    timer.start();
    db.transaction();
    QSqlQuery subject(db), grade(db);
    // The SubjectID is given explicitly, 900000 plus the subject number, so the grade rows can
    // refer to it without a look-up.
    subject.prepare(
        "INSERT INTO RegMSubject (SubjectID, AcademicYear, SubjectCode, ReportSubjectCode, SubjectName, "
        "CurriculumID, Credits, SubjectHours, SubjectTypeID, SubjectGroupID, SubjectSubGroupID, "
        "Version, UserID) VALUES (?, ?, ?, ?, ?, 3, 1.5, 60, 1, 1, 10, '20250101000000', 1)");
    grade.prepare("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID, Version, "
                  "UserID) VALUES (?, ?, ?, ?, ?, '20250101000000', 1)");
    QStringList row;
    int lastSubject = -1;
    for (int n = 0; n < TranscriptRows; ++n) {
        transcriptRow(n, row);
        const int subjectNumber = n / Students;
        // The rows of a subject number stand together, so comparing with the last one is enough to
        // insert it once. Starting at -1 makes the very first row insert its subject. The 65,000
        // rows give 22 subject numbers.
        if (subjectNumber != lastSubject) {
            insert(subject, {900000 + subjectNumber, Year, row[2], row[2], row[3]});
            lastSubject = subjectNumber;
        }
        // The person is computed from the row number and not looked up: n = 7001 writes person
        // 1002 and subject 900002.
        insert(grade, {1 + n % Students, 900000 + subjectNumber, Year, row[1].toInt(), row[11].toInt()});
    }
    db.commit();
    return timer.elapsed();
}

// Gives 0 for a bare time of zero and for the -1 of a failed bare loop, which avoids a division by
// zero and a negative ratio.
double ratio(qint64 ms, qint64 bareMs)
{
    return bareMs > 0 ? double(ms) / double(bareMs) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first of the four. Any other number of arguments runs the
    // generated workbooks.
    if (args.size() == 4) {
        const QMap<QString, XlsImportKind> kinds = {
            {QStringLiteral("students"), XlsImportKind::Students},
            {QStringLiteral("teachers"), XlsImportKind::Teachers},
            {QStringLiteral("transcripts"), XlsImportKind::Transcripts},
            {QStringLiteral("onet"), XlsImportKind::ONet},
            {QStringLiteral("bnet"), XlsImportKind::BNet}};
        // Checked first, because looking up an unknown name in the map would silently yield a
        // default kind. Exit code 2 means wrong usage, 1 a failed preparation.
        if (!kinds.contains(args[2])) {
            std::printf("KIND is one of students, teachers, transcripts, onet, bnet\n");
            return 2;
        }
        // Writes straight into the database named, without a copy. The year 0 selects that
        // database's own current year.
        const qint64 ms = import(args[1], kinds[args[2]], args[3], 0, true);
        std::printf("import of %s into %s: %lld ms\n", qPrintable(args[1]), qPrintable(args[3]),
                    static_cast<long long>(ms));
        return 0;
    }

    QTemporaryDir dir;
    // The imports share one database and each bare insert has its own copy of the template, so no
    // run meets rows left by another. The bare loop's database is made later from the imported
    // one.
    const QString target = dir.filePath(QStringLiteral("Jux10DB.mdb"));
    const QString bare = dir.filePath(QStringLiteral("Bare.mdb"));
    const QString plainStudents = dir.filePath(QStringLiteral("PlainStudents.mdb"));
    const QString plainTranscripts = dir.filePath(QStringLiteral("PlainTranscripts.mdb"));
    const QString students = dir.filePath(QStringLiteral("students.xls"));
    const QString transcripts = dir.filePath(QStringLiteral("transcripts.xls"));
    QString error = writeStudents(students);
    // Each step runs only while there is no error, so the first message is the one printed.
    if (error.isEmpty())
        error = writeTranscripts(transcripts);
    for (const QString &copy : {target, plainStudents, plainTranscripts})
        if (error.isEmpty() && !QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), copy))
            error = QStringLiteral("cannot copy the template");
    if (!error.isEmpty()) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    // A copy takes over the permissions of its source, so a read-only template would give
    // databases that cannot be written.
    for (const QString &copy : {target, plainStudents, plainTranscripts})
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    std::printf("students: %d rows of 53 columns\n", Students);
    const qint64 bareStudents = bareStudentInsert(plainStudents);
    // The students have to come before the transcripts, whose rows refer to them by code. The
    // second run finds them all stored and updates them.
    const qint64 studentsFirst = import(students, XlsImportKind::Students, target, Year);
    const qint64 studentsAgain = import(students, XlsImportKind::Students, target, Year);
    // Copied at this moment on purpose: the bare loop needs the imported students and their class
    // rooms, but not yet the grades of the transcript import.
    QFile::copy(target, bare);
    QFile::setPermissions(bare, QFile::ReadOwner | QFile::WriteOwner);
    std::printf("transcripts: %d rows\n", TranscriptRows);
    const qint64 bareTranscripts = bareTranscriptInsert(plainTranscripts);
    const qint64 transcriptsFirst = import(transcripts, XlsImportKind::Transcripts, target, Year);
    const qint64 transcriptsAgain = import(transcripts, XlsImportKind::Transcripts, target, Year);
    // The first pass inserts the grades and the second, on the same file, updates them, in step
    // with the two imports above.
    const qint64 bareFirst = bareLoop(bare);
    const qint64 bareAgain = bareLoop(bare);

    std::printf("bare insert of the students' rows:    %lld ms\n", static_cast<long long>(bareStudents));
    // Both ratios are against the one bare insert, as no bare update of these rows is measured.
    std::printf("students, five phases:   %lld ms, ratio %.1f; again %lld ms, ratio %.1f\n",
                static_cast<long long>(studentsFirst), ratio(studentsFirst, bareStudents),
                static_cast<long long>(studentsAgain), ratio(studentsAgain, bareStudents));
    std::printf("bare insert of the transcript rows:   %lld ms\n", static_cast<long long>(bareTranscripts));
    std::printf("transcripts:             %lld ms, ratio %.1f; again %lld ms, ratio %.1f\n",
                static_cast<long long>(transcriptsFirst), ratio(transcriptsFirst, bareTranscripts),
                static_cast<long long>(transcriptsAgain), ratio(transcriptsAgain, bareTranscripts));
    // Here each import is set against the bare pass of its own kind, the first with the inserting
    // one and the second with the updating one.
    std::printf("bare loop of the same look-ups and writes: %lld ms, again %lld ms; the import to it %.1f, "
                "again %.1f\n",
                static_cast<long long>(bareFirst), static_cast<long long>(bareAgain),
                ratio(transcriptsFirst, bareFirst), ratio(transcriptsAgain, bareAgain));
    return 0;
}
