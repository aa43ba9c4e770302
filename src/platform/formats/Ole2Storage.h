#pragma once

#include <QByteArray>
#include <QString>

// The OLE2 compound file that holds an Excel 97-2003 workbook, through libgsf: one stream read
// from a file's bytes, or a new file holding one stream.
namespace Ole2Storage
{

// True when the bytes begin as a compound file does.
bool hasSignature(const QByteArray &file);

// The names of the top-level streams and storages of the compound file; false when it cannot be
// read as one.
bool streamNames(const QByteArray &file, QStringList &names);

enum class StreamRead { Read, NoSuchStream, NotReadable };

// The whole content of the top-level stream of that name, compared without regard to case.
StreamRead readStream(const QByteArray &file, const QString &name, QByteArray &stream);

// A compound file holding the one stream; empty with error set when libgsf fails.
QByteArray withStream(const QString &name, const QByteArray &stream, QString &error);

} // namespace Ole2Storage
