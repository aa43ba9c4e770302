/*
 * Writes small tables with TableExport::write in each format and has other programs read them
 * back: Python's XML and HTML parsers, xlrd and Gnumeric's ssconvert. write returns an empty
 * string on success and the reason otherwise. A number cell carries both a value and the text
 * shown on screen, and the formats differ in which one they use: text and HTML take the shown
 * text, the two workbooks take the value. Covered cells differ as well: text and XLS keep an empty
 * place for them, XML and HTML leave them out and give the span.
 */
#include "platform/formats/TableExport.h"
#include "XlsTestSupport.h"
#include "platform/text/CellTable.h"
#include "support/Python.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A small pivot-like table: a caption spanning two columns over two headers, a row header
// spanning two rows, numbers, a text with markup characters and an empty cell.
CellTable fixture()
{
    // The spans cover (0, 1) and (2, 0), while (2, 2) and (3, 1) are merely never set. The tests
    // rely on both kinds, since some formats treat a covered cell and an empty one differently.
    CellTable table(4, 3);
    table.setText(0, 0, "ชั้น", true);
    // Row, column, then rows and columns spanned: the caption takes one row and two columns, and
    // the row header below takes two rows and one column.
    table.setSpan(0, 0, 1, 2);
    table.setText(0, 2, "จำนวนชื่อ", true);
    table.setText(1, 0, "ม.1", true);
    table.setSpan(1, 0, 2, 1);
    table.setText(1, 1, "ห้อง <1> & \"2\"", true);
    // 1234 is what a workbook stores and "1,234" what is shown, so the expected results tell which
    // of the two a format wrote.
    table.setNumber(1, 2, 1234, "1,234");
    table.setText(2, 1, "2", true);
    table.setText(3, 0, "รวมทั้งสิ้น", true);
    table.setNumber(3, 2, 12.5, "12.5");
    return table;
}

// Gives empty bytes when the file cannot be opened, which matches none of the contents expected
// below.
QByteArray fileBytes(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(TableExportTest, TextIsOneLinePerRowWithTabsInUtf8WithAByteOrderMark)
{
    CellTable table(3, 2);
    table.setText(0, 0, "ชั้น", true);
    table.setText(0, 1, "จำนวน", true);
    table.setText(1, 0, "ม.1");
    table.setNumber(1, 1, 1234, "1,234");
    table.setText(2, 0, "รวม");
    // The covered cell still gets its tab, so the last line reads "รวม", a tab and the line end.
    // Dropping it would leave that line one column short.
    table.setSpan(2, 0, 1, 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("pivot.txt");
    ASSERT_EQ(TableExport::write(path, table, TableExport::Format::Text, "ตาราง"), QString());
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("ชั้น\tจำนวน\r\n"
                                                                           "ม.1\t1,234\r\n"
                                                                           "รวม\t\r\n")
                                                                .toUtf8());
}

TEST(TableExportTest, XmlIsASpreadsheetWithTypedCellsAndMergedSpans)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pivot.xml");
    // The title becomes the sheet's name, where a spreadsheet allows no colon; here an underscore
    // takes its place.
    ASSERT_EQ(TableExport::write(path, fixture(), TableExport::Format::Xml, "ตาราง: นักเรียน"), QString());
    // Each cell as [row, column, type, text, merge across, merge down], its column placed by
    // ss:Index the way a spreadsheet program reads it.
    const PythonRun read = runPython(R"(
import json, sys, xml.etree.ElementTree as ET
ns = {'ss': 'urn:schemas-microsoft-com:office:spreadsheet'}
S = '{urn:schemas-microsoft-com:office:spreadsheet}'
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == S + 'Workbook', root.tag
sheet = root.find('ss:Worksheet', ns)
cells = [sheet.get(S + 'Name')]
for r, row in enumerate(sheet.find('ss:Table', ns).findall('ss:Row', ns)):
    column = 1
    for cell in row.findall('ss:Cell', ns):
        column = int(cell.get(S + 'Index', column))
        data = cell.find('ss:Data', ns)
        cells.append([r, column, data.get(S + 'Type'), data.text,
                      int(cell.get(S + 'MergeAcross', 0)), int(cell.get(S + 'MergeDown', 0))])
        column += 1 + int(cell.get(S + 'MergeAcross', 0))
print(json.dumps(cells, ensure_ascii=False))
)",
                                     {path});
    ASSERT_TRUE(read.ok) << read.errors.constData();
    // Both sides are parsed, so spacing does not matter. The number arrives as "1234", because a
    // Number cell with a separator in it would not be valid. Empty and covered cells are absent:
    // the last row has columns 1 and 3 only.
    EXPECT_EQ(QJsonDocument::fromJson(read.output).array(), QJsonDocument::fromJson(R"([
        "ตาราง_ นักเรียน",
        [0, 1, "String", "ชั้น", 1, 0], [0, 3, "String", "จำนวนชื่อ", 0, 0],
        [1, 1, "String", "ม.1", 0, 1], [1, 2, "String", "ห้อง <1> & \"2\"", 0, 0], [1, 3, "Number", "1234", 0, 0],
        [2, 2, "String", "2", 0, 0],
        [3, 1, "String", "รวมทั้งสิ้น", 0, 0], [3, 3, "Number", "12.5", 0, 0]
    ])")
                                                                .array());
}

TEST(TableExportTest, HtmlIsATableWithHeadersAndSpans)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pivot.html");
    ASSERT_EQ(TableExport::write(path, fixture(), TableExport::Format::Html, "ตาราง <1>"), QString());
    // The parser turns entities back into characters and may hand over a text in pieces, so the
    // pieces are added up. Markup characters that were not escaped would come out as tags and
    // change the rows.
    const PythonRun read = runPython(R"(
import json, sys
from html.parser import HTMLParser
class Cells(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell, self.title, self.in_title = [], None, '', False
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == 'title': self.in_title = True
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'):
            self.cell = [tag, '', int(attrs.get('rowspan', 1)), int(attrs.get('colspan', 1))]
    def handle_endtag(self, tag):
        if tag == 'title': self.in_title = False
        if tag in ('td', 'th'):
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if self.in_title: self.title += data
        if self.cell is not None: self.cell[1] += data
parser = Cells()
parser.feed(open(sys.argv[1], encoding='utf-8').read())
print(json.dumps([parser.title, parser.rows], ensure_ascii=False))
)",
                                     {path});
    ASSERT_TRUE(read.ok) << read.errors.constData();
    // Covered cells have no tag, as the spans already take their place, but empty cells need one:
    // in the third row "2" is followed by an empty td. Leaving that out would shift later cells to
    // the left.
    EXPECT_EQ(QJsonDocument::fromJson(read.output).array(), QJsonDocument::fromJson(R"([
        "ตาราง <1>",
        [[["th", "ชั้น", 1, 2], ["th", "จำนวนชื่อ", 1, 1]],
         [["th", "ม.1", 2, 1], ["th", "ห้อง <1> & \"2\"", 1, 1], ["td", "1,234", 1, 1]],
         [["th", "2", 1, 1], ["td", "", 1, 1]],
         [["th", "รวมทั้งสิ้น", 1, 1], ["td", "", 1, 1], ["td", "12.5", 1, 1]]]
    ])")
                                                                .array());
}

TEST(TableExportTest, XlsHoldsTypedCellsWithCoveredCellsEmptyAndHeaderRowsBold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pivot.xls");
    ASSERT_EQ(TableExport::write(path, fixture(), TableExport::Format::Xls, "ตาราง: นักเรียน"), QString());
    // Each row as its cells' [type, value] (xlrd: 0 empty, 1 text, 2 number) and whether it is bold.
    const QJsonArray read = xlrdRead(path, R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
rows = [sheet.name]
for r in range(sheet.nrows):
    cells = [[c.ctype, c.value] for c in sheet.row(r)]
    bold = any(book.font_list[book.xf_list[c.xf_index].font_index].bold
               for c in sheet.row(r) if c.ctype != 0)
    rows.append([cells, bool(bold)])
print(json.dumps(rows, ensure_ascii=False))
)")
                                .array();
    // Bold goes by row, not by cell: the first and third rows, whose filled cells are all headers,
    // are bold, while the second and fourth hold a number and stay plain in spite of their header
    // cells. Compact JSON as text also makes a failure readable. The sheet's name loses its colon
    // here, without the underscore that the XML has.
    EXPECT_EQ(QJsonDocument(read).toJson(QJsonDocument::Compact).toStdString(),
              QJsonDocument::fromJson(R"([
        "ตาราง นักเรียน",
        [[[1, "ชั้น"], [0, ""], [1, "จำนวนชื่อ"]], true],
        [[[1, "ม.1"], [1, "ห้อง <1> & \"2\""], [2, 1234.0]], false],
        [[[0, ""], [1, "2"], [0, ""]], true],
        [[[1, "รวมทั้งสิ้น"], [0, ""], [2, 12.5]], false]
    ])")
                  .toJson(QJsonDocument::Compact)
                  .toStdString());
    const QString csv = dir.filePath("pivot.csv");
    // A second reader for the same workbook, so the result does not rest on xlrd alone. The commas
    // show that covered and empty cells keep their columns: the third row becomes ",2,".
    runTool(QStringLiteral("ssconvert"), {path, csv});
    EXPECT_EQ(fileBytes(csv).toStdString(), QStringLiteral("ชั้น,,จำนวนชื่อ\n"
                                                           "ม.1,\"ห้อง <1> & \"\"2\"\"\",1234\n"
                                                           ",2,\n"
                                                           "รวมทั้งสิ้น,,12.5\n")
                                                .toStdString());
}

// A pivot's counts show "1,500" on screen; the workbooks carry that as the cells' number format, a
// value without the display format stays General.
TEST(TableExportTest, GroupedNumbersKeepTheirThousandsSeparatorsInTheWorkbooks)
{
    CellTable table(2, 3);
    table.setText(0, 0, "ชาย", true);
    table.setText(0, 1, "รวมทั้งสิ้น", true);
    table.setText(0, 2, "ผลรวมคะแนน", true);
    // The last argument asks for the display format. Without it, as for 1500.5 below, the cell
    // must stay General whatever its shown text is.
    table.setNumber(1, 0, 1500, "1,500", true);
    table.setNumber(1, 1, 1234567, "1,234,567", true);
    table.setNumber(1, 2, 1500.5, "1500.5");
    QTemporaryDir dir;
    const QString xls = dir.filePath("pivot.xls");
    ASSERT_EQ(TableExport::write(xls, table, TableExport::Format::Xls, "ตาราง"), QString());
    // A cell leads to its format in steps: its xf_index picks an entry of xf_list, whose
    // format_key picks the format string.
    const QJsonArray formats = xlrdRead(xls, R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
print(json.dumps([[c.value, book.format_map[book.xf_list[c.xf_index].format_key].format_str]
                  for c in sheet.row(1)]))
)")
                                   .array();
    EXPECT_EQ(QJsonDocument(formats).toJson(QJsonDocument::Compact).toStdString(),
              R"([[1500,"#,##0"],[1234567,"#,##0"],[1500.5,"General"]])");
    // Gnumeric's text export with the cells as they are shown.
    const QString shown = dir.filePath("pivot.txt");
    // With format=preserve the cells are written as a user sees them, so this checks that the
    // number format really shows 1,500. The semicolon keeps the separators of the fields apart
    // from the commas inside the numbers.
    runTool(QStringLiteral("ssconvert"), {"-T", "Gnumeric_stf:stf_assistant", "-O",
                                          "format=preserve separator=; quoting-mode=never", xls, shown});
    EXPECT_EQ(fileBytes(shown).toStdString(), QStringLiteral("ชาย;รวมทั้งสิ้น;ผลรวมคะแนน\n"
                                                             "1,500;1,234,567;1500.5\n")
                                                  .toStdString());

    const QString xml = dir.filePath("pivot.xml");
    ASSERT_EQ(TableExport::write(xml, table, TableExport::Format::Xml, "ตาราง"), QString());
    // In XML the format hangs on a style that the cell names by its ID. The script maps the IDs to
    // their formats first; a cell without a style, or whose style has no number format, comes out
    // as null.
    const PythonRun read = runPython(R"(
import json, sys, xml.etree.ElementTree as ET
ns = {'ss': 'urn:schemas-microsoft-com:office:spreadsheet'}
S = '{urn:schemas-microsoft-com:office:spreadsheet}'
root = ET.parse(sys.argv[1]).getroot()
formats = {}
for style in root.find('ss:Styles', ns).findall('ss:Style', ns):
    number = style.find('ss:NumberFormat', ns)
    formats[style.get(S + 'ID')] = number.get(S + 'Format') if number is not None else None
row = root.find('ss:Worksheet/ss:Table', ns).findall('ss:Row', ns)[1]
print(json.dumps([[c.find('ss:Data', ns).text, formats.get(c.get(S + 'StyleID'))]
                  for c in row.findall('ss:Cell', ns)]))
)",
                                     {xml});
    ASSERT_TRUE(read.ok) << read.errors.constData();
    EXPECT_EQ(QJsonDocument::fromJson(read.output).toJson(QJsonDocument::Compact).toStdString(),
              R"([["1500","#,##0"],["1234567","#,##0"],["1500.5",null]])");
}

TEST(TableExportTest, XlsPastTheFormatsLimitsIsRefusedNamingTheLimitAndTheFileKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.xls");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Known content at the target path, to prove that a refused write does not touch a file that
    // is already there.
    old.write("old");
    old.close();
    // An .xls sheet holds 65,536 rows and 256 columns. Each case is one over in one direction
    // only, so the message has to name the limit that was really passed, with its thousands
    // separator.
    const struct {
        int rows, columns;
        const char *limit;
    } cases[] = {{1, 257, "256"}, {65537, 1, "65,536"}};
    for (const auto &c : cases) {
        CellTable table(c.rows, c.columns);
        // The one filled cell is the last, so the table reaches past the limit with data and not
        // just by its size.
        table.setNumber(c.rows - 1, c.columns - 1, 1, "1");
        const QString error = TableExport::write(path, table, TableExport::Format::Xls, "ตาราง");
        EXPECT_TRUE(error.contains(QLatin1String(c.limit))) << error.toStdString();
        // Checked after each refusal, since a write that opened the file before checking the size
        // would have emptied it.
        EXPECT_EQ(fileBytes(path), QByteArray("old"));
    }
    // Exactly at the limits the same path must be written, which guards against a bound that is
    // off by one.
    for (const auto &[rows, columns] : {std::pair{65536, 1}, std::pair{1, 256}}) {
        CellTable fits(rows, columns);
        fits.setNumber(rows - 1, columns - 1, 1, "1");
        EXPECT_EQ(TableExport::write(path, fits, TableExport::Format::Xls, "ตาราง"), QString());
    }
}

} // namespace
