#pragma once

#include <QString>

#include <memory>

// A workbook in the xlsx form, read and written without a spreadsheet program. The first worksheet
// (the first sheet the workbook part lists, found through its relationships) can be renamed, given
// text cells and have its lower rows removed; every other part of the package, and every cell not
// written over, is written back byte for byte. Text cells are inline strings: a cell written over
// keeps its style and loses its formula. Once cells change, the calculation chain is dropped and the
// workbook asks for a full calculation when it is next opened, since the chain may name cells that
// hold no formula any more.
//
// Not handled: a cell written over that is the anchor of a shared or array formula leaves the
// other cells of that formula without it; defined names that name the first sheet keep its old name.
class XlsxWorkbook
{
  public:
    // A new workbook: one empty worksheet named "Sheet1" and a minimal styles part.
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(XlsxWorkbook &&) noexcept;
    XlsxWorkbook &operator=(XlsxWorkbook &&) noexcept;

    // Replaces this workbook by the one in the file. Returns the empty text, or
    // "เปิดแฟ้ม <path> ไม่ได้: <reason>"; this workbook is then left as it was.
    QString open(const QString &path);

    QString firstSheetName() const;
    void renameFirstSheet(const QString &name);

    // Sets the cell of the first worksheet at row and column (both from 1, column 1 is "A") to the
    // text, kept exactly as given (leading and trailing blanks included).
    void setText(int row, int column, const QString &text);
    // Removes every row of the first worksheet below the given row.
    void removeRowsBelow(int row);

    // Writes the workbook to the file through the whole-file writing: the empty text, or why not,
    // the existing file then being unchanged.
    QString save(const QString &path) const;

    // "A" for column 1, "Z" for 26, "AA" for 27.
    static QString columnName(int column);
    // "A1" for row 1, column 1.
    static QString cellReference(int row, int column);

  private:
    struct Package;
    std::unique_ptr<Package> m_package;
};
