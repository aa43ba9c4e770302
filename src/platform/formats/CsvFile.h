#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Comma-separated files as other programs exchange them: read whole into a grid of texts, and
// written whole. Fields are separated by commas; a field in double quotes may hold commas, line
// breaks and doubled quotes. Lines end with LF, CR LF or CR.
namespace CsvFile
{

// More fields than this on one line (a results file has about 520) make the line refused.
const int MaxFields = 16384;

// A line that was left out of the table: its number in the file (from 1) and why (Thai).
struct RefusedLine {
    int line = 0;
    QString reason;
    bool operator==(const RefusedLine &other) const = default;
};

struct Table {
    // The file's lines that were read, each with as many fields as it has; an empty line has none.
    QVector<QStringList> rows;
    // The number of fields of the widest row.
    int columnCount = 0;
    // The lines with bytes above 127 were all read as code page 874, the way Thai Windows programs
    // save text.
    bool readAsCp874 = false;
    // Some of those lines were read as UTF-8 and some as code page 874, each as its bytes show.
    bool mixedEncodings = false;
    // Lines left out of rows, in file order: a line with bytes that its encoding does not read, and
    // a line with more than MaxFields fields.
    QVector<RefusedLine> refusedLines;
    // Why nothing of the file was read (Thai, with the line number where there is one); empty when
    // it was read. Rows are then empty.
    QString refusal;
};

// The table the bytes hold. The encoding follows the evidence: a byte-order mark of UTF-8, UTF-16 or
// UTF-32; otherwise each line is read by what its bytes give in UTF-8 and in code page 874. A line
// that is UTF-8 and gives Thai is UTF-8; one that gives letters of unrelated scripts in UTF-8 but
// Thai in code page 874 is code page 874; one that could be either (Western letters against Thai)
// is read as most of the file's other lines. A line that is damaged UTF-8, or has a byte that code
// page 874 leaves undefined in a file of that code page, is left out with its number. The byte-order
// mark is dropped, and so are empty lines at the end. No line is ever cut: a closing quote followed
// by anything but a comma or the line's end, a quote left open at the end, a file with zero bytes
// and no byte-order mark and a damaged UTF-16 or UTF-32 file are refused whole.
Table parse(const QByteArray &bytes);

// Reads the whole file; false with error when it cannot be read or is refused (then the refusal).
bool read(const QString &path, Table &table, QString &error);

enum class LineEnd { CrLf, Lf };

struct WriteOptions {
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::CrLf;
    // Whether the field at this row and column (both from 0) is quoted even when it need not be;
    // unset: only where needed.
    std::function<bool(int row, int column, const QString &field)> alwaysQuoted;
};

// The file's bytes: UTF-8, each row ended by the line end, the last one included.
QByteArray encode(const QVector<QStringList> &rows, const WriteOptions &options = {});

// Writes the rows through the whole-file writing: the empty text, or why not, the existing file
// then being unchanged.
QString write(const QString &path, const QVector<QStringList> &rows, const WriteOptions &options = {});

} // namespace CsvFile
