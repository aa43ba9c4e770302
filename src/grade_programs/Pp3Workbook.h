#pragma once

#include "platform/dataset/DbConnection.h"

#include <QSqlRecord>
#include <QStringList>

// The graduation roster of one curriculum and permit date: a first sheet "PP3_<year>" with 26
// titled columns (A to Z) and one row of texts per graduate, ordered by the person code read as a
// 13-digit number.
namespace Pp3Workbook
{

QString sheetName(int academicYear);
QStringList titles();

// The graduates: :CurriculumID and :PermitDate. The prefix and the three assessments are left
// joins, so a graduate missing one is still on the roster (missingValues names it).
QString graduatesSql(DatabaseKind kind);

// Column Y, the remark the school writes by hand: data rows leave it as it stands.
constexpr int RemarkColumn = 25;

// A graduate's cells, columns A to Z (Y empty).
QStringList row(int number, const QSqlRecord &graduate);

// The Thai names of the values the roster needs and the graduate lacks (prefix, assessments).
QStringList missingValues(const QSqlRecord &graduate);

// The log line of a graduate: code, first name, last name.
QString logLine(const QSqlRecord &graduate);

} // namespace Pp3Workbook
