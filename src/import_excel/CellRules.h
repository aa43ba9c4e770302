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

} // namespace CellRules
