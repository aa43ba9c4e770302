/*
 * Checks how pictures are shrunk to fit a square and turned into JPEG bytes. The first test
 * compares the sizes from PictureFile::fitInto with a table and with the data module's
 * TDM::FitTo300. The second saves two-coloured pictures from halves() in a temporary folder, loads
 * them and decodes the result with decodeJpeg() to look at its size and colours. The last loads
 * files whose name or content does not suit, or that do not exist, and expects an error text with
 * no picture bytes.
 */
#include "core/data/DataModule.h"
#include "platform/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A picture whose left half is red and right half blue, so that a picture
// cut instead of shrunk shows.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    // Integer division leaves a picture one pixel wide entirely blue, since 1 / 2 is 0; at 149
    // pixels the red part takes 74.
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

QImage decodeJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Without this the reader could fall back on the content and decode another format, and bytes
    // that are not JPEG would pass as a good result.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

TEST(PictureFile, FitsTheLongerSideWithTheIntegerRule)
{
    struct Case {
        int width, height, maxSide;
        int fittedWidth, fittedHeight;
    };
    // The shorter side is scaled by whole-number division and truncated: 299x1000 gives 299 * 300
    // / 1000 = 89, not 90. A side that would fall to 0 becomes 1, as for 1000x1, and a picture
    // that already fits, such as 200x100, is not enlarged.
    const Case cases[] = {
        {600, 400, 300, 300, 200},  {400, 600, 300, 200, 300},  {301, 301, 300, 300, 300},
        {300, 300, 300, 300, 300},  {200, 100, 300, 200, 100},  {1200, 900, 300, 300, 225},
        {299, 1000, 300, 89, 300},  {1000, 999, 300, 300, 299}, {1000, 1, 300, 300, 1},
        {1, 1000, 300, 1, 300},     {500, 250, 100, 100, 50},   {99, 100, 100, 99, 100},
        {40000, 30000, 300, 300, 225},
    };
    for (const Case &c : cases) {
        int w = c.width, h = c.height;
        PictureFile::fitInto(w, h, c.maxSide);
        EXPECT_EQ(w, c.fittedWidth) << c.width << "x" << c.height << " into " << c.maxSide;
        EXPECT_EQ(h, c.fittedHeight) << c.width << "x" << c.height << " into " << c.maxSide;
        // FitTo300 takes no limit of its own, so the rows with a limit of 100 have nothing to be
        // compared with.
        if (c.maxSide != 300)
            continue;
        // the data module's rule, apart from the one-pixel floor
        int dw = c.width, dh = c.height;
        TDM::FitTo300(dw, dh);
        EXPECT_EQ(qMax(dw, 1), w) << c.width << "x" << c.height;
        EXPECT_EQ(qMax(dh, 1), h) << c.width << "x" << c.height;
    }
}

TEST(PictureFile, ReadsByExtensionAndEncodesAFittedJpeg)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char *name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    struct Case {
        const char *file;
        const char *format; // what the file holds
        QSize written;
        QSize stored;
    };
    const Case cases[] = {
        {"big.jpg", "JPEG", {1200, 900}, {300, 225}},
        {"photo.jpeg", "JPEG", {600, 400}, {300, 200}},
        {"SMALL.JPG", "JPEG", {200, 100}, {200, 100}},
        {"Upright.Jpeg", "JPEG", {400, 600}, {200, 300}},
        {"emblem.bmp", "BMP", {900, 1200}, {225, 300}},
        {"EMBLEM2.BMP", "BMP", {149, 149}, {149, 149}},
        {"thin.bmp", "BMP", {1000, 1}, {300, 1}},
        {"tall.jpg", "JPEG", {1, 1000}, {1, 300}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(halves(c.written.width(), c.written.height()).save(path(c.file), c.format)) << c.file;
        const PictureFile::Loaded loaded = PictureFile::load(path(c.file), 300);
        ASSERT_TRUE(loaded.ok()) << c.file << ": " << loaded.error.toStdString();
        EXPECT_EQ(loaded.size, c.stored) << c.file;
        // FF D8 opens a JPEG stream, so the BMP sources must have been encoded again and not
        // passed through.
        ASSERT_TRUE(loaded.jpeg.startsWith("\xFF\xD8")) << c.file;
        const QImage stored = decodeJpeg(loaded.jpeg);
        ASSERT_FALSE(stored.isNull()) << c.file;
        EXPECT_EQ(stored.size(), c.stored) << c.file;
        // A picture one pixel wide has no separate left and right to sample.
        if (c.stored.width() >= 20) {
            // shrunk as a whole: red stays left, blue right
            const int y = c.stored.height() / 2;
            // The samples lie a few pixels in from the edges, at x = 3 and x = 296 for a width of
            // 300, and the limits are loose because JPEG does not keep colours exactly.
            const QColor left = stored.pixelColor(3, y);
            const QColor right = stored.pixelColor(c.stored.width() - 4, y);
            EXPECT_GT(left.red(), 200) << c.file;
            EXPECT_LT(left.blue(), 60) << c.file;
            EXPECT_GT(right.blue(), 200) << c.file;
            EXPECT_LT(right.red(), 60) << c.file;
        }
    }
}

TEST(PictureFile, OtherKindsAndUnreadableFilesGiveAnErrorAndNoPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char *name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    ASSERT_TRUE(halves(50, 50).save(path("emblem.png"), "PNG"));
    ASSERT_TRUE(halves(50, 50).save(path("png-inside.jpg"), "PNG"));
    ASSERT_TRUE(halves(50, 50).save(path("jpeg-inside.bmp"), "JPEG"));
    ASSERT_TRUE(halves(50, 50).save(path("emblem"), "JPEG"));
    {
        // The inner block closes the file, so its bytes are on disk before it is loaded.
        QFile broken(path("broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8 this is not a picture");
    }
    QFile::copy(path("emblem.png"), path("emblem.gif"));

    // The extension and the content must agree: a PNG named .jpg and a JPEG named .bmp are both
    // refused, and so is a good JPEG with no extension.
    for (const char *file :
         {"emblem.png", "emblem.gif", "emblem", "png-inside.jpg", "jpeg-inside.bmp", "broken.jpg", "missing.jpg"}) {
        const PictureFile::Loaded loaded = PictureFile::load(path(file), 300);
        EXPECT_FALSE(loaded.ok()) << file;
        EXPECT_FALSE(loaded.error.isEmpty()) << file;
        EXPECT_TRUE(loaded.jpeg.isEmpty()) << file;
    }
}
