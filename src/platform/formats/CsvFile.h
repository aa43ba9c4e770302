#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Comma-separated files as other programs exchange them: read whole into a grid of texts, and
// written whole. Fields are separated by commas; a field in double quotes may hold commas, line
// breaks and doubled quotes. Lines end with LF or CR LF.
namespace CsvFile
{

struct Table {
    // Every row as wide as the widest line of the file, shorter lines padded with empty texts.
    QVector<QStringList> rows;
    int columnCount = 0;
    // The file was not valid UTF-8 and was read as code page 874, the way Thai Windows programs
    // save it.
    bool readAsCp874 = false;
};

// The table the bytes hold: a UTF-8 byte-order mark is dropped, and so are empty lines at the end.
// No line is ever cut; a quote left open runs to the end of the bytes.
Table parse(const QByteArray &bytes);

// Reads the whole file; false with error when it cannot be read.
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
