#pragma once

#include "platform/formats/XlsWriter.h"

#include <QByteArray>
#include <QString>

class CellTable;

// A plain table of cells written as a text file, an XML spreadsheet, an HTML page or an Excel
// 97-2003 workbook, each through
// WholeFile so that a failed write leaves an existing file as it was.
namespace TableExport
{

// One line per table row, cells separated by a tab, in UTF-8 with a byte-order mark and CR LF line
// ends. A cell that a spanning cell covers is empty.
QByteArray text(const CellTable &table);

// An Excel 2003 XML spreadsheet (SpreadsheetML) of one sheet: number cells of type Number, the
// others of type String, empty cells left out, spans merged, header cells bold, grouped numbers in
// the number format #,##0.
QByteArray spreadsheetXml(const CellTable &table, const QString &sheetName);

// An HTML page with the table: header cells as th, spans as rowspan and colspan.
QByteArray html(const CellTable &table, const QString &title);

// An Excel 97-2003 workbook of one sheet: number cells as numbers (grouped ones in the number
// format #,##0), the others as texts, the cells that a spanning cell covers empty, a row of header
// cells only in bold. Its save refuses a table past the format's 65,536 rows or 256 columns with a
// message naming the limit.
XlsWriter workbook(const CellTable &table, const QString &sheetName);

enum class Format { Text, Xml, Html, Xls };

// Writes the table to path in the format; the title names the sheet or the page. Returns the empty
// text, or why it could not.
QString write(const QString &path, const CellTable &table, Format format, const QString &title);

} // namespace TableExport
