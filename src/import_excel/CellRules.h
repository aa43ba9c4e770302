#pragma once

#include <QDate>
#include <QString>
#include <optional>

// How the import reads the texts schools type into their workbooks.
namespace CellRules
{

// A key cell counts as empty when it holds nothing or only blanks (a citizen id of 13 blanks).
bool isEmptyKey(const QString &cell);

// The citizen id of a cell: the printed form X-XXXX-XXXXX-XX-X (17 characters, whatever the
// separators are) loses its four separators; the id is the text when 13 characters remain.
std::optional<QString> citizenId(const QString &cell);

// 0 for the male words, 1 for the female ones, compared whole and as written.
std::optional<int> genderId(const QString &cell);

// A day/month/year text; a year above 2500 is of the Buddhist era and loses 543. A year of fewer
// than four digits is not placed in a century: such a text gives no date.
std::optional<QDate> dayMonthYear(const QString &cell);

// The class number of a class text: the first digit after the level letter ("ม.4/1" is 4).
std::optional<int> classNumber(const QString &cell);
// The class id of a class text: its number after "อ" (kindergarten 1 to 3), plus 3 after "ป"
// (primary), plus 9 after "ม" (secondary).
std::optional<int> classId(const QString &cell);
// The curriculum level of a class text: 0 kindergarten, 1 primary, 2 lower and 3 upper secondary.
std::optional<int> curriculumLevel(const QString &cell);

} // namespace CellRules
