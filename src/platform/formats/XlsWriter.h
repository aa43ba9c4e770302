#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// One cell of a sheet to write: empty, a text, a number or a date, or a blank: an empty cell that
// is written with its row's format, so that a row without values is still there (a template's
// empty row), where an empty cell is not written at all.
struct XlsCell {
    enum class Kind { Empty, Text, Number, Date, Blank };

    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    bool grouped = false; // a number shown with thousands separators and no decimals
    QDate date;

    static XlsCell fromText(const QString &text);
    static XlsCell fromNumber(double number);
    static XlsCell fromGroupedNumber(double number); // shown as #,##0
    static XlsCell fromDate(const QDate &date);      // shown as d/M/yyyy
    static XlsCell blank();
};

// An Excel 97-2003 workbook of one sheet, written by us: the cells of the rows in order, a row
// in bold where asked (a title row), the column widths fitted to the content unless set, and a
// page footer. The workbook stream (BIFF8) goes into an OLE2 compound file through libgsf.
class XlsWriter
{
  public:
    enum class RowStyle { Plain, Bold };

    // The sheet's name is cut to 31 characters and loses the characters a sheet name may not
    // hold ([ ] : * ? / \).
    explicit XlsWriter(const QString &sheetName);

    // Appends a row below the rows so far.
    void appendRow(const QVector<XlsCell> &cells, RowStyle style = RowStyle::Plain);
    void appendTextRow(const QStringList &texts, RowStyle style = RowStyle::Plain);
    int rowCount() const { return m_rows.size(); }

    // The width of a column in characters, instead of the width fitted to its content.
    void setColumnWidth(int column, int characters);
    // The printed page's footer in Excel's codes, e.g. "Page &P of &N"; none when empty.
    void setFooter(const QString &footer) { m_footer = footer; }

    QString sheetName() const { return m_sheetName; }

    // The bytes of the workbook file; empty with the reason when the rows go past the format's
    // 65,536 rows or 256 columns.
    QByteArray workbookFile(QString &error) const;

    // Writes the workbook to path through WholeFile, so that a failure leaves an existing file as
    // it was. Returns the empty text, or why it could not.
    QString save(const QString &path) const;

  private:
    struct Row {
        QVector<XlsCell> cells;
        RowStyle style = RowStyle::Plain;
    };

    QString m_sheetName;
    QVector<Row> m_rows;
    QVector<int> m_columnWidths; // 0: fitted to the content
    QString m_footer;
};
