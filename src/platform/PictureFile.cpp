/*
 * Lets the user choose a picture and turns it into a JPEG in memory, no larger than a given side.
 * load picks the reader by extension, shrinks the size with fitInto, draws the picture on a white
 * canvas and encodes that. Failures are returned as text in the result's error, with jpeg left
 * empty.
 */
#include "PictureFile.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace PictureFile {

QString dialogTitle()
{
    return QStringLiteral("เปิดแฟ้มรูปภาพ");
}

QString dialogFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp);;"
                          "JPEG Image File (*.jpg);;"
                          "JPEG Image File (*.jpeg);;"
                          "Bitmaps (*.bmp)");
}

QString choose(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, dialogTitle(), QString(), dialogFilter());
}

// Shrinks but never enlarges, keeping the proportions: 800 x 600 with maxSide 400 becomes 400 x
// 300.
void fitInto(int &width, int &height, int maxSide)
{
    if (width <= maxSide && height <= maxSide)
        return;
    if (width > height) {
        // The height needs the old width, so it is computed before the width is overwritten. The
        // product is taken in 64 bits because two large sides could overflow an int.
        height = int(qint64(height) * maxSide / width);
        width = maxSide;
    } else {
        width = int(qint64(width) * maxSide / height);
        height = maxSide;
    }
    // The division can round a thin picture down to nothing: 2000 x 3 with maxSide 400 gives a
    // height of 0. A QImage with a zero side is null, so 1 is the least.
    width = qMax(width, 1);
    height = qMax(height, 1);
}

namespace {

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

Loaded load(const QString &fileName, int maxSide)
{
    Loaded result;
    const QByteArray format = formatFor(fileName);
    if (format.isEmpty()) {
        result.error = QStringLiteral("ไม่รู้จักชนิดของแฟ้มรูปภาพ %1").arg(QFileInfo(fileName).fileName());
        return result;
    }
    QImageReader reader(fileName, format);
    // The extension decides: a file whose content is of another kind is not read.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QImage source = reader.read();
    if (source.isNull() || source.width() < 1 || source.height() < 1) {
        result.error = QStringLiteral("อ่านแฟ้มรูปภาพ %1 ไม่ได้ (%2)")
                           .arg(QFileInfo(fileName).fileName(), reader.errorString());
        return result;
    }

    int width = source.width();
    int height = source.height();
    fitInto(width, height, maxSide);

    QImage drawn(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and transparent parts of the source let this white show
    // through.
    drawn.fill(Qt::white);
    {
        // The block ends the painter before the image is handed to the writer.
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), source);
    }

    QBuffer buffer(&result.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(drawn)) {
        // A failed write may leave part of a JPEG in the buffer, which must not pass for a
        // picture.
        result.jpeg.clear();
        result.error = QStringLiteral("บันทึกรูปภาพ %1 ไม่ได้ (%2)")
                           .arg(QFileInfo(fileName).fileName(), writer.errorString());
        return result;
    }
    result.size = QSize(width, height);
    return result;
}

} // namespace PictureFile
