#pragma once

#include "grade_programs/GradeExportChoices.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

// The GPA program's import files built from the database: the school's line and the students'
// lines, each a comma-separated record in code page 874 (GradeExportText), quoted by position.
namespace Gpa57Files
{

// The eight files in the order the export writes them.
QStringList fileNames();

// A value as the files write it: a null as the empty text, a number in its plain form (at most
// 15 significant digits, no exponent), a text as it is.
QString valueText(const QVariant &value);

// The files' date form d/M/yyyy h:mm:ss of the Gregorian date; a null or unreadable date is the
// zero date "30/12/1899 0:00:00".
QString dateText(const QVariant &value);

// SCHOOL57.txt's one line from the first row of VRegExportSchool.
QString schoolSql();
QByteArray schoolLine(const QSqlRecord &school, int coursePosition);

// STUDENT57.txt: the students of the year (or of the one class), with their person, family,
// address and education rows; parameters :AcademicYear, :ALL (1: every class) and :ClassID.
QString studentSql();
QVariantMap studentParameters(const GradeExportChoices &choices);
QByteArray studentLine(const QSqlRecord &student, const GradeExportChoices &choices);

// The subject type code ("13" for type 9, otherwise "1" and the type) and the learning-area code
// ("0" for group 9, otherwise the group) of SUBJECT57.txt and MASTER57.txt.
QString typeCode(const QVariant &subjectTypeId);
QString areaCode(const QVariant &subjectGroupId);

// SUBJECT57.txt: one line per subject code, from its row with the highest SubjectID.
QString subjectSql();
QByteArray subjectLine(const QSqlRecord &subject, int coursePosition);

// MASTER57.txt: every grade of the students of the year (or of the one class), over all their
// years; with one class only, the grades of the years the student's class had that class's
// curriculum. Parameters as the students' and :CurriculumID.
QString masterSql();
QVariantMap masterParameters(const GradeExportChoices &choices);
QByteArray masterLine(const QSqlRecord &grade, int coursePosition);
// The second grade: the re-study grade unless it is "-", else the re-grade unless it is "-",
// else empty; a grade id without a row in the grade table counts as "-".
QString secondGrade(const QVariant &reStudyGrade, const QVariant &reGrade);

// The address parts " เลขที่ ", " หมู่ที่ ", " ซ.", " ถ." each with its value, a part left out
// when its value is the empty text.
QString addressLine(const QString &homeNo, const QString &groupNo, const QString &soi, const QString &road);

// The first and last class of the level a class belongs to.
struct LevelBounds {
    int first = 0;
    int last = 0;
};
LevelBounds levelBounds(int classId);

} // namespace Gpa57Files
