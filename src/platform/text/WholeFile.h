#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Writing a whole file so that it is either all there or not changed at all. The bytes go to a
// temporary file beside the target, which replaces the target only once everything was written;
// the target keeps its permissions. Every file the program writes whole (exports, templates,
// settings, workbooks) goes through here.
namespace WholeFile
{

// Writes the file's content to the open device; returns why it could not, or the empty text.
using Writer = std::function<QString(QIODevice &device)>;

// What to do when the target's folder does not let a temporary file be made beside the target.
enum class ReadOnlyFolder {
    Fail,        // report it; the target stays as it was
    WriteInPlace // write into the target itself; a failure part-way then leaves it cut short
};

// Writes path through the writer. Returns the empty text when the file was replaced (or created),
// otherwise "บันทึกแฟ้ม <path> ไม่ได้: <reason>", the reason being the writer's own or the
// system's; the existing file is then byte-identical and no temporary file is left. An exception
// from the writer leaves the file the same way and passes on to the caller.
QString write(const QString &path, const Writer &writer, ReadOnlyFolder folder = ReadOnlyFolder::Fail);

// Writes path with these bytes, as above.
QString write(const QString &path, const QByteArray &bytes, ReadOnlyFolder folder = ReadOnlyFolder::Fail);

} // namespace WholeFile
