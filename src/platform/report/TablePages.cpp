/*
 * Cuts a table's columns and rows separately into runs and prints a page for each pair of a column
 * run and a row run. Column widths are measured first, the runs follow from them and from one
 * uniform row height, and each page is then drawn as a single detail band over the printable area.
 * The repeated rows and columns are put in front of every run, so their size is taken off the room
 * before the runs are cut.
 */
#include "platform/report/TablePages.h"

#include "platform/report/BandCanvas.h"
#include "platform/text/CellTable.h"

#include <QFontMetricsF>

#include <algorithm>

namespace
{

constexpr double padding = 4.0; // report units on each side of a cell's text

// Runs of columns (or rows) that fit into room after the repeated ones: [first, last).
QVector<std::pair<int, int>> runsThatFit(const QVector<double> &sizes, int repeated, double room)
{
    // With sizes 30, 40, 40, 40, one repeated and room 110, fixed is 30 and left is 80, which
    // gives the runs [1, 3) and [3, 4).
    double fixed = 0;
    for (int i = 0; i < std::min<int>(repeated, sizes.size()); ++i)
        fixed += sizes[i];
    const double left = std::max(room - fixed, 1.0);
    QVector<std::pair<int, int>> runs;
    int first = std::min<int>(repeated, sizes.size());
    // The isEmpty() test yields one empty run when the repeated ones are the whole table, so they
    // still get a page: two rows, both repeated, give [2, 2).
    while (first < sizes.size() || runs.isEmpty()) {
        int last = first;
        double used = 0;
        // The first of a run is taken even if it exceeds the room; otherwise the run would stay
        // empty and the rest would be dropped.
        while (last < sizes.size() && (last == first || used + sizes[last] <= left))
            used += sizes[last++];
        runs.append({first, last});
        if (last == first)
            break;
        first = last;
    }
    return runs;
}

} // namespace

PreparedReport TablePages(const CellTable &table, const ReportPage &page, const ReportFontSpec &font,
                          int repeatedRows, int repeatedColumns)
{
    PreparedReport report;
    report.page = page;
    TextShaper shaper(font);
    ReportFontSpec bold = shaper.complete(font);
    bold.bold = true;
    // Measured in bold because header cells print that way and share their columns with plain
    // ones.
    const QFontMetricsF metrics(ReportFonts::font(bold));
    const double rowHeight = metrics.height() + 2 * padding;
    const QRectF printable = page.printableRect();

    QVector<double> widths(table.columnCount(), 2 * padding);
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column) {
            // Spanning cells are left out, as their text would widen the first column alone
            // although it has the whole span to print in.
            const TableCell &cell = table.cell(row, column);
            if (!cell.covered && cell.columnSpan == 1)
                widths[column] = std::max(widths[column], metrics.horizontalAdvance(cell.text) + 2 * padding);
        }
    // Keeps any one column within the page's width; a longer text is cut at its box.
    for (double &width : widths)
        width = std::min(width, printable.width());
    const QVector<double> heights(table.rowCount(), rowHeight);
    const auto columnRuns = runsThatFit(widths, repeatedColumns, printable.width());
    const auto rowRuns = runsThatFit(heights, repeatedRows, printable.height());

    // Columns form the outer loop, so the pages go down through all rows before moving across.
    for (const auto &[firstColumn, endColumn] : columnRuns)
        for (const auto &[firstRow, endRow] : rowRuns) {
            QVector<int> columns, rows;
            for (int c = 0; c < std::min(repeatedColumns, table.columnCount()); ++c)
                columns.append(c);
            for (int c = firstColumn; c < endColumn; ++c)
                columns.append(c);
            for (int r = 0; r < std::min(repeatedRows, table.rowCount()); ++r)
                rows.append(r);
            for (int r = firstRow; r < endRow; ++r)
                rows.append(r);

            PreparedPage &prepared = report.pages.emplace_back();
            PrintedBand &band = prepared.bands.emplace_back();
            band.kind = BandKind::Detail;
            band.rect = printable;
            BandCanvas canvas(band, shaper);
            double y = 0;
            for (int row : rows) {
                double x = 0;
                for (int i = 0; i < columns.size(); ++i) {
                    const TableCell &cell = table.cell(row, columns[i]);
                    // The span ends where the page's columns stop being consecutive. With columns
                    // 0, 3 and 4 on the page, a cell in column 0 that spans three keeps only its
                    // own width, because column 3 does not follow it directly.
                    double width = widths[columns[i]];
                    // A spanning cell takes the width of the columns it spans on this page.
                    for (int next = i + 1; next < columns.size() && next - i < cell.columnSpan &&
                                           columns[next] == columns[i] + (next - i);
                         ++next)
                        width += widths[columns[next]];
                    if (!cell.covered)
                        canvas.rect(QRectF(x, y, width, rowHeight), QPen(Qt::gray, 0.5));
                    if (!cell.covered && !cell.text.isEmpty())
                        canvas.text(
                            QRectF(x + padding, y + padding, width - 2 * padding, rowHeight - 2 * padding),
                            cell.text, cell.header ? bold : font,
                            cell.isNumber ? Qt::AlignRight : Qt::AlignLeft);
                    // Advances by the column's own width, not the span's: the covered cells after
                    // a spanning one draw nothing but still take their step.
                    x += widths[columns[i]];
                }
                y += rowHeight;
            }
        }
    return report;
}
