#pragma once

#include "platform/pivot/PivotField.h"

#include <QVariant>

class QCollator;

// How the pivot table reads, orders and shows the values of its rows.
namespace PivotValue
{

// What an empty value is shown as, and what a table without rows shows.
QString noDataText();

bool isEmpty(const QVariant &value);
// The value's identity, stable across reloads: equal values of a field give equal keys; empty
// values give the empty key.
QString key(const QVariant &value, PivotField::Kind kind);
// The value as a row or column header shows it.
QString displayText(const QVariant &value, PivotField::Kind kind);
// Whether a comes before b: the empty value first, then numbers and dates by value, texts by the
// collator.
bool lessThan(const QVariant &a, const QVariant &b, PivotField::Kind kind, const QCollator &collator);
// The value as a number for a sum or an average; false when it is none.
bool toNumber(const QVariant &value, double &number);

// A summary as shown: with wholeNumbers rounded half away from zero and grouped by thousands
// ("1,235"; 0 shows "0"), otherwise in its plain form.
QString formatted(double number, bool wholeNumbers);

} // namespace PivotValue
