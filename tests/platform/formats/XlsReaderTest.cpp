#include "platform/formats/XlsReader.h"
#include "platform/formats/Ole2Storage.h"
#include "platform/formats/ZipArchive.h"

#include "XlsTestSupport.h"
#include "support/MemoryRise.h"

#include "platform/text/NumberText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMultiMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace
{

XlsSheet readSheet(const QString &path)
{
    XlsSheet sheet;
    QString error;
    EXPECT_TRUE(XlsReader::readFirstSheet(path, sheet, error)) << error.toStdString();
    EXPECT_EQ(error, QString());
    return sheet;
}

TEST(XlsReaderTest, ReadsEveryKindOfCellAsText)
{
    const XlsSheet sheet = readSheet(xlsFixture(QStringLiteral("cell_kinds")));
    EXPECT_EQ(sheet.name, QStringLiteral("นักเรียน"));
    const struct {
        int row;
        int column;
        const char *text;
    } cases[] = {
        {0, 0, "รหัส"},
        {0, 13, "วันไทย"},
        {1, 0, "12345"},
        {1, 1, "เด็กหญิงกิ่งแก้ว ศรีสุวรรณ์"},
        {1, 2, "1103700012345"}, // a 13-digit id typed as a number
        {1, 3, "5/3/2009"},      // a date
        {1, 4, "31/12/2009"},    // a date and time: the time dropped
        {1, 5, "1"},             // true
        {1, 6, "0"},             // false
        {1, 7, "0.3"},           // 0.30000000000000004
        {1, 8, "2.675"},         // 2.6749999999999998
        {1, 9, "4"},             // 4.0
        {1, 10, "-12.5"},        //
        {1, 11, "0812345678"},   // digits typed as text keep their zero
        {1, 12, "0.000000125"},  // no exponent
        {1, 13, "29/2/2024"},    // a date in a Thai format
        {2, 0, ""},              // the empty row
        {2, 52, ""},             //
        {3, 0, "00042"},         //
        {3, 1, ""},              // no cell
        {3, 52, "คอลัมน์ BA"},     // column BA, by position
    };
    for (const auto &c : cases)
        EXPECT_EQ(sheet.cell(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
}

TEST(XlsReaderTest, ReadsDatesOfTheSystemThatCountsFrom1904)
{
    EXPECT_EQ(readSheet(xlsFixture(QStringLiteral("dates_1904"))).cell(0, 0), QStringLiteral("5/3/2009"));
}

TEST(XlsReaderTest, KeepsEachRowAsWideAsItsCellsAndIgnoresTheSecondSheet)
{
    const XlsSheet sheet = readSheet(xlsFixture(QStringLiteral("cell_kinds")));
    EXPECT_EQ(sheet.columnCount, 53);
    ASSERT_EQ(sheet.rowCount(), 4); // the second sheet has 100 rows
    QVector<qsizetype> widths;
    for (const QStringList &row : sheet.rows) {
        widths << row.size();
        EXPECT_FALSE(row.contains(QStringLiteral("ไม่ต้องอ่าน")));
    }
    EXPECT_EQ(widths, QVector<qsizetype>({14, 14, 0, 53}));
    EXPECT_EQ(sheet.cell(2, 52), QString());
    EXPECT_EQ(sheet.cell(0, 52), QString());
}

// Memory follows the cells: one cell in the last row and column is one row of 256 cells.
TEST(XlsReaderTest, ReadsOneCellAtTheLastRowAndColumnInLittleMemory)
{
    const QString path = xlsFixture(QStringLiteral("last_cell"));
    XlsSheet sheet;
    const qint64 riseKb = residentRiseKb([&] { sheet = readSheet(path); });
    std::cout << "[ MEMORY   ] " << QFileInfo(path).size()
              << " bytes, one cell at row 65,535 column 255: " << riseKb << " kB more resident at the peak"
              << std::endl;
    ASSERT_EQ(sheet.rowCount(), 65536);
    EXPECT_EQ(sheet.columnCount, 256);
    EXPECT_EQ(sheet.cell(65535, 255), QStringLiteral("มุมสุดท้าย"));
    EXPECT_EQ(sheet.rows[0].size(), 0);
    ASSERT_GE(riseKb, 0);
    EXPECT_LT(riseKb, 50 * 1024);
}

TEST(XlsReaderTest, ReadsTheComputedValuesOfFormulas)
{
    const XlsSheet sheet = readSheet(xlsFixture(QStringLiteral("formulas")));
    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("42.1"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("สมชาย"));
    EXPECT_EQ(sheet.cell(3, 1), QStringLiteral("1"));
    EXPECT_EQ(sheet.rowCount(), 4);
}

TEST(XlsReaderTest, ReadsSharedStringsSplitAcrossContinueRecords)
{
    const XlsSheet sheet = readSheet(xlsFixture(QStringLiteral("shared_strings")));
    ASSERT_EQ(sheet.rowCount(), 3000);
    for (int row = 0; row < 3000; ++row) {
        ASSERT_EQ(sheet.cell(row, 0), QStringLiteral("นักเรียนลำดับที่ %1 ชื่อสมศักดิ์ ใจดี").arg(row)) << row;
        ASSERT_EQ(sheet.cell(row, 1), QString(row % 37, u'x')) << row;
    }
}

// Its speed is measured by bench_excel_import; the limit here only guards against a hang (about
// 0.5 s when the machine is idle).
TEST(XlsReaderTest, ReadsAFullSheetOfSixtyFiveThousandRows)
{
    const QString path = xlsFixture(QStringLiteral("full_sheet"));
    QElapsedTimer timer;
    timer.start();
    const XlsSheet sheet = readSheet(path);
#if defined(__SANITIZE_ADDRESS__)
    const qint64 limit = 600000; // the sanitizers make it ten times slower
#else
    const qint64 limit = 60000;
#endif
    EXPECT_LT(timer.elapsed(), limit);
    ASSERT_EQ(sheet.rowCount(), 65536);
    EXPECT_EQ(sheet.cell(0, 4), QStringLiteral("วินัย"));
    EXPECT_EQ(sheet.cell(65535, 0), QStringLiteral("1100000065535"));
    EXPECT_EQ(sheet.cell(65535, 3), QStringLiteral("75.625")); // 65535 * 3 % 1000 / 8
}

// Workbook streams made by hand: a BOF record of the globals and what follows it.
QByteArray record(quint16 id, const QByteArray &data)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(id, bytes.data());
    qToLittleEndian(quint16(data.size()), bytes.data() + 2);
    return bytes + data;
}

QByteArray globalsBof()
{
    return record(0x0809, QByteArray::fromHex("00060500bb0dcc07000000000600000000"));
}

TEST(XlsReaderTest, RefusesWhatIsNoReadableWorkbookWithAReason)
{
    QTemporaryDir dir;
    QFile source(xlsFixture(QStringLiteral("cell_kinds")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray workbook = source.readAll();
    QFile text(dir.filePath(QStringLiteral("sheet.xml")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("<workbook/>");
    text.close();
    ASSERT_EQ(ZipArchive::writeSingleFile(dir.filePath(QStringLiteral("book.xlsx")), text.fileName(),
                                          QStringLiteral("xl/workbook.xml")),
              QString());
    QFile xlsx(dir.filePath(QStringLiteral("book.xlsx")));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));

    const struct {
        const char *name;
        QByteArray file;
        const char *reason;
    } cases[] = {
        {"empty file", QByteArray(), "ไม่ใช่แฟ้ม Excel 97-2003 (.xls)"},
        {"text", "รหัส,ชื่อ\r\n1,สมชาย\r\n", "ไม่ใช่แฟ้ม Excel 97-2003 (.xls)"},
        {"xlsx renamed", xlsx.readAll(), "เป็นแฟ้ม Excel 2007 ขึ้นไป (.xlsx)"},
        {"cut in half", workbook.left(workbook.size() / 2), "แฟ้มเสียหาย"},
        {"a document", compoundFile(QStringLiteral("WordDocument"), "text"), "ไม่ใช่แฟ้ม Excel 97-2003 (.xls)"},
        {"Excel 95", compoundFile(QStringLiteral("Book"), "old"), "เป็นแฟ้ม Excel รุ่นก่อน 97"},
        {"xlsx with a password", compoundFile(QStringLiteral("EncryptedPackage"), "x"), "แฟ้มมีรหัสผ่าน"},
        {"xls with a password",
         compoundFile(QStringLiteral("Workbook"), globalsBof() + record(0x002F, QByteArray(54, '\1'))),
         "แฟ้มมีรหัสผ่าน"},
        {"record past the end",
         compoundFile(QStringLiteral("Workbook"), globalsBof() + QByteArray::fromHex("fc00ff00")),
         "แฟ้มเสียหาย"},
        {"no sheet", compoundFile(QStringLiteral("Workbook"), globalsBof() + record(0x000A, {})),
         "ไม่พบแผ่นงานในแฟ้ม"},
        {"sheet offset past the end",
         compoundFile(QStringLiteral("Workbook"),
                      globalsBof() + record(0x0085, QByteArray::fromHex("ffff000000000100") + "A") +
                          record(0x000A, {})),
         "แฟ้มเสียหาย"},
    };
    for (const auto &c : cases) {
        XlsSheet sheet;
        sheet.rows = {{QStringLiteral("old")}};
        QString error;
        EXPECT_FALSE(XlsReader::readFirstSheet(c.file, sheet, error)) << c.name;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(sheet.rowCount(), 0) << c.name;
    }
}

// The stream of a workbook with a damage that keeps every record inside it: read as valid but
// shorter, or out of step, or with other formats, until the stream's records were checked to hold
// together. A length made longer by more than a few bytes can take in whole records, which the
// reader would skip; an id changed can make a cell a record the reader skips.
TEST(XlsReaderTest, RefusesAStreamWhoseRecordsDoNotHoldTogether)
{
    const QByteArray stream = workbookStreamOf(xlsFixture(QStringLiteral("cell_kinds")));
    const QMultiMap<quint16, int> starts = recordStarts(stream);
    const int boundSheet = firstRecord(starts, 0x0085);
    ASSERT_GT(boundSheet, 0);
    const int sheet = qFromLittleEndian<quint32>(stream.constData() + boundSheet + 4);
    const int labelSst = firstRecord(starts, 0x00FD, sheet);
    const int number = firstRecord(starts, 0x0203, sheet);
    const int row = firstRecord(starts, 0x0208, sheet);
    const int dimensions = firstRecord(starts, 0x0200, sheet);
    const int xf = firstRecord(starts, 0x00E0);
    ASSERT_GT(labelSst, sheet);
    ASSERT_GT(number, sheet);
    ASSERT_GT(row, sheet);
    ASSERT_GT(dimensions, sheet);
    ASSERT_GT(xf, 0);
    const auto damage = [&](int at, const QByteArray &bytes) { return withBytes(stream, at, bytes); };
    // A length that takes in the whole record after its own.
    const auto takingInTheNext = [](const QByteArray &in, int at) {
        const int size = qFromLittleEndian<quint16>(in.constData() + at + 2);
        const int nextSize = qFromLittleEndian<quint16>(in.constData() + at + 4 + size + 2);
        QByteArray length(2, '\0');
        qToLittleEndian(quint16(size + 4 + nextSize), length.data());
        return withBytes(in, at + 2, length);
    };
    // A workbook of one sheet, whose EOF is the stream's last record but for padding.
    const QByteArray single = workbookStreamOf(xlsFixture(QStringLiteral("dates_1904")));
    const int singleRk = firstRecord(recordStarts(single), 0x027E);
    ASSERT_GT(singleRk, 0);
    // A workbook of Excel's with column widths.
    const QByteArray genuine = workbookStreamOf(QStringLiteral(VORN_TESTDATA_DIR "/xls/51670.xls"));
    const int colInfo = firstRecord(recordStarts(genuine), 0x007D);
    ASSERT_GT(colInfo, 0);
    const struct {
        const char *name;
        QByteArray stream;
    } cases[] = {
        {"an EOF record over a cell's header", damage(number, QByteArray::fromHex("0a000000"))},
        {"a LABELSST made an EOF", damage(labelSst, QByteArray::fromHex("0a"))},
        {"a BOUNDSHEET at the globals' BOF", damage(boundSheet + 4, QByteArray(4, '\0'))},
        {"a sheet's BOF of the globals' type", damage(sheet + 6, QByteArray::fromHex("05"))},
        {"a LABELSST a byte longer", damage(labelSst + 2, QByteArray::fromHex("0b"))},
        {"a LABELSST a byte shorter", damage(labelSst + 2, QByteArray::fromHex("09"))},
        {"a NUMBER a byte longer", damage(number + 2, QByteArray::fromHex("0f"))},
        {"a NUMBER past the last column", damage(number + 7, QByteArray::fromHex("01"))},
        {"an XF record's id changed: cell formats past the XF table", damage(xf, QByteArray::fromHex("e1"))},
        {"a BOUNDSHEET's id changed: the second sheet read as the first",
         damage(boundSheet, QByteArray::fromHex("86"))},
        {"a ROW a byte shorter", damage(row + 2, QByteArray::fromHex("0f"))},
        {"a ROW taking in the record after it", takingInTheNext(stream, row)},
        {"a DIMENSIONS taking in the record after it", takingInTheNext(stream, dimensions)},
        {"a COLINFO taking in the record after it", takingInTheNext(genuine, colInfo)},
        {"a NUMBER of an id no record has", damage(number, QByteArray::fromHex("13"))},
        {"a NUMBER made a second DIMENSIONS", damage(number, QByteArray::fromHex("00"))},
        {"a NUMBER made a CALCMODE of two bytes", damage(number, QByteArray::fromHex("0d00"))},
        {"a NUMBER made a record of charts", damage(number + 1, QByteArray::fromHex("10"))},
        {"a LABELSST made a FONT of the globals", damage(labelSst, QByteArray::fromHex("31"))},
        {"an EOF record over the cell's header of a workbook's only sheet",
         withBytes(single, singleRk, QByteArray::fromHex("0a000000"))},
    };
    for (const auto &c : cases) {
        XlsSheet read;
        QString error;
        EXPECT_FALSE(
            XlsReader::readFirstSheet(compoundFile(QStringLiteral("Workbook"), c.stream), read, error))
            << c.name << ": " << read.rowCount() << " rows read";
        EXPECT_EQ(error, QStringLiteral("แฟ้มเสียหาย อ่านข้อมูลได้ไม่ครบ")) << c.name;
        EXPECT_EQ(read.rowCount(), 0) << c.name;
    }
    XlsSheet whole;
    QString error;
    EXPECT_TRUE(XlsReader::readFirstSheet(compoundFile(QStringLiteral("Workbook"), stream), whole, error))
        << error.toStdString();
    EXPECT_EQ(whole.rowCount(), 4);
}

// What xlrd reads in the first sheet, each cell as the reader gives it but for numbers (their
// repr, turned to the reader's text by the test): its name and rows of [kind, value].
const char *const XlrdCellsScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], logfile=open("/dev/null", "w"))
sheet = book.sheet_by_index(0)
def cell(c):
    if c.ctype == xlrd.XL_CELL_TEXT:
        return ["text", c.value]
    if c.ctype == xlrd.XL_CELL_NUMBER:
        return ["number", repr(c.value)]
    if c.ctype == xlrd.XL_CELL_DATE:
        y, m, d = xlrd.xldate_as_tuple(c.value, book.datemode)[:3]
        return ["text", "%d/%d/%d" % (d, m, y)]
    if c.ctype == xlrd.XL_CELL_BOOLEAN:
        return ["text", "1" if c.value else "0"]
    return ["text", ""]
print(json.dumps({"name": sheet.name,
                  "rows": [[cell(sheet.cell(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]}))
)";

// Reads the workbook and checks every cell against xlrd's; the number of cells with a value.
int expectCellsAsXlrd(const QString &path)
{
    const XlsSheet sheet = readSheet(path);
    const QJsonObject byXlrd = xlrdRead(path, XlrdCellsScript).object();
    EXPECT_EQ(sheet.name, byXlrd["name"].toString());
    const QJsonArray rows = byXlrd["rows"].toArray();
    EXPECT_EQ(sheet.rowCount(), rows.size());
    int values = 0;
    for (int r = 0; r < std::max<int>(rows.size(), sheet.rowCount()); ++r) {
        const QJsonArray cells = rows.at(r).toArray();
        for (int c = 0; c < std::max<int>(cells.size(), sheet.columnCount); ++c) {
            const QJsonArray cell = cells.at(c).toArray();
            const QString value = cell.at(1).toString();
            const QString expected = cell.at(0).toString() == QStringLiteral("number")
                                         ? NumberText::plain(value.toDouble())
                                         : value;
            EXPECT_EQ(sheet.cell(r, c), expected) << r << "," << c;
            values += !expected.isEmpty();
        }
    }
    return values;
}

// Workbooks of Excel and other programs that xlrd reads, each with something unusual in it.
TEST(XlsReaderTest, ReadsWorkbooksOfOtherWritersAsXlrdDoes)
{
    const struct {
        const char *file;
        const char *unusual;
        int values;
    } cases[] = {
        {"51670.xls", "LABEL records with two bytes after their text", 82},
        {"countblankExamples.xls", "BOOLERR records of 9 bytes", 30},
        {"53984.xls", "a BOF and an EOF after the last sheet's EOF; no DIMENSIONS", 1370},
        {"61045_govdocs1_626534.xls", "a format whose text runs past its record; COLINFO of 11 bytes", 232},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.unusual);
        EXPECT_EQ(expectCellsAsXlrd(QStringLiteral(VORN_TESTDATA_DIR "/xls/") + QString::fromLatin1(c.file)),
                  c.values);
    }
}

// Some writers give formulas the record id of Excel 3 or 4, laid out as since or as then (without
// the 4 bytes before the count of the formula's tokens).
TEST(XlsReaderTest, ReadsFormulasUnderTheIdsOfEarlierVersions)
{
    const QByteArray stream = workbookStreamOf(xlsFixture(QStringLiteral("formulas")));
    const XlsSheet original = readSheet(xlsFixture(QStringLiteral("formulas")));
    QList<int> formulas = recordStarts(stream).values(0x0006);
    ASSERT_EQ(formulas.size(), 3);
    std::sort(formulas.begin(), formulas.end(), std::greater<int>()); // from the end: offsets stay
    const auto withFormulas = [&](quint16 id, bool laidOutAsThen) {
        QByteArray changed = stream;
        for (const int at : formulas) {
            qToLittleEndian(id, changed.data() + at);
            if (laidOutAsThen) {
                changed.remove(at + 4 + 16, 4);
                qToLittleEndian(quint16(qFromLittleEndian<quint16>(changed.constData() + at + 2) - 4),
                                changed.data() + at + 2);
            }
        }
        return changed; // the workbook's only sheet: no sheet after it to move
    };
    QTemporaryDir folder;
    const struct {
        const char *name;
        QByteArray stream;
    } cases[] = {
        {"Excel 3's id", withFormulas(0x0206, false)},
        {"Excel 4's id", withFormulas(0x0406, false)},
        {"Excel 3's id and layout", withFormulas(0x0206, true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xls"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(compoundFile(QStringLiteral("Workbook"), c.stream));
        file.close();
        EXPECT_EQ(expectCellsAsXlrd(path), 7);
        EXPECT_EQ(readSheet(path).rows, original.rows);
    }
}

// Some writers of Excel 97-2003 workbooks name the stream as Excel 5 did; the BOF record tells.
TEST(XlsReaderTest, ReadsAWorkbookStreamWhateverItsNameIsCalled)
{
    const QByteArray stream = workbookStreamOf(xlsFixture(QStringLiteral("cell_kinds")));
    const XlsSheet original = readSheet(xlsFixture(QStringLiteral("cell_kinds")));
    for (const char *name : {"Book", "BOOK", "WORKBOOK"}) {
        XlsSheet sheet;
        QString error;
        EXPECT_TRUE(XlsReader::readFirstSheet(compoundFile(QString::fromLatin1(name), stream), sheet, error))
            << name << ": " << error.toStdString();
        EXPECT_EQ(sheet.rows, original.rows) << name;
        EXPECT_EQ(sheet.name, original.name) << name;
    }
}

// Workbook streams cut short or with bytes changed anywhere are read or refused, never read past
// their end (which the sanitizers would see).
TEST(XlsReaderTest, SurvivesDamagedWorkbookStreams)
{
    QFile source(xlsFixture(QStringLiteral("cell_kinds")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray stream;
    ASSERT_EQ(Ole2Storage::readStream(source.readAll(), QStringLiteral("Workbook"), stream),
              Ole2Storage::StreamRead::Read);
    QRandomGenerator random(19);
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = stream.left(random.bounded(stream.size()));
        if (round % 2) {
            damaged = stream;
            for (int i = 0; i < 8; ++i)
                damaged[random.bounded(damaged.size())] = char(random.bounded(256));
        }
        XlsSheet sheet;
        QString error;
        if (!XlsReader::readFirstSheet(compoundFile(QStringLiteral("Workbook"), damaged), sheet, error)) {
            EXPECT_FALSE(error.isEmpty()) << round;
        }
    }
}

TEST(XlsReaderTest, RefusesAFileThatCannotBeOpened)
{
    XlsSheet sheet;
    QString error;
    EXPECT_FALSE(XlsReader::readFirstSheet(QStringLiteral("/nonexistent/นักเรียน.xls"), sheet, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("เปิดแฟ้มไม่ได้: "))) << error.toStdString();
}

} // namespace
