/*
 * Writes a picture file the user chose into one column of a data set as JPEG bytes, decoding it
 * first and touching the row only under the exception guard, whose result becomes the caller's
 * answer.
 */
#include "platform/widgets/PictureField.h"

#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/PictureFile.h"

namespace PictureField
{

namespace
{

void store(Query &dataSet, const QString &fieldName, const QByteArray &jpeg)
{
    // Tested after beforeStore has run, so rows that callback brings into the data set count here.
    if (dataSet.isEmpty())
        dataSet.append();
    else
        dataSet.edit(); // nothing to do while the row is being edited or inserted
    dataSet.fieldByName(fieldName)->setAsBytes(jpeg);
    dataSet.post();
    dataSet.refresh();
}

} // namespace

bool load(const QString &fileName, int maxSide, Query &dataSet, const QString &fieldName,
          const std::function<void()> &beforeStore)
{
    if (fileName.isEmpty())
        return false;
    const PictureFile::Loaded picture = PictureFile::load(fileName, maxSide);
    if (!picture.ok()) {
        ExceptionReport::reportMessage(picture.error);
        return false;
    }
    return ExceptionReport::guarded([&] {
        if (beforeStore)
            beforeStore();
        store(dataSet, fieldName, picture.jpeg);
    });
}

} // namespace PictureField
