// The Access reader against real Access files (JET3, JET4, ACE12), checked
// value by value against mdb-export run with the same code page.

#include "platform/formats/AccessCopy.h"
#include "platform/dataset/FieldKind.h"
#include "support/AccessSamples.h"
#include "support/MemoryRise.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace
{

const QString nwind = QStringLiteral("jet3-nwind.mdb");
const QString dates = QStringLiteral("jet4-dates.mdb");
const QString assets = QStringLiteral("ace12-assets.accdb");

QString testFile(const QString &name)
{
    return QStringLiteral(VORN_TESTDATA_DIR "/access/") + name;
}

#define SKIP_WITHOUT_ACCESS_FILES()                                                                          \
    do {                                                                                                     \
        if (!QFile::exists(testFile(nwind)) || QStandardPaths::findExecutable("mdb-export").isEmpty())       \
            GTEST_SKIP() << "the Access test files or mdb-export are missing";                               \
    } while (0)

QByteArray sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QByteArray testBytes(const QString &name)
{
    QFile source(testFile(name));
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

// Writes the bytes into the folder; the path, or empty when it cannot.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size())
        return {};
    return path;
}

// A copy of a test file with some header bytes XOR-ed, for the header's
// masked fields (code page, encoding key).
QString patchedCopy(const QTemporaryDir &dir, const QString &name, int offset, QByteArray mask)
{
    QByteArray bytes = testBytes(name);
    if (bytes.isEmpty())
        return {};
    for (int i = 0; i < mask.size(); ++i)
        bytes[offset + i] = char(bytes[offset + i] ^ mask[i]);
    return writeFile(dir, QStringLiteral("patched-") + name, bytes);
}

// A converter stopped by its limits leaves the program's memory where it was.
constexpr qint64 flatMemoryKb = 64 * 1024;

// A conversion refused because the file is damaged: not taken for one with
// a password, no copy left.
void expectDamaged(const AccessCopy::Result &result, const QString &copy)
{
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.damaged) << result.error.toStdString();
    EXPECT_FALSE(result.encrypted);
    EXPECT_TRUE(result.error.contains(QStringLiteral("เสียหาย"))) << result.error.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
}

// ---- mdb-export's CSV ------------------------------------------------------

struct Cell {
    QString text;
    bool quoted = false;
    bool isNull() const { return !quoted && text.isEmpty(); }
};
using CsvRow = QList<Cell>;

// RFC 4180 as mdb-export writes it: quoted fields may hold doubled quotes and
// line breaks.
QList<CsvRow> parseCsv(const QString &text)
{
    QList<CsvRow> rows;
    CsvRow row;
    Cell cell;
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell.text += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cell.text += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            cell.quoted = true;
        } else if (c == u',') {
            row << cell;
            cell = Cell();
        } else if (c == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell = Cell();
        } else {
            cell.text += c;
        }
    }
    if (!row.isEmpty() || !cell.text.isEmpty())
        rows << (row << cell);
    return rows;
}

QByteArray runTool(const QString &tool, const QStringList &arguments, const QString &charset)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MDB_JET3_CHARSET"), charset);
    // The tools read table names from their arguments in the locale's
    // encoding: a bare C locale refuses the non-ASCII ones.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

QList<CsvRow> mdbExport(const QString &file, const QString &table, const QString &charset)
{
    const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
    const QStringList arguments{QStringLiteral("-b"),
                                QStringLiteral("hex"),
                                QStringLiteral("-D"),
                                format,
                                QStringLiteral("-T"),
                                format,
                                file,
                                table};
    return parseCsv(QString::fromUtf8(runTool(QStringLiteral("mdb-export"), arguments, charset)));
}

QStringList mdbTables(const QString &file, const QString &charset)
{
    const QByteArray out = runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}, charset);
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// ---- the copy --------------------------------------------------------------

struct ColumnInfo {
    QString name;
    QString type;
};

// The converter's output, read through a plain SQLite connection.
class Copy
{
  public:
    explicit Copy(const QString &path) : m_name(QStringLiteral("access-copy-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    ~Copy() { QSqlDatabase::removeDatabase(m_name); }

    bool isOpen() const { return m_open; }

    QStringList tables() const
    {
        return column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    }

    QList<ColumnInfo> columns(const QString &table) const
    {
        QList<ColumnInfo> result;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        while (q.next())
            result.push_back({q.value(1).toString(), q.value(2).toString()});
        return result;
    }

    QList<QVariantList> rows(const QString &table) const
    {
        QList<QVariantList> result;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(table)));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }

    QStringList column(const QString &sql) const
    {
        QStringList result;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.exec(sql);
        while (q.next())
            result << q.value(0).toString();
        return result;
    }

    static QString quoted(const QString &name)
    {
        return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }

  private:
    static inline int s_count = 0;
    QString m_name;
    bool m_open = false;
};

class AccessCopyTest : public ::testing::Test
{
  protected:
    // Runs the converter; the copy lands in the temporary folder.
    AccessCopy::Result convert(const QString &source, const QString &copyName = QStringLiteral("copy.sqlite"),
                               const QStringList &options = {})
    {
        const QString target = dir.filePath(copyName);
        if (options.isEmpty())
            return AccessCopy::toSqlite(source, target);
        return AccessCopy::runConverter(AccessCopy::converterPath(), options, source, target,
                                        AccessCopy::limitsFor(QFileInfo(source).size()));
    }
    QString copyPath(const QString &copyName = QStringLiteral("copy.sqlite")) const
    {
        return dir.filePath(copyName);
    }

    QTemporaryDir dir;
};

// Dates that mdb-export prints wrongly: it formats no date before
// 1899-12-30 or after about 2700 and prints "1900-01-00" instead.
// Key: table, row number (from 1), column.
using Expected = QMap<QString, QString>;
QString key(const QString &table, int row, const QString &column)
{
    return QStringLiteral("%1/%2/%3").arg(table).arg(row).arg(column);
}

Expected datesPrintedWrongly()
{
    Expected expected;
    const QString table = QStringLiteral("DateTest");
    const QStringList columns{QStringLiteral("DateTimeCol"), QStringLiteral("DateCol"),
                              QStringLiteral("TimeCol")};
    const QStringList year9999{"9999-01-01 00:00:00", "9999-01-01 00:00:00", "9999-01-01 00:00:00"};
    const QStringList before1900{"1898-01-01 00:00:00", "1899-01-01 00:00:00"};
    const QStringList before1000{"0632-01-01 00:00:00", "0633-01-01 00:00:00", "0634-01-01 00:00:00"};
    for (int i = 0; i < 3; ++i) {
        expected[key(table, 2, columns[i])] = year9999[i];
        expected[key(table, 4, columns[i])] = before1000[i];
    }
    for (int i = 0; i < 2; ++i)
        expected[key(table, 3, columns[i])] = before1900[i];
    return expected;
}

// One value of the copy against mdb-export's cell for it.
void expectSameValue(const ColumnInfo &column, const QVariant &value, const Cell &cell, const QString &where)
{
    const QByteArray at = where.toUtf8();
    if (column.type != QLatin1String("BLOB")) {
        ASSERT_EQ(value.isNull(), cell.isNull()) << at.constData() << " " << cell.text.toStdString();
        if (value.isNull())
            return;
    }
    const FieldKind kind = parseDeclaredType(column.type).kind;
    if (kind == FieldKind::Float) {
        const double expected = cell.text.toDouble();
        EXPECT_NEAR(value.toDouble(), expected, 1e-6 * std::max(1.0, std::abs(expected))) << at.constData();
    } else if (isIntegerKind(kind)) {
        EXPECT_EQ(value.toLongLong(), cell.text.toLongLong()) << at.constData();
    } else if (kind == FieldKind::Blob) {
        EXPECT_EQ(value.toByteArray().toHex().toUpper(), cell.text.toUtf8().toUpper()) << at.constData();
    } else {
        EXPECT_EQ(value.toString(), cell.text) << at.constData();
    }
}

// Every table of the copy, in the file's order, with mdb-export's header,
// row count and values; `expected` replaces the values mdb-export gets wrong.
void expectSameAsExport(const QString &file, const QString &copyPath, const QString &charset,
                        const Expected &expected = {})
{
    Copy copy(copyPath);
    ASSERT_TRUE(copy.isOpen());
    const QStringList tables = mdbTables(file, charset);
    ASSERT_FALSE(tables.isEmpty());
    EXPECT_EQ(copy.tables(), tables);
    for (const QString &table : tables) {
        const QList<CsvRow> exported = mdbExport(file, table, charset);
        ASSERT_FALSE(exported.isEmpty()) << table.toStdString();
        const QList<ColumnInfo> columns = copy.columns(table);
        QStringList names;
        for (const ColumnInfo &column : columns)
            names << column.name;
        QStringList header;
        for (const Cell &cell : exported.first())
            header << cell.text;
        ASSERT_EQ(names, header) << table.toStdString();

        const QList<QVariantList> rows = copy.rows(table);
        ASSERT_EQ(rows.size(), exported.size() - 1) << table.toStdString();
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < columns.size(); ++c) {
                const QString where = key(table, r + 1, columns[c].name);
                Cell cell = exported[r + 1].value(c);
                if (expected.contains(where))
                    cell = Cell{expected[where], true};
                expectSameValue(columns[c], rows[r][c], cell, where);
            }
        }
    }
}

// ---- tests -----------------------------------------------------------------

TEST(AccessCopyFile, RecognisesAccessHeaders)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray jet = QByteArray("\x00\x01\x00\x00", 4) + "Standard Jet DB" + QByteArray(13, '\0');
    const QByteArray ace = QByteArray("\x00\x01\x00\x00", 4) + "Standard ACE DB" + QByteArray(13, '\0');
    const struct {
        QString path;
        bool access;
    } cases[] = {
        {write("jet.mdb", jet), true},
        {write("ace.accdb", ace), true},
        {write("shifted.mdb", QByteArray(1, '\0') + jet), false},
        {write("short.mdb", jet.left(12)), false},
        {write("empty.mdb", {}), false},
        {write("sqlite.mdb", QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0')), false},
        {dir.filePath("missing.mdb"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccessCopy::isAccessFile(c.path), c.access) << c.path.toStdString();
}

TEST_F(AccessCopyTest, TestFilesAreAccessFiles)
{
    SKIP_WITHOUT_ACCESS_FILES();
    for (const QString &name : {nwind, dates, assets})
        EXPECT_TRUE(AccessCopy::isAccessFile(testFile(name))) << name.toStdString();
}

TEST_F(AccessCopyTest, EveryTableAndRowAsMdbExportReadsIt)
{
    SKIP_WITHOUT_ACCESS_FILES();
    // The JET3 file declares code page 1252; the later formats store UTF-16.
    const struct {
        QString file;
        QString charset;
        Expected expected;
    } cases[] = {
        {nwind, QStringLiteral("CP1252"), {}},
        {dates, QStringLiteral("CP1252"), datesPrintedWrongly()},
        {assets, QStringLiteral("CP1252"), {}},
        // Written by Access 2000 to 2007 themselves: system tables with kinds
        // libmdb cannot read and with more rows than declared, a table with
        // rows written before a column was added, a table linked to another
        // file.
        {QStringLiteral("compIndexTestV2000.mdb"), QStringLiteral("CP1252"), {}},
        {QStringLiteral("queryTestV2000.mdb"), QStringLiteral("CP1252"), {}},
        {QStringLiteral("overflowTestV2003.mdb"), QStringLiteral("CP1252"), {}},
        {QStringLiteral("linkeeTest.accdb"), QStringLiteral("CP1252"), {}},
        {QStringLiteral("linkerTestV2007.accdb"), QStringLiteral("CP1252"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (!QFile::exists(testFile(c.file)))
            GTEST_SKIP() << "the test file is missing: " << c.file.toStdString();
        const QString copyName = c.file + QStringLiteral(".sqlite");
        const AccessCopy::Result result = convert(testFile(c.file), copyName);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        expectSameAsExport(testFile(c.file), copyPath(copyName), c.charset, c.expected);
    }
}

TEST_F(AccessCopyTest, TablesRowsAndTypesOfTheCopy)
{
    SKIP_WITHOUT_ACCESS_FILES();
    ASSERT_TRUE(convert(testFile(nwind)).ok);
    Copy copy(copyPath());
    EXPECT_EQ(copy.tables().size(), 9);
    const struct {
        const char *sql;
        QString value;
    } cases[] = {
        {"SELECT count(*) FROM \"Order Details\"", "2155"},
        {"SELECT count(*) FROM \"Umsätze\"", "830"},
        {"SELECT group_concat(type, ' ') FROM pragma_table_info('Employees')",
         "INT VARCHAR(20) VARCHAR(10) VARCHAR(30) VARCHAR(25) DATETIME DATETIME VARCHAR(60) VARCHAR(15) "
         "VARCHAR(15) VARCHAR(10) VARCHAR(15) VARCHAR(24) VARCHAR(4) BLOB TEXT INT"},
        {"SELECT group_concat(type, ' ') FROM pragma_table_info('Order Details')",
         "INT INT DOUBLE SMALLINT DOUBLE"},
        {"SELECT type FROM pragma_table_info('Products') WHERE name = 'Discontinued'", "BIT"},
        {"SELECT BirthDate FROM Employees WHERE EmployeeID = 1", "1948-12-08 00:00:00"},
        {"SELECT typeof(ReportsTo) FROM Employees WHERE EmployeeID = 2", "null"},
        {"SELECT UnitPrice FROM \"Order Details\" WHERE OrderID = 10248 AND ProductID = 42", "9.8"},
        // Discount is a single: each value keeps the decimals it was typed with.
        {"SELECT Discount FROM \"Order Details\" WHERE OrderID = 10250 AND ProductID = 51", "0.15"},
        {"SELECT group_concat(DISTINCT CAST(Discount AS TEXT)) FROM "
         "(SELECT Discount FROM \"Order Details\" ORDER BY Discount)",
         "0.0,0.01,0.02,0.03,0.04,0.05,0.06,0.1,0.15,0.2,0.25"},
        // A picture: an OLE object (Paintbrush) wrapping a bitmap.
        {"SELECT length(Photo) FROM Employees WHERE EmployeeID = 1", "21626"},
        {"SELECT instr(Photo, CAST('BM' AS BLOB)) > 0 FROM Employees WHERE EmployeeID = 1", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(copy.column(QString::fromUtf8(c.sql)).value(0), c.value) << c.sql;

    // Every declared type is one the data-set layer reads.
    for (const QString &table : copy.tables()) {
        for (const ColumnInfo &column : copy.columns(table))
            EXPECT_NE(parseDeclaredType(column.type).kind, FieldKind::Unknown) << column.type.toStdString();
    }
}

TEST_F(AccessCopyTest, TheTableOfObjectsIsCopiedOnlyWhenAsked)
{
    SKIP_WITHOUT_ACCESS_FILES();
    for (const QString &name : {nwind, dates, assets}) {
        const QString file = testFile(name);
        const QString copyName = QStringLiteral("objects-%1.sqlite").arg(QFileInfo(file).baseName());
        const AccessCopy::Result result = AccessCopy::toSqliteWithObjects(file, copyPath(copyName));
        ASSERT_TRUE(result.ok) << name.toStdString() << ": " << result.error.toStdString();
        Copy copy(copyPath(copyName));
        const QStringList tables = copy.tables();
        ASSERT_TRUE(tables.contains(AccessCopy::objectTableName())) << name.toStdString();
        // Each user table is listed there as a local table (Type 1), no table as a link.
        for (const QString &table : tables) {
            if (table == AccessCopy::objectTableName())
                continue;
            EXPECT_EQ(
                copy.column(QStringLiteral("SELECT count(*) FROM MSysObjects WHERE Type = 1 AND Name = '%1'")
                                .arg(QString(table).replace(u'\'', QStringLiteral("''")))),
                QStringList{QStringLiteral("1")})
                << name.toStdString() << " " << table.toStdString();
        }
        EXPECT_EQ(copy.column(QStringLiteral("SELECT count(*) FROM MSysObjects WHERE Type = %1")
                                  .arg(AccessCopy::linkedAccessTableType)),
                  QStringList{QStringLiteral("0")});
        QStringList columns;
        for (const ColumnInfo &column : copy.columns(AccessCopy::objectTableName()))
            columns << column.name;
        for (const QString column : {"Name", "Type", "Database", "ForeignName"})
            EXPECT_TRUE(columns.contains(column)) << column.toStdString();
    }
    ASSERT_TRUE(convert(testFile(nwind)).ok);
    EXPECT_FALSE(Copy(copyPath()).tables().contains(AccessCopy::objectTableName()));
}

TEST_F(AccessCopyTest, TextOfAFileWithoutCodePageIsThai)
{
    SKIP_WITHOUT_ACCESS_FILES();
    // The header's code page (1252 at 0x3c, masked) XOR-ed to 0: no code page.
    const QString file = patchedCopy(dir, nwind, 0x3c, QByteArray("\xe4\x04", 2));
    ASSERT_FALSE(file.isEmpty());
    const AccessCopy::Result result = convert(file);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    expectSameAsExport(file, copyPath(), QStringLiteral("CP874"));
    Copy copy(copyPath());
    // 0xE4 is "ä" in code page 1252 and "ไ" in 874.
    EXPECT_TRUE(copy.tables().contains(QStringLiteral("Umsไtze")));
}

TEST_F(AccessCopyTest, MemoLongerThanTheBindSizeComesOutWhole)
{
    SKIP_WITHOUT_ACCESS_FILES();
    ASSERT_TRUE(convert(testFile(nwind), QStringLiteral("wide.sqlite")).ok);
    const AccessCopy::Result result =
        convert(testFile(nwind), QStringLiteral("narrow.sqlite"), {QStringLiteral("--bind-size"), "64"});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    Copy wide(copyPath(QStringLiteral("wide.sqlite")));
    Copy narrow(copyPath(QStringLiteral("narrow.sqlite")));
    EXPECT_GT(wide.column(QStringLiteral("SELECT max(length(Notes)) FROM Employees")).value(0).toInt(), 64);
    for (const QString &table : wide.tables())
        EXPECT_EQ(narrow.rows(table), wide.rows(table)) << table.toStdString();
}

TEST_F(AccessCopyTest, SourceIsLeftByteForByte)
{
    SKIP_WITHOUT_ACCESS_FILES();
    for (const QString &name : {nwind, dates, assets}) {
        QTemporaryDir folder;
        const QString source = folder.filePath(name);
        ASSERT_TRUE(QFile::copy(testFile(name), source));
        const QByteArray before = sha256(source);
        ASSERT_TRUE(convert(source, name + QStringLiteral(".sqlite")).ok) << name.toStdString();
        EXPECT_EQ(sha256(source), before) << name.toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{name}) << "no side files";
    }
}

TEST_F(AccessCopyTest, UnreadableFilesFailCleanly)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const QString text = dir.filePath(QStringLiteral("text.mdb"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("not a database\n");
    textFile.close();
    const QString truncated = dir.filePath(QStringLiteral("truncated.mdb"));
    QFile whole(testFile(nwind));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(100000));
    cut.close();

    const QString cases[] = {text, truncated, dir.filePath(QStringLiteral("missing.mdb"))};
    for (const QString &source : cases) {
        const AccessCopy::Result result = convert(source);
        EXPECT_FALSE(result.ok) << source.toStdString();
        EXPECT_FALSE(result.encrypted);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_FALSE(QFile::exists(copyPath())) << source.toStdString();
    }
}

TEST_F(AccessCopyTest, EncryptedAccdbIsReportedAsSuch)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const QString file = writeFile(dir, assets, withPasswordEncryption(testBytes(assets)));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(AccessCopy::isPasswordEncrypted(file));
    const AccessCopy::Result result = convert(file);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.encrypted);
    EXPECT_FALSE(result.damaged);
    EXPECT_TRUE(result.error.contains(QStringLiteral("รหัสผ่าน"))) << result.error.toStdString();
    EXPECT_FALSE(QFile::exists(copyPath()));
}

// Only a key together with an encryption header of a scheme Access writes
// marks an encrypted .accdb; a header damaged at the key is not one.
TEST(AccessCopyHeader, PasswordEncryptionIsReadFromTheHeader)
{
    QTemporaryDir dir;
    const auto page = [](quint32 version, bool key, const char *encryptionHeader) {
        QByteArray bytes(4096, '\0');
        bytes.replace(4, 15, "Standard ACE DB");
        bytes[0x14] = char(version);
        // The key is masked: the stored bytes of no key are the mask.
        const QByteArray mask = QByteArray::fromHex(key ? "fb8abc4f" : "fb8abc4e");
        bytes.replace(0x3e, 4, mask);
        const QByteArray header = QByteArray::fromHex(encryptionHeader);
        bytes.replace(0x299, header.size(), header);
        return bytes;
    };
    const struct {
        const char *name;
        QByteArray bytes;
        bool encrypted;
    } cases[] = {
        {"agile", page(2, true, "08000400040040000000"), true},
        {"standard AES", page(3, true, "08000300020024000000"), true},
        {"RC4", page(5, true, "040001000100"), true},
        {"key without an encryption header", page(2, true, ""), false},
        {"encryption header without a key", page(2, false, "08000400040040000000"), false},
        {"JET4 with key and header", page(1, true, "08000400040040000000"), false},
        {"unknown scheme", page(2, true, "08000900090040000000"), false},
        {"header longer than the page", page(2, true, "ffff0400040040000000"), false},
        {"cut before the header", page(2, true, "08000400040040000000").left(0x200), false},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, QString::fromLatin1(c.name), c.bytes);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(AccessCopy::isPasswordEncrypted(path), c.encrypted) << c.name;
    }
}

TEST(AccessCopyLimits, GrowWithTheFileSize)
{
    constexpr qint64 mb = 1024 * 1024;
    const struct {
        qint64 size;
        qint64 memory;
        int timeoutMs;
    } cases[] = {
        {0, 1024 * mb, 60000},
        {3 * mb + 1000, 1036 * mb + 4000, 63000},
        {500 * mb, 3024 * mb, 560000},
    };
    for (const auto &c : cases) {
        const AccessCopy::Limits limits = AccessCopy::limitsFor(c.size);
        EXPECT_EQ(limits.memoryBytes, c.memory) << c.size;
        EXPECT_EQ(limits.timeoutMs, c.timeoutMs) << c.size;
    }
}

TEST_F(AccessCopyTest, ExistingTargetIsNotTouched)
{
    SKIP_WITHOUT_ACCESS_FILES();
    QFile existing(copyPath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    const AccessCopy::Result result = convert(testFile(dates));
    EXPECT_FALSE(result.ok);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep");
}

// A table with columns of a kind libmdb cannot read is not damage: the file
// is refused naming the table and each such column when the table is needed,
// and the table is left out when it is not.
TEST_F(AccessCopyTest, AColumnOfAKindTheReaderCannotReadIsNamed)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const QString calculated = QStringLiteral("Calculated");
    const struct {
        QString file;
        QString table;
        QStringList columnsAndKinds;
    } cases[] = {
        {QStringLiteral("unsupportedFieldsTestV2007.accdb"),
         QStringLiteral("Test"),
         {QStringLiteral("UnknownVar"), QStringLiteral("0x46"), QStringLiteral("UnknownFix"),
          QStringLiteral("0x47")}},
        {QStringLiteral("extDateTestV2019.accdb"),
         QStringLiteral("Table1"),
         {QStringLiteral("DateExt"), QStringLiteral("Date/Time Extended"), QStringLiteral("DateNormalCalc"),
          calculated}},
        // libmdb reads a calculated column's stored form as other bytes
        // ("I䀀夀" for "Wayne, Bruce", 268435456 for a number).
        {QStringLiteral("calcFieldTestV2010.accdb"),
         QStringLiteral("Table1"),
         {QStringLiteral("LastFirst"), calculated, QStringLiteral("LastFirstLen"),
          QStringLiteral("MonthlySalary"), QStringLiteral("IsRich"), QStringLiteral("AllNames"),
          QStringLiteral("WeeklySalary"), QStringLiteral("SalaryTest"), QStringLiteral("BoolTest"),
          QStringLiteral("DecimalTest"), QStringLiteral("FloatTest"), QStringLiteral("BigNumTest")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (!QFile::exists(testFile(c.file)))
            GTEST_SKIP() << "the test file is missing";
        for (const QStringList &needed : {QStringList(), QStringList{c.table.toLower()}}) {
            const AccessCopy::Result result = AccessCopy::toSqlite(testFile(c.file), copyPath(), needed);
            EXPECT_FALSE(result.ok);
            EXPECT_FALSE(result.damaged);
            EXPECT_FALSE(result.encrypted);
            EXPECT_FALSE(result.error.contains(QStringLiteral("เสียหาย"))) << result.error.toStdString();
            for (const QString &part : QStringList{c.table} + c.columnsAndKinds)
                EXPECT_TRUE(result.error.contains(part))
                    << part.toStdString() << ": " << result.error.toStdString();
            EXPECT_FALSE(QFile::exists(copyPath()));
        }
        const AccessCopy::Result other = AccessCopy::toSqliteWithObjects(
            testFile(c.file), copyPath(), {QStringLiteral("STUDENT")}, AccessCopy::TablePresence::optional);
        ASSERT_TRUE(other.ok) << other.error.toStdString();
        EXPECT_EQ(Copy(copyPath()).tables(), QStringList{AccessCopy::objectTableName()});
        QFile::remove(copyPath());
    }
}

// A table asked for that the file does not hold refuses it, naming every
// such table, unless it may be missing; a link to a table of another file
// counts when the copy holds the table of objects that tells where it is.
TEST_F(AccessCopyTest, ATableAskedForThatTheFileDoesNotHoldIsNamed)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const QString linker = QStringLiteral("linkerTestV2007.accdb");
    if (!QFile::exists(testFile(linker)))
        GTEST_SKIP() << "the test file is missing";
    using AccessCopy::TablePresence;
    const struct {
        QString file;
        QStringList tables;
        TablePresence presence;
        bool withObjects;
        QStringList missing; // empty: copied
    } cases[] = {
        {nwind,
         {QStringLiteral("shippers"), QStringLiteral("Pupils"), QStringLiteral("Marks")},
         TablePresence::required,
         false,
         {QStringLiteral("Pupils"), QStringLiteral("Marks")}},
        {nwind, {QStringLiteral("shippers"), QStringLiteral("Pupils")}, TablePresence::optional, false, {}},
        {nwind, {QStringLiteral("Shippers"), QStringLiteral("Umsätze")}, TablePresence::required, false, {}},
        // Table2 is a link to a table of another file.
        {linker, {QStringLiteral("Table2")}, TablePresence::required, true, {}},
        {linker, {QStringLiteral("Table2")}, TablePresence::required, false, {QStringLiteral("Table2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.file + u' ' + c.tables.join(u',')).toStdString());
        const AccessCopy::Result result =
            c.withObjects
                ? AccessCopy::toSqliteWithObjects(testFile(c.file), copyPath(), c.tables, c.presence)
                : AccessCopy::toSqlite(testFile(c.file), copyPath(), c.tables, c.presence);
        EXPECT_EQ(result.ok, c.missing.isEmpty()) << result.error.toStdString();
        EXPECT_FALSE(result.damaged);
        for (const QString &table : c.missing)
            EXPECT_TRUE(result.error.contains(QStringLiteral("ไม่มีตาราง")) && result.error.contains(table))
                << result.error.toStdString();
        EXPECT_EQ(QFile::exists(copyPath()), result.ok);
        QFile::remove(copyPath());
    }
}

// A file that is no Access file is said to be one thing: not an Access file.
TEST_F(AccessCopyTest, AFileThatIsNoAccessFileIsNotCalledDamaged)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.mdb", {}},
        {"text.mdb", "not a database\n"},
        {"sqlite.mdb", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = writeFile(dir, QString::fromLatin1(c.name), c.bytes);
        ASSERT_FALSE(source.isEmpty());
        const AccessCopy::Result result = AccessCopy::toSqliteWithObjects(source, copyPath());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.notAccess);
        EXPECT_FALSE(result.damaged);
        EXPECT_FALSE(result.error.contains(QStringLiteral("เสียหาย"))) << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(QStringLiteral("MSys"))) << result.error.toStdString();
        EXPECT_EQ(result.error.count(QStringLiteral("Access")), 1) << result.error.toStdString();
        EXPECT_FALSE(QFile::exists(copyPath()));
    }
}

// A converter that crashes, loops, takes memory without end or floods its
// error output is stopped within its limits, and that is a damaged file:
// what it left is removed and the program's own memory stays flat.
TEST_F(AccessCopyTest, MisbehavingConverterIsStoppedAsDamage)
{
    const QString source = dir.filePath(QStringLiteral("source.mdb"));
    QFile(source).open(QIODevice::WriteOnly);
    constexpr qint64 memoryLimit = 256 * 1024 * 1024;
    // The time-outs of a crash and of memory without end lie far beyond the
    // guard: stopped within it, the crash or the memory limit stopped them.
    // The guards only catch a hang, far above the second or so each takes on
    // an idle machine.
    const struct {
        const char *mode;
        int timeoutMs;
        qint64 stoppedWithinMs;
    } cases[] = {
        {"--crash", 600000, 120000},
        {"--loop", 1000, 60000},
        {"--allocate", 600000, 120000},
        {"--spew", 3000, 60000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        AccessCopy::Result result;
        QElapsedTimer timer;
        timer.start();
        const qint64 rise = residentRiseKb([&] {
            result = AccessCopy::runConverter(QStringLiteral(VORN_CONVERTER_STAND_IN),
                                              {QString::fromLatin1(c.mode)}, source, copyPath(),
                                              {memoryLimit, c.timeoutMs});
        });
        EXPECT_LT(timer.elapsed(), c.stoppedWithinMs);
        expectDamaged(result, copyPath());
        EXPECT_LT(result.error.size(), 1000);
        ASSERT_GE(rise, 0) << "the peak of resident memory cannot be reset";
        EXPECT_LT(rise, flatMemoryKb);
    }
}

// Real files changed where they made the converter allocate or loop without
// end, or pass for a password-protected file: each is stopped within the
// limits and read as damaged, the program's memory flat, the file untouched.
TEST_F(AccessCopyTest, DamagedFilesAreReportedAsSuch)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const struct {
        const char *what;
        QString file;
        int offset;
        quint32 was;
        quint32 value;
    } cases[] = {
        // Once a bind buffer of 2 GiB for each memo column.
        {"a memo declaring 680 MB", nwind, 222100, 0x40000097, 0x2aaaaaaa},
        {"a memo declaring 256 MB", dates, 85825, 0x80000010, 0x0fffffff},
        // Once a picture read round and round, its buffer growing without end.
        {"a picture whose pages run in a circle", nwind, 97 * 2048 + 12, 0x6200, 0x6100},
        {"a memo on a page beyond the end", nwind, 222104, 0xaf01, 0xffff01},
        // libmdb only warns of the page it cannot read.
        {"a table's page map naming a page beyond the end", dates, 81884, 0, 0x6f000000},
        // Once reported as password-protected.
        {"a damaged encoding key", assets, 0x3e, 0x4ebc8afb, 0x12345678},
        // libmdb still reads these objects' properties round and round,
        // taking memory, until the memory limit stops it.
        {"objects' properties without end (JET3)", nwind, 1507098, 0x092e6564, 0x00ffffff},
        {"objects' properties without end (JET4)", dates, 151154, 0x01000900, 0x80000000},
    };
    const AccessCopy::Limits limits{256 * 1024 * 1024, 20000};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = testBytes(c.file);
        ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + c.offset), c.was) << "the test file changed";
        qToLittleEndian<quint32>(c.value, bytes.data() + c.offset);
        const QString source = writeFile(dir, QStringLiteral("damaged-") + c.file, bytes);
        ASSERT_FALSE(source.isEmpty());

        AccessCopy::Result result;
        QElapsedTimer timer;
        timer.start();
        const qint64 rise = residentRiseKb([&] {
            result = AccessCopy::runConverter(AccessCopy::converterPath(), {}, source, copyPath(), limits);
        });
        EXPECT_LT(timer.elapsed(), limits.timeoutMs + 60000); // only a guard against a hang
        expectDamaged(result, copyPath());
        EXPECT_EQ(sha256(source), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        ASSERT_GE(rise, 0) << "the peak of resident memory cannot be reset";
        EXPECT_LT(rise, flatMemoryKb);
        QFile::remove(source);
    }
}

// A file cut short, within a page or at a page's end, fails as damaged
// instead of giving a copy without some tables or rows.
TEST_F(AccessCopyTest, TruncatedFilesFail)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const struct {
        QString file;
        qint64 pageSize;
        QList<qint64> pages; // cut after this many pages
    } cases[] = {
        {nwind, 2048, {1, 366, 733, 1099, 1465}},
        {dates, 4096, {3, 16, 33, 50, 66}},
        {assets, 4096, {9, 33, 66, 99, 131}},
    };
    for (const auto &c : cases) {
        const QByteArray whole = testBytes(c.file);
        QList<qint64> sizes{whole.size() / 2 + 1000, whole.size() - 1};
        for (const qint64 pages : c.pages)
            sizes << pages * c.pageSize;
        for (const qint64 size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 cut at %2").arg(c.file).arg(size).toStdString());
            const QString source = writeFile(dir, QStringLiteral("cut-") + c.file, whole.left(size));
            ASSERT_FALSE(source.isEmpty());
            expectDamaged(convert(source), copyPath());
            QFile::remove(source);
            QFile::remove(copyPath());
        }
    }
}

// Files that Access wrote, cut at a page's end: each fails as damaged, so
// that the tables not copied are still read far enough to find the cut.
TEST_F(AccessCopyTest, FilesWrittenByAccessCutShortFail)
{
    SKIP_WITHOUT_ACCESS_FILES();
    constexpr qint64 pageSize = 4096;
    for (const QString name : {"overflowTestV2003.mdb", "queryTestV2000.mdb", "linkerTestV2007.accdb"}) {
        const QByteArray whole = testBytes(name);
        if (whole.isEmpty())
            GTEST_SKIP() << "the test file is missing: " << name.toStdString();
        const qint64 pages = whole.size() / pageSize;
        for (const qint64 kept : {qint64(1), pages / 4, pages / 2, pages * 3 / 4, pages - 1}) {
            SCOPED_TRACE(
                QStringLiteral("%1 cut after %2 of %3 pages").arg(name).arg(kept).arg(pages).toStdString());
            const QString source = writeFile(dir, QStringLiteral("cut-") + name, whole.left(kept * pageSize));
            ASSERT_FALSE(source.isEmpty());
            expectDamaged(AccessCopy::toSqliteWithObjects(source, copyPath()), copyPath());
            QFile::remove(source);
        }
    }
}

// One change of a test file's bytes, checked against what was there.
struct ByteChange {
    int offset;
    QByteArray was;
    QByteArray now;
};

QByteArray utf16(const char *text)
{
    const QString string = QString::fromLatin1(text);
    return QByteArray(reinterpret_cast<const char *>(string.utf16()), string.size() * 2);
}

// Rows of the test files, by their offset in the file. The list of tables
// (MSysObjects): the entry of Shippers (JET3) and of DateTest (JET4), each of
// 17 columns; its last three bytes are the null flags, the first of them for
// Id (bit 0), Name (bit 2) and Type (bit 3), and before them lie the count of
// variable-length columns and their offsets, Name's first.
constexpr int shippersEntry = 45214, shippersEntryLength = 69;
constexpr int dateTestEntry = 72305, dateTestEntryLength = 91;
// The first row of Shippers (3 columns) and of DateTest (6 columns).
constexpr int shippersRow = 1195994, dateTestRow = 85951;

// A damaged row or entry of the list of tables is refused as damage, not
// read with values from the wrong bytes or skipped with its table.
TEST_F(AccessCopyTest, DamagedRowsAndEntriesOfTheListOfTablesAreRefused)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const int shippersFlags = shippersEntry + shippersEntryLength - 3;
    const int dateTestFlags = dateTestEntry + dateTestEntryLength - 3;
    const QByteArray allSet("\xff", 1);
    const struct {
        const char *what;
        QString file;
        ByteChange change;
        QString named; // what the message names
    } cases[] = {
        // The list of tables: an entry of another column count, without an
        // id, a name or a type, or with an empty name.
        {"entry of 16 columns", nwind, {shippersEntry, "\x11", "\x10"}, QStringLiteral("MSysObjects")},
        {"entry of 18 columns", nwind, {shippersEntry, "\x11", "\x12"}, QStringLiteral("MSysObjects")},
        {"entry of no column",
         nwind,
         {shippersEntry, "\x11", QByteArray(1, '\0')},
         QStringLiteral("MSysObjects")},
        {"entry without id", nwind, {shippersFlags, allSet, "\xfe"}, QStringLiteral("รหัส")},
        {"entry without name", nwind, {shippersFlags, allSet, "\xfb"}, QStringLiteral("ชื่อ")},
        {"entry without type", nwind, {shippersFlags, allSet, "\xf7"}, QStringLiteral("ชนิด")},
        {"entry with an empty name", nwind, {shippersFlags - 2, "\x1f", "\x27"}, QStringLiteral("ชื่อ")},
        {"entry of 16 columns", dates, {dateTestEntry, "\x11", "\x10"}, QStringLiteral("MSysObjects")},
        {"entry of 18 columns", dates, {dateTestEntry, "\x11", "\x12"}, QStringLiteral("MSysObjects")},
        {"entry of 273 columns",
         dates,
         {dateTestEntry + 1, QByteArray(1, '\0'), "\x01"},
         QStringLiteral("MSysObjects")},
        {"entry without id", dates, {dateTestFlags, allSet, "\xfe"}, QStringLiteral("รหัส")},
        {"entry without name", dates, {dateTestFlags, allSet, "\xfb"}, QStringLiteral("ชื่อ")},
        {"entry without type", dates, {dateTestFlags, allSet, "\xf7"}, QStringLiteral("ชนิด")},
        {"entry with an empty name", dates, {dateTestFlags - 4, "\x20", "\x30"}, QStringLiteral("ชื่อ")},
        // Rows that claim more columns than the table ever had, or lack a
        // column before the last.
        {"row of 4 columns", nwind, {shippersRow, "\x03", "\x04"}, QStringLiteral("Shippers")},
        {"row lacking its first column", nwind, {shippersRow, "\x03", "\x02"}, QStringLiteral("ShipperID")},
        {"row of 7 columns", dates, {dateTestRow, "\x06", "\x07"}, QStringLiteral("DateTest")},
        {"row lacking a fixed-size column", dates, {dateTestRow, "\x06", "\x05"}, QStringLiteral("TimeCol")},
        {"row lacking a text column", dates, {dateTestRow, "\x06", "\x04"}, QStringLiteral("DateTest")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.file + QStringLiteral(": ") + QString::fromLatin1(c.what)).toStdString());
        QByteArray bytes = testBytes(c.file);
        ASSERT_EQ(bytes.mid(c.change.offset, c.change.was.size()), c.change.was) << "the test file changed";
        bytes.replace(c.change.offset, c.change.now.size(), c.change.now);
        const QString source = writeFile(dir, QStringLiteral("damaged-") + c.file, bytes);
        ASSERT_FALSE(source.isEmpty());
        const AccessCopy::Result result = convert(source);
        expectDamaged(result, copyPath());
        EXPECT_TRUE(result.error.contains(c.named)) << result.error.toStdString();
        QFile::remove(source);
    }
}

// Two columns of one name (in any letter case) are damage, told in a line
// of its own, not in the statement the copy could not run.
TEST_F(AccessCopyTest, ATableWithTwoColumnsOfOneNameIsDamaged)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const struct {
        QString file;
        ByteChange change;
        QString column;
    } cases[] = {
        // "Discount" of Order Details becomes "QUANTITY", the name of the column before it.
        {nwind, {850115, "Discount", "QUANTITY"}, QStringLiteral("QUANTITY")},
        // "TimeCol" of DateTest becomes "dateCol".
        {dates, {0x1210b, utf16("Time"), utf16("date")}, QStringLiteral("dateCol")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QByteArray bytes = testBytes(c.file);
        ASSERT_EQ(bytes.mid(c.change.offset, c.change.was.size()), c.change.was) << "the test file changed";
        bytes.replace(c.change.offset, c.change.now.size(), c.change.now);
        const QString source = writeFile(dir, QStringLiteral("renamed-") + c.file, bytes);
        ASSERT_FALSE(source.isEmpty());
        const AccessCopy::Result result = convert(source);
        expectDamaged(result, copyPath());
        EXPECT_TRUE(result.error.contains(c.column)) << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(QStringLiteral("CREATE"))) << result.error.toStdString();
        EXPECT_LT(result.error.size(), 200) << result.error.toStdString();
        QFile::remove(source);
    }
}

// GUIDs come out in their standard form. The file's table of GUIDs
// (MSysNameMap) is made a table of the user's: its entry in the list of
// tables loses the system flags and the name "MSys".
TEST_F(AccessCopyTest, GuidsComeOutInTheirStandardForm)
{
    SKIP_WITHOUT_ACCESS_FILES();
    const QString linkee = QStringLiteral("linkeeTest.accdb");
    QByteArray bytes = testBytes(linkee);
    if (bytes.isEmpty())
        GTEST_SKIP() << "the test file is missing";
    constexpr int entry = 70198;
    const ByteChange changes[] = {
        {entry + 28, "\x0a", QByteArray(1, '\0')},  // Flags
        {entry + 32, utf16("MSys"), utf16("GUID")}, // Name
    };
    for (const ByteChange &change : changes) {
        ASSERT_EQ(bytes.mid(change.offset, change.was.size()), change.was) << "the test file changed";
        bytes.replace(change.offset, change.now.size(), change.now);
    }
    const QString source = writeFile(dir, linkee, bytes);
    ASSERT_FALSE(source.isEmpty());
    const AccessCopy::Result result = convert(source);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(Copy(copyPath()).column(QStringLiteral("SELECT GUID FROM GUIDNameMap ORDER BY Id")),
              (QStringList{"{6D80ED0C-F40F-4637-9E21-73C3E2E224EE}", "{0C850DAD-1ACD-4798-B9C3-997BF95FABF6}",
                           "{91EBD67A-E990-4E97-A7F9-DC186CF361B4}"}));
}

} // namespace
