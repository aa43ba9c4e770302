#pragma once

#include "platform/report/PreparedPage.h"
#include "platform/report/ReportFonts.h"

class CellTable;

// A plain table of cells laid out on pages of the paper: each column as wide as its widest text,
// each row one line high, every cell framed, header cells in bold. The first repeatedRows rows and
// repeatedColumns columns (the headings) print on every page; a table longer or wider than a page
// goes on down and then across, so that every cell is printed somewhere.
PreparedReport TablePages(const CellTable &table, const ReportPage &page, const ReportFontSpec &font,
                          int repeatedRows, int repeatedColumns);
