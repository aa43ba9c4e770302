#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The first worksheet of an Excel 97-2003 workbook as a plain table of cell texts. Row i is the
// sheet's row i (row 0 is usually the titles) and cell j of a row is the sheet's column j, so that
// cells are taken by position; a row ends with its last cell that holds a value (a row without
// one is empty). The rows end with the last row that holds a value.
struct XlsSheet {
    QString name;
    int columnCount = 0; // of the widest row
    QVector<QStringList> rows;

    int rowCount() const { return rows.size(); }
    // The cell's text, the empty text outside the table.
    QString cell(int row, int column) const;
};

// Reads the cells as text: numbers with at most 15 significant digits and no exponent
// (NumberText::plain); cells formatted as a date or a date and time as "d/M/yyyy", the time
// dropped; booleans as "1" and "0"; a formula cell as its last computed value; empty and error
// cells as the empty text.
namespace XlsReader
{

// Reads the first worksheet of the workbook at path. False with the reason (Thai, without the
// file's name) when the file is no readable Excel 97-2003 workbook: another format, a workbook
// with a password, a damaged file (a record stream that does not hold together).
bool readFirstSheet(const QString &path, XlsSheet &sheet, QString &error);

// The same from the bytes of a workbook file.
bool readFirstSheet(const QByteArray &file, XlsSheet &sheet, QString &error);

} // namespace XlsReader
