#pragma once

#include "grade_programs/GradeExportChoices.h"
#include "platform/dataset/DbConnection.h"

#include <QSqlRecord>
#include <QStringList>

// The GPAX workbook for university admission: a first sheet "GPAXOBEC2564" with a header row of
// 45 columns (A to AS) and one row of texts per graduate, highest GPA first.
namespace GpaxWorkbook
{

const QString SheetName = QStringLiteral("GPAXOBEC2564");

QStringList headers();

// The eight learning areas' credits (Unit1 to Unit8) and GPAs (ThaiGPA to EngGPA) of one graduate
// in one curriculum: :PersonID, :CurriculumID. Group 9 never counts; an area's GPA is its average
// cut to two decimals ("3.456" gives "3.45"), "0.00" when it has no counted credits, and every cell
// is null when the graduate has no transcript row.
QString areaAggregateSql(DatabaseKind kind);

// The Buddhist-era date text: the year plus 543 and the month and day, "25480305"; empty for a
// null date.
QString buddhistDate(const QDate &date);

// A graduate's cells, columns A to AS; areas is the aggregate's row.
QStringList row(const QString &schoolName, const QSqlRecord &graduate, const QSqlRecord &areas,
                const QString &percentileRank, const GradeExportChoices &choices);

// The log line of a graduate: code, prefix and first name, last name.
QString logLine(const QSqlRecord &graduate);

} // namespace GpaxWorkbook
