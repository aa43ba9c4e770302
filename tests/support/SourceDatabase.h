#pragma once

#include <QString>

// Writes databases of this program's layout as older installations hold
// them, to be transferred: the template's tables at an earlier layout
// version, filled with a school whose surrogate ids (persons, subjects,
// courses, users, the school) differ from the ones a fresh target assigns.
// Needs only Qt Sql; used by the transfer tests and the benchmark.
namespace SourceDatabase
{

// The layout versions the fixtures cover.
constexpr int Versions[] = {0, 9, 10, 11, 16, 17, 18, 23, 24};

// How much of a school to write.
struct School {
    int students = 4;
    int teachers = 2;
    int subjects = 3; // per year, curriculum 2, year 2566
    int terms = 2;    // transcript rows per student = subjects * terms
};

// Makes `path` from the template at `templatePath` with the tables and
// columns of layout `version`:
//   below 24: no RegBCause, no FinBReceiveType;
//   below 18: no RegBGrade;
//   below 17: RegBCurriculum keeps its requirements and grading as the
//             separate plain texts Requirments, Grading, RequirmentsEng, GradingEng;
//   below 11: no RegBAssess;
//   0:        no SysMConfig (a source whose version cannot be read).
// Returns an empty text or why it failed.
QString create(const QString &templatePath, const QString &path, int version);

// Fills a database made by create() with a school of this size. Student i
// has the code "S<i>" (five digits), teacher j "T<j>" (three digits); the
// first student has a picture; every student has an address, details, an
// education row (assessments 1, 2, 3, cause 4), a name change and a class
// room of 2566 (order numbers 1 to 50, then again from 1); subjects "ว2<k>" with transcripts in each term;
// one course with every subject; a head of room 10/1; teachers with details, a training, a degree and the
// teaching of every subject (a second teacher where there is one); a user "teacher" linked to the first
// teacher with one right; the school "1010" with land, a building, an award and a room.
QString fill(const QString &path, const School &school);

// Damages the file at `path` as a failing disk would: the page in the middle
// of the leaf pages of `table` is overwritten, so that reading the table
// returns its first rows, then fails. The table must span at least two pages.
// Returns an empty text or why it could not.
QString damageTable(const QString &path, const QString &table);

} // namespace SourceDatabase
