// The three phases of the GPA import: students, subjects with grades, the school.

#include "grade_programs/GpaImport.h"
#include "grade_programs/GpaSourceRow.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/RowSource.h"
#include "platform/dataset/TargetWriter.h"
#include "platform/text/NumberText.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>

namespace
{

// A reference row that the source repeats (SBRANCH, SUBJECT) is joined once, by
// its first copy, so that the rows read follow the rows of STUDENT and MASTER.
// CROSS JOIN keeps MASTER the outer loop: each grade row then finds its subject
// through an index, where the other order reads all of MASTER once per subject.
const QString StudentStatement = QStringLiteral(
    "SELECT STUDENT.*, STUDENT.[ONET 20] As ONETGPA, STUDENT.[ROOM NO] As ROOMID, SBRANCH.NAME AS "
    "SBRANCHNAME "
    "FROM STUDENT LEFT JOIN (SELECT MIN(rowid) AS FIRSTROW, SBRANCH_ID, BRANCH_ID, COURSE_ID FROM SBRANCH "
    "GROUP BY SBRANCH_ID, BRANCH_ID, COURSE_ID) AS FIRSTSBRANCH "
    "ON (STUDENT.SBRANCH_ID = FIRSTSBRANCH.SBRANCH_ID) AND (STUDENT.BRANCH_ID = FIRSTSBRANCH.BRANCH_ID) AND "
    "(STUDENT.COURSE_ID = FIRSTSBRANCH.COURSE_ID) "
    "LEFT JOIN SBRANCH ON SBRANCH.rowid = FIRSTSBRANCH.FIRSTROW");

// Both CROSS JOINs carry an ON clause, so they filter like inner joins: a MASTER row without a
// SUBJECT row for the same YEARS, SUJ_ID and COURSE_ID does not come out and is in no count. The
// match is on YEARS, while the grade is filed under YEAR. sourceGrades wraps this text in a
// subquery, so it must stay one plain SELECT that keeps the STUDID13 column.
const QString GradeStatement = QStringLiteral(
    "SELECT MASTER.STUDID13, MASTER.YEAR, MASTER.TERM, MASTER.SUJ_ID, SUBJECT.HOUR, SUBJECT.NAME, "
    "SUBJECT.COURSE_ID, SUBJECT.TYPE_ID, SUBJECT.GROUP_ID, SUBJECT.CREDIT, SUBJECT.SUJ_ID_ENG, "
    "SUBJECT.NAME_ENG, "
    "MASTER.GRADE_ID, MASTER.[คุณลักษณะ] As QGrade, MASTER.[อ่านคิดวิเคราะห์] As LGrade, MASTER.[แก้ตัว] As RGrade "
    "FROM MASTER CROSS JOIN (SELECT MIN(rowid) AS FIRSTROW, YEARS, SUJ_ID, COURSE_ID FROM SUBJECT "
    "GROUP BY YEARS, SUJ_ID, COURSE_ID) AS FIRSTSUBJECT "
    "ON (MASTER.YEARS = FIRSTSUBJECT.YEARS) AND (MASTER.SUJ_ID = FIRSTSUBJECT.SUJ_ID) AND "
    "(MASTER.COURSE_ID = FIRSTSUBJECT.COURSE_ID) "
    "CROSS JOIN SUBJECT ON SUBJECT.rowid = FIRSTSUBJECT.FIRSTROW");

// The inner join gives no row for a school whose DEP_ID is not in DEPART. ImportSchool then logs
// its zero counts and writes nothing.
const QString SchoolStatement =
    QStringLiteral("SELECT DEPART.NAME As DEPNAME, SCHOOL.SCHOOLID, SCHOOL.NAME, SCHOOL.TBO, SCHOOL.AMP, "
                   "SCHOOL.CWD, SCHOOL.TEL, "
                   "SCHOOL.FAX, SCHOOL.ZIP, SCHOOL.NAME1, SCHOOL.POS1, SCHOOL.NAME2, SCHOOL.POS2 "
                   "FROM SCHOOL INNER JOIN DEPART ON SCHOOL.DEP_ID = DEPART.DEP_ID");

// An empty text leaves a number or date column empty.
QVariant textValue(const QString &text)
{
    // The empty QVariant is still a value handed on for writing. To leave a stored value alone a
    // caller returns Skip instead.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The line under a student not stored: its grades are not stored either.
QString gradesNotStoredLine(int grades)
{
    return QStringLiteral("ผลการเรียนของนักเรียนรหัสนี้ %1 รายการจึงไม่ได้จัดเก็บ").arg(grades);
}

// The reason of a grade row without a year or term it can be filed under.
QString keyReason(const QString &column, const Intake::Reading<qint64> &reading)
{
    // A refused reading brings its own problem text; the other case is a field with nothing in it.
    // Callers come here only when the reading has no value.
    return reading.refused() ? QStringLiteral("ช่อง %1: %2").arg(column, reading.problem)
                             : QStringLiteral("ช่อง %1 ว่าง").arg(column);
}

} // namespace

// ---------------------------------------------------------------- shared by the steps

void TGPAThread::copyText(TargetRow &row, const SourceRow &source, const QString &column,
                          const QString &sourceColumn)
{
    // The source column is read inside the lambda, so the read happens when put runs it and not
    // while the arguments are prepared.
    put(row, column, [&] { return textValue(source.text(sourceColumn)); });
}

// An empty id means that nothing was found, so the column is left out of the row altogether. That
// differs from copyText, which passes an empty value on for an empty source field.
void TGPAThread::putId(TargetRow &row, const QString &column, const QString &id)
{
    if (!id.isEmpty())
        put(row, column, [&] { return id; });
}

// Turns a reading into one of three results: Skip for a refused one, a null QVariant for an empty
// one, otherwise the value itself. Callers must keep the first two apart, since Skip leaves the
// target column alone and null empties it.
template <typename T>
TGPAThread::Value TGPAThread::readValue(const QString &sourceColumn, const Intake::Reading<T> &reading)
{
    // This test has to come before the one for a missing value: a refused field would otherwise
    // pass for an empty one, and its problem would go unreported.
    if (reading.refused()) {
        // the row is still stored: the field stays empty, or as it was
        m_intake.note(sourceColumn, reading.problem);
        return Skip;
    }
    if (!reading.value)
        return QVariant(); // nothing in the source: nothing here
    return QVariant::fromValue(*reading.value);
}

// Goes through readValue for the three cases, then turns a real date into a QDateTime at midnight.
TGPAThread::Value TGPAThread::dateValue(const QString &sourceColumn, const Intake::Reading<QDate> &reading)
{
    const Value date = readValue(sourceColumn, reading);
    // An unset Value is Skip and must be tested before isNull() looks inside it. Both it and the
    // null value go back unchanged, so no time is put on a date that is not there.
    if (!date || date->isNull())
        return date;
    return QVariant(QDateTime(date->toDate(), QTime(0, 0)));
}

// The parameter named is the column name shown to the user when the query renamed the column.
// ONETGPA, for example, is read under that alias but reported as "ONET 20", the name the source
// table has. Left empty, the column read is also the one reported.
TGPAThread::Value TGPAThread::decimalValue(const SourceRow &row, const QString &sourceColumn,
                                           const QString &named)
{
    return readValue(named.isEmpty() ? sourceColumn : named, Intake::decimal(row.text(sourceColumn)));
}

// The text is parsed to a number first and written out again from that number, so the target
// receives the form NumberText::plain gives and not the source's own spelling. Refused and empty
// fields leave through the same early return as in dateValue.
TGPAThread::Value TGPAThread::decimalText(const SourceRow &row, const QString &sourceColumn)
{
    const Value number = decimalValue(row, sourceColumn);
    if (!number || number->isNull())
        return number;
    return QVariant(NumberText::plain(number->toDouble()));
}

// ---------------------------------------------------------------- students

void TGPAThread::ImportStudents()
{
    // Has to run before ImportGrades, which skips the grades of the codes left in
    // m_refusedStudents here. The person comes first for each row, because the other tables are
    // keyed by the id found from the code afterwards. Each row ends in one of the three counts.
    SqlStreamRowSource rows(*m_source, StudentStatement);
    rows.open();
    // One SourceRow serves the whole loop: it is built over rows and reads whichever row next()
    // has reached.
    const SourceRow row(rows);
    const int count = rows.rowCount();
    setPhaseProgress(0, count, 0);
    Counts counts;
    while (rows.next()) {
        setPhaseProgress(rows.rowNumber(), count, 0);
        // The code is trimmed here, in gradeRow and in the SQL of sourceGrades. The three must
        // stay alike, or a padded code in MASTER would miss the refusal recorded for its student.
        const QString code = row.text(QStringLiteral("STUDID13")).trimmed();
        // Without a code there is nothing to look the person up by, nor to name in the log, so the
        // line gives the row number instead.
        if (code.isEmpty()) {
            AddLog(Intake::noCodeLine(rows.rowNumber()));
            ++counts.refused;
            continue;
        }
        if (!personStep(row, code)) {
            // nothing more of the student is written, even over a person stored before
            m_refusedStudents.insert(code);
            if (const int grades = sourceGrades(code))
                AddUnderLine(gradesNotStoredLine(grades));
            ++counts.refused;
            continue;
        }
        // The same code can stand in several STUDENT rows, and the last of them decides. If the
        // first is refused and the second is stored, the grades are imported after all; in the
        // reverse order they are not.
        m_refusedStudents.remove(code);
        // The id is looked up after personStep, since a new person has no row to find before it.
        // Without an id the steps below would have no key, so the row counts as not found.
        const QString id = personId(code);
        if (id.isEmpty()) {
            ++counts.notFound;
            continue;
        }
        // Counted before the dependent steps, whose results are not looked at: a student whose
        // address or class room fails is still a stored student.
        ++counts.stored;
        // An empty STUDENT_CWD leaves out the whole address step, so the PARENT_ address and the
        // telephone are not written either and a stored address stays as it was.
        if (!row.text(QStringLiteral("STUDENT_CWD")).isEmpty())
            addressStep(row, code, id);
        detailsStep(row, code, id);
        educationStep(row, code, id);
        classRoomStep(row, code, id);
    }
    AddLog(CountText(counts.stored, counts.refused, counts.notFound));
}

// Counts over GradeStatement itself, so the number told to the user is that of the rows
// ImportGrades will pass over, without MASTER rows that have no subject. The code must come in
// trimmed, as only the column side is trimmed in the SQL. With 0 the caller writes no line.
int TGPAThread::sourceGrades(const QString &code)
{
    QSqlQuery grades =
        m_source->exec(QStringLiteral("SELECT COUNT(*) FROM (%1) AS GRADES WHERE trim(STUDID13) = :code")
                           .arg(GradeStatement),
                       {{QStringLiteral("code"), code}});
    return grades.next() ? grades.value(0).toInt() : 0;
}

// Finds the person by type 0 and code, then inserts or updates. The result decides about the whole
// student: on false ImportStudents writes none of the dependent rows and bars the grades.
bool TGPAThread::personStep(const SourceRow &row, const QString &code)
{
    m_intake.startRow(code);
    // Here the id column of the reference table and the column of ComMPerson have the same name,
    // so one argument serves for both. A foreign key with another name, such as FatherPrefixID,
    // needs its own call to codeId.
    auto named = [&](TargetRow &r, const QString &column, const QString &table, const QString &nameColumn,
                     const QString &source) {
        put(r, column, [&]() -> Value {
            const std::optional<QString> id = codeId(source, row.text(source), table, column, nameColumn);
            if (!id)
                return Skip; // not found: the column keeps its value
            return QVariant(*id);
        });
    };
    return writeStep(
        QStringLiteral("ComMPerson"), {QStringLiteral("PersonTypeID"), QStringLiteral("PersonCode")},
        {0, code},
        [&](TargetRow &r, bool isNew, QString &) {
            put(r, QStringLiteral("PersonTypeID"), [] { return 0; });
            // A stored row was found by this very code, so only a new one needs it.
            if (isNew)
                put(r, QStringLiteral("PersonCode"), [&] { return code; });
            named(r, QStringLiteral("PrefixID"), QStringLiteral("ComBPrefix"), QStringLiteral("PrefixName"),
                  QStringLiteral("TITLE"));
            put(r, QStringLiteral("FirstName"), [&] { return textValue(row.text(QStringLiteral("FNAME"))); });
            put(r, QStringLiteral("LastName"), [&] { return textValue(row.text(QStringLiteral("LNAME"))); });
            put(r, QStringLiteral("GenderID"), [&] { return genderId(row.text(QStringLiteral("SEX"))); });
            // Tries three sources in turn: the PPLID of the source if it is accepted, then the id
            // already stored, and only then a generated one. Because the stored id is looked at
            // before generating, a second import keeps the id generated by the first.
            put(r, QStringLiteral("PID"), [&]() -> Value {
                if (const auto pid =
                        m_intake.citizenId(QStringLiteral("PPLID"), row.text(QStringLiteral("PPLID"))))
                    return QVariant(*pid);
                // A new person has no row to ask, so the query is saved. A stored PID of nothing
                // but spaces counts as none, because of the trim in the test below.
                const QString stored =
                    isNew
                        ? QString()
                        : LookupValue(QStringLiteral("PID"),
                                      QStringLiteral("SELECT PID FROM ComMPerson WHERE PersonTypeID = 0 AND "
                                                     "PersonCode = ?"),
                                      {code}, false);
                if (!stored.trimmed().isEmpty())
                    return Skip; // a stored id is never replaced
                return QVariant(generatedPid());
            });
            put(r, QStringLiteral("BirthDate"), [&] {
                return dateValue(QStringLiteral("BDATE"), Intake::date(row.value(QStringLiteral("BDATE"))));
            });
            named(r, QStringLiteral("NationID"), QStringLiteral("ComBNation"), QStringLiteral("NationName"),
                  QStringLiteral("NATIONALITY"));
            named(r, QStringLiteral("LineageID"), QStringLiteral("ComBLineage"),
                  QStringLiteral("LineageName"), QStringLiteral("RACE"));
            named(r, QStringLiteral("ReligionID"), QStringLiteral("ComBReligion"),
                  QStringLiteral("ReligionName"), QStringLiteral("RELIG"));
            put(r, QStringLiteral("ActiveStatus"), [] { return 1; });
        },
        QStringLiteral("ประวัตินักเรียนรหัส "), code);
}

// Writes two addresses into one ComMAddress row: the columns starting with R come from the
// STUDENT_ fields, the others from the PARENT_ fields. Tel is the exception, taken from
// STUDENT_TEL.
void TGPAThread::addressStep(const SourceRow &row, const QString &code, const QString &personId)
{
    m_intake.startRow(code);
    auto placeOf = [&](const QString &tambon, const QString &district, const QString &province) {
        // A failed place comes back empty, and putId then leaves its three id columns out. The
        // house number, post code and telephone are still written, and the other address is not
        // affected.
        try {
            return place(row, tambon, district, province);
        } catch (const DatabaseError &) {
            return Place();
        }
    };
    const Place registered =
        placeOf(QStringLiteral("STUDENT_TBO"), QStringLiteral("STUDENT_AMP"), QStringLiteral("STUDENT_CWD"));
    const Place current =
        placeOf(QStringLiteral("PARENT_TBO"), QStringLiteral("PARENT_AMP"), QStringLiteral("PARENT_CWD"));
    writeStep(
        QStringLiteral("ComMAddress"), {QStringLiteral("PersonID")}, {personId.toInt()},
        [&](TargetRow &r, bool, QString &) {
            put(r, QStringLiteral("PersonID"), [&] { return personId.toInt(); });
            copyText(r, row, QStringLiteral("RHomeNo"), QStringLiteral("STUDENT_ADDRESS"));
            putId(r, QStringLiteral("RTambonID"), registered.tambon);
            putId(r, QStringLiteral("RDistrictID"), registered.district);
            putId(r, QStringLiteral("RProvinceID"), registered.province);
            copyText(r, row, QStringLiteral("RPostCode"), QStringLiteral("STUDENT_ZIP"));
            copyText(r, row, QStringLiteral("HomeNo"), QStringLiteral("PARENT_ADDRESS"));
            putId(r, QStringLiteral("TambonID"), current.tambon);
            putId(r, QStringLiteral("DistrictID"), current.district);
            putId(r, QStringLiteral("ProvinceID"), current.province);
            copyText(r, row, QStringLiteral("PostCode"), QStringLiteral("PARENT_ZIP"));
            copyText(r, row, QStringLiteral("Tel"), QStringLiteral("STUDENT_TEL"));
        },
        QStringLiteral("ข้อมูลที่อยู่นักเรียนรหัส "), code);
}

// One RegMStudent row per person holds the names of father, mother and guardian. The three
// prefixes follow the rule of the lambda below, with their own defaults.
void TGPAThread::detailsStep(const SourceRow &row, const QString &code, const QString &personId)
{
    m_intake.startRow(code);
    writeStep(
        QStringLiteral("RegMStudent"), {QStringLiteral("PersonID")}, {personId.toInt()},
        [&](TargetRow &r, bool isNew, QString &) {
            // A prefix not found keeps the stored one; an empty field takes the default.
            auto prefix = [&](const QString &column, const QString &source, int byDefault) {
                // With FATHER_TITLE empty, a new row gets 2. An update gets 2 only if no prefix is
                // stored; a stored 5 stays 5. The guardian passes 0, which means no default, so an
                // empty PARENT_TITLE leaves the column out.
                put(r, column, [&]() -> Value {
                    // value_or turns "not found" into an empty id, so from here on an unknown
                    // title and an empty one take the same path. The lookup column is always
                    // PrefixID, whichever of the three target columns is being filled.
                    QString id = codeId(source, row.text(source), QStringLiteral("ComBPrefix"),
                                        QStringLiteral("PrefixID"), QStringLiteral("PrefixName"))
                                     .value_or(QString());
                    if (id.isEmpty() && byDefault > 0) {
                        const QString stored =
                            isNew
                                ? QString()
                                : LookupValue(column,
                                              QStringLiteral("SELECT %1 FROM RegMStudent WHERE PersonID = ?")
                                                  .arg(TargetWriter::quoted(column)),
                                              {personId.toInt()}, false);
                        if (stored.isEmpty())
                            id = QString::number(byDefault);
                    }
                    // Still empty means that a stored prefix is to be kept or that there is no
                    // default. Skip covers both.
                    if (id.isEmpty())
                        return Skip;
                    return QVariant(id);
                });
            };
            put(r, QStringLiteral("PersonID"), [&] { return personId.toInt(); });
            prefix(QStringLiteral("FatherPrefixID"), QStringLiteral("FATHER_TITLE"), 2);
            copyText(r, row, QStringLiteral("FatherFirstName"), QStringLiteral("FATHER_FNAME"));
            copyText(r, row, QStringLiteral("FatherLastName"), QStringLiteral("FATHER_LNAME"));
            prefix(QStringLiteral("MotherPrefixID"), QStringLiteral("MOTHER_TITLE"), 4);
            copyText(r, row, QStringLiteral("MotherFirstName"), QStringLiteral("MOTHER_FNAME"));
            copyText(r, row, QStringLiteral("MotherLastName"), QStringLiteral("MOTHER_LNAME"));
            prefix(QStringLiteral("GuardianPrefixID"), QStringLiteral("PARENT_TITLE"), 0);
            copyText(r, row, QStringLiteral("GuardianFirstName"), QStringLiteral("PARENT_FNAME"));
            copyText(r, row, QStringLiteral("GuardianLastName"), QStringLiteral("PARENT_LNAME"));
        },
        QStringLiteral("ข้อมูลเพิ่มเติมนักเรียนรหัส "), code);
}

// Writes the person's one row for curriculum 3. Major and cause may add a name to their reference
// tables, while the province of the old school is only looked up.
void TGPAThread::educationStep(const SourceRow &row, const QString &code, const QString &personId)
{
    m_intake.startRow(code);
    const int person = personId.toInt();
    // SBRANCHNAME comes through a LEFT JOIN, so it is empty for a student whose branch has no
    // SBRANCH row.
    const QString majorName = row.text(QStringLiteral("SBRANCHNAME"));
    const QString cause = row.text(QStringLiteral("RESON_OUT"));
    writeStep(
        QStringLiteral("RegTEducation"), {QStringLiteral("PersonID"), QStringLiteral("CurriculumID")},
        {person, 3},
        [&](TargetRow &r, bool isNew, QString &) {
            // Reads the field as text and passes it through dateValue, so a date that is refused
            // is noted and leaves the stored one in place.
            auto date = [&](const QString &column, const QString &source) {
                put(r, column, [&] { return dateValue(source, Intake::date(row.text(source))); });
            };
            // A name found nowhere is added, unless the row already holds an id.
            auto named = [&](const QString &column, const QString &table, const QString &nameColumn,
                             const QString &name, void (TGPAThread::*add)(const QString &)) {
                put(r, column, [&]() -> Value {
                    // The nullptr makes this a pure search. The stored id is checked next, and
                    // only the second call passes the function that adds. Adding at once would put
                    // a name into the reference table even where the row then keeps the id it has.
                    QString id = namedId(table, column, nameColumn, name, nullptr);
                    if (id.isEmpty()) {
                        const QString stored =
                            isNew ? QString()
                                  : LookupValue(
                                        column,
                                        QStringLiteral("SELECT %1 FROM RegTEducation WHERE PersonID = ? AND "
                                                       "CurriculumID = 3")
                                            .arg(TargetWriter::quoted(column)),
                                        {person}, false);
                        if (!stored.isEmpty())
                            return Skip;
                        // Reached only for a name that was not found on a row without an id. From
                        // here the name may be added to the reference table.
                        id = namedId(table, column, nameColumn, name, add);
                    }
                    return QVariant(id);
                });
            };
            put(r, QStringLiteral("PersonID"), [&] { return person; });
            put(r, QStringLiteral("CurriculumID"), [] { return 3; });
            // An empty name leaves MajorID out, so a stored major survives. Otherwise a number
            // from fixedMajorId goes first; 0 from it means there is none, and the name is then
            // searched for and, if need be, added to RegBMajor.
            if (!majorName.isEmpty()) {
                if (const int fixed = fixedMajorId(majorName))
                    put(r, QStringLiteral("MajorID"), [&] { return fixed; });
                else
                    named(QStringLiteral("MajorID"), QStringLiteral("RegBMajor"), QStringLiteral("MajorName"),
                          majorName, &TGPAThread::AddMajor);
            }
            copyText(r, row, QStringLiteral("PP1SET"), QStringLiteral("BOOK_NO"));
            copyText(r, row, QStringLiteral("PP1NO"), QStringLiteral("DOC1_NO"));
            copyText(r, row, QStringLiteral("Remark"), QStringLiteral("COMMENT1"));
            // The position in this list picks the source column: ThaiScore at index 0 reads "01"
            // and EngScore at index 7 reads "08". Reordering the names would file scores under the
            // wrong subject, and a longer list needs the bound of the loop changed as well.
            const char *scores[] = {"ThaiScore",   "MathScore", "ScienceScore", "SocialScore",
                                    "HealthScore", "ArtScore",  "JobScore",     "EngScore"};
            for (int i = 0; i < 8; ++i)
                put(r, QString::fromLatin1(scores[i]),
                    [&] { return decimalValue(row, QStringLiteral("0%1").arg(i + 1)); });
            put(r, QStringLiteral("ONetGPA"),
                [&] { return decimalValue(row, QStringLiteral("ONETGPA"), QStringLiteral("ONET 20")); });
            date(QStringLiteral("StartDate"), QStringLiteral("DATE_IN"));
            date(QStringLiteral("PermitDate"), QStringLiteral("FINDATE"));
            date(QStringLiteral("EndDate"), QStringLiteral("DATE_OUT"));
            // Unlike the major, an empty cause is written, as 0, so a cause stored earlier is
            // cleared once the source no longer gives one.
            if (cause.isEmpty())
                put(r, QStringLiteral("CauseID"), [] { return 0; });
            else
                named(QStringLiteral("CauseID"), QStringLiteral("RegBCause"), QStringLiteral("CauseName"),
                      cause, &TGPAThread::AddCause);
            copyText(r, row, QStringLiteral("OldSchoolName"), QStringLiteral("SCHOOL_PRE"));
            // The lookup column ProvinceID is not the target column, so the lambda for names
            // above, which uses one name for both, does not fit. A province that is not found is
            // not added; the column keeps its value.
            put(r, QStringLiteral("OldSchoolProvinceID"), [&]() -> Value {
                const std::optional<QString> id =
                    codeId(QStringLiteral("CWD_PRE"), row.text(QStringLiteral("CWD_PRE")),
                           QStringLiteral("ComBProvince"), QStringLiteral("ProvinceID"),
                           QStringLiteral("ProvinceName"));
                if (!id)
                    return Skip;
                return QVariant(*id);
            });
            put(r, QStringLiteral("OldSchoolClassID"),
                [&] { return oldSchoolClassId(row.text(QStringLiteral("ROOM_PRE"))); });
            put(r, QStringLiteral("OldGPA"), [&] { return decimalText(row, QStringLiteral("GPAX_PRE")); });
            put(r, QStringLiteral("CreditEarned"),
                [&] { return decimalText(row, QStringLiteral("CREDIT_TRF")); });
        },
        QStringLiteral("ข้อมูลการศึกษานักเรียนรหัส "), code);
}

// Derives three class room rows from the graduation year alone, one for each of the last three
// school years. They all get the same room, as the source gives just one.
void TGPAThread::classRoomStep(const SourceRow &row, const QString &code, const QString &personId)
{
    m_intake.startRow(code);
    const std::optional<qint64> year =
        m_intake.wholeNumber(QStringLiteral("FINYEAR"), row.text(QStringLiteral("FINYEAR")));
    // No writeStep follows on this path, so the lines noted while reading FINYEAR are taken and
    // logged here. Returning at once would leave the user without the reason.
    if (!year) {
        // Without a graduation year the class rooms are left as they are.
        for (const QString &line : m_intake.takeLines())
            AddLog(line);
        return;
    }
    // Read once before the loop, so a room that is refused is noted once and not three times. With
    // Skip the three rows are still written, without a change to their room.
    Value room;
    try {
        room = readValue(QStringLiteral("ROOM NO"), Intake::room(row.text(QStringLiteral("ROOMID"))));
    } catch (const DatabaseError &) {
        room = Skip; // no such column: the rooms stay as they are
    }
    const int person = personId.toInt();
    // Counts back from the graduation year. FINYEAR 2560 gives 2560 with class 15, then 2559 with
    // class 14, then 2558 with class 13. The year is part of the key, so a later import with the
    // same FINYEAR updates these rows and adds none.
    for (int i = 0; i < 3; ++i)
        writeStep(
            QStringLiteral("RegTClassRoom"), {QStringLiteral("PersonID"), QStringLiteral("AcademicYear")},
            {person, int(*year) - i},
            [&](TargetRow &r, bool, QString &) {
                put(r, QStringLiteral("PersonID"), [&] { return person; });
                put(r, QStringLiteral("AcademicYear"), [&] { return int(*year) - i; });
                put(r, QStringLiteral("ClassID"), [&] { return 15 - i; });
                put(r, QStringLiteral("RoomID"), [&] { return room; });
            },
            QStringLiteral("ข้อมูลห้องเรียนนักเรียนรหัส "), code);
}

// ---------------------------------------------------------------- subjects and grades

void TGPAThread::ImportGrades()
{
    // Expects ImportStudents to have run: the persons must be stored and m_refusedStudents filled.
    // The counting is left to gradeRow, which adds one to one counter for each row.
    SqlStreamRowSource rows(*m_source, GradeStatement);
    rows.open();
    const SourceRow row(rows);
    const int count = rows.rowCount();
    setPhaseProgress(0, count, 100);
    Counts counts;
    while (rows.next()) {
        setPhaseProgress(rows.rowNumber(), count, 100);
        gradeRow(row, counts);
    }
    AddLog(CountText(counts.stored, counts.refused, counts.notFound));
}

// Files one grade row. The tests run from refused student to year and term, subject, person and
// lastly the write, and the first that fails decides the count. The subject is handled before the
// person, so a subject new to the target is stored even if the student is then not found.
void TGPAThread::gradeRow(const SourceRow &row, Counts &counts)
{
    const QString code = row.text(QStringLiteral("SUJ_ID"));
    const QString student = row.text(QStringLiteral("STUDID13")).trimmed();
    if (m_refusedStudents.contains(student)) {
        ++counts.refused; // said under the student's own lines
        return;
    }
    const Intake::Reading<qint64> year = keyNumber(row.text(QStringLiteral("YEAR")));
    const Intake::Reading<qint64> term = keyNumber(row.text(QStringLiteral("TERM")));
    // Year and term are both part of what identifies a grade, so neither can be left empty as an
    // ordinary field can. If both are unusable, the line names YEAR only.
    if (!year.value || !term.value) {
        AddRefusedRow(stepFailedLine(QStringLiteral("ข้อมูลผลการเรียนรหัส "), code),
                      !year.value ? keyReason(QStringLiteral("YEAR"), year)
                                  : keyReason(QStringLiteral("TERM"), term));
        ++counts.refused;
        return;
    }
    const QString subject = subjectOf(row, code, int(*year.value));
    if (subject.isEmpty()) {
        ++counts.refused; // the subject's lines say why
        return;
    }
    // Remembers the id of each student found, as one student has many grade rows. A student not
    // found is not remembered and is looked up again at the next row.
    QString person = m_persons.value(student);
    if (person.isEmpty()) {
        person = personId(student);
        if (!person.isEmpty())
            m_persons.insert(student, person);
    }
    if (person.isEmpty()) {
        ++counts.notFound;
        return;
    }
    if (gradeStep(row, student, code, person.toInt(), int(*year.value), int(*term.value), subject.toInt()))
        ++counts.stored;
    else
        ++counts.refused;
}

// Parses each distinct text once and keeps the result, including an empty or refused one. This is
// sound because the result depends on the text alone. Nothing is noted here: the problem stays in
// the reading, and gradeRow makes the message from it.
Intake::Reading<qint64> TGPAThread::keyNumber(const QString &text)
{
    auto known = m_keyNumbers.constFind(text);
    if (known == m_keyNumbers.constEnd())
        known = m_keyNumbers.insert(text, Intake::wholeNumber(text));
    return *known;
}

// Gives the SubjectID for a code in a year, adding the subject if it is missing. A subject already
// stored is used as it is, so the first grade row that needs a new subject supplies its name,
// credits and hours. An empty result means it could not be stored.
QString TGPAThread::subjectOf(const SourceRow &row, const QString &code, int year)
{
    // The same code in two years is two subjects, so the year goes into the key: "2560|A101" and
    // "2561|A101" are separate entries.
    const QString key = QString::number(year) + QLatin1Char('|') + code;
    if (const auto known = m_subjects.constFind(key); known != m_subjects.constEnd())
        return *known;
    const QString subjectSql = QStringLiteral(
        "SELECT SubjectID FROM RegMSubject WHERE CurriculumID = 3 AND AcademicYear = ? AND SubjectCode = ?");
    QString subject = LookupValue(QStringLiteral("SubjectID"), subjectSql, {year, code}, false);
    if (subject.isEmpty()) {
        m_intake.startRow(code);
        writeStep(
            QStringLiteral("RegMSubject"),
            {QStringLiteral("CurriculumID"), QStringLiteral("AcademicYear"), QStringLiteral("SubjectCode")},
            {3, year, code},
            [&](TargetRow &r, bool, QString &) {
                SubjectNumbers numbers;
                // numbers is assigned last, after all five columns have been read. If one of them
                // cannot be read, the values of a freshly made SubjectNumbers are used for
                // credits, hours, type and group together, and the subject is still stored, so
                // that its grades have something to point to.
                try {
                    const std::optional<double> credit =
                        m_intake.decimal(QStringLiteral("CREDIT"), row.text(QStringLiteral("CREDIT")));
                    const std::optional<qint64> hour =
                        m_intake.wholeNumber(QStringLiteral("HOUR"), row.text(QStringLiteral("HOUR")));
                    numbers = subjectNumbers(credit, hour, row.text(QStringLiteral("COURSE_ID")),
                                             row.text(QStringLiteral("TYPE_ID")),
                                             row.text(QStringLiteral("GROUP_ID")));
                } catch (const DatabaseError &) {
                }
                put(r, QStringLiteral("CurriculumID"), [] { return 3; });
                put(r, QStringLiteral("AcademicYear"), [&] { return year; });
                put(r, QStringLiteral("SubjectCode"), [&] { return code; });
                put(r, QStringLiteral("ReportSubjectCode"), [&] { return code; });
                copyText(r, row, QStringLiteral("SubjectName"), QStringLiteral("NAME"));
                copyText(r, row, QStringLiteral("SubjectCodeEng"), QStringLiteral("SUJ_ID_ENG"));
                copyText(r, row, QStringLiteral("SubjectNameEng"), QStringLiteral("NAME_ENG"));
                put(r, QStringLiteral("Credits"), [&] { return numbers.credits; });
                put(r, QStringLiteral("SubjectHours"), [&] { return numbers.hours; });
                put(r, QStringLiteral("WeekHours"), [] { return 0; });
                put(r, QStringLiteral("SubjectTypeID"), [&] { return numbers.typeId; });
                put(r, QStringLiteral("SubjectGroupID"), [&] { return numbers.groupId; });
                // The subgroup is worked out from the group and not read from the source: group 4
                // gives 40.
                put(r, QStringLiteral("SubjectSubGroupID"), [&] { return numbers.groupId * 10; });
            },
            QStringLiteral("ข้อมูลวิชาเรียนรหัส "), code);
        // The same query again, now that the row may exist: this is how the id of a new subject is
        // learned. If the write failed it stays empty, and gradeRow refuses the grade.
        subject = LookupValue(QStringLiteral("SubjectID"), subjectSql, {year, code}, false);
    }
    // An empty result is not kept, so the next grade row of that subject tries to store it again.
    if (!subject.isEmpty())
        m_subjects.insert(key, subject);
    return subject;
}

// Writes one transcript row under a key worked out beforehand, an empty key standing for a new
// row. Notes on values are collected under the student, while the label of the step names the
// subject.
bool TGPAThread::gradeStep(const SourceRow &row, const QString &student, const QString &subjectCode,
                           int person, int year, int term, int subject)
{
    m_intake.startRow(student);
    QStringList keyColumns;
    const QVariantList key = transcriptKey(person, year, term, subject, keyColumns);
    const bool stored = writeKnown(
        QStringLiteral("RegTTranscript"), keyColumns, key,
        [&](TargetRow &r, bool isNew, QString &) {
            // Looks a grade up by name in RegBGrade without ever adding one, hence the nullptr. An
            // empty source field and an unknown grade both end in Skip, so here, unlike with
            // readValue, an empty field does not clear a stored grade.
            auto grade = [&](const QString &column, const QString &source, const QString &sourceName) {
                put(r, column, [&]() -> Value {
                    const Intake::Reading<QString> id =
                        Intake::lookup(row.text(source), [this](const QString &key) {
                            return namedId(QStringLiteral("RegBGrade"), QStringLiteral("GradeID"),
                                           QStringLiteral("GradeName"), key, nullptr);
                        });
                    // A student has many grades, so the column name alone would not say which one
                    // is meant. The note therefore adds subject, year and term to it.
                    if (id.refused()) // the line names the grade the value belongs to
                        m_intake.note(QStringLiteral("%1 วิชา %2 ปี %3 ภาค %4")
                                          .arg(sourceName, subjectCode)
                                          .arg(year)
                                          .arg(term),
                                      id.problem);
                    if (!id.value)
                        return Skip; // the column keeps its value
                    return QVariant(*id.value);
                });
            };
            if (isNew) { // a stored row was found by these: an update leaves them, and their index, alone
                put(r, QStringLiteral("PersonID"), person);
                put(r, QStringLiteral("AcademicYear"), year);
                put(r, QStringLiteral("TermID"), term);
                put(r, QStringLiteral("SubjectID"), subject);
            }
            grade(QStringLiteral("GradeID"), QStringLiteral("GRADE_ID"), QStringLiteral("GRADE_ID"));
            grade(QStringLiteral("ReGradeID"), QStringLiteral("RGrade"), QStringLiteral("แก้ตัว"));
            put(r, QStringLiteral("AssessQualityID"), assessment(row.text(QStringLiteral("QGrade"))));
            put(r, QStringLiteral("AssessLiteratureID"), assessment(row.text(QStringLiteral("LGrade"))));
        },
        QStringLiteral("ข้อมูลผลการเรียนรหัส "), subjectCode);
    // An empty key meant an insert, so the rows remembered for this person lack the new one.
    // Adding it lets a repeat of the same grade later in the source find the row and update it.
    // After an update there is nothing to add.
    if (stored && key.isEmpty())
        m_transcripts[person].insert({subject, term}, year);
    return stored;
}

// Returns the primary key values of the stored grade row, or an empty list if there is none.
// keyColumns receives the matching column names. Where the primary key allows it, the answer comes
// from the person's remembered rows and not from a query per grade.
QVariantList TGPAThread::transcriptKey(int person, int year, int term, int subject, QStringList &keyColumns)
{
    const QStringList columns = {QStringLiteral("PersonID"), QStringLiteral("AcademicYear"),
                                 QStringLiteral("TermID"), QStringLiteral("SubjectID")};
    const TableInfo *table = tableOf(QStringLiteral("RegTTranscript"));
    const QStringList primaryKey = table ? table->keyColumns : QStringList();
    // The short way needs a primary key made up of nothing but these four columns, since only
    // their values are at hand. With any other column in it, or with no key known, findKey has to
    // search.
    const bool known = !primaryKey.isEmpty() &&
                       std::all_of(primaryKey.cbegin(), primaryKey.cend(), [&](const QString &name) {
                           return columns.contains(name, Qt::CaseInsensitive);
                       });
    if (!known)
        return findKey(QStringLiteral("RegTTranscript"), columns, {person, year, term, subject}, keyColumns);
    // the rows of a person are read once: one statement per person, not one per grade
    auto rows = m_transcripts.find(person);
    if (rows == m_transcripts.end()) {
        // The entry is made before the rows are read, so a person without a single stored grade
        // also has one and is not queried again at the next grade.
        rows = m_transcripts.insert(person, {});
        QSqlQuery stored = m_writer->connection().exec(
            QStringLiteral(
                "SELECT SubjectID, TermID, AcademicYear FROM RegTTranscript WHERE PersonID = :person"),
            {{QStringLiteral("person"), person}});
        // A null year is kept as an unset optional, which equals no year, so such a row is not
        // taken for a match below.
        while (stored.next())
            rows->insert({stored.value(0).toInt(), stored.value(1).toInt()},
                         stored.value(2).isNull() ? std::optional<int>() : stored.value(2).toInt());
    }
    // Set before the early return, because gradeStep passes the column names on for a new row too.
    keyColumns = primaryKey;
    const auto found = rows->constFind({subject, term});
    if (found == rows->constEnd() || *found != year)
        return {};
    // The names are in lower case because the key columns were matched without regard to case
    // above and are lowered again for the lookup. The values are then listed in the order of
    // primaryKey, so that each one stands opposite its name in keyColumns.
    const QVariantMap values = {{QStringLiteral("personid"), person},
                                {QStringLiteral("academicyear"), year},
                                {QStringLiteral("termid"), term},
                                {QStringLiteral("subjectid"), subject}};
    QVariantList key;
    for (const QString &name : primaryKey)
        key << values.value(name.toLower());
    return key;
}

// ---------------------------------------------------------------- the school

void TGPAThread::ImportSchool()
{
    // Brings over one school: only the first row of the query is read. On each way out a line of
    // counts is logged, even if nothing was done.
    setPhaseMax(1);
    const QString noRows = CountText(0, 0, 0);
    QStringList missing;
    // Checked before the query is opened, since a statement that names a missing table cannot run.
    // All missing tables are gathered first, so the user gets them in one line.
    for (const QString &table : SchoolTables())
        if (!m_source->tableInfo(table))
            missing << table;
    if (!missing.isEmpty()) {
        AddLog(QStringLiteral("ไม่พบตาราง %1 ในแฟ้ม %2 จึงไม่ได้โอนข้อมูลสถานศึกษา")
                   .arg(missing.join(QStringLiteral(", ")), QFileInfo(m_file).fileName()));
        AddLog(noRows);
        return;
    }
    SqlRowSource rows(*m_source, SchoolStatement);
    rows.open();
    const SourceRow row(rows);
    if (!rows.next()) {
        AddLog(noRows);
        return;
    }
    setPhasePosition(1);
    // The school to update is the one with the lowest SchoolID in the target; the code in the
    // source plays no part in the choice.
    const QString school =
        LookupValue(QStringLiteral("SchoolID"),
                    QStringLiteral("SELECT SchoolID FROM ComMSchool ORDER BY SchoolID"), {}, false);
    // The source code of the school only labels the notes, so a source without that column gets an
    // empty label and the import goes on.
    m_intake.startRow(row.has(QStringLiteral("SCHOOLID")) ? row.text(QStringLiteral("SCHOOLID")) : QString());
    Place found;
    // If the place cannot be read, found stays empty and putId leaves out the three ids; the rest
    // of the school is still written.
    try {
        found = place(row, QStringLiteral("TBO"), QStringLiteral("AMP"), QStringLiteral("CWD"));
    } catch (const DatabaseError &) {
    }
    // With no school in the target the key is -1, which matches nothing in the empty table, so the
    // row is written as a new one. SchoolID itself is not among the columns filled in below.
    const bool stored = writeStep(
        QStringLiteral("ComMSchool"), {QStringLiteral("SchoolID")}, {school.isEmpty() ? -1 : school.toInt()},
        [&](TargetRow &r, bool, QString &) {
            copyText(r, row, QStringLiteral("SchoolCode"), QStringLiteral("SCHOOLID"));
            copyText(r, row, QStringLiteral("Department"), QStringLiteral("DEPNAME"));
            put(r, QStringLiteral("SchoolName"),
                [&] { return schoolName(row.text(QStringLiteral("NAME"))); });
            putId(r, QStringLiteral("TambonID"), found.tambon);
            putId(r, QStringLiteral("DistrictID"), found.district);
            putId(r, QStringLiteral("ProvinceID"), found.province);
            copyText(r, row, QStringLiteral("PostCode"), QStringLiteral("ZIP"));
            copyText(r, row, QStringLiteral("Tel"), QStringLiteral("TEL"));
            copyText(r, row, QStringLiteral("Fax"), QStringLiteral("FAX"));
            copyText(r, row, QStringLiteral("RegisterName"), QStringLiteral("NAME1"));
            copyText(r, row, QStringLiteral("DirectorName"), QStringLiteral("NAME2"));
        },
        QStringLiteral("ข้อมูลสถานศึกษา"), QString());
    AddLog(stored ? CountText(1, 0, 0) : CountText(0, 1, 0));
}
