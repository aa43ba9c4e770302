/*
 * Turns database rows into the lines of the school, student, subject and grade files. For each of
 * these a function gives the SQL text, and where the query has parameters another gives their
 * values from the export choices. The line function then reads one result row by column name and
 * collects its fields in a Record, which GradeExportText::record joins into bytes. Column names
 * and aliases in the SQL must therefore match the names used in the line functions. Fields are
 * told apart by position, so the empty and fixed ones hold the later fields in their places.
 */
#include "grade_programs/Gpa57Files.h"

#include "grade_programs/GradeExportText.h"
#include "platform/dataset/FieldValue.h"
#include "platform/text/NumberText.h"

#include <QMetaType>
#include <QVector>

using GradeExportText::Enclosed;

namespace Gpa57Files
{

namespace
{

// Short names for the two enclosures, so that the long field lists below stay readable.
constexpr Enclosed Q = Enclosed::Quoted;
constexpr Enclosed B = Enclosed::Bare;

// The name must be a column or alias of the query. QSqlRecord gives an invalid value for an
// unknown name, which valueText turns into the empty text, so a misspelt name shows up as an empty
// field and not as an error.
QString field(const QSqlRecord &row, const char *name)
{
    return valueText(row.value(QString::fromLatin1(name)));
}

// Decides by the type the value is stored in, not by its content: a text "007" is no number here
// and keeps its zeros.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The record's values with their enclosures, added field by field.
struct Record {
    // The two lists run in step: entry i of layout is the enclosure of entry i of values. Fields
    // are added through add() to keep them equally long.
    QStringList values;
    QVector<Enclosed> layout;

    void add(const QString &value, Enclosed enclosed)
    {
        values << value;
        layout << enclosed;
    }
    // Fills count positions with bare empty fields, so the fields after them keep their numbers.
    void empty(int count)
    {
        for (int i = 0; i < count; ++i)
            add(QString(), B);
    }
    QByteArray line() const { return GradeExportText::record(values, layout); }
};

// The prefix joins the first name without a space, and two spaces part first and last name. With
// all three columns null, the result is just those two spaces.
QString fullName(const QSqlRecord &row, const char *prefix, const char *first, const char *last)
{
    return field(row, prefix) + field(row, first) + QStringLiteral("  ") + field(row, last);
}

} // namespace

QStringList fileNames()
{
    return {QStringLiteral("TEACHER57.txt"), QStringLiteral("GRADE57.txt"),  QStringLiteral("SSBRANCH57.txt"),
            QStringLiteral("TYPE57.txt"),    QStringLiteral("SCHOOL57.txt"), QStringLiteral("STUDENT57.txt"),
            QStringLiteral("SUBJECT57.txt"), QStringLiteral("MASTER57.txt")};
}

QString valueText(const QVariant &value)
{
    // The null test comes before the number test, because a null number would convert to 0 and be
    // written as a real zero.
    if (value.isNull())
        return QString();
    if (isNumber(value))
        return NumberText::plain(value.toDouble());
    return value.toString();
}

// Takes a date-time as it is, reads a text through FieldValue::parseDateTime, and sets a plain
// date to the start of its day. A QDate of 6 May 2008 thus becomes "6/5/2008 0:00:00".
QString dateText(const QVariant &value)
{
    QDateTime when = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                            : FieldValue::parseDateTime(value.toString());
    if (value.typeId() == QMetaType::QDate)
        when = value.toDate().startOfDay();
    if (value.isNull() || !when.isValid())
        return QStringLiteral("30/12/1899 0:00:00");
    return when.toString(QStringLiteral("d/M/yyyy H:mm:ss"));
}

QString schoolSql()
{
    return QStringLiteral("SELECT * FROM VRegExportSchool");
}

// Writes 38 fields: the code, the course, nine columns, the fixed title after the registrar's
// name, the director's name with its title, and 24 empty fields. The order of the name list is the
// order in the file.
QByteArray schoolLine(const QSqlRecord &school, int coursePosition)
{
    Record r;
    r.add(field(school, "SchoolCode"), Q);
    r.add(GradeExportText::courseCode(coursePosition), Q);
    for (const char *name : {"Department", "SchoolName", "TambonName", "DistrictName", "ProvinceName", "Tel",
                             "Fax", "PostCode", "RegisterName"})
        r.add(field(school, name), Q);
    r.add(QStringLiteral("นายทะเบียน"), Q);
    r.add(field(school, "DirectorName"), Q);
    r.add(QStringLiteral("ผู้อำนวยการ"), Q);
    r.empty(24);
    return r.line();
}

// The inner join leaves out class rows without a person, while the left joins keep a student who
// has no family, address or education row; those columns are then null. The education row must
// also match the curriculum of the class, so one from another curriculum is not used.
QString studentSql()
{
    return QStringLiteral(
        "SELECT c.ClassID, c.RoomID, p.PersonCode, p.PrefixName, p.FirstName, p.LastName, p.PID, "
        "p.GenderName,"
        " p.BirthDate, p.NationName, p.ReligionName, p.LineageName,"
        " f.FatherPrefixName, f.FatherFirstName, f.FatherLastName, f.MotherPrefixName, f.MotherFirstName,"
        " f.MotherLastName, f.GuardianPrefixName, f.GuardianFirstName, f.GuardianLastName,"
        " a.HomeNo, a.GroupNo, a.Soi, a.Road, a.TambonName, a.DistrictName, a.ProvinceName, a.Tel, "
        "a.PostCode,"
        " a.RHomeNo, a.RGroupNo, a.RSoi, a.RRoad, a.RTambonName, a.RDistrictName, a.RProvinceName, "
        "a.RPostCode,"
        " e.OldSchoolName, op.ProvinceName AS OldSchoolProvinceName, oc.ClassSName AS OldClassSName, "
        "e.OldGPA,"
        " e.CreditEarned, e.StartDate, e.PermitDate, e.EndDate, e.CauseID, ca.CauseName, e.PP1SET, e.PP1NO"
        " FROM VRegClassRoom c"
        " INNER JOIN VComPersonFull p ON p.PersonID = c.PersonID"
        " LEFT JOIN VRegStudentFamily f ON f.PersonID = c.PersonID"
        " LEFT JOIN VComAddress a ON a.PersonID = c.PersonID"
        " LEFT JOIN RegTEducation e ON e.PersonID = c.PersonID AND e.CurriculumID = c.CurriculumID"
        " LEFT JOIN ComBProvince op ON op.ProvinceID = e.OldSchoolProvinceID"
        " LEFT JOIN RegBClassOld oc ON oc.ClassID = e.OldSchoolClassID"
        " LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID"
        " WHERE c.AcademicYear = :AcademicYear AND (:ALL = 1 OR c.ClassID = :ClassID)"
        " ORDER BY c.ClassID, c.RoomID, p.PersonCode");
}

// For a whole year :ALL is 1, which makes the class test true for any row, and -1 merely fills
// :ClassID. For class 7 alone the values are 0 and 7, and the class test decides.
QVariantMap studentParameters(const GradeExportChoices &choices)
{
    return {{QStringLiteral("AcademicYear"), choices.academicYear},
            {QStringLiteral("ALL"), choices.oneClassOnly ? 0 : 1},
            {QStringLiteral("ClassID"), choices.oneClassOnly ? choices.exportClassId : -1}};
}

// Types 1 and 2 give "11" and "12"; type 9 gives "13", not "19".
QString typeCode(const QVariant &subjectTypeId)
{
    return subjectTypeId.toString() == QLatin1String("9") ? QStringLiteral("13")
                                                          : QLatin1Char('1') + valueText(subjectTypeId);
}

QString areaCode(const QVariant &subjectGroupId)
{
    return subjectGroupId.toString() == QLatin1String("9") ? QStringLiteral("0") : valueText(subjectGroupId);
}

QString subjectSql()
{
    return QStringLiteral(
        "SELECT SubjectCode, SubjectName, SubjectTypeID, SubjectGroupID, Credits, SubjectHours,"
        " SubjectCodeEng, SubjectNameEng FROM RegMSubject"
        " WHERE SubjectID IN (SELECT MAX(SubjectID) FROM RegMSubject GROUP BY SubjectCode)"
        " ORDER BY SubjectCode, SubjectID");
}

// Writes 13 fields. The fixed "2551" and the course code in fields 1 and 2 are the same pair that
// masterLine writes in fields 5 and 6, so a change to one belongs in the other as well.
QByteArray subjectLine(const QSqlRecord &subject, int coursePosition)
{
    Record r;
    r.add(QStringLiteral("2551"), Q);
    r.add(GradeExportText::courseCode(coursePosition), Q);
    r.add(field(subject, "SubjectCode"), Q);
    r.add(field(subject, "SubjectName"), Q);
    r.add(typeCode(subject.value(QStringLiteral("SubjectTypeID"))), Q);
    r.add(areaCode(subject.value(QStringLiteral("SubjectGroupID"))), Q);
    r.add(field(subject, "Credits"), B);
    r.add(QStringLiteral("0"), B);
    r.add(QStringLiteral("1"), B);
    r.empty(1);
    r.add(field(subject, "SubjectHours"), B);
    r.add(field(subject, "SubjectCodeEng"), Q);
    r.add(field(subject, "SubjectNameEng"), Q);
    return r.line();
}

// The subquery picks the persons by the chosen year, but the outer query sets no year, so their
// grades of other years come too. The class row is joined on the grade's own year: a grade from a
// year without a class row is left out, and two class rows in one year would repeat the line. The
// inner join on the grade table drops rows without a first grade, while the left joins let the
// re-grade and re-study grade be missing.
QString masterSql()
{
    return QStringLiteral(
        "SELECT p.PersonCode, t.AcademicYear, t.TermID, s.SubjectCode, s.SubjectTypeID, s.SubjectGroupID,"
        " g.GradeName, rg.GradeName AS RGradeName, sg.GradeName AS SGradeName"
        " FROM RegTTranscript t"
        " INNER JOIN RegMSubject s ON s.SubjectID = t.SubjectID"
        " INNER JOIN RegBGrade g ON g.GradeID = t.GradeID"
        " LEFT JOIN RegBGrade rg ON rg.GradeID = t.ReGradeID"
        " LEFT JOIN RegBGrade sg ON sg.GradeID = t.ReStudyGradeID"
        " INNER JOIN ComMPerson p ON p.PersonID = t.PersonID"
        " INNER JOIN RegTClassRoom c ON c.PersonID = t.PersonID AND c.AcademicYear = t.AcademicYear"
        " INNER JOIN RegBClass cl ON cl.ClassID = c.ClassID"
        " WHERE t.PersonID IN (SELECT PersonID FROM RegTClassRoom WHERE AcademicYear = :AcademicYear"
        " AND (:ALL = 1 OR ClassID = :ClassID))"
        " AND (:ALL = 1 OR cl.CurriculumID = :CurriculumID)"
        " ORDER BY p.PersonCode, t.AcademicYear, t.TermID, s.SubjectTypeID, s.SubjectGroupID, s.SubjectCode");
}

// Extends the students' parameters, so both queries select the same year and class. :CurriculumID
// is bound in a whole-year run too, because the query names it, though :ALL = 1 then makes its
// test true.
QVariantMap masterParameters(const GradeExportChoices &choices)
{
    QVariantMap parameters = studentParameters(choices);
    parameters.insert(QStringLiteral("CurriculumID"), choices.exportCurriculumId);
    return parameters;
}

// A re-study grade "2" wins over a re-grade "1"; with "-" for the re-study grade the result is
// "1", and with "-" for both it is empty.
QString secondGrade(const QVariant &reStudyGrade, const QVariant &reGrade)
{
    const QString noGrade = QStringLiteral("-");
    const QString reStudy = reStudyGrade.isNull() ? noGrade : reStudyGrade.toString();
    if (reStudy != noGrade)
        return reStudy;
    const QString again = reGrade.isNull() ? noGrade : reGrade.toString();
    return again != noGrade ? again : QString();
}

// Writes 51 fields; the numbers at the line ends are positions counted from 1. No check here
// counts them, so a field added or removed shifts all that follow.
QByteArray masterLine(const QSqlRecord &grade, int coursePosition)
{
    Record r;
    r.add(field(grade, "PersonCode"), Q);
    r.add(field(grade, "AcademicYear"), Q);
    r.add(field(grade, "TermID"), Q);
    r.empty(1);
    r.add(QStringLiteral("2551"), Q);
    r.add(GradeExportText::courseCode(coursePosition), Q);
    r.add(field(grade, "SubjectCode"), Q);
    r.empty(1);
    r.add(typeCode(grade.value(QStringLiteral("SubjectTypeID"))), Q);
    r.add(areaCode(grade.value(QStringLiteral("SubjectGroupID"))), Q);
    r.add(field(grade, "GradeName"), Q);
    r.add(QStringLiteral("1"), Q);
    for (const char *fixed : {"0", ".00", ".00", "0", "0"})
        r.add(QString::fromLatin1(fixed), B); // 13 to 17
    // Field 18, written bare, unlike the first grade in field 11, which is quoted.
    r.add(secondGrade(grade.value(QStringLiteral("SGradeName")), grade.value(QStringLiteral("RGradeName"))),
          B);
    for (int i = 0; i < 15; ++i)
        r.add(QStringLiteral(".00"), B); // 19 to 33
    for (int i = 0; i < 18; ++i)
        r.add(QStringLiteral("0"), B); // 34 to 51
    return r.line();
}

// The labels bring their own leading space, so a result that is not empty starts with one. House
// number 12 with only a road X gives " เลขที่ 12 ถ.X".
QString addressLine(const QString &homeNo, const QString &groupNo, const QString &soi, const QString &road)
{
    QString line;
    const QList<QPair<QString, QString>> parts = {{QStringLiteral(" เลขที่ "), homeNo},
                                                  {QStringLiteral(" หมู่ที่ "), groupNo},
                                                  {QStringLiteral(" ซ."), soi},
                                                  {QStringLiteral(" ถ."), road}};
    for (const auto &[label, value] : parts)
        if (!value.isEmpty())
            line += label + value;
    return line;
}

// Ids up to 9 fall in the level 4 to 9, even those below 4, and ids above 12 in 13 to 15. Class 11
// gives 10 and 12.
LevelBounds levelBounds(int classId)
{
    if (classId <= 9)
        return {4, 9};
    if (classId <= 12)
        return {10, 12};
    return {13, 15};
}

// Builds the 111 fields of one student from a row of studentSql. The numbers at the line ends are
// field positions counted from 1; keep them right when the list changes.
QByteArray studentLine(const QSqlRecord &s, const GradeExportChoices &choices)
{
    const int classId = s.value(QStringLiteral("ClassID")).toInt();
    const LevelBounds level = levelBounds(classId);
    // A null, zero or non-numeric cause converts to 0 and counts as not having left. The result
    // chooses between "6" and "5" in field 14.
    const bool left = s.value(QStringLiteral("CauseID")).toString().toInt() != 0;

    Record r;
    r.add(choices.schoolCode, Q);
    for (const char *name : {"PersonCode", "PrefixName", "FirstName", "LastName"})
        r.add(field(s, name), Q);
    r.empty(2);                                                    // 6, 7
    r.add(GradeExportText::courseCode(choices.coursePosition), Q); // 8
    r.add(QStringLiteral("01"), Q);
    r.add(QStringLiteral("01"), Q);
    r.add(QStringLiteral("00"), Q);
    r.add(field(s, "PID"), Q);                                              // 12
    // The year in which the student reaches the level's last class, at one class a year: class 11
    // in 2560 gives 2560 + 12 - 11 = 2561.
    r.add(QString::number(choices.academicYear + level.last - classId), Q); // 13
    r.add(left ? QStringLiteral("6") : QStringLiteral("5"), Q);             // 14
    r.empty(1);                                                             // 15
    // Field 16 is "1" for exactly this gender text; any other value, a missing one included, gives
    // "2".
    r.add(field(s, "GenderName") == QStringLiteral("ชาย") ? QStringLiteral("1") : QStringLiteral("2"), Q);
    r.empty(17);                                              // 17 to 33
    r.add(dateText(s.value(QStringLiteral("BirthDate"))), B); // 34
    for (const char *name : {"NationName", "ReligionName", "LineageName"})
        r.add(field(s, name), Q);
    // Both parents' names go out joined here and once more as separate parts in fields 65 to 70.
    r.add(fullName(s, "FatherPrefixName", "FatherFirstName", "FatherLastName"), Q); // 38
    r.add(fullName(s, "MotherPrefixName", "MotherFirstName", "MotherLastName"), Q); // 39
    for (const char *name :
         {"OldSchoolName", "OldSchoolProvinceName", "OldClassSName", "OldGPA", "CreditEarned"})
        r.add(field(s, name), Q); // 40 to 44
    r.empty(1);                   // 45
    for (const char *name : {"StartDate", "PermitDate", "EndDate"})
        r.add(dateText(s.value(QString::fromLatin1(name))), B); // 46 to 48
    r.add(field(s, "CauseName"), Q);
    // The counterpart of field 13, counted back to the level's first class: class 11 in 2560 gives
    // 2560 + 10 - 11 = 2559.
    r.add(QString::number(choices.academicYear + level.first - classId), Q); // 50
    r.add(QStringLiteral("1"), Q);
    r.empty(2); // 52, 53
    r.add(field(s, "PP1SET"), Q);
    r.add(field(s, "PP1NO"), Q);
    r.empty(2); // 56, 57
    r.add(QStringLiteral("0"), Q);
    r.add(QStringLiteral("0"), Q);
    r.empty(2); // 60, 61
    r.add(QStringLiteral("1"), B);
    r.empty(2); // 63, 64
    for (const char *name : {"FatherPrefixName", "FatherFirstName", "FatherLastName", "MotherPrefixName",
                             "MotherFirstName", "MotherLastName"})
        r.add(field(s, name), Q); // 65 to 70
    r.empty(1);                   // 71
    r.add(QStringLiteral("0"), B);
    r.empty(3); // 73 to 75
    r.add(field(s, "RoomID"), B);
    for (const char *name : {"GuardianPrefixName", "GuardianFirstName", "GuardianLastName"})
        r.add(field(s, name), Q); // 77 to 79
    r.add(addressLine(field(s, "HomeNo"), field(s, "GroupNo"), field(s, "Soi"), field(s, "Road")), Q);
    for (const char *name : {"TambonName", "DistrictName", "ProvinceName", "Tel", "PostCode"})
        r.add(field(s, name), Q); // 81 to 85
    r.add(QStringLiteral("0"), B);
    r.add(addressLine(field(s, "RHomeNo"), field(s, "RGroupNo"), field(s, "RSoi"), field(s, "RRoad")), Q);
    // The query has one telephone column, so the second address repeats the Tel of the first in
    // field 91.
    for (const char *name : {"RTambonName", "RDistrictName", "RProvinceName", "Tel", "RPostCode"})
        r.add(field(s, name), Q); // 88 to 92
    r.add(QStringLiteral("0"), B);
    r.empty(1); // 94
    r.add(QStringLiteral("40"), Q);
    r.empty(1); // 96
    for (int i = 0; i < 10; ++i)
        r.add(QStringLiteral(".00"), B); // 97 to 106
    r.empty(3);                          // 107 to 109
    r.add(QStringLiteral("0"), B);
    r.add(QStringLiteral(".00"), B);
    // Catches a lost or added field, but not two swapped ones. Q_ASSERT does nothing in builds
    // with QT_NO_DEBUG, so run a debug build after changing the list.
    Q_ASSERT(r.values.size() == 111);
    return r.line();
}

} // namespace Gpa57Files
