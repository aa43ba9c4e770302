/*
 * Keeps the cells row after row in one flat vector, sized once at construction, which the setters
 * change in place through at(); row and column must lie inside the table.
 */
#include "platform/text/CellTable.h"

#include <algorithm>

CellTable::CellTable(int rows, int columns) : m_rows(rows), m_columns(columns), m_cells(rows * columns) {}

void CellTable::setText(int row, int column, const QString &text, bool header)
{
    TableCell &c = at(row, column);
    c.text = text;
    c.isNumber = false;
    c.grouped = false;
    c.header = header;
}

void CellTable::setNumber(int row, int column, double number, const QString &text, bool grouped)
{
    TableCell &c = at(row, column);
    c.text = text;
    c.isNumber = true;
    c.number = number;
    c.grouped = grouped;
    c.header = false;
}

void CellTable::setSpan(int row, int column, int rows, int columns)
{
    // In a table of 3 rows, a span of 5 from row 1 is cut to 2.
    rows = std::clamp(rows, 1, m_rows - row);
    columns = std::clamp(columns, 1, m_columns - column);
    at(row, column).rowSpan = rows;
    at(row, column).columnSpan = columns;
    // The spanning cell itself stays uncovered, so rowTexts still gives its text.
    for (int r = row; r < row + rows; ++r)
        for (int c = column; c < column + columns; ++c)
            at(r, c).covered = r != row || c != column;
}

QVector<QString> CellTable::rowTexts(int row) const
{
    QVector<QString> texts;
    texts.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        texts.append(cell(row, c).covered ? QString() : cell(row, c).text);
    return texts;
}
