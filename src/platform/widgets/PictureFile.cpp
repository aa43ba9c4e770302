#include "platform/widgets/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace PictureFile
{

QString dialogTitle()
{
    return QStringLiteral("เปิดแฟ้มรูปภาพ");
}

QStringList dialogFilters()
{
    return {QStringLiteral("All (*.jpg *.jpeg *.bmp)"), QStringLiteral("JPEG Image File (*.jpg)"),
            QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)")};
}

void fitInto(int &width, int &height, int maxSide)
{
    if (width <= maxSide && height <= maxSide)
        return;
    if (width > height) {
        height = int(qint64(height) * maxSide / width);
        width = maxSide;
    } else {
        width = int(qint64(width) * maxSide / height);
        height = maxSide;
    }
    width = qMax(width, 1);
    height = qMax(height, 1);
}

namespace
{

// The reader for a file's extension; empty for a kind that is not read.
QByteArray formatFor(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    if (suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG"))
        return "jpeg";
    if (suffix == QLatin1String("BMP"))
        return "bmp";
    return {};
}

} // namespace

bool jpegMainImageComplete(const QByteArray &bytes)
{
    const auto byteAt = [&bytes](qsizetype i) { return quint8(bytes.at(i)); };
    const qsizetype size = bytes.size();
    if (size < 2 || byteAt(0) != 0xFF || byteAt(1) != 0xD8) // SOI
        return false;
    qsizetype pos = 2;
    while (pos < size) {
        // A marker is 0xFF and a code; more 0xFF before the code are fill.
        // Stray bytes before a marker are passed over, as the decoder does.
        while (pos < size && byteAt(pos) != 0xFF)
            ++pos;
        while (pos < size && byteAt(pos) == 0xFF)
            ++pos;
        if (pos >= size)
            return false;
        const quint8 code = byteAt(pos++);
        if (code == 0xD9) // EOI: the main image ends here; what follows is extra
            return true;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) // TEM, RSTn: no length
            continue;
        // Every other marker starts a segment whose length (two bytes, big
        // endian) counts itself but not the marker; it may hold a whole
        // thumbnail, whose own end marker is skipped with it.
        if (pos + 2 > size)
            return false;
        const qsizetype length = (qsizetype(byteAt(pos)) << 8) | byteAt(pos + 1);
        if (length < 2 || pos + length > size)
            return false;
        pos += length;
        if (code != 0xDA) // not SOS
            continue;
        // After a scan header (SOS) comes entropy-coded data. In it a 0xFF
        // data byte is always followed by 0x00, and restart markers (RSTn)
        // may appear; any other 0xFF pair is the marker after the scan.
        while (pos + 1 < size) {
            if (byteAt(pos) == 0xFF) {
                const quint8 next = byteAt(pos + 1);
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
                    break;
            }
            ++pos;
        }
        if (pos + 1 >= size)
            return false; // the data runs to the end of the file: cut short
    }
    return false;
}

Loaded load(const QString &fileName, int maxSide)
{
    Loaded result;
    const QString shownName = QFileInfo(fileName).fileName();
    const QByteArray format = formatFor(fileName);
    if (format.isEmpty()) {
        result.error = QStringLiteral("ไม่รู้จักชนิดของแฟ้มรูปภาพ %1").arg(shownName);
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("อ่านแฟ้มรูปภาพ %1 ไม่ได้ (%2)").arg(shownName, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The decoder fills a cut-short JPEG with grey and only warns.
    if (format == "jpeg" && !jpegMainImageComplete(bytes)) {
        result.error = QStringLiteral("อ่านแฟ้มรูปภาพ %1 ไม่ได้ (แฟ้มไม่สมบูรณ์: ข้อมูลภาพขาดหายไป)").arg(shownName);
        return result;
    }

    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input, format);
    // The extension decides: a file whose content is of another kind is not read.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // The reader scales while it decodes, so that a photo of any size loads
    // without a full-size image in memory (which the reader refuses above its
    // allocation limit, some 33 million pixels).
    const QSize full = reader.size();
    if (full.isValid()) {
        int width = full.width();
        int height = full.height();
        fitInto(width, height, maxSide);
        if (width != full.width() || height != full.height())
            reader.setScaledSize(QSize(width, height));
    }
    const QImage source = reader.read();
    if (source.isNull() || source.width() < 1 || source.height() < 1) {
        result.error = QStringLiteral("อ่านแฟ้มรูปภาพ %1 ไม่ได้ (%2)").arg(shownName, reader.errorString());
        return result;
    }

    int width = source.width();
    int height = source.height();
    fitInto(width, height, maxSide);

    QImage drawn(width, height, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), source);
    }

    QBuffer buffer(&result.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(drawn)) {
        result.jpeg.clear();
        result.error = QStringLiteral("บันทึกรูปภาพ %1 ไม่ได้ (%2)").arg(shownName, writer.errorString());
        return result;
    }
    result.size = QSize(width, height);
    return result;
}

} // namespace PictureFile
