// The three phases of the GPA import: students, subjects with grades, the school.

#include "grade_programs/GpaImport.h"
#include "grade_programs/GpaSourceRow.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/RowSource.h"
#include "platform/dataset/TargetWriter.h"
#include "platform/intake/SchoolTexts.h"

#include <QFileInfo>

namespace
{

// A reference row that the source repeats (SBRANCH, SUBJECT) is joined once, by
// its first copy, so that the rows read follow the rows of STUDENT and MASTER.
const QString StudentStatement = QStringLiteral(
    "SELECT STUDENT.*, STUDENT.[ONET 20] As ONETGPA, STUDENT.[ROOM NO] As ROOMID, SBRANCH.NAME AS "
    "SBRANCHNAME "
    "FROM STUDENT LEFT JOIN (SELECT MIN(rowid) AS FIRSTROW, SBRANCH_ID, BRANCH_ID, COURSE_ID FROM SBRANCH "
    "GROUP BY SBRANCH_ID, BRANCH_ID, COURSE_ID) AS FIRSTSBRANCH "
    "ON (STUDENT.SBRANCH_ID = FIRSTSBRANCH.SBRANCH_ID) AND (STUDENT.BRANCH_ID = FIRSTSBRANCH.BRANCH_ID) AND "
    "(STUDENT.COURSE_ID = FIRSTSBRANCH.COURSE_ID) "
    "LEFT JOIN SBRANCH ON SBRANCH.rowid = FIRSTSBRANCH.FIRSTROW");

const QString GradeStatement = QStringLiteral(
    "SELECT MASTER.STUDID13, MASTER.YEAR, MASTER.TERM, MASTER.SUJ_ID, SUBJECT.HOUR, SUBJECT.NAME, "
    "SUBJECT.COURSE_ID, SUBJECT.TYPE_ID, SUBJECT.GROUP_ID, SUBJECT.CREDIT, SUBJECT.SUJ_ID_ENG, "
    "SUBJECT.NAME_ENG, "
    "MASTER.GRADE_ID, MASTER.[คุณลักษณะ] As QGrade, MASTER.[อ่านคิดวิเคราะห์] As LGrade, MASTER.[แก้ตัว] As RGrade "
    "FROM MASTER INNER JOIN (SELECT MIN(rowid) AS FIRSTROW, YEARS, SUJ_ID, COURSE_ID FROM SUBJECT "
    "GROUP BY YEARS, SUJ_ID, COURSE_ID) AS FIRSTSUBJECT "
    "ON (MASTER.YEARS = FIRSTSUBJECT.YEARS) AND (MASTER.SUJ_ID = FIRSTSUBJECT.SUJ_ID) AND "
    "(MASTER.COURSE_ID = FIRSTSUBJECT.COURSE_ID) "
    "INNER JOIN SUBJECT ON SUBJECT.rowid = FIRSTSUBJECT.FIRSTROW");

const QString SchoolStatement =
    QStringLiteral("SELECT DEPART.NAME As DEPNAME, SCHOOL.SCHOOLID, SCHOOL.NAME, SCHOOL.TBO, SCHOOL.AMP, "
                   "SCHOOL.CWD, SCHOOL.TEL, "
                   "SCHOOL.FAX, SCHOOL.ZIP, SCHOOL.NAME1, SCHOOL.POS1, SCHOOL.NAME2, SCHOOL.POS2 "
                   "FROM SCHOOL INNER JOIN DEPART ON SCHOOL.DEP_ID = DEPART.DEP_ID");

const QString NotStored = QStringLiteral(" จัดเก็บไม่ได้");

// An empty text leaves a number or date column empty.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// ---------------------------------------------------------------- shared by the steps

void TGPAThread::copyText(TargetRow &row, const SourceRow &source, const QString &column,
                          const QString &sourceColumn)
{
    put(row, column, [&] { return textValue(source.text(sourceColumn)); });
}

void TGPAThread::putId(TargetRow &row, const QString &column, const QString &id)
{
    if (!id.isEmpty())
        put(row, column, [&] { return id; });
}

TGPAThread::Value TGPAThread::dateValue(const SourceRow &row, const QString &column, const QString &code)
{
    const QString text = row.text(column);
    if (text.trimmed().isEmpty())
        return QVariant();
    const QDate date = sourceDate(text);
    if (!date.isValid()) {
        // the row is still stored: the field stays empty, or as it was
        AddLog(
            QStringLiteral("นักเรียนรหัส %1: %2 \"%3\" ไม่ใช่วันที่ที่อ่านได้ จึงไม่ได้จัดเก็บวันที่นี้").arg(code, column, text));
        return Skip;
    }
    return QVariant(QDateTime(date, QTime(0, 0)));
}

// ---------------------------------------------------------------- students

void TGPAThread::ImportStudents()
{
    SqlStreamRowSource rows(*m_source, StudentStatement);
    rows.open();
    const SourceRow row(rows);
    const int count = rows.rowCount();
    setPhaseProgress(0, count, 0);
    while (rows.next()) {
        setPhaseProgress(rows.rowNumber(), count, 0);
        const QString code = row.text(QStringLiteral("STUDID13")).trimmed();
        if (code.isEmpty()) {
            AddLog(QStringLiteral("ประวัตินักเรียนรหัส ") + code + NotStored);
            continue;
        }
        personStep(row, code);
        const QString id = personId(code);
        if (id.isEmpty())
            continue;
        if (!row.text(QStringLiteral("STUDENT_CWD")).isEmpty())
            addressStep(row, code, id);
        detailsStep(row, code, id);
        educationStep(row, code, id);
        classRoomStep(row, code, id);
    }
}

void TGPAThread::personStep(const SourceRow &row, const QString &code)
{
    auto named = [&](TargetRow &r, const QString &column, const QString &table, const QString &nameColumn,
                     const QString &source) {
        put(r, column, [&]() -> Value {
            const QString id = namedId(table, column, nameColumn, row.text(source), nullptr);
            if (id.isEmpty())
                return Skip; // not found: the column keeps its value
            return QVariant(id);
        });
    };
    writeStep(
        QStringLiteral("ComMPerson"), {QStringLiteral("PersonTypeID"), QStringLiteral("PersonCode")},
        {0, code},
        [&](TargetRow &r, bool isNew, QString &) {
            put(r, QStringLiteral("PersonTypeID"), [] { return 0; });
            if (isNew)
                put(r, QStringLiteral("PersonCode"), [&] { return code; });
            named(r, QStringLiteral("PrefixID"), QStringLiteral("ComBPrefix"), QStringLiteral("PrefixName"),
                  QStringLiteral("TITLE"));
            put(r, QStringLiteral("FirstName"), [&] { return textValue(row.text(QStringLiteral("FNAME"))); });
            put(r, QStringLiteral("LastName"), [&] { return textValue(row.text(QStringLiteral("LNAME"))); });
            put(r, QStringLiteral("GenderID"), [&] { return genderId(row.text(QStringLiteral("SEX"))); });
            put(r, QStringLiteral("PID"), [&]() -> Value {
                if (const auto pid = SchoolTexts::citizenId(row.text(QStringLiteral("PPLID"))))
                    return QVariant(*pid);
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
            put(r, QStringLiteral("BirthDate"),
                [&] { return dateValue(row, QStringLiteral("BDATE"), code); });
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

void TGPAThread::addressStep(const SourceRow &row, const QString &code, const QString &personId)
{
    auto placeOf = [&](const QString &tambon, const QString &district, const QString &province) {
        try {
            return place(row.text(tambon), row.text(district), row.text(province));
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

void TGPAThread::detailsStep(const SourceRow &row, const QString &code, const QString &personId)
{
    writeStep(
        QStringLiteral("RegMStudent"), {QStringLiteral("PersonID")}, {personId.toInt()},
        [&](TargetRow &r, bool isNew, QString &) {
            // A prefix not found keeps the stored one; an empty field takes the default.
            auto prefix = [&](const QString &column, const QString &source, int byDefault) {
                put(r, column, [&]() -> Value {
                    QString id = namedId(QStringLiteral("ComBPrefix"), QStringLiteral("PrefixID"),
                                         QStringLiteral("PrefixName"), row.text(source), nullptr);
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

void TGPAThread::educationStep(const SourceRow &row, const QString &code, const QString &personId)
{
    const int person = personId.toInt();
    const QString majorName = row.text(QStringLiteral("SBRANCHNAME"));
    const QString cause = row.text(QStringLiteral("RESON_OUT"));
    writeStep(
        QStringLiteral("RegTEducation"), {QStringLiteral("PersonID"), QStringLiteral("CurriculumID")},
        {person, 3},
        [&](TargetRow &r, bool isNew, QString &) {
            auto date = [&](const QString &column, const QString &source) {
                put(r, column, [&] { return dateValue(row, source, code); });
            };
            // A name found nowhere is added, unless the row already holds an id.
            auto named = [&](const QString &column, const QString &table, const QString &nameColumn,
                             const QString &name, void (TGPAThread::*add)(const QString &)) {
                put(r, column, [&]() -> Value {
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
                        id = namedId(table, column, nameColumn, name, add);
                    }
                    return QVariant(id);
                });
            };
            put(r, QStringLiteral("PersonID"), [&] { return person; });
            put(r, QStringLiteral("CurriculumID"), [] { return 3; });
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
            const char *scores[] = {"ThaiScore",   "MathScore", "ScienceScore", "SocialScore",
                                    "HealthScore", "ArtScore",  "JobScore",     "EngScore"};
            for (int i = 0; i < 8; ++i)
                copyText(r, row, QString::fromLatin1(scores[i]), QStringLiteral("0%1").arg(i + 1));
            copyText(r, row, QStringLiteral("ONetGPA"), QStringLiteral("ONETGPA"));
            date(QStringLiteral("StartDate"), QStringLiteral("DATE_IN"));
            date(QStringLiteral("PermitDate"), QStringLiteral("FINDATE"));
            date(QStringLiteral("EndDate"), QStringLiteral("DATE_OUT"));
            if (cause.isEmpty())
                put(r, QStringLiteral("CauseID"), [] { return 0; });
            else
                named(QStringLiteral("CauseID"), QStringLiteral("RegBCause"), QStringLiteral("CauseName"),
                      cause, &TGPAThread::AddCause);
            copyText(r, row, QStringLiteral("OldSchoolName"), QStringLiteral("SCHOOL_PRE"));
            put(r, QStringLiteral("OldSchoolProvinceID"), [&]() -> Value {
                const QString id =
                    namedId(QStringLiteral("ComBProvince"), QStringLiteral("ProvinceID"),
                            QStringLiteral("ProvinceName"), row.text(QStringLiteral("CWD_PRE")), nullptr);
                if (id.isEmpty())
                    return Skip;
                return QVariant(id);
            });
            put(r, QStringLiteral("OldSchoolClassID"),
                [&] { return oldSchoolClassId(row.text(QStringLiteral("ROOM_PRE"))); });
            copyText(r, row, QStringLiteral("OldGPA"), QStringLiteral("GPAX_PRE"));
            copyText(r, row, QStringLiteral("CreditEarned"), QStringLiteral("CREDIT_TRF"));
        },
        QStringLiteral("ข้อมูลการศึกษานักเรียนรหัส "), code);
}

void TGPAThread::classRoomStep(const SourceRow &row, const QString &code, const QString &personId)
{
    int year = 0;
    // Without a graduation year the class rooms are left as they are.
    if (!wholeNumber(row.text(QStringLiteral("FINYEAR")), year))
        return;
    const int person = personId.toInt();
    for (int i = 0; i < 3; ++i)
        writeStep(
            QStringLiteral("RegTClassRoom"), {QStringLiteral("PersonID"), QStringLiteral("AcademicYear")},
            {person, year - i},
            [&](TargetRow &r, bool, QString &) {
                put(r, QStringLiteral("PersonID"), [&] { return person; });
                put(r, QStringLiteral("AcademicYear"), [&] { return year - i; });
                put(r, QStringLiteral("ClassID"), [&] { return 15 - i; });
                put(r, QStringLiteral("RoomID"),
                    [&] { return textValue(row.text(QStringLiteral("ROOMID"))); });
            },
            QStringLiteral("ข้อมูลห้องเรียนนักเรียนรหัส "), code);
}

// ---------------------------------------------------------------- subjects and grades

void TGPAThread::ImportGrades()
{
    SqlStreamRowSource rows(*m_source, GradeStatement);
    rows.open();
    const SourceRow row(rows);
    const int count = rows.rowCount();
    setPhaseProgress(0, count, 100);
    QHash<QString, QString> subjects, persons; // the keys found in this run
    const QString subjectSql = QStringLiteral(
        "SELECT SubjectID FROM RegMSubject WHERE CurriculumID = 3 AND AcademicYear = ? AND SubjectCode = ?");
    while (rows.next()) {
        setPhaseProgress(rows.rowNumber(), count, 100);
        const QString code = row.text(QStringLiteral("SUJ_ID"));
        int year = 0, term = 0;
        if (!wholeNumber(row.text(QStringLiteral("YEAR")), year) ||
            !wholeNumber(row.text(QStringLiteral("TERM")), term)) {
            AddLog(QStringLiteral("ข้อมูลผลการเรียนรหัส ") + code + NotStored);
            continue;
        }
        const QString subjectKey = QString::number(year) + QLatin1Char('|') + code;
        QString subject = subjects.value(subjectKey);
        if (subject.isEmpty()) {
            subject = LookupValue(QStringLiteral("SubjectID"), subjectSql, {year, code}, false);
            if (subject.isEmpty()) {
                writeStep(
                    QStringLiteral("RegMSubject"),
                    {QStringLiteral("CurriculumID"), QStringLiteral("AcademicYear"),
                     QStringLiteral("SubjectCode")},
                    {3, year, code},
                    [&](TargetRow &r, bool, QString &) {
                        SubjectNumbers numbers;
                        try {
                            numbers = subjectNumbers(
                                row.text(QStringLiteral("CREDIT")), row.text(QStringLiteral("HOUR")),
                                row.text(QStringLiteral("COURSE_ID")), row.text(QStringLiteral("TYPE_ID")),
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
                        put(r, QStringLiteral("SubjectSubGroupID"), [&] { return numbers.groupId * 10; });
                    },
                    QStringLiteral("ข้อมูลวิชาเรียนรหัส "), code);
                subject = LookupValue(QStringLiteral("SubjectID"), subjectSql, {year, code}, false);
            }
            if (!subject.isEmpty())
                subjects.insert(subjectKey, subject);
        }
        const QString student = row.text(QStringLiteral("STUDID13")).trimmed();
        QString person = persons.value(student);
        if (person.isEmpty()) {
            person = personId(student);
            if (!person.isEmpty())
                persons.insert(student, person);
        }
        if (subject.isEmpty() || person.isEmpty())
            continue;
        writeStep(
            QStringLiteral("RegTTranscript"),
            {QStringLiteral("PersonID"), QStringLiteral("AcademicYear"), QStringLiteral("TermID"),
             QStringLiteral("SubjectID")},
            {person.toInt(), year, term, subject.toInt()},
            [&](TargetRow &r, bool, QString &) {
                auto grade = [&](const QString &column, const QString &source) {
                    put(r, column, [&]() -> Value {
                        const QString id = namedId(QStringLiteral("RegBGrade"), QStringLiteral("GradeID"),
                                                   QStringLiteral("GradeName"), row.text(source), nullptr);
                        if (id.isEmpty())
                            return Skip; // the column keeps its value
                        return QVariant(id);
                    });
                };
                put(r, QStringLiteral("PersonID"), [&] { return person.toInt(); });
                put(r, QStringLiteral("AcademicYear"), [&] { return year; });
                put(r, QStringLiteral("TermID"), [&] { return term; });
                put(r, QStringLiteral("SubjectID"), [&] { return subject.toInt(); });
                grade(QStringLiteral("GradeID"), QStringLiteral("GRADE_ID"));
                grade(QStringLiteral("ReGradeID"), QStringLiteral("RGrade"));
                put(r, QStringLiteral("AssessQualityID"),
                    [&] { return assessment(row.text(QStringLiteral("QGrade"))); });
                put(r, QStringLiteral("AssessLiteratureID"),
                    [&] { return assessment(row.text(QStringLiteral("LGrade"))); });
            },
            QStringLiteral("ข้อมูลผลการเรียนรหัส "), code);
    }
}

// ---------------------------------------------------------------- the school

void TGPAThread::ImportSchool()
{
    setPhaseMax(1);
    QStringList missing;
    for (const QString &table : SchoolTables())
        if (!m_source->tableInfo(table))
            missing << table;
    if (!missing.isEmpty()) {
        AddLog(QStringLiteral("ไม่พบตาราง %1 ในแฟ้ม %2 จึงไม่ได้โอนข้อมูลสถานศึกษา")
                   .arg(missing.join(QStringLiteral(", ")), QFileInfo(m_file).fileName()));
        return;
    }
    SqlRowSource rows(*m_source, SchoolStatement);
    rows.open();
    const SourceRow row(rows);
    if (!rows.next())
        return;
    setPhasePosition(1);
    const QString school =
        LookupValue(QStringLiteral("SchoolID"),
                    QStringLiteral("SELECT SchoolID FROM ComMSchool ORDER BY SchoolID"), {}, false);
    Place found;
    try {
        found = place(row.text(QStringLiteral("TBO")), row.text(QStringLiteral("AMP")),
                      row.text(QStringLiteral("CWD")));
    } catch (const DatabaseError &) {
    }
    writeStep(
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
}
