#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The text files the grade exports hand to the GPA program and the parent agency: code page 874
// without a byte-order mark, every line (the last one included) ended by CR LF. Fixed widths are
// counted in code-page bytes, so a character the code page lacks counts as its one "?".
namespace GradeExportText
{

// The bytes of a value: CR, LF and tab each become one blank, since nothing in these files is
// escaped and a line break would split the record.
QByteArray encoded(const QString &value);

// The value's bytes cut to width, or padded on the right with blanks up to it.
QByteArray fixedWidth(const QString &value, int width);

// The text without its first "."; a text without one comes back unchanged.
QString withoutFirstDot(const QString &text);

// The course code of every file: "0" and the 1-based position of the chosen course, "00" for none.
QString courseCode(int coursePosition);

// Whether a field of a comma-separated record is enclosed in double quotes; fixed by its position,
// never by its value.
enum class Enclosed { Quoted, Bare };

// One record, without its line end: the values joined by commas, each quoted or bare as the layout
// says for its position. Quotes and commas inside a value are written as they are.
QByteArray record(const QStringList &values, const QVector<Enclosed> &layout);

// A file of the lines, each followed by CR LF; no lines give an empty file.
QByteArray file(const QList<QByteArray> &lines);

} // namespace GradeExportText
