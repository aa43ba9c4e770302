/*
 * Pins three fixed code tables to known bytes and checks the structure of their lines. The first
 * test joins the lines into file bytes and compares line count, size and SHA-256 digest. The
 * others read the same lines for field counts, the places of empty lines and sort order, which
 * tells more than a changed digest can. A change to a table needs its count, size and digest
 * changed together.
 */
#include "grade_programs/GpaCodeTables.h"
#include "grade_programs/GradeExportText.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace
{

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The files as the GPA program's own copies have them, byte for byte.
TEST(GpaCodeTables, FilesAreByteExact)
{
    const struct {
        const char *name;
        QList<QByteArray> lines;
        int lineCount;
        int byteCount;
        QByteArray sha256;
    } files[] = {
        {"TYPE57", GpaCodeTables::typeLines(), 64, 2343,
         "1bcd76c5f122c7b01d9b95909157fe0f1c1727da6a1327d4dfe56bf3ffb742e1"},
        {"GRADE57", GpaCodeTables::gradeLines(), 266, 12423,
         "c4949e301005270acd59842e7cfd60f147346c53010e675a8f163fa20b01f0e4"},
        {"SSBRANCH57", GpaCodeTables::branchLines(), 202, 7076,
         "11d1cf612f339484ce50387097de1f91b6d022513c97bcbd85864437c228b02b"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const QByteArray bytes = GradeExportText::file(file.lines);
        EXPECT_EQ(file.lines.size(), file.lineCount);
        EXPECT_EQ(bytes.size(), file.byteCount);
        EXPECT_EQ(sha256(bytes), file.sha256);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), file.lineCount);
        EXPECT_EQ(bytes.count('\n'), file.lineCount); // no bare LF
    }
}

TEST(GpaCodeTables, EveryRecordHasItsFieldCount)
{
    const struct {
        const char *name;
        QList<QByteArray> lines;
        int fields;
    } files[] = {
        {"TYPE57", GpaCodeTables::typeLines(), 5},
        {"GRADE57", GpaCodeTables::gradeLines(), 11},
        {"SSBRANCH57", GpaCodeTables::branchLines(), 9},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        for (qsizetype i = 0; i < file.lines.size(); ++i) {
            if (file.lines[i].isEmpty())
                continue;
            SCOPED_TRACE(i + 1);
            // Raw commas are counted, so four commas make five fields and a comma inside a quoted
            // value would count as one field more.
            EXPECT_EQ(file.lines[i].count(',') + 1, file.fields);
        }
    }
}

TEST(GpaCodeTables, GradeFileHasItsEmptyLinesWhereTheProgramExpectsThem)
{
    const QList<QByteArray> lines = GpaCodeTables::gradeLines();
    QList<int> empty;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].isEmpty())
            empty << int(i + 1);
    // Positions are counted from 1, as lines in the file, not from 0 as in the list.
    EXPECT_EQ(empty, (QList<int>{19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 48, 67, 128}));
}

TEST(GpaCodeTables, BranchesRunInAscendingOrderWithoutRepeats)
{
    const QList<QByteArray> lines = GpaCodeTables::branchLines();
    // Fourteen characters cover three quoted codes and the two commas between them, as in
    // "05","01","01". Strict less-than also rejects a repeated triple.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].constData());
        // The three two-digit codes open the line, so the lines compare as their codes do.
        EXPECT_LT(lines[i - 1].left(14), lines[i].left(14));
    }
    // The name is encoded first because the list holds bytes, not Unicode text.
    EXPECT_TRUE(lines.contains(QByteArray("\"05\",\"01\",\"01\",\"00\",\"") +
                               GradeExportText::encoded(QStringLiteral("ไม่ระบุ")) + "\",,,100.00,"));
}

} // namespace
