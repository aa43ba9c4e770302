/*
 * Builds the SOAP record of one person from database rows. An UploadRecord owns a gSOAP context in
 * which the person and everything under it is allocated, so the whole record is freed with it.
 * UploadRecordBuilder::build fills the person from rows the caller supplies, then runs the detail
 * statements for a student or a teacher. Tables of columns pair a column name with a field, and an
 * UploadRow reads a value by name, whichever kind of query lies behind it. FillStudent must run
 * before FillTranscripts, because it leaves the curriculum in StudentCurriculumID.
 */
#include "schoolmis_upload/UploadRecord.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlRows.h"
#include "platform/text/NumberText.h"

#include <QDateTime>
#include <QSqlRecord>
#include <string>
#include <vector>

// The address is allocated together with the person, so FillPerson can write through
// person->Address straight away. Student and Teacher wait for build, which knows which of them is
// needed.
UploadRecord::UploadRecord() : m_context(soap_new1(SOAP_C_UTFSTRING))
{
    m_person = soap_new_ps__TPersonStruct(m_context);
    m_person->Address = soap_new_ps__TAddressStruct(m_context);
}

UploadRecord::~UploadRecord()
{
    // The order matters: soap_destroy deletes the C++ objects, soap_end frees the soap_malloc data
    // such as the picture bytes, and soap_free releases the context that both calls still need.
    // Pointers taken from person() are dead afterwards.
    soap_destroy(m_context);
    soap_end(m_context);
    soap_free(m_context);
}

// Lowers the size alone: a picture of 20000 bytes is then sent as its first byte, while the memory
// stays with the context until the record goes. A size of 1 or 0 is left as it is, but the record
// still counts as cut.
void UploadRecord::cutPicture()
{
    if (m_person->Picture.__size > 1)
        m_person->Picture.__size = 1;
    m_pictureCut = true;
}

// The reader holds the query by reference and looks the value up at each call. It therefore
// follows the query as it moves to another row, and must not outlive it.
UploadRow currentRow(const Query &query)
{
    return [&query](const QString &column) { return query.fieldByName(column)->value(); };
}

// Null and invalid values both become empty text. Floating-point numbers and date-times go through
// the program's own formatters instead of QVariant's conversion, so their text follows one format;
// the other types take QVariant's text.
QString uploadText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText::plain(value.toDouble());
    case QMetaType::QDateTime:
        return FieldValue::dateTimeToText(value.toDateTime());
    default:
        return value.toString();
    }
}

// Gives day/month/year with the year in the Buddhist era, or empty text when there is no valid
// date. A time of day is dropped.
QString uploadDate(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    QDate date;
    // The column may arrive as a date-time, a date or plain text, depending on how the database
    // holds it; text is parsed as a date-time and its date part taken.
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else
        date = FieldValue::parseDateTime(value.toString()).date();
    if (!date.isValid())
        return {};
    // 16 May 2021 becomes "16/05/2564": day and month are padded to two digits and 543 is added to
    // the year. The addition is made on the number, after the validity check, so the calendar date
    // itself is not shifted.
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year() + 543);
}

namespace
{

// The fields of a record that take the text or the date of the same-named column.
template <class Record> struct Column {
    // Must equal the column's name or alias in the row that is read; it is taken as Latin-1 text.
    const char *name;
    // A pointer to a member, so one table serves any number of records of its type.
    std::string Record::*field;
    // Set it for every column that must go out as day/month/year; without it the value takes
    // uploadText's format.
    bool date = false;
};

// Single records and detail rows both come through here, so a column is formatted the same way in
// either, and the conversion by toWire is never left out.
template <class Record> std::string columnValue(const Column<Record> &column, const UploadRow &row)
{
    const QVariant value = row(QLatin1String(column.name));
    return toWire(column.date ? uploadDate(value) : uploadText(value));
}

template <class Record>
void fill(Record *record, const std::vector<Column<Record>> &columns, const UploadRow &row)
{
    // Each listed field is assigned even when its column is null, so a value already in the record
    // does not survive a second fill.
    for (const Column<Record> &c : columns)
        record->*c.field = columnValue(c, row);
}

// Like currentRow, the reader keeps a reference to the query, which must stay alive and in place
// while the reader is used. Columns are found by name, so the order of a SELECT list and that of a
// column table need not agree.
UploadRow rowOf(const QSqlQuery &query)
{
    return [&query](const QString &column) {
        const QSqlRecord record = query.record();
        const int index = record.indexOf(column);
        // Without this check value(-1) would give an invalid variant, uploadText would make it
        // empty text, and a misspelt alias would go unnoticed in the record.
        if (index < 0)
            throw DatabaseError(QStringLiteral("ไม่พบคอลัมน์ %1 ในผลของคำสั่ง").arg(column));
        return query.value(index);
    };
}

// Runs a detail statement and fills one new record per row, in the order of the rows.
template <class Array, class Record>
void fillRows(DbConnection &connection, const QString &sql, const QVariantMap &params, soap *context,
              Array *array, Record *(*create)(soap *, int), const std::vector<Column<Record>> &columns)
{
    QSqlQuery query = connection.exec(sql, params);
    // The reader can be made before the first nextRow, because it looks at the query only when it
    // is called.
    const UploadRow row = rowOf(query);
    // The values are collected first because the array is allocated in one piece and needs its
    // length, which is known only after the last row. The records are thus created only once all
    // rows have been read without an error.
    std::vector<std::vector<std::string>> rows;
    while (nextRow(query)) {
        std::vector<std::string> values;
        for (const Column<Record> &c : columns)
            values.push_back(columnValue(c, row));
        rows.push_back(std::move(values));
    }
    array->__size = int(rows.size());
    // No rows give size 0 with a null pointer; otherwise create makes one block of that many
    // records in the context, which also frees it.
    array->__ptr = rows.empty() ? nullptr : create(context, array->__size);
    // rows[i][c] belongs to columns[c], since the values were pushed in the order of the column
    // table; both loops must run over the same table.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t c = 0; c < columns.size(); ++c)
            array->__ptr[i].*columns[c].field = rows[i][c];
}

using P = TPersonStruct;
using A = TAddressStruct;
using S = TStudentStruct;
using T = TTeacherStruct;
using R = TTranscriptStruct;
using G = TGraduateStruct;
using K = TKnowledgeStruct;

// Read from the person row that the caller passes to build, which therefore needs all these
// columns. PersonID and Picture must be in that row too, but build reads them itself, as they do
// not go out as text fields.
const std::vector<Column<P>> &personColumns()
{
    static const std::vector<Column<P>> columns = {
        {"PersonTypeName", &P::PersonTypeName},
        {"PersonCode", &P::PersonCode},
        {"PrefixName", &P::PrefixName},
        {"FirstName", &P::FirstName},
        {"LastName", &P::LastName},
        {"GenderName", &P::GenderName},
        {"BloodName", &P::BloodName},
        {"PID", &P::PID},
        {"BirthDate", &P::BirthDate, true},
        {"NationName", &P::NationName},
        {"LineageName", &P::LineageName},
        {"ReligionName", &P::ReligionName},
    };
    return columns;
}

// These come from the same person row as personColumns, not from a statement of their own, so the
// caller's query has to deliver the address as well.
const std::vector<Column<A>> &addressColumns()
{
    static const std::vector<Column<A>> columns = {
        {"HomeNo", &A::HomeNo},
        {"GroupNo", &A::GroupNo},
        {"Soi", &A::Soi},
        {"Road", &A::Road},
        {"TambonName", &A::TambonName},
        {"DistrictName", &A::DistrictName},
        {"ProvinceName", &A::ProvinceName},
        {"PostCode", &A::PostCode},
        {"Tel", &A::Tel},
        {"Mobile", &A::Mobile},
        {"Email", &A::Email},
        {"RHomeNo", &A::RHomeNo},
        {"RGroupNo", &A::RGroupNo},
        {"RSoi", &A::RSoi},
        {"RRoad", &A::RRoad},
        {"RTambonName", &A::RTambonName},
        {"RDistrictName", &A::RDistrictName},
        {"RProvinceName", &A::RProvinceName},
        {"RPostCode", &A::RPostCode},
    };
    return columns;
}

// Each name is an alias in StudentSql, so a field added here needs its alias there, or rowOf
// throws. The statement also selects CurriculumID, which is left out here because FillStudent
// reads it for the transcript statement.
const std::vector<Column<S>> &studentColumns()
{
    static const std::vector<Column<S>> columns = {
        {"AcademicYear", &S::AcademicYear},
        {"ClassSName", &S::ClassSName},
        {"RoomName", &S::RoomName},
        {"MajorSName", &S::MajorSName},
        {"OldSchoolDistrictName", &S::OldSchoolDistrictName},
        {"OldSchoolProvinceName", &S::OldSchoolProvinceName},
        {"OldSchoolName", &S::OldSchoolName},
        {"OldSchoolClassSName", &S::OldSchoolClassSName},
        {"OldGPA", &S::OldGPA},
        {"EntranceName", &S::EntranceName},
        {"PP1SET", &S::PP1SET},
        {"PP1NO", &S::PP1NO},
        {"StartDate", &S::StartDate, true},
        {"PermitDate", &S::PermitDate, true},
        {"EndDate", &S::EndDate, true},
        {"FatherPrefixName", &S::FatherPrefixName},
        {"FatherFirstName", &S::FatherFirstName},
        {"FatherLastName", &S::FatherLastName},
        {"FatherPID", &S::FatherPID},
        {"FatherCrippleName", &S::FatherCrippleName},
        {"FatherOccupationName", &S::FatherOccupationName},
        {"FatherSalary", &S::FatherSalary},
        {"FatherTel", &S::FatherTel},
        {"MotherPrefixName", &S::MotherPrefixName},
        {"MotherFirstName", &S::MotherFirstName},
        {"MotherLastName", &S::MotherLastName},
        {"MotherPID", &S::MotherPID},
        {"MotherCrippleName", &S::MotherCrippleName},
        {"MotherOccupationName", &S::MotherOccupationName},
        {"MotherSalary", &S::MotherSalary},
        {"MotherTel", &S::MotherTel},
        {"GuardianPrefixName", &S::GuardianPrefixName},
        {"GuardianFirstName", &S::GuardianFirstName},
        {"GuardianLastName", &S::GuardianLastName},
        {"GuardianPID", &S::GuardianPID},
        {"RelationName", &S::RelationName},
        {"GuardianOccupationName", &S::GuardianOccupationName},
        {"GuardianSalary", &S::GuardianSalary},
        {"GuardianTel", &S::GuardianTel},
        {"CrippleName", &S::CrippleName},
        {"Tall", &S::Tall},
        {"Weight", &S::Weight},
        {"MarryName", &S::MarryName},
        {"Brother", &S::Brother},
        {"StudyBrother", &S::StudyBrother},
        {"NickName", &S::NickName},
        {"Talent", &S::Talent},
        {"CauseName", &S::CauseName},
    };
    return columns;
}

// Each name is an alias in TranscriptSql. The three grade names come from three joins of the same
// table, and the two assessment names from two, so it is the aliases that keep them apart.
const std::vector<Column<R>> &transcriptColumns()
{
    static const std::vector<Column<R>> columns = {
        {"AcademicYear", &R::AcademicYear},
        {"TermName", &R::TermName},
        {"SubjectCode", &R::SubjectCode},
        {"ReportSubjectCode", &R::ReportSubjectCode},
        {"SubjectName", &R::SubjectName},
        {"SubjectCodeEng", &R::SubjectCodeEng},
        {"SubjectNameEng", &R::SubjectNameEng},
        {"Credits", &R::Credits},
        {"SubjectHours", &R::SubjectHours},
        {"WeekHours", &R::WeekHours},
        {"SubjectTypeName", &R::SubjectTypeName},
        {"SubjectGroupName", &R::SubjectGroupName},
        {"SubjectSubGroupName", &R::SubjectSubGroupName},
        {"GradeName", &R::GradeName},
        {"ReGradeName", &R::ReGradeName},
        {"ReStudyGradeName", &R::ReStudyGradeName},
        {"AssessLiteratureName", &R::AssessLiteratureName},
        {"AssessQualityName", &R::AssessQualityName},
    };
    return columns;
}

// Each name is an alias in TeacherSql; the two flagged dates go out in the Buddhist era like the
// person's birth date.
const std::vector<Column<T>> &teacherColumns()
{
    static const std::vector<Column<T>> columns = {
        {"TeacherTypeName", &T::TeacherTypeName},
        {"SubjectGroupName", &T::SubjectGroupName},
        {"PositionName", &T::PositionName},
        {"LevelName", &T::LevelName},
        {"WorkDate", &T::WorkDate, true},
        {"TeachDate", &T::TeachDate, true},
        {"Salary", &T::Salary},
        {"LicenseStatus", &T::LicenseStatus},
        {"CertificateStatus", &T::CertificateStatus},
        {"SchedularName", &T::SchedularName},
        {"Talent", &T::Talent},
    };
    return columns;
}

// Unlike the tables above, this one and knowledgeColumns are built during static initialisation,
// not on first use, so no build may run from another file's static initialiser.
const std::vector<Column<G>> graduateColumns = {
    {"GraduateName", &G::GraduateName},
    {"DegreeName", &G::DegreeName},
    {"MajorName", &G::MajorName},
    {"MinorName", &G::MinorName},
};

const std::vector<Column<K>> knowledgeColumns = {
    {"KnowledgeName", &K::KnowledgeName},
    {"Course", &K::Course},
    {"CourseYear", &K::CourseYear},
};

// The student's class room of the year with its education record and family.
// Every table beside the class room is left-joined, so no row is dropped.
const QString StudentSql = QStringLiteral(
    "SELECT c.AcademicYear AS AcademicYear, c.ClassSName AS ClassSName, c.RoomName AS RoomName,"
    " c.CurriculumName AS CurriculumName, c.CurriculumID AS CurriculumID, m.MajorSName AS MajorSName,"
    " d.DistrictName AS OldSchoolDistrictName, pv.ProvinceName AS OldSchoolProvinceName,"
    " e.OldSchoolName AS OldSchoolName, co.ClassSName AS OldSchoolClassSName, e.OldGPA AS OldGPA,"
    " en.EntranceName AS EntranceName, e.PP1SET AS PP1SET, e.PP1NO AS PP1NO, e.StartDate AS StartDate,"
    " e.PermitDate AS PermitDate, e.EndDate AS EndDate,"
    " f.FatherPrefixName AS FatherPrefixName, f.FatherFirstName AS FatherFirstName,"
    " f.FatherLastName AS FatherLastName, f.FatherPID AS FatherPID, f.FatherCrippleName AS FatherCrippleName,"
    " f.FatherOccupationName AS FatherOccupationName, f.FatherSalary AS FatherSalary, f.FatherTel AS "
    "FatherTel,"
    " f.MotherPrefixName AS MotherPrefixName, f.MotherFirstName AS MotherFirstName,"
    " f.MotherLastName AS MotherLastName, f.MotherPID AS MotherPID, f.MotherCrippleName AS MotherCrippleName,"
    " f.MotherOccupationName AS MotherOccupationName, f.MotherSalary AS MotherSalary, f.MotherTel AS "
    "MotherTel,"
    " f.GuardianPrefixName AS GuardianPrefixName, f.GuardianFirstName AS GuardianFirstName,"
    " f.GuardianLastName AS GuardianLastName, f.GuardianPID AS GuardianPID, f.RelationName AS RelationName,"
    " f.GuardianOccupationName AS GuardianOccupationName, f.GuardianSalary AS GuardianSalary,"
    " f.GuardianTel AS GuardianTel, f.CrippleName AS CrippleName, f.Tall AS Tall, f.Weight AS Weight,"
    " f.MarryName AS MarryName, f.Brother AS Brother, f.StudyBrother AS StudyBrother, f.NickName AS NickName,"
    " f.Talent AS Talent, ca.CauseName AS CauseName"
    " FROM VRegClassRoomFull c"
    " LEFT JOIN RegTEducation e ON e.PersonID = c.PersonID AND e.CurriculumID = c.CurriculumID"
    " LEFT JOIN RegBMajor m ON m.MajorID = e.MajorID"
    " LEFT JOIN RegBEntrance en ON en.EntranceID = e.EntranceID"
    " LEFT JOIN ComBProvince pv ON pv.ProvinceID = e.OldSchoolProvinceID"
    " LEFT JOIN VRegStudentFamily f ON f.PersonID = c.PersonID"
    " LEFT JOIN RegBClassOld co ON co.ClassID = e.OldSchoolClassID"
    " LEFT JOIN ComBDistrict d ON d.DistrictID = e.OldSchoolDistrictID"
    " LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID"
    " WHERE c.PersonID = :PersonID AND c.AcademicYear = :AcademicYear");

// Every transcript row of the curriculum, of all its years and terms. Only the
// subject is required: the reference ids of a row are often unset, and an
// inner join on them would drop the row.
const QString TranscriptSql = QStringLiteral(
    "SELECT t.AcademicYear AS AcademicYear, s.SubjectCode AS SubjectCode,"
    " s.ReportSubjectCode AS ReportSubjectCode, s.SubjectName AS SubjectName,"
    " s.SubjectCodeEng AS SubjectCodeEng, s.SubjectNameEng AS SubjectNameEng, s.Credits AS Credits,"
    " s.SubjectHours AS SubjectHours, s.WeekHours AS WeekHours, st.SubjectTypeName AS SubjectTypeName,"
    " sg.SubjectGroupName AS SubjectGroupName, ssg.SubjectSubGroupName AS SubjectSubGroupName,"
    " g.GradeName AS GradeName, g1.GradeName AS ReGradeName, g2.GradeName AS ReStudyGradeName,"
    " a.AssessName AS AssessLiteratureName, a1.AssessName AS AssessQualityName, tm.TermName AS TermName"
    " FROM RegTTranscript t"
    " INNER JOIN RegMSubject s ON s.SubjectID = t.SubjectID"
    " LEFT JOIN RegBSubjectType st ON st.SubjectTypeID = s.SubjectTypeID"
    " LEFT JOIN RegBSubjectGroup sg ON sg.SubjectGroupID = s.SubjectGroupID"
    " LEFT JOIN RegBSubjectSubGroup ssg ON ssg.SubjectSubGroupID = s.SubjectSubGroupID"
    " LEFT JOIN RegBGrade g ON g.GradeID = t.GradeID"
    " LEFT JOIN RegBGrade g1 ON g1.GradeID = t.ReGradeID"
    " LEFT JOIN RegBGrade g2 ON g2.GradeID = t.ReStudyGradeID"
    " LEFT JOIN RegBAssess a ON a.AssessID = t.AssessLiteratureID"
    " LEFT JOIN RegBAssess a1 ON a1.AssessID = t.AssessQualityID"
    " LEFT JOIN RegBTerm tm ON tm.TermID = t.TermID"
    " WHERE t.PersonID = :PersonID AND s.CurriculumID = :CurriculumID");

// The subject group and the teacher type are left-joined: a teacher with either id unset still
// gives a row, and the name that is missing becomes empty text.
const QString TeacherSql = QStringLiteral(
    "SELECT tt.TeacherTypeName AS TeacherTypeName, sg.SubjectGroupName AS SubjectGroupName,"
    " t.PositionName AS PositionName, t.LevelName AS LevelName, t.WorkDate AS WorkDate,"
    " t.TeachDate AS TeachDate, t.Salary AS Salary, t.LicenseStatus AS LicenseStatus,"
    " t.CertificateStatus AS CertificateStatus, t.SchedularName AS SchedularName, t.Talent AS Talent"
    " FROM PsnMTeacher t"
    " LEFT JOIN RegBSubjectGroup sg ON sg.SubjectGroupID = t.SubjectGroupID"
    " LEFT JOIN PsnBTeacherType tt ON tt.TeacherTypeID = t.TeacherTypeID"
    " WHERE t.PersonID = :PersonID");

// The inner join keeps the rows whose GraduateID is found in PsnBGraduate. There is no ORDER BY,
// so the records come in whatever order the database returns them.
const QString GraduateSql = QStringLiteral(
    "SELECT b.GraduateName AS GraduateName, g.DegreeName AS DegreeName, g.MajorName AS MajorName,"
    " g.MinorName AS MinorName"
    " FROM PsnTGraduate g INNER JOIN PsnBGraduate b ON b.GraduateID = g.GraduateID"
    " WHERE g.PersonID = :PersonID");

// Joined like GraduateSql: a row needs its KnowledgeID in PsnBKnowledge to be sent.
const QString KnowledgeSql =
    QStringLiteral("SELECT b.KnowledgeName AS KnowledgeName, k.Course AS Course, k.CourseYear AS CourseYear"
                   " FROM PsnTKnowledge k INNER JOIN PsnBKnowledge b ON b.KnowledgeID = k.KnowledgeID"
                   " WHERE k.PersonID = :PersonID");

// The key is written without the colon that the placeholder has in the statements; it fits those
// whose one parameter is :PersonID.
QVariantMap personParam(int personId)
{
    return {{QStringLiteral("PersonID"), personId}};
}

} // namespace

// The academic year is used by the student statement alone, so it has no effect on a teacher's
// record.
UploadRecordBuilder::UploadRecordBuilder(DbConnection &connection, UploadKind kind, int academicYear)
    : m_connection(connection), m_kind(kind), m_year(academicYear)
{
}

// Both readers must stand on the wanted rows for the whole call, since the person's row is read
// again at the end for the picture. A DatabaseError from a detail statement passes to the caller
// and leaves the record partly filled, its memory still owned by the record's context.
void UploadRecordBuilder::build(UploadRecord &record, const UploadRow &person, const UploadRow &school)
{
    TPersonStruct *p = record.person();
    soap *context = record.context();
    FillPerson(p, person, school);
    // The key of all the detail statements. A null id converts to 0, and the details are then
    // looked up for person 0.
    const int personId = person(QStringLiteral("PersonID")).toInt();
    // One of the two branches is allocated, never both; each kind other than Students takes the
    // teacher's.
    if (m_kind == UploadKind::Students) {
        p->Student = soap_new_ps__TStudentStruct(context);
        FillStudent(p->Student, personId);
        // Has to follow FillStudent, whose StudentCurriculumID chooses the transcript rows.
        FillTranscripts(context, p->Student, personId);
    } else {
        p->Teacher = soap_new_ps__TTeacherStruct(context);
        FillTeacher(p->Teacher, personId);
        FillGraduates(context, p->Teacher, personId);
        FillKnowledges(context, p->Teacher, personId);
    }
    FillPicture(context, p, person(QStringLiteral("Picture")).toByteArray());
}

void UploadRecordBuilder::FillPerson(TPersonStruct *person, const UploadRow &row, const UploadRow &school)
{
    // The school's fields are set by hand because they come from another row and one name differs:
    // ProvinceName fills SchoolProvinceName.
    person->SchoolCode = toWire(uploadText(school(QStringLiteral("SchoolCode"))));
    person->SchoolName = toWire(uploadText(school(QStringLiteral("SchoolName"))));
    person->SchoolProvinceName = toWire(uploadText(school(QStringLiteral("ProvinceName"))));
    fill(person, personColumns(), row);
    fill(person->Address, addressColumns(), row);
}

void UploadRecordBuilder::FillStudent(TStudentStruct *student, int personId)
{
    // The member outlives a call when one builder serves several persons. Without the reset, a
    // student who has no class room in the year would be given transcripts by the curriculum of
    // the student before.
    StudentCurriculumID = 0;
    QSqlQuery query = m_connection.exec(
        StudentSql, {{QStringLiteral("PersonID"), personId}, {QStringLiteral("AcademicYear"), m_year}});
    // Without a class room row for the year, the student's fields stay as they were created and
    // the curriculum stays 0. When there are several rows, the first one returned is used.
    if (!nextRow(query))
        return;
    const UploadRow row = rowOf(query);
    StudentCurriculumID = row(QStringLiteral("CurriculumID")).toInt();
    fill(student, studentColumns(), row);
}

// The array object is made even when no row is found, so Transcript is then an array of size 0 and
// not a null pointer. With a curriculum of 0 from FillStudent, the statement looks for subjects of
// curriculum 0.
void UploadRecordBuilder::FillTranscripts(soap *context, TStudentStruct *student, int personId)
{
    student->Transcript = soap_new_pa__TTranscriptStructArray(context);
    fillRows(m_connection, TranscriptSql,
             {{QStringLiteral("PersonID"), personId}, {QStringLiteral("CurriculumID"), StudentCurriculumID}},
             context, student->Transcript, &soap_new_ps__TTranscriptStruct, transcriptColumns());
}

void UploadRecordBuilder::FillTeacher(TTeacherStruct *teacher, int personId)
{
    QSqlQuery query = m_connection.exec(TeacherSql, personParam(personId));
    // A person without a row in PsnMTeacher keeps the fields as created; the graduate and
    // knowledge lists are still read, as they depend on the person's id alone.
    if (nextRow(query))
        fill(teacher, teacherColumns(), rowOf(query));
}

// The array hangs on the teacher record, so build must have allocated that first; no rows leave it
// with size 0.
void UploadRecordBuilder::FillGraduates(soap *context, TTeacherStruct *teacher, int personId)
{
    teacher->Graduates = soap_new_pa__TGraduateStructArray(context);
    fillRows(m_connection, GraduateSql, personParam(personId), context, teacher->Graduates,
             &soap_new_ps__TGraduateStruct, graduateColumns);
}

void UploadRecordBuilder::FillKnowledges(soap *context, TTeacherStruct *teacher, int personId)
{
    // Made in the record's context like the graduates, so the list lives exactly as long as the
    // record.
    teacher->Knowledges = soap_new_pa__TKnowledgeStructArray(context);
    fillRows(m_connection, KnowledgeSql, personParam(personId), context, teacher->Knowledges,
             &soap_new_ps__TKnowledgeStruct, knowledgeColumns);
}

void UploadRecordBuilder::FillPicture(soap *context, TPersonStruct *person, const QByteArray &picture)
{
    // An empty or null picture is sent as a single zero byte, so the size is at least 1. That is
    // also the size cutPicture cuts down to, so it leaves such a picture unchanged.
    const QByteArray bytes = picture.isEmpty() ? QByteArray(1, '\0') : picture;
    person->Picture.__size = int(bytes.size());
    // The bytes are copied into context memory because the local QByteArray may free its buffer on
    // return, while the record is sent later.
    person->Picture.__ptr = static_cast<unsigned char *>(soap_malloc(context, size_t(bytes.size())));
    memcpy(person->Picture.__ptr, bytes.constData(), size_t(bytes.size()));
}
