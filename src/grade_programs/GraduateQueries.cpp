/*
 * Turns the export choices into bound parameters, SQL texts and converted rows for the graduates
 * of one class. The map from parameters() carries the five names that both percentileRanks() and
 * graduatesSql() bind. percentileRanks() runs its two queries itself, while graduatesSql() and
 * areasSql() return text for the caller to run. graduate() then reads the first row by column name
 * and the second by position, so a change to either select list has to be matched there.
 */
#include "grade_programs/GraduateQueries.h"

#include "grade_programs/Gpa57Files.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlRows.h"

#include <QSqlQuery>

namespace GraduateQueries
{

namespace
{

// The filter every graduate query shares, on the education row e.
const char *const PermitFilter = "(e.PermitDate = :PermitDate OR :Term5 = 1)";

QString text(const QSqlRecord &row, const char *name)
{
    return Gpa57Files::valueText(row.value(QString::fromLatin1(name)));
}

} // namespace

QVariantMap parameters(const GradeExportChoices &choices)
{
    // The keys carry no colon, although the SQL writes :Term5 and so on. The permit date is bound
    // as the start of that day because PermitFilter compares for equality, so a stored value with
    // a later time of day would not match. Term5 = 1 makes that filter true for every row.
    return {{QStringLiteral("AcademicYear"), choices.academicYear},
            {QStringLiteral("ClassID"), choices.classId},
            {QStringLiteral("CurriculumID"), choices.classCurriculumId},
            {QStringLiteral("PermitDate"), choices.permitDate.startOfDay()},
            {QStringLiteral("Term5"), choices.fiveTerms ? 1 : 0}};
}

PercentileRanks percentileRanks(DbConnection &db, const QVariantMap &parameters)
{
    QVariantMap sizeParameters = parameters;
    // The class-size statement has no :CurriculumID placeholder, so the name is taken out of a
    // copy and the caller's map stays complete for the second query.
    sizeParameters.remove(QStringLiteral("CurriculumID"));
    QSqlQuery size = db.exec(QStringLiteral("SELECT COUNT(v.PersonID) FROM VRegClassRoomCurriculum v"
                                            " LEFT JOIN RegTEducation e ON e.CurriculumID = v.CurriculumID"
                                            " AND e.PersonID = v.PersonID"
                                            " WHERE v.ActiveStatus = 1 AND v.AcademicYear = :AcademicYear"
                                            " AND v.ClassID = :ClassID AND ") +
                                 QLatin1String(PermitFilter),
                             sizeParameters);
    const int classSize = nextRow(size) ? size.value(0).toInt() : 0;

    // Gives one row per distinct GPA, lowest first: GPAs 2.50, 3.00 and 3.00 become the groups
    // (2.50, 1) and (3.00, 2). With Term5 = 0, a student without an education row drops out
    // despite the LEFT JOIN, since a NULL PermitDate equals nothing.
    QSqlQuery groups = db.exec(
        QStringLiteral(
            "SELECT g.GPA, COUNT(*) FROM VRegGPAPerson g"
            " LEFT JOIN RegTEducation e ON e.PersonID = g.PersonID AND e.CurriculumID = g.CurriculumID"
            " WHERE g.PersonID IN (SELECT PersonID FROM RegTClassRoom WHERE ActiveStatus = 1"
            " AND AcademicYear = :AcademicYear AND ClassID = :ClassID)"
            " AND g.CurriculumID = :CurriculumID AND ") +
            QLatin1String(PermitFilter) + QStringLiteral(" GROUP BY g.GPA ORDER BY g.GPA"),
        parameters);
    QVector<PercentileRanks::GpaGroup> distribution;
    while (nextRow(groups))
        distribution.append({groups.value(0).toString(), groups.value(1).toInt()});
    PercentileRanks ranks;
    ranks.calculate(distribution, classSize);
    return ranks;
}

QString graduatesSql()
{
    // The inner join requires a person row, while a missing student or major row leaves NULL
    // columns and keeps the graduate.
    return QStringLiteral(
               "SELECT g.PersonID, g.GPA, p.PersonCode, p.PrefixName, p.FirstName, p.LastName, p.PID, "
               "p.GenderName,"
               " e.MajorID, m.MajorName, p.BirthDate, s.FatherFirstName, s.MotherFirstName, g.CreditTrue,"
               " s.FatherPID, s.FatherLastName, s.MotherPID, s.MotherLastName"
               " FROM VRegGPAPerson g"
               " INNER JOIN VComPersonFull p ON p.PersonID = g.PersonID"
               " LEFT JOIN RegMStudent s ON s.PersonID = g.PersonID"
               " LEFT JOIN RegTEducation e ON e.PersonID = g.PersonID AND e.CurriculumID = g.CurriculumID"
               " LEFT JOIN RegBMajor m ON m.MajorID = e.MajorID"
               " WHERE g.PersonID IN (SELECT PersonID FROM RegTClassRoom WHERE AcademicYear = :AcademicYear"
               " AND ClassID = :ClassID AND ActiveStatus = 1)"
               " AND g.CurriculumID = :CurriculumID AND ") +
           QLatin1String(PermitFilter) + QStringLiteral(" ORDER BY g.GPA DESC, p.PersonCode");
}

QString areasSql()
{
    // The column order is a contract: graduate() copies by position and ParentAgencyFile::line
    // numbers the areas from 21, so ThaiGPA is written under 21 and EngGPA under 28.
    return QStringLiteral(
        "SELECT ThaiGPA, MathGPA, ScienceGPA, SocialGPA, HealthGPA, ArtGPA, JobGPA, EngGPA"
        " FROM VRegGPASubjectGroup WHERE PersonID = :PersonID AND CurriculumID = :CurriculumID");
}

ParentAgencyFile::Graduate graduate(const QSqlRecord &row, const QSqlRecord &areas)
{
    ParentAgencyFile::Graduate g;
    g.personCode = text(row, "PersonCode");
    g.prefixName = text(row, "PrefixName");
    g.firstName = text(row, "FirstName");
    g.lastName = text(row, "LastName");
    g.gpa = text(row, "GPA");
    g.pid = text(row, "PID");
    g.genderName = text(row, "GenderName");
    g.majorId = text(row, "MajorID");
    g.majorName = text(row, "MajorName");
    // Both bounds matter: an empty record has a count of 0, which leaves the area GPAs as they
    // were constructed.
    for (int i = 0; i < int(g.areaGpas.size()) && i < areas.count(); ++i)
        g.areaGpas[size_t(i)] = Gpa57Files::valueText(areas.value(i));
    // If this yields an invalid date, ParentAgencyFile::line writes 30 December 1899 in its place,
    // as 24421230.
    g.birthDate = FieldValue::parseDateTime(row.value(QStringLiteral("BirthDate")).toString()).date();
    g.fatherFirstName = text(row, "FatherFirstName");
    g.motherFirstName = text(row, "MotherFirstName");
    return g;
}

ParentAgencyFile::Choices parentAgencyChoices(const GradeExportChoices &choices)
{
    ParentAgencyFile::Choices c;
    c.schoolCode = choices.schoolCode;
    c.coursePosition = choices.coursePosition;
    c.academicYear = QString::number(choices.academicYear);
    c.fiveTerms = choices.fiveTerms;
    // Values other than 1 and 2 count as Regular. The result matters for six terms, as five terms
    // always write the kind "5".
    c.graduation = choices.graduation == 1   ? ParentAgencyFile::Graduation::Summer
                   : choices.graduation == 2 ? ParentAgencyFile::Graduation::OutOfCohort
                                             : ParentAgencyFile::Graduation::Regular;
    return c;
}

} // namespace GraduateQueries
