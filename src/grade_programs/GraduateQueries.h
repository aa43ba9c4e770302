#pragma once

#include "grade_programs/GradeExportChoices.h"
#include "grade_programs/ParentAgencyFile.h"
#include "grade_programs/PercentileRanks.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

class DbConnection;

// The graduates of the chosen class, with five terms every student of the class in the year,
// with six only those whose permit date is the chosen one: the class size and GPA distribution
// of the percentile ranks, and the graduates' rows of the parent-agency file.
namespace GraduateQueries
{

// :AcademicYear, :ClassID, :CurriculumID (the class's), :PermitDate and :Term5.
QVariantMap parameters(const GradeExportChoices &choices);

// The PR table of the chosen class.
PercentileRanks percentileRanks(DbConnection &db, const QVariantMap &parameters);

// The graduates, highest GPA first (ties by PersonCode).
QString graduatesSql();
// A graduate's learning-area GPAs: :PersonID and :CurriculumID.
QString areasSql();

// The parent-agency values of a graduate's row and its learning-area row (empty: none).
ParentAgencyFile::Graduate graduate(const QSqlRecord &row, const QSqlRecord &areas);
ParentAgencyFile::Choices parentAgencyChoices(const GradeExportChoices &choices);

} // namespace GraduateQueries
