#pragma once

#include <QString>
#include <QVector>

// One cell of a CellTable: a text, or a number with the text it is shown as; a header cell (a
// caption, a group's value or a total's title) or a value. A cell may span several rows and
// columns; the cells it covers stay empty and are marked covered.
struct TableCell {
    QString text;
    bool isNumber = false;
    double number = 0;
    // The number is shown as a whole number with thousands separators ("1,234"): a workbook gives
    // the cell that number format, so that it reads there as it does on screen while the cell
    // keeps the exact number (an average of 15.58 shows 16 and stays 15.58).
    bool grouped = false;
    bool header = false;
    int rowSpan = 1;
    int columnSpan = 1;
    bool covered = false;
};

// A plain table of cells, as shown on screen, handed to the exports: they write it without knowing
// what computed it.
class CellTable
{
  public:
    CellTable(int rows = 0, int columns = 0);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    const TableCell &cell(int row, int column) const { return m_cells[row * m_columns + column]; }

    void setText(int row, int column, const QString &text, bool header = false);
    void setNumber(int row, int column, double number, const QString &text, bool grouped = false);
    // Makes the cell span rows x columns (cut at the table's edge) and marks the cells it covers.
    void setSpan(int row, int column, int rows, int columns);

    // The texts of one row, covered cells empty.
    QVector<QString> rowTexts(int row) const;

  private:
    TableCell &at(int row, int column) { return m_cells[row * m_columns + column]; }

    int m_rows;
    int m_columns;
    QVector<TableCell> m_cells;
};
