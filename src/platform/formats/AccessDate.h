#pragma once

#include <string>

// Access keeps a date and time as a double: the whole part counts days from
// 1899-12-30 (negative before it), the fraction is the time of day, taken as
// its absolute value for days before 1899-12-30 (-1.25 is 1899-12-29 06:00).
namespace AccessDate
{

// "YYYY-MM-DD HH:MM:SS" in the proleptic Gregorian calendar, rounded to the
// second; empty for a value outside the years 1 to 9999 (or not finite).
std::string toText(double stored);

} // namespace AccessDate
