#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

// The rules of the SchoolMIS files that are theirs alone: the zero fill of a code, the parent names,
// the results file's header and the shapes of the two files. Codes, dates, numbers and every other
// value are read as every import reads them (platform/intake/ValueIntake.h). No database, no
// widgets.
namespace SchoolMis
{

// PersonCode holds 13 characters: the zero fill stops there.
constexpr int MaxCodeLength = 13;

// The code cell as the person phase stores it: the blanks at its ends and one leading apostrophe
// dropped, then, when zeroFill, "0" put in front up to width characters (at most MaxCodeLength).
QString processedCode(const QString &cell, bool zeroFill, int width);

// A full name split at its first blank, both parts trimmed; hasBlank tells whether there was one.
struct NameParts {
    QString first, last;
    bool hasBlank = false;
};
NameParts splitName(const QString &cell);

// The column plan of a results file, from its header line: per column the subject (-1 without
// one), the academic year and the term.
struct ResultsColumn {
    int subjectId = -1;
    int year = 0;
    int term = 0;
};
struct ResultsPlan {
    QVector<ResultsColumn> columns; // as wide as the header
};
// The year of the header of column 4 when it is a year header (four characters before the first
// blank), otherwise none; defaultYear when those four characters are not a number.
std::optional<int> firstYear(const QStringList &header, int defaultYear);
// Reads the header from column 4 on; subjectOf looks a subject code up for a year and gives -1
// when there is none. curriculum is the file's (-1 when none).
ResultsPlan resultsPlan(const QStringList &header, int startYear, int curriculum, int defaultYear,
                        const std::function<int(const QString &code, int year)> &subjectOf);

// The student-records file has a title for each of its columns 0 to 35.
constexpr int StudentRecordColumns = 36;
// The first column from 4 on whose header is a year (four digits before the first blank, or alone),
// as a results file has them; -1 when none is.
int yearHeaderColumn(const QStringList &header);
// The first column from 4 on whose header is a subject: a code of one to three letters and three
// to six digits ("ท21101"), a blank and the subject's name; -1 when none is.
int subjectHeaderColumn(const QStringList &header);
// The first column that marks a header line as a results file's: a year or a subject header from
// column 4 on; -1 when none does.
int resultsHeaderColumn(const QStringList &header);
// Whether a header line has the shape of a student-records file: at least StudentRecordColumns
// titles, none of them a year or a subject header.
bool fitsStudentRecords(const QStringList &header);
// Whether a header line has the shape of a results file: a subject or a year header from column 4
// on. A file without a year header is read in the program's academic year.
bool fitsResults(const QStringList &header);

// The grade a stored transcript row shows in place of its first grade, as VRegTTranscript gives
// it: the re-study grade, else the re-grade (0 or none counting as none); none without either.
std::optional<int> laterGrade(const QVariant &reGrade, const QVariant &reStudyGrade);

} // namespace SchoolMis
