#pragma once

#include <QDate>
#include <QtGlobal>

// The records of an Excel 97-2003 workbook stream (BIFF8) that the reader and the writer use. A
// record is a 16-bit id, a 16-bit length and at most MaxRecordData bytes; longer data goes on in
// CONTINUE records. Every number is little-endian.
namespace Biff8
{

enum Record : quint16 {
    Formula = 0x0006,
    Formula3 = 0x0206, // the id of Excel 3, which some writers still give formulas
    Formula4 = 0x0406, // and of Excel 4
    Eof = 0x000A,
    Footer = 0x0015,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Font = 0x0031,
    Window1 = 0x003D,
    Continue = 0x003C,
    CodePage = 0x0042,
    ColInfo = 0x007D,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    Xf = 0x00E0,
    RString = 0x00D6,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Window2 = 0x023E,
    Rk = 0x027E,
    Style = 0x0293,
    Format = 0x041E,
    Bof = 0x0809,
};

const int MaxRecordData = 8224;
const quint16 Version = 0x0600;
const quint16 GlobalsSubstream = 0x0005;
const quint16 WorksheetSubstream = 0x0010;

// A sheet of the format holds at most this many rows and columns.
const int MaxRows = 65536;
const int MaxColumns = 256;

// Whether the id is that of a record an Excel 97-2003 workbook may hold: one the format defines
// or a formula of the ids of Excel 3 and 4. A chart's records (0x1000 to 0x10FF) belong only
// inside a chart's own BOF and EOF; some are never in a worksheet (the globals' fonts, cell
// formats, shared strings and list of sheets, the records of pivot caches).
bool isKnownRecord(quint16 id);
bool isChartRecord(quint16 id);
bool isOutsideWorksheets(quint16 id);
// The size of the data of a record of a worksheet's settings that has one size only (margins,
// calculation and print settings, panes, protection), or -1 for another record.
int fixedSize(quint16 id);

// Excel's day numbers: day 1 is 1 January 1900 (or 2 January 1904 in the 1904 system), and the
// 1900 system counts a 29 February 1900 that never was, so its day 60 is taken as 1 March.
QDate dateOfDay(qint64 day, bool date1904);
// The day number of a date from 1 January 1900 on in the 1900 system.
qint64 dayOfDate(const QDate &date);

} // namespace Biff8
