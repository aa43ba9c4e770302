#include "platform/formats/CsvFile.h"
#include "platform/text/Cp874Codec.h"
#include "support/Python.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using Rows = QVector<QStringList>;

QByteArray fileBytes(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(CsvFileTest, ReadsTheShapesFilesComeIn)
{
    const QByteArray thai = QStringLiteral("ชื่อ,นามสกุล\r\nสมชาย,\"ใจดี, มาก\"\r\n").toUtf8();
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
        {"an empty line inside", "a,b\n\nc,d\n", {{"a", "b"}, {"", ""}, {"c", "d"}}, false},
        {"a quoted empty last field", "a\n\"\"\n", {{"a"}, {""}}, false},
        {"ragged lines", "a\nb,c,d\ne,f\n", {{"a", "", ""}, {"b", "c", "d"}, {"e", "f", ""}}, false},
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
        EXPECT_EQ(table.columnCount, c.rows.isEmpty() ? 0 : c.rows.front().size()) << c.name;
        EXPECT_EQ(table.readAsCp874, c.cp874) << c.name;
    }
}

TEST(CsvFileTest, AWideHeaderAndALongLineAreReadWhole)
{
    QStringList header, student;
    for (int c = 0; c < 520; ++c) {
        header << QStringLiteral("ท%1101 วิชา").arg(c);
        student << (c == 519 ? QStringLiteral("4") : QString());
    }
    const QString longName(20000, QChar(0x0E01));
    const QByteArray bytes =
        (header.join(',') + "\r\n" + student.join(',') + "\r\n" + longName + "\r\n").toUtf8();
    const CsvFile::Table table = CsvFile::parse(bytes);
    ASSERT_EQ(table.columnCount, 520);
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[0], header);
    EXPECT_EQ(table.rows[1][519], QStringLiteral("4"));
    EXPECT_EQ(table.rows[2][0], longName);
}

TEST(CsvFileTest, AFileThatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
    CsvFile::Table table;
    QString error;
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
    for (const auto &c : cases)
        EXPECT_EQ(CsvFile::encode(rows, c.options), c.bytes) << c.name;
}

TEST(CsvFileTest, AWrittenFileIsReadByPythonsCsvModuleAndWrittenAgainTheSame)
{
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

    const QByteArray first = fileBytes(file);
    CsvFile::Table table;
    QString error;
    ASSERT_TRUE(CsvFile::read(file, table, error)) << error.toStdString();
    EXPECT_EQ(table.rows, rows);
    ASSERT_EQ(CsvFile::write(file, table.rows, options), QString());
    EXPECT_EQ(fileBytes(file), first);
}

} // namespace
