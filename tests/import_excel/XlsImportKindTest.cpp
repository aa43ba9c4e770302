// The kinds of the Excel import: their templates and phases.

#include "import_excel/XlsImportKind.h"

#include <gtest/gtest.h>

namespace
{

TEST(XlsImportKindTest, TemplatesHaveTheirColumnsAndSheetNames)
{
    // The column counts matter beyond the titles, since the import reads its cells by position.
    // The number of phases is also the number of equal parts the overall bar is divided into.
    const struct {
        XlsImportKind kind;
        int columns;
        const char *first, *last, *sheet;
        int phases;
    } cases[] = {
        {XlsImportKind::Students, 53, "รหัส", "ปพ. 4 เลขที่", "นักเรียน", 5},
        {XlsImportKind::Teachers, 31, "รหัส", "อีเมล์", "อาจารย์", 2},
        {XlsImportKind::Transcripts, 14, "ปีการศึกษา", "เกรดเรียนซ้ำ", "ผลการเรียน", 1},
        {XlsImportKind::ONet, 10, "เลขประชาชน", "ผลการทดสอบ", "ผล O-NET", 1},
        {XlsImportKind::BNet, 5, "เลขประชาชน", "วินัย", "ผล B-NET", 1},
    };
    for (const auto &c : cases) {
        const QStringList titles = XlsImportKinds::columnTitles(c.kind);
        // Stops here on a wrong count, because first and last may not be called on an empty list.
        ASSERT_EQ(titles.size(), c.columns) << c.sheet;
        EXPECT_EQ(titles.first(), QString::fromUtf8(c.first));
        EXPECT_EQ(titles.last(), QString::fromUtf8(c.last));
        EXPECT_EQ(XlsImportKinds::sheetTitle(c.kind), QString::fromUtf8(c.sheet));
        EXPECT_EQ(XlsImportKinds::phases(c.kind).size(), c.phases);
        const QVector<QStringList> rows = XlsImportKinds::setUpRows(c.kind);
        ASSERT_EQ(rows.size(), 2);
        // The second row is empty but as wide as the titles, so the set-up grid already has its
        // full set of cells.
        EXPECT_EQ(rows[1], QStringList(QVector<QString>(c.columns).toList()));
    }
}

TEST(XlsImportKindTest, ColumnLetters)
{
    // Columns count from 0 and the letters have no zero digit, so 25 is Z and 26 is AA. 30 and 52
    // are the last columns of the teacher and student templates, AE and BA.
    const struct {
        int column;
        const char *letters;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {30, "AE"}, {51, "AZ"}, {52, "BA"}};
    for (const auto &c : cases)
        EXPECT_EQ(XlsImportKinds::columnLetters(c.column), QString::fromUtf8(c.letters));
}

} // namespace
