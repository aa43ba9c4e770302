/*
 * Tests the code that fits a picture into a longest side and turns a picture file into JPEG bytes
 * in memory. Most tests write real files to a temporary directory, load them with a side of 300
 * and decode the result again. The pictures are red on the left and blue on the right, so a look
 * near both edges shows whether the whole picture was shrunk. Beside good files of many shapes
 * there are wrong kinds, damaged files, a very large photo and JPEGs with data before or after the
 * main image.
 */
#include "platform/widgets/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A picture whose left half is red and right half blue, so that a picture
// cut instead of shrunk shows.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    // The division rounds down, so an odd width gives blue the extra column and a picture 1 wide
    // is all blue.
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

QImage decodeJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    // The data must be set before opening, as QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // With detection off, bytes of another format give a null image and are not quietly decoded as
    // what they are.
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
    // The shorter side is scaled with the fraction dropped: 299 x 1000 gives 299 * 300 / 1000 =
    // 89.7, so 89. It never falls below 1: 1000 x 1 would give 0 and becomes 1. A picture that
    // already fits, such as 200 x 100, is not enlarged.
    const Case cases[] = {
        {600, 400, 300, 300, 200},     {400, 600, 300, 200, 300},  {301, 301, 300, 300, 300},
        {300, 300, 300, 300, 300},     {200, 100, 300, 200, 100},  {1200, 900, 300, 300, 225},
        {299, 1000, 300, 89, 300},     {1000, 999, 300, 300, 299}, {1000, 1, 300, 300, 1},
        {1, 1000, 300, 1, 300},        {500, 250, 100, 100, 50},   {99, 100, 100, 99, 100},
        {40000, 30000, 300, 300, 225},
    };
    for (const Case &c : cases) {
        // fitInto changes its arguments in place, so it gets copies and the case keeps its sizes
        // for the messages.
        int w = c.width, h = c.height;
        PictureFile::fitInto(w, h, c.maxSide);
        EXPECT_EQ(w, c.fittedWidth) << c.width << "x" << c.height << " into " << c.maxSide;
        EXPECT_EQ(h, c.fittedHeight) << c.width << "x" << c.height << " into " << c.maxSide;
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
    // Extensions count in any mix of case. Here the content always agrees with the extension; the
    // next test covers files where it doesn't.
    const Case cases[] = {
        {"big.jpg", "JPEG", {1200, 900}, {300, 225}},   {"photo.jpeg", "JPEG", {600, 400}, {300, 200}},
        {"SMALL.JPG", "JPEG", {200, 100}, {200, 100}},  {"Upright.Jpeg", "JPEG", {400, 600}, {200, 300}},
        {"emblem.bmp", "BMP", {900, 1200}, {225, 300}}, {"EMBLEM2.BMP", "BMP", {149, 149}, {149, 149}},
        {"thin.bmp", "BMP", {1000, 1}, {300, 1}},       {"tall.jpg", "JPEG", {1, 1000}, {1, 300}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(halves(c.written.width(), c.written.height()).save(path(c.file), c.format)) << c.file;
        const PictureFile::Loaded loaded = PictureFile::load(path(c.file), 300);
        ASSERT_TRUE(loaded.ok()) << c.file << ": " << loaded.error.toStdString();
        EXPECT_EQ(loaded.size, c.stored) << c.file;
        // FF D8 is the marker that opens a JPEG, which the .bmp files must yield as well.
        ASSERT_TRUE(loaded.jpeg.startsWith("\xFF\xD8")) << c.file;
        const QImage stored = decodeJpeg(loaded.jpeg);
        ASSERT_FALSE(stored.isNull()) << c.file;
        EXPECT_EQ(stored.size(), c.stored) << c.file;
        // The points lie 3 pixels in from either edge, so a picture 1 wide has no place for them.
        if (c.stored.width() >= 20) {
            // shrunk as a whole: red stays left, blue right
            const int y = c.stored.height() / 2;
            const QColor left = stored.pixelColor(3, y);
            const QColor right = stored.pixelColor(c.stored.width() - 4, y);
            // The limits are loose because JPEG doesn't keep colours exactly.
            EXPECT_GT(left.red(), 200) << c.file;
            EXPECT_LT(left.blue(), 60) << c.file;
            EXPECT_GT(right.blue(), 200) << c.file;
            EXPECT_LT(right.red(), 60) << c.file;
        }
    }
}

// Extension and content must both be right. emblem.png is a good picture with a refused extension,
// emblem a JPEG with none, and png-inside.jpg and jpeg-inside.bmp have an accepted extension over
// the other content.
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
        // The block closes the file, so that its bytes are on disk before it is loaded.
        QFile broken(path("broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // It opens with the JPEG start marker, so a look at the first two bytes alone would accept
        // it.
        broken.write("\xFF\xD8 this is not a picture");
    }
    // The copy holds PNG bytes under the .gif name.
    QFile::copy(path("emblem.png"), path("emblem.gif"));

    for (const char *file : {"emblem.png", "emblem.gif", "emblem", "png-inside.jpg", "jpeg-inside.bmp",
                             "broken.jpg", "missing.jpg"}) {
        const PictureFile::Loaded loaded = PictureFile::load(path(file), 300);
        EXPECT_FALSE(loaded.ok()) << file;
        EXPECT_FALSE(loaded.error.isEmpty()) << file;
        EXPECT_TRUE(loaded.jpeg.isEmpty()) << file;
    }
}

namespace
{

// A JPEG of the halves picture, baseline or progressive.
QByteArray halvesJpeg(int width, int height, bool progressive = false)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so nothing needs flushing before the return.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_TRUE(writer.write(halves(width, height)));
    return bytes;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // WriteOnly empties an existing file, so one path can serve many cases. A failed ASSERT leaves
    // only this helper, and the caller goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Red stays left and blue right: the picture was shrunk as a whole.
void expectHalves(const QByteArray &jpeg, QSize size)
{
    const QImage stored = decodeJpeg(jpeg);
    // The size is checked first, and fatally, because the points below are worked out from it and
    // would miss a smaller or null image.
    ASSERT_EQ(stored.size(), size);
    const QColor left = stored.pixelColor(3, size.height() / 2);
    const QColor right = stored.pixelColor(size.width() - 4, size.height() / 2);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
}

} // namespace

TEST(PictureFile, APhotoOf48MegapixelsLoadsAsA300PixelPicture)
{
    // 8000 x 6000 in two colours: a colour JPEG of a few hundred kilobytes,
    // made from an 8-bit indexed picture to keep the test's memory small.
    QImage photo(8000, 6000, QImage::Format_Indexed8);
    // Index 0 is red and 1 blue, the values that memset writes below. At one byte a pixel the
    // picture takes 48 MB, where 32 bits a pixel would take 192 MB.
    photo.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < photo.height(); ++y) {
        uchar *line = photo.scanLine(y);
        memset(line, 0, photo.width() / 2);
        // The second half is the width less the first half, so the line is filled to its end
        // whatever the width.
        memset(line + photo.width() / 2, 1, photo.width() - photo.width() / 2);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("IMG_20240601_0001.jpg");
    ASSERT_TRUE(photo.save(path, "JPEG"));
    // Frees the pixels before the load, so the two large pictures aren't in memory together.
    photo = QImage();
    // Makes sure the file is small although its picture is large, so the size of the file gives no
    // hint of the memory a full decode needs.
    ASSERT_LT(QFileInfo(path).size(), 4 * 1024 * 1024);

    const PictureFile::Loaded loaded = PictureFile::load(path, 300);
    ASSERT_TRUE(loaded.ok()) << loaded.error.toStdString();
    EXPECT_EQ(loaded.size, QSize(300, 225));
    expectHalves(loaded.jpeg, QSize(300, 225));
}

TEST(PictureFile, AJpegCutShortIsRefusedAndExtraDataAfterItsEndIsNot)
{
    const QByteArray baseline = halvesJpeg(640, 480);
    const QByteArray progressive = halvesJpeg(640, 480, true);
    const QByteArray second = [] {
        QImage green(64, 48, QImage::Format_RGB32);
        green.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        green.save(&buffer, "JPEG");
        return bytes;
    }();
    // What a phone's motion photo carries after its picture: an MP4 file.
    const QByteArray video = QByteArray("\0\0\0\x18"
                                        "ftypmp42\0\0\0\0mp42isom",
                                        24) +
                             QByteArray(3000, '\xFF') + QByteArray("\xFF\xD9\xFF\xD8", 4) +
                             QByteArray(500, '\x07');
    // A thumbnail inside a segment ahead of the main image (as in EXIF), with
    // its own end marker: the main image's marker is still required.
    const auto withThumbnail = [&](const QByteArray &jpeg) {
        // The thumbnail is a complete JPEG with start and end markers of its own.
        const QByteArray body = "thumbnail" + second;
        // A segment's length counts its own two bytes but not the marker before it, hence the 2.
        // It is written high byte first: a body of 1000 gives 1002, stored as 03 EA.
        const int length = body.size() + 2;
        // The new segment, marked FF FE for a comment, goes right after the two bytes of the start
        // marker and ahead of everything else.
        return jpeg.left(2) + QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) + body +
               jpeg.mid(2);
    };

    // A file loads only if the main image reaches its own end marker. The video has bytes that
    // look like an end and a start marker, then 500 other bytes, so neither the file's tail nor
    // the last marker found settles the matter. Dropping the last 2 bytes takes away just the end
    // marker. In the last case 300 bytes are cut from the end, while the thumbnail ahead keeps its
    // marker, which must not count for the picture.
    const struct {
        const char *name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"complete", baseline, true},
        {"progressive", progressive, true},
        {"second JPEG appended", baseline + second, true},
        {"video appended", baseline + video, true},
        {"thumbnail ahead", withThumbnail(baseline), true},
        {"end marker missing", baseline.left(baseline.size() - 2), false},
        {"cut in the picture data", baseline.left(baseline.size() * 2 / 3), false},
        {"cut in the headers", baseline.left(100), false},
        {"progressive, cut", progressive.left(progressive.size() / 2), false},
        {"thumbnail ahead, picture cut", withThumbnail(baseline).left(withThumbnail(baseline).size() - 300),
         false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("photo.jpg");
        writeBytes(path, c.bytes);
        const PictureFile::Loaded loaded = PictureFile::load(path, 300);
        EXPECT_EQ(loaded.ok(), c.loads) << loaded.error.toStdString();
        if (c.loads) {
            // 640 x 480 fits as 300 wide and 480 * 300 / 640 = 225 high, with or without the added
            // data.
            EXPECT_EQ(loaded.size, QSize(300, 225));
            expectHalves(loaded.jpeg, QSize(300, 225));
        } else {
            EXPECT_TRUE(loaded.jpeg.isEmpty());
            // The message has to name the file, so that the user can tell which picture was
            // refused.
            EXPECT_TRUE(loaded.error.contains(QStringLiteral("photo.jpg"))) << loaded.error.toStdString();
        }
    }
}
