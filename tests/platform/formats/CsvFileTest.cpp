/*
 * Feeds CSV bytes to CsvFile and compares the Table that comes back: its rows, width, encoding
 * flags, refused lines and refusal. Parsing cases go straight to parse, while the tests of read
 * and write work on files in a temporary directory. Two kinds of damage are kept apart: a line
 * with unreadable bytes or too many fields is left out and listed in refusedLines, but a quoting
 * fault sets refusal and leaves no rows at all. The writing tests run the other way, from rows to
 * bytes, and close the circle by reading a written file and writing it again.
 */
#include "platform/formats/CsvFile.h"
#include "platform/text/Cp874Codec.h"
#include "support/MemoryRise.h"
#include "support/Python.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace CsvFile
{
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of RefusedLine. Without it a failed comparison of refusedLines would show raw bytes instead of
// the line number and reason.
void PrintTo(const RefusedLine &refused, std::ostream *out)
{
    *out << "line " << refused.line << ": " << refused.reason.toStdString();
}
} // namespace CsvFile

namespace
{

using Rows = QVector<QStringList>;
using CsvFile::MaxFields;

// A file that cannot be opened gives the same empty bytes as an empty file, so callers compare the
// result with content that is not empty.
QByteArray fileBytes(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(CsvFileTest, ReadsTheShapesFilesComeIn)
{
    const QByteArray thai = QStringLiteral("ชื่อ,นามสกุล\r\nสมชาย,\"ใจดี, มาก\"\r\n").toUtf8();
    // Empty lines are told apart by place: those at the end of the file vanish, while one between
    // two records stays as a row without fields, which keeps the rows after it in position. A line
    // holding only "" is not empty: it gives a row with one empty field, even at the end.
    const struct {
        const char *name;
        QByteArray bytes;
        Rows rows;
        bool cp874;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + thai, {{"ชื่อ", "นามสกุล"}, {"สมชาย", "ใจดี, มาก"}}, false},
        {"LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, false},
        {"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, false},
        {"no line end after the last line", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, false},
        {"a quoted comma", "\"1,5\",x\n", {{"1,5", "x"}}, false},
        {"a quoted line break", "\"บรรทัด\r\nสอง\",x\r\ny,z\r\n", {{"บรรทัด\r\nสอง", "x"}, {"y", "z"}}, false},
        {"doubled quotes", "\"x\"\"y\",\"\"\"\"\n", {{"x\"y", "\""}}, false},
        {"a quote inside an unquoted field", "5\" จอ,'00123\n", {{"5\" จอ", "'00123"}}, false},
        {"empty lines at the end", "a,b\r\n\r\n\r\n", {{"a", "b"}}, false},
        {"an empty line inside", "a,b\n\nc,d\n", {{"a", "b"}, {}, {"c", "d"}}, false},
        {"a quoted empty last field", "a\n\"\"\n", {{"a"}, {""}}, false},
        {"ragged lines, each as wide as it is",
         "a\nb,c,d\ne,f\n",
         {{"a"}, {"b", "c", "d"}, {"e", "f"}},
         false},
        {"empty fields", ",,\n", {{"", "", ""}}, false},
        {"nothing", "", {}, false},
        {"code page 874",
         Cp874::fromUnicode(QStringLiteral("รหัส,ชื่อ\r\n00123,สมหญิง\r\n")),
         {{"รหัส", "ชื่อ"}, {"00123", "สมหญิง"}},
         true},
    };
    for (const auto &c : cases) {
        const CsvFile::Table table = CsvFile::parse(c.bytes);
        EXPECT_EQ(table.rows, c.rows) << c.name;
        // The expected width comes from the expected rows, so the cases need not state it. Ragged
        // lines of 1, 3 and 2 fields give 3, and the empty file gives 0.
        qsizetype widest = 0;
        for (const QStringList &row : c.rows)
            widest = std::max(widest, row.size());
        EXPECT_EQ(table.columnCount, widest) << c.name;
        EXPECT_EQ(table.readAsCp874, c.cp874) << c.name;
        EXPECT_EQ(table.refusal, QString()) << c.name;
        // None of these shapes counts as damage, so neither the whole file nor a single line may
        // be refused.
        EXPECT_TRUE(table.refusedLines.isEmpty()) << c.name;
    }
}

TEST(CsvFileTest, AWideHeaderAndALongLineAreReadWhole)
{
    QStringList header, student;
    for (int c = 0; c < 520; ++c) {
        header << QStringLiteral("ท%1101 วิชา").arg(c);
        // All fields but the last are empty, so the line is mostly commas. The 4 is found at index
        // 519 only if each empty field before it keeps its place.
        student << (c == 519 ? QStringLiteral("4") : QString());
    }
    // Each of these letters takes three bytes in UTF-8, so this one field is 60,000 bytes long and
    // would show a fixed line buffer that cuts or splits it.
    const QString longName(20000, QChar(0x0E01));
    const QByteArray bytes =
        (header.join(',') + "\r\n" + student.join(',') + "\r\n" + longName + "\r\n").toUtf8();
    const CsvFile::Table table = CsvFile::parse(bytes);
    ASSERT_EQ(table.columnCount, 520);
    // An ASSERT, because the lines below index rows 0 to 2 and must not run when one is missing.
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[0], header);
    EXPECT_EQ(table.rows[1][519], QStringLiteral("4"));
    EXPECT_EQ(table.rows[2][0], longName);
}

QByteArray withMark(QStringConverter::Encoding encoding, const QString &text)
{
    // WriteBom puts the mark in front of the text in the byte order of the chosen encoding. The
    // cases below rely on that mark, since it is what tells the parser that the bytes are UTF-16
    // or UTF-32.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    // encode gives a proxy that does its work when it turns into the QByteArray, so the conversion
    // has to take place here, while the local encoder still exists.
    return encoder.encode(text);
}

// The encoding is taken from the evidence, the quotes must close their fields, and a line is never
// cut: each file is read right, read without the lines that are refused by their numbers, or
// refused whole with the number of the line that stops it.
TEST(CsvFileTest, ReadsByTheEvidenceOrRefusesWithTheLineNumber)
{
    const QString names = QStringLiteral("รหัส,ชื่อ\r\n1,สมชาย\r\n2,\"มานี\r\nมีนา\"\r\n");
    const Rows nameRows = {{"รหัส", "ชื่อ"}, {"1", "สมชาย"}, {"2", "มานี\r\nมีนา"}};
    const QByteArray utf8 = names.toUtf8();
    QByteArray oneBadByte = utf8;
    oneBadByte.replace(QStringLiteral("สมชาย").toUtf8(), // a sequence cut short among Thai
                       QStringLiteral("สม").toUtf8() + "\xE0\xB8X" + QStringLiteral("าย").toUtf8());
    QByteArray badInQuotes = utf8;
    badInQuotes.replace(QStringLiteral("มีนา").toUtf8(), "\xFF");
    const QByteArray utf16 = withMark(QStringConverter::Utf16LE, names);
    // Fields are one more than commas, so these two lines lie on either side of the bound: the
    // first is refused by its number, the second must still be read. The expected reason spells
    // the bound out as 16384.
    const QString wide = QString(",").repeated(MaxFields);       // MaxFields + 1 fields
    const QString widest = QString(",").repeated(MaxFields - 1); // MaxFields fields
    const QString notUtf8 = QStringLiteral("มีไบต์ที่ไม่ใช่ UTF-8");
    const struct {
        const char *name;
        QByteArray bytes;
        // What is left after refused lines are taken out; empty when the whole file is refused.
        Rows rows;
        QVector<CsvFile::RefusedLine> refusedLines;
        const char *refusal; // how the refusal begins; empty when the file is read
        bool cp874;
    } cases[] = {
        {"UTF-8 without a mark", utf8, nameRows, {}, "", false},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, nameRows, {}, "", false},
        {"UTF-8 with one bad byte", oneBadByte, {nameRows[0], nameRows[2]}, {{2, notUtf8}}, "", false},
        {"a bad byte on the second line of a quoted field",
         badInQuotes,
         {nameRows[0], nameRows[1]},
         {{4, notUtf8}},
         "",
         false},
        {"a mark and a bad byte in a file of plain letters",
         "\xEF\xBB\xBF"
         "a,b\n1,\xE0\n2,c\n",
         {{"a", "b"}, {"2", "c"}},
         {{2, notUtf8}},
         "",
         false},
        {"code page 874 with bytes that happen to form UTF-8 (D2 A7 in นางสาว)",
         Cp874::fromUnicode(QStringLiteral("คำนำหน้า,ชื่อ\r\nนางสาว,สมหญิง\r\nนาง,ลงมือ\r\n")),
         {{"คำนำหน้า", "ชื่อ"}, {"นางสาว", "สมหญิง"}, {"นาง", "ลงมือ"}},
         {},
         "",
         true},
        {"UTF-16 little-endian", utf16, nameRows, {}, "", false},
        {"UTF-16 big-endian", withMark(QStringConverter::Utf16BE, names), nameRows, {}, "", false},
        {"UTF-32", withMark(QStringConverter::Utf32LE, names), nameRows, {}, "", false},
        {"UTF-16 cut in a character", utf16.chopped(1), {}, {}, "แฟ้มข้อความ UTF-16 เสียหาย", false},
        {"UTF-16 without its mark", utf16.mid(2), {}, {}, "บรรทัด 1: มีไบต์ศูนย์", false},
        {"a stray quote swallowing the lines after it",
         "a,b\n1,\"x\n2,y\n3,\"z\",w\n",
         {},
         {},
         "บรรทัด 2: มีอักขระอื่นต่อท้ายเครื่องหมายคำพูดปิด",
         false},
        {"text after a closing quote, after a quoted line break",
         "\"x\r\ny\",1\r\n\"z\" ,2\r\n",
         {},
         {},
         "บรรทัด 3: มีอักขระอื่นต่อท้ายเครื่องหมายคำพูดปิด",
         false},
        {"a file ending inside quotes",
         "a,b\n1,2\n3,\"open\n4,5\n",
         {},
         {},
         "บรรทัด 3: เครื่องหมายคำพูดที่เปิดไว้ไม่ได้ปิดจนจบแฟ้ม",
         false},
        {"a good quoted line break before the last line",
         "\"x\ny\",1\n2,\"\"\n",
         {{"x\ny", "1"}, {"2", ""}},
         {},
         "",
         false},
        {"a line wider than the bound",
         ("a\n" + wide + "\nb\n" + widest + "\n").toUtf8(),
         {{"a"}, {"b"}, QStringList(MaxFields)},
         {{2, QStringLiteral("มีเกิน 16384 ช่อง")}},
         "",
         false},
    };
    for (const auto &c : cases) {
        const CsvFile::Table table = CsvFile::parse(c.bytes);
        // Only the beginning of a refusal is compared, so the wording after it is free to change.
        // An empty prefix would match any refusal, hence the separate branch that demands none.
        if (*c.refusal)
            EXPECT_TRUE(table.refusal.startsWith(QString::fromUtf8(c.refusal)))
                << c.name << ": " << table.refusal.toStdString();
        else
            EXPECT_EQ(table.refusal, QString()) << c.name;
        // Checked for refused files too: a refusal must not leave the rows read before the fault.
        EXPECT_EQ(table.rows, c.rows) << c.name;
        EXPECT_EQ(table.refusedLines, c.refusedLines) << c.name;
        EXPECT_EQ(table.readAsCp874, c.cp874) << c.name;
    }
}

// Names, the lines that tell the least: a name of a few letters in code page 874 is often valid
// UTF-8 ("หญิง" gives "˭ԧ", "รถ" gives "ö"), and many Thai names in UTF-8 are valid code page 874.
// Each is read right alone, as the one name of a file, and among all the others.
TEST(CsvFileTest, NamesAloneAndManyAreReadRightInBothEncodings)
{
    const QStringList names = {"หญิง",    "รถ",     "ลด",     "ยก",      "ลพ",      "สมชาย", "สมศรี",
                               "มาลี",    "มาลัย",   "วีระ",    "อรุณี",     "ภัทรา",    "ฤทัย",   "ลภัส",
                               "นางสาว", "เด็กหญิง", "แก้วมณี",  "จันทร์เพ็ญ", "เนตรนภา", "ธีรวัฒน์", "ณัฐวุฒิ",
                               "ปิติ",     "ชูใจ",    "พิมพ์ชนก", "กิตติพงษ์",  "ศรีสุข",    "ยศ",    "สายสมร"};
    const struct {
        const char *name;
        // A std::function because the two lambdas have different types and must fit the same
        // field.
        std::function<QByteArray(const QString &)> encode;
        bool cp874;
    } encodings[] = {
        {"UTF-8", [](const QString &text) { return text.toUtf8(); }, false},
        {"code page 874", [](const QString &text) { return Cp874::fromUnicode(text); }, true},
    };
    for (const auto &encoding : encodings) {
        for (const QString &name : names) {
            // The second form puts a plain letter and a comma before the name. Neither adds
            // evidence, as ASCII bytes are the same in both encodings, so the decision still rests
            // on the name alone.
            for (const QString &line : {name + "\r\n", "a," + name + "\r\n"}) {
                const CsvFile::Table table = CsvFile::parse(encoding.encode(line));
                // trimmed takes off the CR LF, which must not turn up in the last field.
                EXPECT_EQ(table.rows, Rows({line.trimmed().split(',')})) << encoding.name;
                EXPECT_EQ(table.readAsCp874, encoding.cp874) << encoding.name << ": " << name.toStdString();
            }
        }
        // Joined without a line end after the last name, so that name also has to be read up to
        // the end of the file.
        const CsvFile::Table table = CsvFile::parse(encoding.encode(names.join("\r\n")));
        EXPECT_EQ(table.rows.size(), names.size()) << encoding.name;
        // The size check above does not stop the test, so the loop keeps within the shorter list.
        for (qsizetype i = 0; i < std::min(table.rows.size(), names.size()); ++i)
            EXPECT_EQ(table.rows[i], QStringList(names[i])) << encoding.name;
        EXPECT_EQ(table.readAsCp874, encoding.cp874) << encoding.name;
        EXPECT_TRUE(table.refusedLines.isEmpty()) << encoding.name;
    }
}

// A file may hold lines of both encodings: a line that is UTF-8 and gives Thai is UTF-8 whatever
// the others are, the others are read as their bytes show, and a line neither encoding reads is left
// out with its number, never stored with a replacement character in a name.
TEST(CsvFileTest, DecidesLineByLineAndRefusesALineNeitherEncodingReads)
{
    const auto cp874 = [](const char *text) { return Cp874::fromUnicode(QString::fromUtf8(text)); };
    const auto utf8 = [](const char *text) { return QByteArray(text); };
    const QByteArray header = "id,name\r\n";
    // Put together from three pieces because the encoder has no character that would give the byte
    // DB.
    const QByteArray undefined = cp874("2,สมช") + "\xDB" + cp874("าย\r\n"); // 0xDB: no character
    const QString notUtf8 = QStringLiteral("มีไบต์ที่ไม่ใช่ UTF-8");
    const QString notCp874 = QStringLiteral("มีไบต์ 0xDB ซึ่งไม่ใช่อักขระของรหัสภาษาไทย 874");
    const QString neither = QStringLiteral("มีไบต์ที่ไม่ใช่ทั้ง UTF-8 และรหัสภาษาไทย 874");
    // How the file as a whole is reported: Cp874 expects readAsCp874, Mixed expects
    // mixedEncodings, and Utf8 expects neither flag.
    enum Read { Utf8, Cp874, Mixed };
    // Some lines are valid both ways and are settled by their neighbours. The bytes C3 B6 are "ö"
    // in UTF-8 and "รถ" in code page 874: among lines that can only be code page 874 they must
    // give "รถ", while "José" among UTF-8 Thai must stay as it is. In the same way DB A1 forms a
    // UTF-8 character, but in a code-page-874 file it is refused for the undefined DB.
    const struct {
        const char *name;
        QByteArray bytes;
        Rows rows;
        // The reason follows the damaged line rather than the file: broken UTF-8 Thai in a
        // code-page-874 file is reported as not UTF-8.
        QVector<CsvFile::RefusedLine> refusedLines;
        Read read;
    } cases[] = {
        {"code page 874 with UTF-8 lines among them",
         header + cp874("1,สมหญิง\r\n2,มานี\r\n") + utf8("3,สมศรี\r\n") + cp874("4,หญิง\r\n") +
             utf8("5,มาลี\r\n") + cp874("6,ปิติ\r\n"),
         {{"id", "name"},
          {"1", "สมหญิง"},
          {"2", "มานี"},
          {"3", "สมศรี"},
          {"4", "หญิง"},
          {"5", "มาลี"},
          {"6", "ปิติ"}},
         {},
         Mixed},
        {"UTF-8 with a code-page-874 line among them",
         header + utf8("1,สมชาย\r\n2,มานี\r\n") + cp874("3,ชูใจ\r\n") + utf8("4,ปิติ\r\n"),
         {{"id", "name"}, {"1", "สมชาย"}, {"2", "มานี"}, {"3", "ชูใจ"}, {"4", "ปิติ"}},
         {},
         Mixed},
        {"a line that could be either follows a UTF-8 file",
         header + utf8("1,สมชาย\r\n2,José\r\n3,มานี\r\n"),
         {{"id", "name"}, {"1", "สมชาย"}, {"2", "José"}, {"3", "มานี"}},
         {},
         Utf8},
        {"a line that could be either follows a code-page-874 file",
         header + cp874("1,ชูใจ\r\n2,รถ\r\n3,มานี\r\n"),
         {{"id", "name"}, {"1", "ชูใจ"}, {"2", "รถ"}, {"3", "มานี"}},
         {},
         Cp874},
        {"an undefined byte in a name of a code-page-874 file",
         header + cp874("1,สมหญิง\r\n") + undefined + cp874("3,มานี\r\n"),
         {{"id", "name"}, {"1", "สมหญิง"}, {"3", "มานี"}},
         {{3, notCp874}},
         Cp874},
        {"an undefined byte that happens to form UTF-8, in a code-page-874 file",
         header + cp874("1,สมหญิง\r\n2,") + "\xDB\xA1\r\n" + cp874("3,มานี\r\n"),
         {{"id", "name"}, {"1", "สมหญิง"}, {"3", "มานี"}},
         {{3, notCp874}},
         Cp874},
        {"an undefined byte in a UTF-8 file",
         header + utf8("1,สมชาย\r\n") + "2,\xDB\r\n",
         {{"id", "name"}, {"1", "สมชาย"}},
         {{3, notUtf8}},
         Utf8},
        {"an undefined byte in a file that shows nothing else",
         "a,\xFF\r\nb,c\r\n",
         {{"b", "c"}},
         {{1, neither}},
         Utf8},
        {"damaged UTF-8 in a code-page-874 file",
         header + cp874("1,สมหญิง\r\n2,มานี\r\n") + utf8("3,สม") + "\xB8" + utf8("าย\r\n"),
         {{"id", "name"}, {"1", "สมหญิง"}, {"2", "มานี"}},
         {{4, notUtf8}},
         Cp874},
    };
    for (const auto &c : cases) {
        const CsvFile::Table table = CsvFile::parse(c.bytes);
        EXPECT_EQ(table.refusal, QString()) << c.name;
        EXPECT_EQ(table.rows, c.rows) << c.name;
        EXPECT_EQ(table.refusedLines, c.refusedLines) << c.name;
        // A mixed file does not count as read in code page 874, even when most of its Thai lines
        // are, as in the first case with four of six.
        EXPECT_EQ(table.readAsCp874, c.read == Cp874) << c.name;
        EXPECT_EQ(table.mixedEncodings, c.read == Mixed) << c.name;
    }
}

// Memory follows what the file holds: one line of 100,000 fields among 30,000 short ones.
TEST(CsvFileTest, AWideLineAmongManyShortOnesTakesLittleMemory)
{
    QByteArray bytes = "a,b\n" + QByteArray(99999, ',') + "\n";
    while (bytes.size() < 160 * 1024)
        bytes += "1\n";
    // Declared outside the measured call, so the parsed rows are still held when the call ends and
    // count towards the rise.
    CsvFile::Table table;
    const qint64 riseKb = residentRiseKb([&] { table = CsvFile::parse(bytes); });
    std::cout << "[ MEMORY   ] " << bytes.size() / 1024 << " KB file with a 100,000-field line: " << riseKb
              << " kB more resident at the peak" << std::endl;
    ASSERT_EQ(table.refusedLines, QVector<CsvFile::RefusedLine>({{2, QStringLiteral("มีเกิน 16384 ช่อง")}}));
    // The first two lines take 4 + 99,999 + 1 = 100,004 bytes. The remaining 63,836 hold 31,918
    // lines of two bytes each, and with "a,b" that makes 31,919 rows.
    EXPECT_EQ(table.rows.size(), 1 + (bytes.size() - 100004) / 2);
    // A refused line adds nothing to the width, so "a,b" is the widest.
    EXPECT_EQ(table.columnCount, 2);
    // A negative figure would pass the upper bound below, so it has to stop the test here.
    ASSERT_GE(riseKb, 0);
    EXPECT_LT(riseKb, 100 * 1024);
}

TEST(CsvFileTest, AFileThatIsRefusedIsNotReadAndGivesTheReason)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("stray.csv");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("a,b\n\"x\"y,1\n");
    // Closing flushes the buffered bytes; before that, read could find an empty file.
    out.close();
    CsvFile::Table table;
    // A row from an earlier use, to show that a refused read empties the table instead of leaving
    // old rows that look like the file's.
    table.rows = {{"old"}};
    QString error;
    EXPECT_FALSE(CsvFile::read(file, table, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("บรรทัด 2: "))) << error.toStdString();
    EXPECT_TRUE(table.rows.isEmpty());
}

TEST(CsvFileTest, AFileThatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
    CsvFile::Table table;
    QString error;
    // The new directory is empty, so the file cannot exist. The message has to carry the full
    // path, as that is all the user has to find the file by.
    EXPECT_FALSE(CsvFile::read(dir.filePath("missing.csv"), table, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("อ่านแฟ้ม %1 ไม่ได้").arg(dir.filePath("missing.csv"))))
        << error.toStdString();
}

TEST(CsvFileTest, WriteOptionsShapeTheBytes)
{
    const Rows rows = {{"ห้อง", "2566", "ภาค 1"}, {"1", "a,b", "x\"y"}};
    // A rule as a write-back may have: headings that are not numbers, and the first column below them.
    const auto resultsRule = [](int row, int column, const QString &field) {
        bool number = false;
        // Called for the flag alone; the number itself is not used.
        field.toInt(&number);
        return row == 0 ? column >= 1 && !number : column == 0;
    };
    const struct {
        const char *name;
        CsvFile::WriteOptions options;
        QByteArray bytes;
    } cases[] = {
        {"by default", {}, "ห้อง,2566,ภาค 1\r\n1,\"a,b\",\"x\"\"y\"\r\n"},
        {"a byte-order mark and LF",
         {true, CsvFile::LineEnd::Lf, {}},
         "\xEF\xBB\xBFห้อง,2566,ภาค 1\n1,\"a,b\",\"x\"\"y\"\n"},
        {"fields quoted by a rule",
         {false, CsvFile::LineEnd::CrLf, resultsRule},
         "ห้อง,2566,\"ภาค 1\"\r\n\"1\",\"a,b\",\"x\"\"y\"\r\n"},
    };
    // A rule can only add quotes: it says no to "a,b" and to the field with a quote inside, and
    // both are quoted all the same because they could not be read back otherwise.
    for (const auto &c : cases)
        EXPECT_EQ(CsvFile::encode(rows, c.options), c.bytes) << c.name;
}

TEST(CsvFileTest, AWrittenFileIsReadByPythonsCsvModuleAndWrittenAgainTheSame)
{
    // Values that a careless writer or reader would change: an apostrophe and zeros in front of a
    // code, a comma, a quote, a bare LF inside a field, empty fields at the start and end of a
    // row, and a leading space.
    const Rows rows = {
        {"รหัส", "ชื่อ", "หมายเหตุ"},
        {"'00123", "a,b", "x\"y"},
        {"00124", "บรรทัด\nสอง", ""},
        {"", "", " นำหน้าด้วยช่องว่าง"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("results.csv");
    const CsvFile::WriteOptions options{true, CsvFile::LineEnd::CrLf, {}};
    ASSERT_EQ(CsvFile::write(file, rows, options), QString());

    // An independent reader, so that a mistake shared by write and read cannot hide. utf-8-sig
    // drops the byte-order mark, which would otherwise stick to the first heading, and newline=''
    // keeps Python from translating the line break inside the quoted field.
    const PythonRun run = runPython(R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f))))
)",
                                    {file});
    ASSERT_TRUE(run.ok) << run.errors.toStdString();
    Rows python;
    for (const QJsonValue &row : QJsonDocument::fromJson(run.output).array())
        python << row.toVariant().toStringList();
    EXPECT_EQ(python, rows);

    // Taken before the second write, which goes to the same path. Equal bytes then show that
    // reading and writing again loses nothing, down to the mark, the quotes and the line ends.
    const QByteArray first = fileBytes(file);
    CsvFile::Table table;
    QString error;
    ASSERT_TRUE(CsvFile::read(file, table, error)) << error.toStdString();
    EXPECT_EQ(table.rows, rows);
    ASSERT_EQ(CsvFile::write(file, table.rows, options), QString());
    EXPECT_EQ(fileBytes(file), first);
}

} // namespace
