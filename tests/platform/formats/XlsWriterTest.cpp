/*
 * Writes Excel 97-2003 workbooks with XlsWriter and checks them through independent readers: xlrd
 * in Python, Gnumeric's ssconvert, FreeXL and the project's own XlsReader. A test builds a writer,
 * appends rows, saves to the fixture's path and compares what a reader returns; an empty string
 * from the save means success. A small template covers cell types, styles, widths and the footer,
 * while thousands of Thai texts stretch the shared-string table over many records. Further tests
 * cover the format's row and column limits, writes that fail and sheet names. Expected values
 * differ between readers because they render numbers, dates and blank rows in their own ways.
 */
#include "platform/formats/XlsWriter.h"
#include "platform/formats/XlsReader.h"

#include "XlsTestSupport.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <freexl.h>
#include <gtest/gtest.h>

namespace
{

// What xlrd reads: the sheets' names, the first sheet's cells typed ("text:", "number:" with
// Python's repr, "date:d/m/y", "" when empty), whether rows 0 and 2 are bold, row 2's number
// formats, the column widths, and the footer as found in the sheet's FOOTER record.
const char *const XlrdScript = R"(
import json, struct, sys, xlrd
from xlrd import compdoc
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
def text(cell):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return "text:" + cell.value
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return "number:" + repr(cell.value)
    if cell.ctype == xlrd.XL_CELL_DATE:
        y, m, d = xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]
        return "date:%d/%d/%d" % (d, m, y)
    return ""
def bold(row, column):
    return book.font_list[book.xf_list[sheet.cell_xf_index(row, column)].font_index].bold == 1
stream = compdoc.CompDoc(open(sys.argv[1], "rb").read()).get_named_stream("Workbook")
footer, pos = None, 0
while pos + 4 <= len(stream):
    rid, size = struct.unpack_from("<HH", stream, pos)
    data = stream[pos + 4:pos + 4 + size]
    pos += 4 + size
    if rid == 0x15:
        count, options = struct.unpack_from("<HB", data)
        footer = data[3:].decode("utf-16-le" if options & 1 else "latin-1")[:count]
print(json.dumps({
    "sheets": book.sheet_names(),
    "rows": [[text(sheet.cell(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)],
    "bold0": [bold(0, c) for c in range(sheet.ncols)],
    "bold2": [bold(2, c) for c in range(sheet.ncols)],
    "formats2": [book.format_map[book.xf_list[sheet.cell_xf_index(2, c)].format_key].format_str
                 for c in range(sheet.ncols)],
    "widths": [sheet.colinfo_map[c].width for c in range(sheet.ncols)],
    "footer": footer,
}, ensure_ascii=False))
)";

// The expectations repeat the number of titles as a literal 6, and the data rows depend on this
// order: the date sits in column 4 and the column with the fixed width is column 5.
const QStringList Titles = {QStringLiteral("รหัส"),  QStringLiteral("ชื่อ"),    QStringLiteral("เลขประชาชน"),
                            QStringLiteral("เกรด"), QStringLiteral("วันเกิด"), QStringLiteral("หมายเหตุ")};

// A template's shape: bold titles, the empty row 1, then rows of data.
XlsWriter templateWithData()
{
    XlsWriter writer(QStringLiteral("นักเรียน"));
    writer.appendTextRow(Titles, XlsWriter::RowStyle::Bold);
    writer.appendRow(QVector<XlsCell>(Titles.size(), XlsCell::blank()));
    // The code "00123" is text so that its zeros survive, 1103700012345 is too large for a 32-bit
    // integer, and 0.1 + 0.2 is the double 0.30000000000000004, which shows whether the full
    // precision is stored. The é of "café" fits in Latin-1, unlike the Thai texts.
    writer.appendRow({XlsCell::fromText(QStringLiteral("00123")),
                      XlsCell::fromText(QStringLiteral("กิ่งแก้ว ศรีสุวรรณ์")),
                      XlsCell::fromNumber(1103700012345.0), XlsCell::fromNumber(0.1 + 0.2),
                      XlsCell::fromDate(QDate(2009, 3, 5)), XlsCell::fromText(QStringLiteral("café"))});
    // A default cell stands between filled ones, so the later cells must keep their columns. The
    // emoji lies outside the 16-bit range and takes two UTF-16 units, which tests the counting of
    // string lengths.
    writer.appendRow({XlsCell::fromText(QStringLiteral("9")), XlsCell(), XlsCell::fromNumber(-12.5),
                      XlsCell::fromNumber(4.0), XlsCell::fromDate(QDate(2000, 2, 29)),
                      XlsCell::fromText(QStringLiteral("สมชาย😀"))});
    writer.setFooter(QStringLiteral("Page &P of &N"));
    // Columns count from 0, so this is the sixth; the others keep the width the writer chooses.
    writer.setColumnWidth(5, 30);
    return writer;
}

// GoogleTest makes a new fixture for each test, so no test sees another's file. Keep dir declared
// before path, whose initializer uses it. The Thai file name takes a non-ASCII path through the
// writer and the readers.
struct XlsWriterTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("แบบนำเข้า.xls"));

    // Gives an empty array when the file cannot be opened, so a comparison with non-empty old
    // contents fails if a save has removed the file.
    QByteArray fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A value that is not an array gives an empty list, and an item that is not a string gives an
// empty string, so wrong JSON shows up as a mismatch in the comparison.
QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

TEST_F(XlsWriterTest, WritesATemplateThatXlrdReads)
{
    ASSERT_EQ(templateWithData().save(path), QString());
    const QJsonObject read = xlrdRead(path, XlrdScript).object();
    EXPECT_EQ(strings(read["sheets"]), QStringList{QStringLiteral("นักเรียน")});
    const QJsonArray rows = read["rows"].toArray();
    // Stops here on a wrong count, because the rows are indexed below. The blank row counts:
    // titles, blanks and two rows of data make 4.
    ASSERT_EQ(rows.size(), 4);
    QStringList typedTitles;
    for (const QString &title : Titles)
        typedTitles << QStringLiteral("text:") + title;
    EXPECT_EQ(strings(rows[0]), typedTitles);
    // xlrd gives the blank cells their own type, which the script's text() turns into "", so the
    // row is present with six empty strings.
    EXPECT_EQ(strings(rows[1]), QStringList(6, QString()));
    // Python's repr writes the shortest digits that give back the same double, so
    // 0.30000000000000004 proves that no precision was lost, where a rounded value would print as
    // 0.3.
    EXPECT_EQ(
        strings(rows[2]),
        (QStringList{QStringLiteral("text:00123"), QStringLiteral("text:กิ่งแก้ว ศรีสุวรรณ์"),
                     QStringLiteral("number:1103700012345.0"), QStringLiteral("number:0.30000000000000004"),
                     QStringLiteral("date:5/3/2009"), QStringLiteral("text:café")}));
    EXPECT_EQ(strings(rows[3]),
              (QStringList{QStringLiteral("text:9"), QString(), QStringLiteral("number:-12.5"),
                           QStringLiteral("number:4.0"), QStringLiteral("date:29/2/2000"),
                           QStringLiteral("text:สมชาย😀")}));
    for (const QJsonValue &bold : read["bold0"].toArray())
        EXPECT_TRUE(bold.toBool());
    for (const QJsonValue &bold : read["bold2"].toArray())
        EXPECT_FALSE(bold.toBool());
    // Excel's General format shows a 13-digit number with an exponent, so the citizen number needs
    // "0" to appear in full. The fraction beside it stays General, and the date cell carries the
    // day-first format that makes xlrd type it as a date.
    EXPECT_EQ(
        strings(read["formats2"]),
        (QStringList{QStringLiteral("General"), QStringLiteral("General"), QStringLiteral("0"),
                     QStringLiteral("General"), QStringLiteral("d/M/yyyy"), QStringLiteral("General")}));
    EXPECT_EQ(read["footer"].toString(), QStringLiteral("Page &P of &N"));
    // Widths are in 1/256 of a character: the 30 set on column 5 reads back as 7680, and the least
    // width expected of column 0 is 2048, though its longest text has five characters.
    const QJsonArray widths = read["widths"].toArray();
    EXPECT_EQ(widths[5].toInt(), 30 * 256);          // set
    EXPECT_GT(widths[1].toInt(), widths[0].toInt()); // fitted to the longer name
    EXPECT_GE(widths[0].toInt(), 8 * 256);
}

// A template as it is exported: the titles and an empty row written as blank cells, which xlrd
// counts as a row and our reader, looking for values, does not.
TEST_F(XlsWriterTest, KeepsATemplatesEmptyRow)
{
    XlsWriter writer(QStringLiteral("ผล B-NET"));
    writer.appendTextRow(Titles, XlsWriter::RowStyle::Bold);
    writer.appendRow(QVector<XlsCell>(Titles.size(), XlsCell::blank()));
    ASSERT_EQ(writer.save(path), QString());
    // xlrd drops blank cells unless formatting_info is on, so without that flag the second row
    // would vanish from this shape.
    const QJsonArray shape = xlrdRead(path, R"(
import json, sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)
print(json.dumps([sheet.nrows, sheet.ncols, [cell.ctype for cell in sheet.row(1)]]))
)")
                                 .array();
    EXPECT_EQ(shape, (QJsonArray{2, 6, QJsonArray{6, 6, 6, 6, 6, 6}})); // 6: blank
    XlsSheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::readFirstSheet(path, sheet, error)) << error.toStdString();
    // The valueless row comes last here and is left out. In OurReaderReadsWhatItWrote the same row
    // has data below it, so it stays as an empty list to keep the later row numbers right.
    EXPECT_EQ(sheet.rows, QVector<QStringList>{Titles});
}

TEST_F(XlsWriterTest, WritesWhatGnumericConvertsToTheSameCells)
{
    ASSERT_EQ(templateWithData().save(path), QString());
    // ssconvert picks its output format from the file's extension, so the name must end in .csv.
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    // Gnumeric's raw values: numbers in full, dates as dates (a number would show as 39877).
    runTool(QStringLiteral("ssconvert"), {path, csv});
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Six blank cells come out as five commas, which shows that the empty row was kept. Gnumeric
    // prints more digits of the sum than Python does, but 0.3000000000000000444 is the same
    // double.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("รหัส,ชื่อ,เลขประชาชน,เกรด,วันเกิด,หมายเหตุ\n"
                             ",,,,,\n"
                             "00123,\"กิ่งแก้ว ศรีสุวรรณ์\",1103700012345,0.3000000000000000444,2009/03/05,café\n"
                             "9,,-12.5,4,2000/02/29,สมชาย😀\n"));
}

TEST_F(XlsWriterTest, OurReaderReadsWhatItWrote)
{
    ASSERT_EQ(templateWithData().save(path), QString());
    XlsSheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::readFirstSheet(path, sheet, error)) << error.toStdString();
    EXPECT_EQ(sheet.name, QStringLiteral("นักเรียน"));
    // XlsReader gives texts as a user would see them, so the sum appears as 0.3 and the date as
    // 5/3/2009 without leading zeros. The column without a value in the last row is still there as
    // an empty string.
    EXPECT_EQ(sheet.rows,
              (QVector<QStringList>{
                  Titles,
                  QStringList(), // a row without a value
                  {QStringLiteral("00123"), QStringLiteral("กิ่งแก้ว ศรีสุวรรณ์"), QStringLiteral("1103700012345"),
                   QStringLiteral("0.3"), QStringLiteral("5/3/2009"), QStringLiteral("café")},
                  {QStringLiteral("9"), QString(), QStringLiteral("-12.5"), QStringLiteral("4"),
                   QStringLiteral("29/2/2000"), QStringLiteral("สมชาย😀")},
              }));
}

// Excel's 1900 system counts a 29 February 1900 that never was: dates on both sides of it keep
// their day; a date before 1900, which Excel cannot hold, is written as its text.
TEST_F(XlsWriterTest, DatesKeepTheirDayAroundExcelsFalseLeapDay)
{
    // In Excel's count 28 February 1900 is day 59, the false leap day is 60 and 1 March is 61, so
    // the two neighbours catch an offset applied on the wrong side. 31 December 9999 is the last
    // date Excel holds.
    const QVector<QDate> dates = {QDate(1900, 1, 1),  QDate(1900, 2, 28),  QDate(1900, 3, 1),
                                  QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(1899, 12, 31)};
    XlsWriter writer(QStringLiteral("วันที่"));
    for (const QDate &date : dates)
        writer.appendRow({XlsCell::fromDate(date)});
    ASSERT_EQ(writer.save(path), QString());
    XlsSheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::readFirstSheet(path, sheet, error)) << error.toStdString();
    ASSERT_EQ(sheet.rowCount(), dates.size());
    // The same pattern serves the date written as text, so 31 December 1899 must read back as
    // "31/12/1899" although its cell is no date.
    for (int i = 0; i < dates.size(); ++i)
        EXPECT_EQ(sheet.cell(i, 0), dates[i].toString(u"d/M/yyyy"));
}

// The texts of a column of the first sheet as FreeXL reads them; empty when it cannot.
QStringList freexlTexts(const QString &path, unsigned short column)
{
    QStringList texts;
    const void *handle = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The calls are chained because each needs the one before it: the sheet is selected on an open
    // workbook, and the dimensions belong to the selected sheet. A failure leaves the list empty.
    if (freexl_open(QFile::encodeName(path).constData(), &handle) == FREEXL_OK &&
        freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK) {
        for (unsigned int row = 0; row < rows; ++row) {
            FreeXL_CellValue cell;
            // A cell that is no text still adds an empty string, so an index in the list remains
            // the row number.
            const bool text = freexl_get_cell_value(handle, row, column, &cell) == FREEXL_OK &&
                              (cell.type == FREEXL_CELL_SST_TEXT || cell.type == FREEXL_CELL_TEXT);
            texts << (text ? QString::fromUtf8(cell.value.text_value) : QString());
        }
    }
    // Comes after the loop, as the cell texts belong to the open workbook; fromUtf8 has already
    // copied them into the list.
    freexl_close(handle);
    return texts;
}

// Texts of many lengths, so that the shared-string table goes on in many CONTINUE records and
// texts are split across them at every kind of place.
QStringList manyThaiTexts()
{
    // The number makes each text unique, so none can share a table entry with another. The padding
    // runs from 0 to 52 characters and starts again: text 52 has 52 of them and text 53 has none,
    // which moves the places where records end.
    QStringList texts;
    for (int i = 0; i < 6000; ++i)
        texts << QStringLiteral("นักเรียน %1 ").arg(i) + QString(i % 53, u'ก');
    return texts;
}

// Texts longer than a record, which go on in two or three CONTINUE records.
const QStringList LongTexts = {QString(10000, u'ข'), QString(9000, u'x') + QStringLiteral("ค")};

// The second column holds the first three characters, which are the same for all the numbered
// texts, so one table entry is used thousands of times beside entries used once. Returns the
// message of the save, empty on success.
QString writeTexts(XlsWriter &writer, const QStringList &texts, const QString &path)
{
    for (const QString &text : texts)
        writer.appendTextRow({text, text.left(3)});
    return writer.save(path);
}

TEST_F(XlsWriterTest, KeepsASharedStringTableLongerThanARecordWhole)
{
    const QStringList texts = manyThaiTexts() + LongTexts;
    XlsWriter writer(QStringLiteral("ข้อความ"));
    ASSERT_EQ(writeTexts(writer, texts, path), QString());

    const QJsonArray byXlrd = xlrdRead(path, R"(
import json, sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps(sheet.col_values(0), ensure_ascii=False))
)")
                                  .array();
    ASSERT_EQ(byXlrd.size(), texts.size());
    // An assertion that stops at the first wrong row keeps one slip in the table from printing
    // thousands of failures.
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_EQ(byXlrd[i].toString(), texts[i]) << "row " << i;

    XlsSheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::readFirstSheet(path, sheet, error)) << error.toStdString();
    ASSERT_EQ(sheet.rowCount(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(sheet.cell(i, 0), texts[i]) << "row " << i;
        // The repeated short text shows that a cell still points at its own entry among the unique
        // ones.
        ASSERT_EQ(sheet.cell(i, 1), texts[i].left(3)) << "row " << i;
    }
}

// FreeXL 1.0.6 fails on a text longer than a record (xlwt's workbooks as well as ours), so it
// reads the table without them.
TEST_F(XlsWriterTest, WritesASharedStringTableThatFreexlReads)
{
    const QStringList texts = manyThaiTexts();
    XlsWriter writer(QStringLiteral("ข้อความ"));
    ASSERT_EQ(writeTexts(writer, texts, path), QString());
    const QStringList byFreexl = freexlTexts(path, 0);
    // freexlTexts returns an empty list when FreeXL cannot read the file, and the count catches
    // that.
    ASSERT_EQ(byFreexl.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_EQ(byFreexl[i], texts[i]) << "row " << i;
}

TEST_F(XlsWriterTest, RefusesMoreRowsOrColumnsThanTheFormatHolds)
{
    // Pairs of sizes on both sides of each limit: 65,536 rows and 256 columns are accepted, and
    // one more of either is refused with its own message.
    const struct {
        int rows;
        int columns;
        const char *error;
    } cases[] = {
        {65536, 1, ""},
        {65537, 1, "แผ่นงาน Excel 97-2003 มีได้ไม่เกิน 65,536 แถว"},
        {1, 256, ""},
        {1, 257, "แผ่นงาน Excel 97-2003 มีได้ไม่เกิน 256 คอลัมน์"},
    };
    for (const auto &c : cases) {
        XlsWriter writer(QStringLiteral("ใหญ่"));
        const QVector<XlsCell> row(c.columns, XlsCell::fromNumber(1));
        for (int r = 0; r < c.rows; ++r)
            writer.appendRow(row);
        QString error;
        // Builds the workbook in memory, so the limits are tested without a file. The bytes must
        // be empty exactly when there is an error.
        const QByteArray file = writer.workbookFile(error);
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.rows << " x " << c.columns;
        EXPECT_EQ(file.isEmpty(), error.size() > 0) << c.rows << " x " << c.columns;
    }
}

TEST_F(XlsWriterTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    const QByteArray old = "the workbook as it was";
    {
        // The inner block closes the file, so the old contents are on disk before the save is
        // tried.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    XlsWriter tooLong(QStringLiteral("ใหญ่"));
    // Counting from 0 through 65536 gives 65,537 rows, one too many; rows without cells count as
    // well.
    for (int r = 0; r <= 65536; ++r)
        tooLong.appendRow({});
    const QString failed = QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: ").arg(path);
    EXPECT_EQ(tooLong.save(path), failed + QStringLiteral("แผ่นงาน Excel 97-2003 มีได้ไม่เกิน 65,536 แถว"));
    EXPECT_EQ(fileBytes(), old);

    // This failure comes while writing. The 6000 texts have at least 11 UTF-16 units each, 132,000
    // bytes together, so the file cannot fit in the 65,536 bytes allowed.
    XlsWriter large(QStringLiteral("ข้อความ"));
    for (const QString &text : manyThaiTexts())
        large.appendTextRow({text});
    QString error;
    {
        FileSizeLimit limit(64 * 1024); // the disk fills part-way
        ASSERT_TRUE(limit.isSet());
        error = large.save(path);
    }
    // Compares just the start of the message, as the reason after it comes from the failed write.
    EXPECT_TRUE(error.startsWith(failed)) << error.toStdString();
    EXPECT_EQ(fileBytes(), old);
}

TEST_F(XlsWriterTest, MakesTheSheetNameOneExcelAccepts)
{
    // Covers characters Excel forbids, which are dropped while the text between them stays,
    // apostrophes at the ends, an empty name that becomes "Sheet1", and a long name cut to Excel's
    // 31 characters, counting Thai vowel and tone marks as characters of their own.
    const struct {
        const char *given;
        const char *written;
    } cases[] = {
        {"ผล O-NET", "ผล O-NET"},
        {"ห้อง[1]:2/3*?\\", "ห้อง123"},
        {"'ผล'", "ผล"},
        {"", "Sheet1"},
        {"ชื่อแผ่นงานที่ยาวเกินสามสิบเอ็ดตัวอักษรมาก", "ชื่อแผ่นงานที่ยาวเกินสามสิบเอ็ด"},
    };
    for (const auto &c : cases) {
        XlsWriter writer(QString::fromUtf8(c.given));
        writer.appendTextRow({QStringLiteral("ก")});
        ASSERT_EQ(writer.save(path), QString());
        XlsSheet sheet;
        QString error;
        ASSERT_TRUE(XlsReader::readFirstSheet(path, sheet, error)) << c.given;
        EXPECT_EQ(sheet.name, QString::fromUtf8(c.written)) << c.given;
    }
}

} // namespace
