#pragma once

#include <QString>

// The one way numbers become text in every export and import: a number is first taken to 15
// significant decimal digits (the most a double holds for sure), so that the binary noise of
// 0.1 + 0.2 or of 2.675 stored as 2.67499999999999982 does not show.
namespace NumberText
{

// The number with at most 15 significant digits, never with an exponent, without trailing zeros
// or a trailing point: 0.30000000000000004 gives "0.3", 4.0 gives "4", 1e-7 gives "0.0000001".
// Zero, also negative zero, gives "0"; a value that is not finite gives the empty text.
QString plain(double value);

// The number with exactly this many decimals (0 or more), rounded half away from zero on its
// 15-digit form: 2.675 gives "2.68" and 45.125 gives "45.13" with two decimals, where a rounding
// of the binary value would give "2.67" and "45.12". A value that is not finite gives the empty
// text; a result of zero never carries a minus sign.
QString fixed(double value, int decimals);

} // namespace NumberText
