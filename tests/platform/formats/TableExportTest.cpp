#include "platform/formats/TableExport.h"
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
    CellTable table(4, 3);
    table.setText(0, 0, "ชั้น", true);
    table.setSpan(0, 0, 1, 2);
    table.setText(0, 2, "จำนวนชื่อ", true);
    table.setText(1, 0, "ม.1", true);
    table.setSpan(1, 0, 2, 1);
    table.setText(1, 1, "ห้อง <1> & \"2\"", true);
    table.setNumber(1, 2, 1234, "1,234");
    table.setText(2, 1, "2", true);
    table.setText(3, 0, "รวมทั้งสิ้น", true);
    table.setNumber(3, 2, 12.5, "12.5");
    return table;
}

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
    EXPECT_EQ(QJsonDocument::fromJson(read.output).array(), QJsonDocument::fromJson(R"([
        "ตาราง <1>",
        [[["th", "ชั้น", 1, 2], ["th", "จำนวนชื่อ", 1, 1]],
         [["th", "ม.1", 2, 1], ["th", "ห้อง <1> & \"2\"", 1, 1], ["td", "1,234", 1, 1]],
         [["th", "2", 1, 1], ["td", "", 1, 1]],
         [["th", "รวมทั้งสิ้น", 1, 1], ["td", "", 1, 1], ["td", "12.5", 1, 1]]]
    ])")
                                                                .array());
}

} // namespace
