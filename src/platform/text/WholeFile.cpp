#include "platform/text/WholeFile.h"

#include <QSaveFile>

namespace WholeFile
{

namespace
{

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(path, reason);
}

// Writes all the bytes: a file device reports a write the disk took only in part as a short count
// without an error; trying the rest gives the disk's error. False when it could not.
bool writeAll(QIODevice &device, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The save file as its writer sees it. A short write would otherwise go unnoticed by the save
// file, which would then commit a file cut short; here it fails, and so does every later write.
class CheckedWrites final : public QIODevice
{
  public:
    explicit CheckedWrites(QSaveFile &file) : m_file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // True once a write failed.
    bool failed() const { return m_failed; }

  protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_failed && !writeAll(m_file, data, size)) {
            m_failed = true;
            m_file.flush(); // for the disk's own error, as in flushAll()
            setErrorString(m_file.errorString());
        }
        return m_failed ? -1 : size;
    }

  private:
    QSaveFile &m_file;
    bool m_failed = false;
};

// Writes out what the save file still holds. A flush the disk took in part keeps the rest, and
// the second one then gives the disk's error.
bool flushAll(QSaveFile &file)
{
    return file.flush() || file.flush();
}

} // namespace

QString write(const QString &path, const Writer &writer, ReadOnlyFolder folder)
{
    // Left uncommitted, the save file removes its temporary file when it goes.
    QSaveFile file(path);
    file.setDirectWriteFallback(folder == ReadOnlyFolder::WriteInPlace);
    if (!file.open(QIODevice::WriteOnly))
        return failure(path, file.errorString());
    CheckedWrites device(file);
    QString reason = writer(device);
    if (reason.isEmpty() && device.failed())
        reason = device.errorString();
    if (reason.isEmpty() && !flushAll(file))
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return failure(path, reason);
    }
    if (!file.commit())
        return failure(path, file.errorString());
    return {};
}

QString write(const QString &path, const QByteArray &bytes, ReadOnlyFolder folder)
{
    const auto allBytes = [&bytes](QIODevice &device) {
        return device.write(bytes) == bytes.size() ? QString() : device.errorString();
    };
    return write(path, allBytes, folder);
}

} // namespace WholeFile
