/*
 * Lays out a table much larger than a Letter page, writes it to a PDF and reads that PDF back with
 * the programs pdfinfo and pdftotext. The layout is judged by what reaches the paper: the page
 * size, the corner heading on each page and the text of every value cell. Both programs must be
 * installed, since their output is what the checks look at.
 */
#include "platform/report/TablePages.h"
#include "platform/report/ReportPdf.h"
#include "platform/text/CellTable.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The exit code and error output are not looked at: a tool that cannot start gives empty text, and
// the caller's expectation then fails.
QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A pivot-like table far wider and longer than a page: a heading row, a heading column, and a
// value in every other cell.
CellTable wideTable(int rows, int columns)
{
    CellTable table(rows, columns);
    table.setText(0, 0, QStringLiteral("Class"), true);
    for (int column = 1; column < columns; ++column)
        table.setText(0, column, QStringLiteral("C%1").arg(column), true);
    for (int row = 1; row < rows; ++row) {
        table.setText(row, 0, QStringLiteral("R%1").arg(row), true);
        // The text names its cell and holds no blank, so it stays one word when the page text is
        // split. The x keeps row 1, column 12 (v1x12) apart from row 11, column 2 (v11x2).
        for (int column = 1; column < columns; ++column)
            table.setNumber(row, column, row * 1000 + column, QStringLiteral("v%1x%2").arg(row).arg(column));
    }
    return table;
}

TEST(TablePages, AWideTablePrintsOnLetterPagesWithEveryValueAndTheHeadingsOnEachPage)
{
    ReportPage letter;
    letter.paper = ReportPaper::Letter;
    letter.topMm = letter.bottomMm = letter.leftMm = letter.rightMm = 12.7;
    const CellTable table = wideTable(80, 30);
    const PreparedReport report = TablePages(table, letter, {QStringLiteral("Tahoma"), 13}, 1, 1);
    ASSERT_GT(report.pageCount(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("pivot.pdf");
    WriteReportPdf(report, pdf, {1, report.pageCount()});
    // Letter is 8.5 by 11 inches, which at 72 points to the inch is 612 by 792.
    EXPECT_TRUE(runTool("pdfinfo", {pdf}).contains("612 x 792 pts"))
        << runTool("pdfinfo", {pdf}).toStdString();

    // Words of all pages go into one set, because the test does not fix which page a cell falls
    // on.
    QSet<QString> printed;
    for (int page = 1; page <= report.pageCount(); ++page) {
        const QString text =
            runTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        EXPECT_TRUE(text.contains(QStringLiteral("Class"))) << page;
        for (const QString &word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            printed.insert(word);
    }
    for (int row = 1; row < table.rowCount(); ++row)
        for (int column = 1; column < table.columnCount(); ++column)
            ASSERT_TRUE(printed.contains(table.cell(row, column).text)) << row << " " << column;
}

} // namespace
