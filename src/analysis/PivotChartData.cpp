#include "analysis/PivotChartData.h"

namespace
{

// A row or a column of the table holding values, with the label of its headers.
struct ValueLine {
    int index;
    QString label;
    bool total;
};

// The header cell of a row (level: header column) or of a column (level: header row).
const PivotHeader *lineHeader(const PivotResult &result, Qt::Orientation direction, int line, int level)
{
    return direction == Qt::Vertical ? result.headerAt(line, level) : result.headerAt(level, line);
}

// The value lines of one direction (Vertical: the rows, Horizontal: the columns). Each header
// cell names the lines down (or across) to the next header of its level, so the labels of the
// outer levels are carried along; a column's label ends with its data caption when several data
// fields share the column groups.
QVector<ValueLine> valueLines(const PivotResult &result, Qt::Orientation direction)
{
    const bool rows = direction == Qt::Vertical;
    const int first = rows ? result.headerRows : result.headerColumns;
    const int end = rows ? result.cells.rowCount() : result.cells.columnCount();
    const int levels = rows ? result.headerColumns : result.headerRows - 1;
    const int fieldCount = rows ? result.rowFieldCount : result.columnFieldCount;
    if (levels <= 0) // an empty table
        return {};

    QSet<int> dataFields;
    if (!rows)
        for (int column = first; column < end; ++column)
            if (const PivotHeader *caption = result.headerAt(result.headerRows - 1, column))
                dataFields.insert(caption->field);

    QVector<const PivotHeader *> carried(levels, nullptr);
    QStringList texts(levels);
    QVector<ValueLine> lines;
    for (int line = first; line < end; ++line) {
        for (int level = 0; level < levels; ++level) {
            const PivotHeader *header = lineHeader(result, direction, line, level);
            if (!header)
                continue;
            carried[level] = header;
            texts[level] = rows ? result.cells.cell(line, level).text : result.cells.cell(level, line).text;
            for (int deeper = level + 1; deeper < levels; ++deeper)
                carried[deeper] = nullptr;
        }
        int own = levels - 1;
        while (own > 0 && !carried[own])
            --own;
        if (!carried[own])
            continue;
        ValueLine value{line, {}, carried[own]->kind != PivotHeader::Kind::Value};
        const QString dataCaption = rows ? QString() : result.cells.cell(result.headerRows - 1, line).text;
        QStringList label;
        if (fieldCount == 0)
            label.append(rows ? texts[own] : dataCaption);
        else {
            for (int level = 0; level <= own; ++level)
                label.append(texts[level]);
            if (dataFields.size() > 1)
                label.append(dataCaption);
        }
        value.label = label.join(QStringLiteral(" - "));
        lines.append(value);
    }
    return lines;
}

// The lines that take part: every value line, or a direction's grand total when it has no field;
// with a selection, the lines holding a selected cell.
QVector<ValueLine> chartedLines(const QVector<ValueLine> &lines, int fieldCount, const QSet<int> *selected)
{
    QVector<ValueLine> charted;
    for (const ValueLine &line : lines) {
        const bool wanted = selected ? selected->contains(line.index) : (!line.total || fieldCount == 0);
        if (wanted)
            charted.append(line);
    }
    return charted;
}

} // namespace

PivotChartData pivotChartData(const PivotResult &result, PivotChartCategories along,
                              const QSet<QPoint> *selected)
{
    QSet<int> selectedRows;
    QSet<int> selectedColumns;
    if (selected)
        for (const QPoint &cell : *selected)
            if (cell.y() >= result.headerRows && cell.x() >= result.headerColumns &&
                cell.y() < result.cells.rowCount() && cell.x() < result.cells.columnCount()) {
                selectedRows.insert(cell.y());
                selectedColumns.insert(cell.x());
            }

    const QVector<ValueLine> rows = chartedLines(valueLines(result, Qt::Vertical), result.rowFieldCount,
                                                 selected ? &selectedRows : nullptr);
    const QVector<ValueLine> columns = chartedLines(
        valueLines(result, Qt::Horizontal), result.columnFieldCount, selected ? &selectedColumns : nullptr);
    const bool byRows = along == PivotChartCategories::Rows;
    const QVector<ValueLine> &categories = byRows ? rows : columns;
    const QVector<ValueLine> &series = byRows ? columns : rows;

    PivotChartData data;
    for (const ValueLine &category : categories)
        data.categories.append(category.label);
    for (const ValueLine &line : series) {
        PivotChartSeries one{line.label, {}};
        for (const ValueLine &category : categories) {
            const int row = byRows ? category.index : line.index;
            const int column = byRows ? line.index : category.index;
            const TableCell &cell = result.cells.cell(row, column);
            const bool shown = !selected || selected->contains(QPoint(column, row));
            one.values.append(shown && cell.isNumber ? cell.number : 0.0);
        }
        data.series.append(one);
    }
    return data;
}
