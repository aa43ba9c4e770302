#pragma once

#include <QDate>
#include <QString>
#include <optional>

// How the Excel import reads the texts schools type into their workbooks. Citizen ids, genders,
// class texts and look-up cells are read as every import reads them (platform/intake/SchoolTexts.h).
namespace CellRules
{

// A key cell counts as empty when it holds nothing or only blanks (a citizen id of 13 blanks).
bool isEmptyKey(const QString &cell);

// A day/month/year text; a year above 2500 is of the Buddhist era and loses 543. A year of fewer
// than four digits is not placed in a century: such a text gives no date.
std::optional<QDate> dayMonthYear(const QString &cell);

} // namespace CellRules
