#pragma once

#include "platform/dataset/FieldKind.h"

#include <QDateTime>
#include <QVariant>

// Conversions between what the driver returns, what a field holds and what a
// statement is given. SQLite hands back dates and numbers as text, so values
// are converted by the declared kind of their column.
namespace FieldValue
{

// The one text form of a date in the file database.
QString dateTimeToText(const QDateTime &value);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (also with "T" and fractions);
// an invalid QDateTime when the text is none of these.
QDateTime parseDateTime(const QString &text);

// A value read from the database, in the type a field of this kind holds.
QVariant fromDatabase(FieldKind kind, const QVariant &raw);

// A value being assigned to a field: converted to the field's type and, for
// text, cut to the field's size. Throws DatabaseError when it cannot convert.
QVariant toStorage(FieldKind kind, int size, const QVariant &value, const QString &fieldName);

// As toStorage, for a copy that must keep every value whole: a text longer
// than the field throws ValueTooLongError, a fraction for a whole-number field
// DatabaseError, instead of being cut or rounded.
QVariant toStorageWhole(FieldKind kind, int size, const QVariant &value, const QString &fieldName);

// A stored value as a statement parameter. With textDates (SQLite) dates are
// passed in their text form.
QVariant toParameter(const QVariant &value, bool textDates);

QString displayText(FieldKind kind, const QVariant &value);

} // namespace FieldValue
