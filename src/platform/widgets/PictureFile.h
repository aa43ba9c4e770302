#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

// Loading a picture file for a picture column (the school emblem, the
// student photo): the file is read by its extension (.jpg and .jpeg as JPEG,
// .bmp as bitmap, whatever the case of the letters), drawn at a size that
// fits a square of a given side and encoded as JPEG.
namespace PictureFile
{

// The title and the name filters of the picture-file dialog.
QString dialogTitle();
QStringList dialogFilters();

// Shrinks a size so that its longer side is at most maxSide, keeping the
// proportions in whole pixels (the product is formed before the division,
// which truncates); a size that fits already is kept. A side never drops
// below one pixel, so a very thin picture still has something to draw.
void fitInto(int &width, int &height, int maxSide);

struct Loaded {
    QByteArray jpeg; // the encoded picture; empty after a failure
    QSize size;      // the size it was drawn at
    QString error;   // why nothing was loaded; empty on success

    bool ok() const { return error.isEmpty(); }
};

// Whether a JPEG's main image is whole: walking its segments from the start
// of image through the entropy-coded data of every scan reaches the image's
// end marker. Whatever follows that marker is not looked at (phones append a
// video or a second JPEG to their motion photos).
bool jpegMainImageComplete(const QByteArray &bytes);

// Reads the file, fits it into maxSide and encodes it as JPEG with the
// encoder's default settings. The picture is scaled while it is decoded, so a
// photo of any size loads. A file of another kind, one that does not decode
// as its kind, or a JPEG whose main image is cut short gives an error and no
// picture.
Loaded load(const QString &fileName, int maxSide);

} // namespace PictureFile
