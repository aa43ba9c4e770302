/*
 * Checks that XlsxWorkbook creates, opens, edits and saves xlsx files without disturbing what it
 * was not asked to change. Workbooks come from openpyxl or are zipped by hand from XML parts, are
 * edited through XlsxWorkbook, and are then checked both through openpyxl and by comparing the raw
 * parts in the archive. The later tests give open() damaged, oversized or foreign files and expect
 * a message, bounded memory and the previously open workbook still in place. Both open() and
 * save() return an empty string on success. Tests that need openpyxl share a fixture that skips
 * them when it is missing; the others run without it.
 */
#include "platform/formats/XlsxWorkbook.h"
#include "platform/formats/ZipArchive.h"
#include "support/FileSizeLimit.h"
#include "support/MemoryRise.h"
#include "support/Python.h"
#include "support/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace
{

// Every sheet of a workbook as openpyxl reads it: its title, and per cell its text (other values
// as Python writes them), whether its font is bold or italic, and its fill colour.
const char ReadWorkbook[] = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            cells[cell.coordinate] = {
                'text': cell.value if isinstance(cell.value, str) else repr(cell.value),
                'bold': bool(cell.font.b), 'italic': bool(cell.font.i),
                'fill': cell.fill.fgColor.rgb if cell.fill.fill_type else ''}
    sheets.append({'title': sheet.title, 'cells': cells})
print(json.dumps(sheets))
)";

// A workbook as openpyxl makes it: a first sheet "Data" with a bold heading, a formula cell with a
// red fill, a number and a lower row, and a second sheet "Other". With "calcchain" it also gets a
// calculation chain (openpyxl writes none) and calculation settings without full calculation.
const char MakeWorkbook[] = R"(
import re, sys, zipfile, openpyxl
from openpyxl.styles import Font, PatternFill
book = openpyxl.Workbook()
data = book.active
data.title = 'Data'
data['A1'] = 'หัวตาราง'
data['A1'].font = Font(bold=True)
data['B2'] = '=1+1'
data['B2'].fill = PatternFill('solid', fgColor='FFFF0000')
data['C2'] = 42
data['A3'] = 'last year'
other = book.create_sheet('Other')
other['A1'] = 'keep me'
other['A1'].font = Font(italic=True)
other['B1'] = 7
book.save(sys.argv[1])
if sys.argv[2:] == ['calcchain']:
    with zipfile.ZipFile(sys.argv[1]) as source:
        items = [(info, source.read(info.filename)) for info in source.infolist()]
    with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as target:
        for info, content in items:
            if info.filename == '[Content_Types].xml':
                content = content.replace(b'</Types>', b'<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
            elif info.filename == 'xl/_rels/workbook.xml.rels':
                content = content.replace(b'</Relationships>', b'<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
            elif info.filename == 'xl/workbook.xml':
                content = re.sub(rb'<calcPr[^>]*/>', b'<calcPr calcId="191029"/>', content)
            target.writestr(info, content)
        target.writestr('xl/calcChain.xml', b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B2" i="1"/></calcChain>')
)";

// A workbook laid out as gnumeric's ssconvert writes it: every element on its own line, indented.
const QByteArray IndentedWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n"
    "  <workbookPr date1904=\"0\"/>\n"
    "  <sheets>\n"
    "    <sheet name=\"old\" sheetId=\"1\" r:id=\"rId1\"/>\n"
    "    <sheet name=\"other\" sheetId=\"2\" r:id=\"rId2\"/>\n"
    "  </sheets>\n"
    "  <calcPr calcMode=\"auto\"/>\n"
    "</workbook>\n";

// Holds "head" in A1 and the number 2 in B2. The exact white space matters: sheetWithRow and
// writeLargeSheet find their place by the indented closing tag of sheetData, and one test compares
// the XML of A1 byte for byte.
const QByteArray IndentedSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
    "  <dimension ref=\"A1:B2\"/>\n"
    "  <sheetData>\n"
    "    <row r=\"1\">\n"
    "      <c r=\"A1\" t=\"inlineStr\">\n"
    "        <is>\n"
    "          <t>head</t>\n"
    "        </is>\n"
    "      </c>\n"
    "    </row>\n"
    "    <row r=\"2\">\n"
    "      <c r=\"B2\">\n"
    "        <v>2</v>\n"
    "      </c>\n"
    "    </row>\n"
    "  </sheetData>\n"
    "  <pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"1\" footer=\"1\"/>\n"
    "</worksheet>\n";

// Both sheet parts hold the same XML, so an edit that went to the wrong sheet would show as a
// change in sheet2.xml. The items are the base on which other tests replace or add parts.
QVector<ZipItem> indentedWorkbook()
{
    const QByteArray office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
         "  <Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
         "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
         "  <Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
         "  <Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"
         "  <Override PartName=\"/xl/worksheets/sheet2.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"
         "</Types>\n"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
         "  <Relationship Id=\"rId1\" Type=\"" +
             office + "/officeDocument\" Target=\"xl/workbook.xml\"/>\n</Relationships>\n"},
        {"xl/workbook.xml", IndentedWorkbook},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
         "  <Relationship Id=\"rId1\" Type=\"" +
             office + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n  <Relationship Id=\"rId2\" Type=\"" +
             office + "/worksheet\" Target=\"worksheets/sheet2.xml\"/>\n</Relationships>\n"},
        {"xl/worksheets/sheet1.xml", IndentedSheet},
        {"xl/worksheets/sheet2.xml", IndentedSheet},
    };
}

// Works on its own copy of the list. Names are compared exactly, so "Sheet1.xml" is added beside
// "sheet1.xml" instead of replacing it, which the test for names differing in case relies on.
QVector<ZipItem> withItem(QVector<ZipItem> items, const ZipItem &item)
{
    for (ZipItem &old : items)
        if (old.name == item.name) {
            // Replaces the item in place, so the order of the parts in the archive stays the same.
            old = item;
            return items;
        }
    items << item;
    return items;
}

// The indented workbook's first sheet with one more row of the given XML.
ZipItem sheetWithRow(const QByteArray &row)
{
    // The row goes in as the last one, after row 2, so a row without a number of its own counts as
    // row 3. The item carries the first sheet's name, and withItem therefore puts it in place of
    // the original.
    QByteArray sheet = IndentedSheet;
    sheet.replace("  </sheetData>", "    " + row + "\n  </sheetData>");
    return {"xl/worksheets/sheet1.xml", sheet};
}

struct Cell {
    QString text;
    bool bold = false;
    bool italic = false;
    // The colour as openpyxl gives it, alpha first, such as FFFF0000 for solid red; empty when the
    // cell has no fill.
    QString fill;
};

struct Sheet {
    QString title;
    // Keyed by reference, such as "B2". Cells without a value are missing, because the script
    // skips them.
    QMap<QString, Cell> cells;
};

struct XlsxWorkbookTest : ::testing::Test {
    QTemporaryDir dir;

    // Skipping in SetUp keeps the test body from running. The tests that do not use openpyxl are
    // plain TESTs outside this fixture, so they still run on a machine without it.
    void SetUp() override
    {
        if (!hasPythonModule(QStringLiteral("openpyxl")))
            GTEST_SKIP() << "python3-openpyxl is not installed (tools/setup-debian.sh --tests)";
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The sheets as openpyxl reads them; empty when it cannot.
    static QVector<Sheet> readBack(const QString &file)
    {
        // A failed script is reported with Python's own error output. It prints its JSON as its
        // last step, so after a failure there is nothing to parse and the result is an empty list,
        // which callers check by size.
        const PythonRun run = runPython(ReadWorkbook, {file});
        EXPECT_TRUE(run.ok) << run.errors.toStdString();
        QVector<Sheet> sheets;
        for (const QJsonValue &value : QJsonDocument::fromJson(run.output).array()) {
            Sheet sheet{value[QStringLiteral("title")].toString(), {}};
            const QJsonObject cells = value[QStringLiteral("cells")].toObject();
            for (auto it = cells.begin(); it != cells.end(); ++it) {
                const QJsonObject cell = it.value().toObject();
                sheet.cells[it.key()] = {
                    cell[QStringLiteral("text")].toString(), cell[QStringLiteral("bold")].toBool(),
                    cell[QStringLiteral("italic")].toBool(), cell[QStringLiteral("fill")].toString()};
            }
            sheets << sheet;
        }
        return sheets;
    }

    // Reduces a sheet to reference and text, so that one comparison of whole maps catches missing
    // and unexpected cells as well as wrong ones.
    static QMap<QString, QString> texts(const Sheet &sheet)
    {
        QMap<QString, QString> texts;
        for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
            texts[it.key()] = it.value().text;
        return texts;
    }

    // The members come in the archive's order, which the test of an unchanged save compares by
    // index.
    static QVector<ZipArchive::Member> parts(const QString &file)
    {
        QVector<ZipArchive::Member> members;
        QString error;
        EXPECT_TRUE(ZipArchive::readMembers(file, members, error)) << error.toStdString();
        return members;
    }

    // Reads the archive afresh on each call, so it gives what is on disk at that moment, also
    // after a save over the same file. A part that is not there gives an empty array.
    static QByteArray part(const QString &file, const QByteArray &name)
    {
        for (const ZipArchive::Member &member : parts(file))
            if (member.name == name)
                return member.content;
        return {};
    }

    static QByteArray fileBytes(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The variant is passed on only when given; the script looks for the single word "calcchain".
    // An assertion that fails in here ends this method, and the calling test goes on to its own
    // checks.
    void makeWorkbook(const QString &file, const QString &variant = {})
    {
        const PythonRun run =
            runPython(MakeWorkbook, variant.isEmpty() ? QStringList{file} : QStringList{file, variant});
        ASSERT_TRUE(run.ok) << run.errors.toStdString();
    }
};

TEST(XlsxWorkbookNames, ColumnsPastZTakeTwoAndThreeLetters)
{
    // Column names count in 26s without a zero: 26 is still Z, 27 is 1 x 26 + 1 and becomes AA, 44
    // is 26 + 18 and becomes AR, and 702 is 26 x 26 + 26, the last name with two letters. The
    // cases sit on both sides of these steps.
    const struct {
        int column;
        const char *name;
    } cases[] = {{1, "A"},   {26, "Z"},  {27, "AA"},  {44, "AR"},
                 {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto &c : cases)
        EXPECT_EQ(XlsxWorkbook::columnName(c.column), QString::fromLatin1(c.name)) << c.column;
    // The row comes first and the column second, although the reference is written the other way
    // round: row 12 and column 28, which is 26 + 2, give AB12.
    EXPECT_EQ(XlsxWorkbook::cellReference(12, 28), QStringLiteral("AB12"));
}

TEST_F(XlsxWorkbookTest, ANewWorkbookIsReadByOpenpyxl)
{
    XlsxWorkbook book;
    EXPECT_EQ(book.firstSheetName(), QStringLiteral("Sheet1"));
    book.renameFirstSheet(QStringLiteral("GPAXOBEC2564"));
    // Written out of order: rows and cells still go to the file in order.
    book.setText(2, 6, QStringLiteral(" 1"));
    // Has characters that must be escaped in XML, so an unescaped one would break the part or
    // change the text.
    book.setText(2, 2, QStringLiteral("a & <b> \"c\""));
    // An XML parser turns a plain CR LF into a single LF, so the carriage return survives only if
    // it is written as a character reference. The expected text below still has both.
    book.setText(2, 3, QStringLiteral("บรรทัด\r\nสอง"));
    // Column 27 is AA, which comes before B in alphabetical order but after Z in the sheet, so
    // cells have to be ordered by number.
    book.setText(1, 27, QStringLiteral("GPA กลุ่มสาระ (25)"));
    book.setText(1, 1, QStringLiteral("ชื่อสถานศึกษา"));
    // Looks like a number, but its trailing space must come back, so it has to stay text.
    book.setText(3, 1, QStringLiteral("3.45 "));
    ASSERT_EQ(book.save(path("new.xlsx")), QString());

    const QVector<Sheet> sheets = readBack(path("new.xlsx"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].title, QStringLiteral("GPAXOBEC2564"));
    const QMap<QString, QString> expected = {
        {"A1", "ชื่อสถานศึกษา"},
        {"AA1", "GPA กลุ่มสาระ (25)"},
        {"B2", "a & <b> \"c\""},
        {"C2", "บรรทัด\r\nสอง"},
        {"F2", " 1"},
        {"A3", "3.45 "},
    };
    EXPECT_EQ(texts(sheets[0]), expected);

    const QString xml = QString::fromUtf8(part(path("new.xlsx"), "xl/worksheets/sheet1.xml"));
    // Spaces at either end need xml:space="preserve", or a reader may drop them. The two checks
    // after this cover a trailing space and a text without outer spaces, which is written without
    // the attribute.
    EXPECT_TRUE(xml.contains(R"(<c r="F2" t="inlineStr"><is><t xml:space="preserve"> 1</t></is></c>)"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<t xml:space="preserve">3.45 </t>)")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<t>ชื่อสถานศึกษา</t>)")) << xml.toStdString();
    EXPECT_LT(xml.indexOf(R"(<c r="A1")"), xml.indexOf(R"(<c r="AA1")"));
    EXPECT_LT(xml.indexOf(R"(<c r="B2")"), xml.indexOf(R"(<c r="F2")"));
    EXPECT_LT(xml.indexOf(R"(<row r="2")"), xml.indexOf(R"(<row r="3")"));
    // The range is the box around the cells: column AA comes from row 1 and row 3 from A3, though
    // AA3 itself is empty.
    EXPECT_TRUE(xml.contains(R"(<dimension ref="A1:AA3"/>)")) << xml.toStdString();
    // The schema places calcPr after sheets, so the position is checked together with the setting
    // that asks for a calculation on loading.
    EXPECT_TRUE(
        part(path("new.xlsx"), "xl/workbook.xml").contains(R"(</sheets><calcPr fullCalcOnLoad="1"/>)"));
}

TEST_F(XlsxWorkbookTest, AnExistingWorkbookKeepsEverythingNotWrittenOver)
{
    makeWorkbook(path("made.xlsx"));
    const QByteArray sheetBefore = part(path("made.xlsx"), "xl/worksheets/sheet1.xml");
    // Captures the style number of B2 from the raw XML, with the reference directly followed by
    // the style attribute. It is used before and after the save, so the saved cell must keep that
    // order as well.
    const QRegularExpression styleOfB2(R"re(<c r="B2" s="(\d+)")re");
    const QString styleBefore = styleOfB2.match(QString::fromUtf8(sheetBefore)).captured(1);
    // Without a style found here, the comparison at the end would compare two empty strings and
    // prove nothing.
    ASSERT_FALSE(styleBefore.isEmpty()) << sheetBefore.toStdString();

    XlsxWorkbook book;
    ASSERT_EQ(book.open(path("made.xlsx")), QString());
    EXPECT_EQ(book.firstSheetName(), QStringLiteral("Data"));
    book.renameFirstSheet(QStringLiteral("PP3_2566"));
    book.setText(2, 2, QStringLiteral("ใหม่")); // over the formula, in the red cell
    // Drops the old row 3 and keeps row 2. It has to come before row 4 is written, as the new row
    // would otherwise be removed with the old one.
    book.removeRowsBelow(2);
    book.setText(4, 2, QStringLiteral("new row"));
    // Saves over the file it was opened from, so everything to be kept must come from what open()
    // read or be read before the file is replaced.
    ASSERT_EQ(book.save(path("made.xlsx")), QString());

    const QVector<Sheet> sheets = readBack(path("made.xlsx"));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].title, QStringLiteral("PP3_2566"));
    // The number in C2 shows as "42" because the script writes values that are not text with repr.
    // A3 is gone with its row, and the new row 4 is there without a row 3.
    const QMap<QString, QString> data = {{"A1", "หัวตาราง"}, {"B2", "ใหม่"}, {"C2", "42"}, {"B4", "new row"}};
    EXPECT_EQ(texts(sheets[0]), data);
    EXPECT_TRUE(sheets[0].cells["A1"].bold);
    EXPECT_EQ(sheets[0].cells["B2"].fill, QStringLiteral("FFFF0000"));
    EXPECT_EQ(sheets[1].title, QStringLiteral("Other"));
    const QMap<QString, QString> other = {{"A1", "keep me"}, {"B1", "7"}};
    EXPECT_EQ(texts(sheets[1]), other);
    EXPECT_TRUE(sheets[1].cells["A1"].italic);

    const QString sheetAfter = QString::fromUtf8(part(path("made.xlsx"), "xl/worksheets/sheet1.xml"));
    EXPECT_EQ(styleOfB2.match(sheetAfter).captured(1), styleBefore) << sheetAfter.toStdString();
    // Text written over a formula must replace it; a formula left in the cell could be calculated
    // again and hide the new text.
    EXPECT_FALSE(sheetAfter.contains(QStringLiteral("<f>"))) << sheetAfter.toStdString();
}

TEST_F(XlsxWorkbookTest, PartsNotChangedAreWrittenBackByteForByte)
{
    // openpyxl writes no calculation chain, so the variant adds one listing B2, the formula cell
    // overwritten further down.
    makeWorkbook(path("made.xlsx"), QStringLiteral("calcchain"));
    const QVector<ZipArchive::Member> before = parts(path("made.xlsx"));

    // Opened and saved without a change: every part as it was, the calculation chain included.
    XlsxWorkbook book;
    ASSERT_EQ(book.open(path("made.xlsx")), QString());
    ASSERT_EQ(book.save(path("same.xlsx")), QString());
    const QVector<ZipArchive::Member> same = parts(path("same.xlsx"));
    // Checked before the loop, which indexes both lists. Names are compared by position, so the
    // order of the parts must hold too.
    ASSERT_EQ(same.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        EXPECT_EQ(same[i].name, before[i].name);
        EXPECT_EQ(same[i].content, before[i].content) << before[i].name.toStdString();
    }

    // Renamed only: the workbook part alone changes.
    book.renameFirstSheet(QStringLiteral("GPAXOBEC2564"));
    // The same book goes on through three saves and its changes add up, so the last file has both
    // the new title and the new cell. The chain stays here, as no formula has been touched.
    ASSERT_EQ(book.save(path("renamed.xlsx")), QString());
    for (const ZipArchive::Member &member : parts(path("renamed.xlsx"))) {
        if (member.name != "xl/workbook.xml") {
            EXPECT_EQ(member.content, part(path("made.xlsx"), member.name)) << member.name.toStdString();
        }
    }

    // A cell changed: the sheet changes, the chain goes with its relationship and content type,
    // the workbook asks for a full calculation, everything else stays.
    book.setText(2, 2, QStringLiteral("ไม่ใช่สูตร"));
    ASSERT_EQ(book.save(path("changed.xlsx")), QString());
    // The four parts that may differ once a cell has changed. Any other part has to match the
    // original byte for byte.
    const QSet<QByteArray> changedParts = {"xl/workbook.xml", "xl/worksheets/sheet1.xml",
                                           "[Content_Types].xml", "xl/_rels/workbook.xml.rels"};
    QVector<QByteArray> names;
    for (const ZipArchive::Member &member : parts(path("changed.xlsx"))) {
        names << member.name;
        if (!changedParts.contains(member.name)) {
            EXPECT_EQ(member.content, part(path("made.xlsx"), member.name)) << member.name.toStdString();
        }
    }
    EXPECT_FALSE(names.contains("xl/calcChain.xml"));
    // One part fewer than before: the chain is gone and nothing else was dropped or added.
    EXPECT_EQ(names.size(), before.size() - 1);
    EXPECT_FALSE(part(path("changed.xlsx"), "xl/_rels/workbook.xml.rels").contains("calcChain"));
    EXPECT_FALSE(part(path("changed.xlsx"), "[Content_Types].xml").contains("calcChain"));
    // The existing calcPr keeps its calcId and gains the attribute, so settings already in the
    // workbook are not replaced.
    EXPECT_TRUE(part(path("changed.xlsx"), "xl/workbook.xml")
                    .contains(R"(<calcPr calcId="191029" fullCalcOnLoad="1"/>)"));

    const QVector<Sheet> sheets = readBack(path("changed.xlsx"));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].title, QStringLiteral("GPAXOBEC2564"));
    EXPECT_EQ(sheets[0].cells["B2"].text, QStringLiteral("ไม่ใช่สูตร"));
}

TEST_F(XlsxWorkbookTest, TheFirstSheetIsTheFirstTheWorkbookListsWhateverItsPartIsCalled)
{
    // The first sheet lives in summary.xml (named by an absolute target), the second in
    // sheet1.xml; the summary sheet uses a prefix for its namespace.
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QByteArray office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray contentTypes =
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/worksheets/summary.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(</Types>)";
    const QByteArray oldSheet =
        R"(<worksheet xmlns=")" + main +
        R"("><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>old</t></is></c></row></sheetData></worksheet>)";
    // Each shortcut for finding the first sheet leads to the wrong one: "Summary" is listed first,
    // yet it has the higher sheetId, its relationship comes second and its part is not sheet1.xml.
    // The right way goes from the first sheet element through rId7 to the target, which starts
    // with a slash and so counts from the root of the package.
    const QVector<ZipItem> items = {
        {"[Content_Types].xml", contentTypes},
        {"_rels/.rels", R"(<Relationships xmlns=")" + rels + R"("><Relationship Id="rId1" Type=")" + office +
                            R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", R"(<workbook xmlns=")" + main + R"(" xmlns:r=")" + office +
                                R"("><sheets><sheet name="Summary" sheetId="2" r:id="rId7"/>)"
                                R"(<sheet name="Old" sheetId="1" r:id="rId3"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns=")" + rels + R"("><Relationship Id="rId3" Type=")" + office +
             R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId7" Type=")" + office +
             R"(/worksheet" Target="/xl/worksheets/summary.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", oldSheet},
        {"xl/worksheets/summary.xml", R"(<x:worksheet xmlns:x=")" + main +
                                          R"("><x:dimension ref="A1"/><x:sheetData><x:row r="1"><x:c r="A1" )"
                                          R"(t="inlineStr"><x:is><x:t>summary</x:t></x:is></x:c></x:row>)"
                                          R"(</x:sheetData></x:worksheet>)"},
    };
    ASSERT_TRUE(writeTestZip(path("odd.xlsx"), items));

    XlsxWorkbook book;
    ASSERT_EQ(book.open(path("odd.xlsx")), QString());
    EXPECT_EQ(book.firstSheetName(), QStringLiteral("Summary"));
    // The new cell's elements have to carry the x prefix of this part. Without it they would be in
    // no namespace, and openpyxl would not find B1.
    book.setText(1, 2, QStringLiteral("written"));
    ASSERT_EQ(book.save(path("odd.xlsx")), QString());

    const QVector<Sheet> sheets = readBack(path("odd.xlsx"));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].title, QStringLiteral("Summary"));
    const QMap<QString, QString> summary = {{"A1", "summary"}, {"B1", "written"}};
    EXPECT_EQ(texts(sheets[0]), summary);
    EXPECT_EQ(texts(sheets[1]), (QMap<QString, QString>{{"A1", "old"}}));
    // The second sheet is compared as bytes, since its part has the name a new workbook gives to
    // its first sheet and would be the likely one to be hit by mistake.
    EXPECT_EQ(part(path("odd.xlsx"), "xl/worksheets/sheet1.xml"), oldSheet);
    // The range grows from A1 to A1:B1 in the prefixed element that was there, rather than in a
    // second one.
    EXPECT_TRUE(
        part(path("odd.xlsx"), "xl/worksheets/summary.xml").contains(R"(<x:dimension ref="A1:B1"/>)"));
}

TEST_F(XlsxWorkbookTest, AFailedSaveLeavesTheFileAsItWas)
{
    XlsxWorkbook book;
    book.setText(1, 1, QStringLiteral("ปีที่แล้ว"));
    ASSERT_EQ(book.save(path("kept.xlsx")), QString());
    const QByteArray before = fileBytes(path("kept.xlsx"));

    // Adds 1998 rows, which makes the new file much larger than the old one, so the limit below is
    // reached during the save.
    for (int row = 2; row < 2000; ++row)
        book.setText(row, 1, QStringLiteral("แถวที่ %1").arg(row));
    QString error;
    {
        // The limit is the old file's size plus 100 bytes, so writing can begin and then fails
        // part-way. The block ends the limit before the file is read again.
        FileSizeLimit limit(before.size() + 100);
        ASSERT_TRUE(limit.isSet());
        error = book.save(path("kept.xlsx"));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้").arg(path("kept.xlsx"))))
        << error.toStdString();
    // The same bytes as before mean that a half-written workbook did not take the place of the
    // good one.
    EXPECT_EQ(fileBytes(path("kept.xlsx")), before);
    // value(0) gives an empty sheet when openpyxl could read none, so the comparison fails without
    // an index out of range.
    EXPECT_EQ(texts(readBack(path("kept.xlsx")).value(0)), (QMap<QString, QString>{{"A1", "ปีที่แล้ว"}}));
}

TEST_F(XlsxWorkbookTest, APartLaidOutWithLineBreaksIsEditedWhereItsTagsAre)
{
    ASSERT_TRUE(writeTestZip(path("indented.xlsx"), indentedWorkbook()));
    XlsxWorkbook book;
    ASSERT_EQ(book.open(path("indented.xlsx")), QString());
    EXPECT_EQ(book.firstSheetName(), QStringLiteral("old"));
    book.renameFirstSheet(QStringLiteral("GPAXOBEC2564"));
    book.setText(2, 1, QStringLiteral("ใหม่"));
    // There is no row below 2 to remove, so the call must leave the rows as they are, including A2
    // written just before it.
    book.removeRowsBelow(2);
    ASSERT_EQ(book.save(path("saved.xlsx")), QString());

    // The expected part is the original with two replacements, so the line breaks and indents
    // around the changed attributes must come through untouched.
    QByteArray workbook = IndentedWorkbook;
    workbook.replace("<sheet name=\"old\"", "<sheet name=\"GPAXOBEC2564\"");
    workbook.replace("<calcPr calcMode=\"auto\"/>", "<calcPr calcMode=\"auto\" fullCalcOnLoad=\"1\"/>");
    EXPECT_EQ(part(path("saved.xlsx"), "xl/workbook.xml"), workbook);
    const QByteArray sheet = part(path("saved.xlsx"), "xl/worksheets/sheet1.xml");
    // The text before sheetData includes the dimension element, which stays A1:B2 because the new
    // cell A2 lies inside that range.
    const QByteArray before = IndentedSheet.left(IndentedSheet.indexOf("<sheetData>"));
    // Skips the 12 characters of the closing tag itself, leaving the line break, the page margins
    // and the end of the part.
    const QByteArray after = IndentedSheet.mid(IndentedSheet.indexOf("</sheetData>") + 12);
    EXPECT_TRUE(sheet.startsWith(before)) << sheet.toStdString();
    EXPECT_TRUE(sheet.endsWith(after)) << sheet.toStdString();
    // A cell not written over keeps its XML as it was.
    const QByteArray head =
        "<c r=\"A1\" t=\"inlineStr\">\n        <is>\n          <t>head</t>\n        </is>\n      </c>";
    // Makes sure the literal matches the fixture's XML, so a later change to its indentation is
    // noticed here and not mistaken for a fault of the save.
    EXPECT_TRUE(IndentedSheet.contains(head));
    EXPECT_TRUE(sheet.contains(head)) << sheet.toStdString();
    EXPECT_EQ(part(path("saved.xlsx"), "xl/worksheets/sheet2.xml"), IndentedSheet);

    // Opens the saved file with the class itself too, as its own output must pass the checks that
    // open() makes.
    XlsxWorkbook again;
    EXPECT_EQ(again.open(path("saved.xlsx")), QString());
    const QVector<Sheet> sheets = readBack(path("saved.xlsx"));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].title, QStringLiteral("GPAXOBEC2564"));
    EXPECT_EQ(texts(sheets[0]), (QMap<QString, QString>{{"A1", "head"}, {"A2", "ใหม่"}, {"B2", "2"}}));
}

// Rows and cells the file leaves to their order, a row written twice (its cells are all kept), an
// empty row and a span of columns: cells written over keep their style and take their place among
// the others.
TEST_F(XlsxWorkbookTest, RowsAndCellsWithoutTheirNumbersAreWrittenInTheirPlaces)
{
    // The first added row has no number and follows row 2, so it is row 3 and its cells are A3, B3
    // and C3. Row 4 is a self-closing tag that must be opened to take a cell, and row 5 appears
    // twice with one cell in each.
    const QVector<ZipItem> items = withItem(
        indentedWorkbook(),
        sheetWithRow("<row spans=\"1:3\"><c><v>31</v></c><c s=\"0\"><v>32</v></c><c><v>33</v></c></row>"
                     "<row r=\"4\"/><row r=\"5\"><c r=\"A5\"><v>1</v></c></row>"
                     "<row r=\"5\"><c r=\"B5\"><v>9</v></c></row>"));
    ASSERT_TRUE(writeTestZip(path("places.xlsx"), items));
    XlsxWorkbook book;
    ASSERT_EQ(book.open(path("places.xlsx")), QString());
    // Goes over the 32 in the second unnumbered cell, which has a style. Rows 4 and 6 then test a
    // cell in an empty row and a row beyond the last.
    book.setText(3, 2, QStringLiteral("ข"));
    book.setText(4, 1, QStringLiteral("ง"));
    book.setText(6, 3, QStringLiteral("ใหม่"));
    ASSERT_EQ(book.save(path("places.xlsx")), QString());

    const QByteArray sheet = part(path("places.xlsx"), "xl/worksheets/sheet1.xml");
    // The cells that had no reference now have one, and the row has its number and no longer the
    // spans attribute. B3 keeps s="0" while its content becomes text.
    EXPECT_TRUE(sheet.contains("<row r=\"3\"><c r=\"A3\"><v>31</v></c><c r=\"B3\" s=\"0\" t=\"inlineStr\">"))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"C3\"><v>33</v></c></row><row r=\"4\"><c r=\"A4\""))
        << sheet.toStdString();
    // The range grows from the file's A1:B2: C comes from the unnumbered cells and the new one,
    // and row 6 from the new one.
    EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:C6\"/>")) << sheet.toStdString();
    const QVector<Sheet> sheets = readBack(path("places.xlsx"));
    ASSERT_FALSE(sheets.isEmpty());
    // A5 and B5 came from two separate elements for row 5, and both must still be there.
    EXPECT_EQ(texts(sheets[0]), (QMap<QString, QString>{{"A1", "head"},
                                                        {"B2", "2"},
                                                        {"A3", "31"},
                                                        {"B3", "ข"},
                                                        {"C3", "33"},
                                                        {"A4", "ง"},
                                                        {"A5", "1"},
                                                        {"B5", "9"},
                                                        {"C6", "ใหม่"}}));
}

// Each damaged or oversized workbook is refused with its reason, without the memory its declared
// shape would ask for; the workbook open before stays.
TEST(XlsxWorkbookOpen, DamagedAndOversizedWorkbooksAreRefusedInBoundedMemory)
{
    QTemporaryDir dir;
    // 209,715,200 bytes. It serves both as the limit on address space while opening and as the
    // bound for the measured peak.
    const qint64 boundBytes = 200 << 20;
    // The names a0 to a199999 are all different, so the element is well-formed and the number of
    // attributes is what gets it refused.
    QByteArray manyAttributes = "<row r=\"3\"";
    for (int i = 0; i < 200000; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"\"";
    manyAttributes += "/>";
    // The message counts characters from 1 and indexOf from 0, hence the added one. The XML before
    // the row is plain ASCII, so bytes and characters agree.
    const qsizetype manyAttributesAt = sheetWithRow(manyAttributes).content.indexOf("<row r=\"3\"") + 1;
    const QString sheetPart = QStringLiteral("ส่วน xl/worksheets/sheet1.xml เสีย: ");
    const QByteArray small(1000, 'x');
    // XFD is column 24 x 676 + 6 x 26 + 4 = 16384, the last one allowed, and XFE is one past it.
    // Row 4294967299 is 2^32 + 3 and would pass for row 3 if cut to 32 bits. The image parts
    // declare sizes above the limit of 32 MB, below their real size, or 31 MB over 1000 bytes,
    // which passes the limit and is caught on reading.
    const struct {
        const char *what;
        // An item with an empty name leaves the workbook unchanged.
        ZipItem change;
        QString reason; // empty: opened
    } cases[] = {
        {"the workbook as it is", {}, {}},
        {"the last column a sheet has", sheetWithRow("<row r=\"3\"><c r=\"XFD3\"><v>1</v></c></row>"), {}},
        {"a column beyond a 32-bit number",
         sheetWithRow("<row r=\"3\"><c r=\"ZZZZZZZZZZZZ3\"><v>1</v></c></row>"),
         sheetPart + QStringLiteral("ตำแหน่งเซลล์ \"ZZZZZZZZZZZZ3\" ไม่ถูกต้อง")},
        {"the column after the last", sheetWithRow("<row r=\"3\"><c r=\"XFE3\"><v>1</v></c></row>"),
         sheetPart + QStringLiteral("ตำแหน่งเซลล์ \"XFE3\" ไม่ถูกต้อง")},
        {"a reference without a row", sheetWithRow("<row r=\"3\"><c r=\"C\"><v>1</v></c></row>"),
         sheetPart + QStringLiteral("ตำแหน่งเซลล์ \"C\" ไม่ถูกต้อง")},
        {"a row beyond a 32-bit number", sheetWithRow("<row r=\"4294967299\"><c><v>1</v></c></row>"),
         sheetPart + QStringLiteral("เลขแถว \"4294967299\" ไม่ถูกต้อง")},
        {"an element with 200,000 attributes", sheetWithRow(manyAttributes),
         sheetPart + QStringLiteral("แท็กที่อักขระที่ %1 มีแอตทริบิวต์เกิน 200 ตัว").arg(manyAttributesAt)},
        {"a part declaring 4 GB",
         {"xl/media/image1.png", small, false, 0xFFFFFFF0LL},
         QStringLiteral("ส่วน xl/media/image1.png ของแฟ้มมีขนาด 4294967280 ไบต์ เกินขนาดที่อ่านได้ 32 MB")},
        {"a part holding more than it declares",
         {"xl/media/image1.png", QByteArray(8 << 20, 'x'), false, 1000},
         QStringLiteral("ส่วน xl/media/image1.png ของแฟ้มไม่ได้มีขนาด 1000 ไบต์ตามที่ระบุไว้")},
        {"a part declaring less than 32 MB that its data cannot hold",
         {"xl/media/image1.png", small, false, 31 << 20},
         QStringLiteral("ส่วน xl/media/image1.png ของแฟ้มไม่ได้มีขนาด %1 ไบต์ตามที่ระบุไว้").arg(31 << 20)},
        {"two parts whose names differ only in case",
         {"xl/worksheets/Sheet1.xml", IndentedSheet},
         QStringLiteral("แฟ้มเสียหาย: ส่วน xl/worksheets/sheet1.xml และ xl/worksheets/Sheet1.xml มีชื่อเดียวกัน "
                        "(ชื่อส่วนไม่แยกตัวพิมพ์เล็กและใหญ่)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVector<ZipItem> items = indentedWorkbook();
        if (!c.change.name.isEmpty())
            items = withItem(items, c.change);
        const QString file = dir.filePath(QStringLiteral("damaged.xlsx"));
        ASSERT_TRUE(writeTestZip(file, items));

        XlsxWorkbook book;
        // Marks the workbook that was open before. A refused open() must leave this name in place.
        book.renameFirstSheet(QStringLiteral("Kept"));
        QString error;
        // The limit is set inside the measured call and ends with it, so building the archive and
        // checking the results are not restricted. The message leaves the lambda through the
        // captured variable.
        const qint64 peakKb = peakMemoryKb([&] {
            AddressSpaceLimit limit(boundBytes);
            EXPECT_TRUE(limit.isSet());
            error = book.open(file);
        });
        // For files that open, the test ends here: the name has rightly changed, and the memory is
        // checked only for those refused.
        if (c.reason.isEmpty()) {
            EXPECT_EQ(error, QString());
            continue;
        }
        EXPECT_EQ(error, QStringLiteral("เปิดแฟ้ม %1 ไม่ได้: %2").arg(file, c.reason));
        EXPECT_EQ(book.firstSheetName(), QStringLiteral("Kept"));
        // A negative value means that nothing could be measured, and it would slip under the bound
        // below if it were not caught first.
        ASSERT_GE(peakKb, 0) << "the peak of resident memory cannot be reset";
        EXPECT_LT(peakKb * 1024, boundBytes);
    }
}

// The indented workbook with its first sheet made of the given row repeated, rows numbered from 3,
// until the sheet holds the given number of bytes; written by python, as the sheet may be far larger
// than the file.
bool writeLargeSheet(const QString &file, const QByteArray &row, qint64 bytes)
{
    // Copies the base archive and streams the first sheet in batches of 1000 rows, putting the row
    // number in place of "#", until the wanted size is reached. The sheet can pass that size by up
    // to one batch plus the closing part. As the final size is not known at the start, the entry
    // is forced to the zip64 form.
    const char *script = R"(
import sys, zipfile
source, target, row, size = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
with zipfile.ZipFile(source) as z:
    items = [(info.filename, z.read(info.filename)) for info in z.infolist()]
def sheet(head, tail):
    yield head
    done, number = len(head), 3
    while done < size:
        piece = ''.join(row.replace('#', str(n)) for n in range(number, number + 1000)).encode()
        number += 1000
        yield piece
        done += len(piece)
    yield tail
with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, content in items:
        if name != 'xl/worksheets/sheet1.xml':
            z.writestr(name, content)
            continue
        head, tail = content.split(b'  </sheetData>')
        with z.open(name, 'w', force_zip64=True) as out:
            for piece in sheet(head, b'  </sheetData>' + tail):
                out.write(piece)
)";
    // The small workbook goes to a second file, as the script reads from one archive while it
    // writes the other. Python is not started when the base could not be written.
    const QString base = file + QStringLiteral(".base");
    return writeTestZip(base, indentedWorkbook()) &&
           runPython(script, {base, file, QString::fromUtf8(row), QString::number(bytes)}).ok;
}

// What is inflated and kept of a workbook is bounded, whatever its sheet holds: a sheet that
// inflates far past the bound is refused before it is inflated, and a sheet within the bound is
// read, or refused for more cells than a workbook has, without taking more than a few times its size.
TEST(XlsxWorkbookOpen, ALargeSheetIsReadOrRefusedInBoundedMemory)
{
    QTemporaryDir dir;
    const qint64 boundBytes = 200 << 20;
    const QString sheetPart = QStringLiteral("ส่วน xl/worksheets/sheet1.xml");
    // A typical student row with a Thai name and a grade, both inline. Each "#" becomes the row
    // number, so the references stay correct through the whole sheet.
    const QByteArray student = "<row r=\"#\"><c r=\"A#\" t=\"inlineStr\"><is><t>นางสาวสมหญิง ใจดี</t></is></c>"
                               "<c r=\"B#\" t=\"inlineStr\"><is><t>3.75</t></is></c></row>";
    // The two sheets of 31 MB stay below the 32 MB limit for a part even with the last batch
    // added. The row of empty cells is 43 bytes with 8 cells, so about 756,000 rows give some 6
    // million cells, far over the limit of 1,000,000.
    const struct {
        const char *what;
        QByteArray row;
        qint64 bytes;
        QString reason; // empty: opened
    } cases[] = {
        {"a sheet that inflates to 250 MB", "<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>",
         qint64(250) << 20, sheetPart + QStringLiteral(" ของแฟ้มมีขนาด ")},
        {"a sheet of students just within the bound", student, qint64(31) << 20, {}},
        {"a sheet of empty cells just within the bound", "<row><c/><c/><c/><c/><c/><c/><c/><c/></row>",
         qint64(31) << 20, sheetPart + QStringLiteral(" เสีย: แผ่นงานมีเซลล์เกิน 1000000 เซลล์")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("large.xlsx"));
        // The file is made before the measurement starts and in Python's own process, so the
        // memory that takes is not counted.
        ASSERT_TRUE(writeLargeSheet(file, c.row, c.bytes));
        XlsxWorkbook book;
        QString error;
        const qint64 riseKb = residentRiseKb([&] {
            AddressSpaceLimit limit(boundBytes);
            EXPECT_TRUE(limit.isSet());
            error = book.open(file);
        });
        std::cout << "[ MEMORY   ] " << c.what << ": " << QFileInfo(file).size() / 1024 << " KB file, "
                  << riseKb / 1024 << " MB more resident at the peak" << std::endl;
        if (c.reason.isEmpty())
            EXPECT_EQ(error, QString());
        else
            EXPECT_TRUE(error.startsWith(QStringLiteral("เปิดแฟ้ม %1 ไม่ได้: %2").arg(file, c.reason)))
                << error.toStdString();
        ASSERT_GE(riseKb, 0) << "the peak of resident memory cannot be reset";
        EXPECT_LT(riseKb * 1024, boundBytes);
    }
}

// Members that declare more than the bounds together are refused before any is read.
TEST(XlsxWorkbookOpen, PartsDeclaringMoreThanTheBoundTogetherAreRefused)
{
    QTemporaryDir dir;
    QVector<ZipItem> items = indentedWorkbook();
    qint64 total = 0;
    for (const ZipItem &item : items)
        total += item.content.size();
    // Each image declares 30 MB, below the 32 MB allowed for one part, but the three come to 90
    // MB, above the 64 MB allowed together. Their real content is a single byte.
    for (int i = 1; i <= 3; ++i) {
        items << ZipItem{QStringLiteral("xl/media/image%1.png").arg(i), "x", false, 30 << 20};
        // Adds the declared size, not the one byte of content, because the message gives the sum
        // of what the archive declares.
        total += 30 << 20;
    }
    const QString file = dir.filePath(QStringLiteral("large.xlsx"));
    ASSERT_TRUE(writeTestZip(file, items));
    XlsxWorkbook book;
    QString error;
    {
        AddressSpaceLimit limit(200 << 20);
        error = book.open(file);
    }
    // Reading any of the images would end in the message about a wrong size, so this exact text
    // shows that the sum is checked first.
    EXPECT_EQ(error, QStringLiteral("เปิดแฟ้ม %1 ไม่ได้: ส่วนต่าง ๆ ของแฟ้มรวมกันมีขนาด %2 ไบต์ เกินขนาดที่อ่านได้ 64 MB")
                         .arg(file)
                         .arg(total));
}

TEST(XlsxWorkbookOpen, AFileThatIsNoWorkbookIsRefusedAndTheWorkbookKept)
{
    QTemporaryDir dir;
    const auto path = [&dir](const QString &name) { return dir.filePath(name); };
    QFile text(path("notes.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a zip archive");
    // Closes the file so that its text is on disk before open() reads it.
    text.close();
    // A well-formed archive that has none of a workbook's parts, so it passes as a zip and has to
    // be refused later than the text file.
    ASSERT_TRUE(writeTestZip(path("empty.xlsx"), {{"readme.txt", "no workbook here"}}));

    XlsxWorkbook book;
    book.renameFirstSheet(QStringLiteral("Kept"));
    // Three ways to be no workbook: a text file, an archive without one, and a file that was not
    // created at all. The same book takes them in turn, so the name must outlast all three
    // refusals.
    for (const QString &name :
         {QStringLiteral("notes.xlsx"), QStringLiteral("empty.xlsx"), QStringLiteral("none.xlsx")}) {
        const QString error = book.open(path(name));
        // The reasons differ between the three files, so just the common start with the path is
        // compared.
        EXPECT_TRUE(error.startsWith(QStringLiteral("เปิดแฟ้ม %1 ไม่ได้: ").arg(path(name))))
            << error.toStdString();
        EXPECT_EQ(book.firstSheetName(), QStringLiteral("Kept")) << name.toStdString();
    }
}

} // namespace
