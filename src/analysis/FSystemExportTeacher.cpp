/*
 * Exports the teachers in order of PersonCode, with their education and training fetched per row
 * by PersonID. FillSchoolOf stands outside the class because the student export uses it as well.
 */
#include "analysis/FSystemExportTeacher.h"

#include "core/data/DataModule.h"

#include <QSqlRecord>

void FillSchoolOf(const QSqlRecord &row, QHash<QString, QVariant> &values)
{
    // A null column turns into an empty string here, so the tests below treat null and empty
    // alike.
    const QString code = row.value(QStringLiteral("SchoolCode")).toString();
    const QString name = row.value(QStringLiteral("SchoolName")).toString();
    // Code and name fall back separately: a row with a code but no name keeps its code and takes
    // the name from DM.
    values.insert(QStringLiteral("SchoolCodeN"), code.isEmpty() ? DM->SchoolCode : code);
    values.insert(QStringLiteral("SchoolNameN"), name.isEmpty() ? DM->FullSchoolName : name);
}

TFrameSystemExportTeacher::TFrameSystemExportTeacher(QWidget *owner)
    : TFrameMasterExport(
          TeacherExportColumns(),
          QStringLiteral("SELECT ComMSchool.SchoolCode, ComMSchool.SchoolName, VRegExportTeacher.* "
                         "FROM VRegExportTeacher LEFT JOIN ComMSchool ON VRegExportTeacher.SchoolID = "
                         "ComMSchool.SchoolID ORDER BY PersonCode"),
          owner)
{
    setObjectName(QStringLiteral("FrameSystemExportTeacher"));
}

void TFrameSystemExportTeacher::Calculate(const QSqlRecord &row, QHash<QString, QVariant> &values)
{
    FillSchoolOf(row, values);
    const QVariant person = row.value(QStringLiteral("PersonID"));
    // The inner join gives only entries whose GraduateID is found in both tables; the key is the
    // teacher's PersonID.
    FillNumbered(
        values, QStringLiteral("Graduate"),
        QStringLiteral("SELECT GraduateName, DegreeName, MajorName, MinorName FROM PsnBGraduate INNER JOIN "
                       "PsnTGraduate ON PsnBGraduate.GraduateID = PsnTGraduate.GraduateID "
                       "WHERE PersonID = :Key"),
        person);
    FillNumbered(
        values, QStringLiteral("Knowledge"),
        QStringLiteral("SELECT KnowledgeName, Course, CourseYear FROM PsnBKnowledge INNER JOIN PsnTKnowledge "
                       "ON PsnBKnowledge.KnowledgeID = PsnTKnowledge.KnowledgeID WHERE PersonID = :Key"),
        person);
}
