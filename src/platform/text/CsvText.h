#pragma once

#include <QString>
#include <QStringList>

// The writing of comma-separated text, shared by the report export and the
// data exchange: a field is quoted when it holds a comma, a quote or a line
// break, or when the caller asks for it, and its quotes are then doubled.
namespace CsvText
{

enum class Quoting {
    AsNeeded, // only a field with a comma, a quote or a line break
    Always,   // every field, for readers that take a quoted field as text
};

// One field as written to a file.
QString quoted(const QString &field, Quoting quoting = Quoting::AsNeeded);
// The fields of one record, each quoted as needed and joined by commas,
// without a line end.
QString record(const QStringList &fields);

} // namespace CsvText
