#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The five kinds of workbook the Excel import reads, each with its column template (the titles of
// the template's first row, column i of the sheet being column i of the template), the sheet
// name of its template and the phases a run of it goes through, in order.
enum class XlsImportKind { Students, Teachers, Transcripts, ONet, BNet };

enum class XlsImportPhase { Persons, Addresses, Education, ClassRooms, Parents, Transcripts, ONet, BNet };

namespace XlsImportKinds
{

QStringList columnTitles(XlsImportKind kind);
QString sheetTitle(XlsImportKind kind);
QVector<XlsImportPhase> phases(XlsImportKind kind);
// The status text shown, and logged, as the phase begins.
QString statusText(XlsImportPhase phase);
// The spreadsheet letters of a column counted from 0: A ... Z, AA ... AZ, BA ...
QString columnLetters(int column);
// The grid of a kind before a run: the titles and one empty row.
QVector<QStringList> setUpRows(XlsImportKind kind);

} // namespace XlsImportKinds
