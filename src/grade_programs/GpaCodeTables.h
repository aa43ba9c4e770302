#pragma once

#include <QByteArray>
#include <QList>

// The GPA program's code tables, the same in every export whatever the database holds: one line per
// record, in code page 874 without its line end (GradeExportText::file makes the file).
namespace GpaCodeTables
{

// TYPE57.txt: the subject types of courses 01 to 15, five fields a line.
QList<QByteArray> typeLines();

// GRADE57.txt: the grade scale of courses 01 to 15, eleven fields a line, with the empty lines the
// GPA program's own file has after some grades.
QList<QByteArray> gradeLines();

// SSBRANCH57.txt: the branches and sub-branches of courses 01 to 15, nine fields a line.
QList<QByteArray> branchLines();

} // namespace GpaCodeTables
