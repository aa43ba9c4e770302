#pragma once

#include <QString>
#include <functional>

class Query;

// A picture column filled from a file the user chose (the school emblem, the
// student photo): the file is loaded by PictureFile (fitted into a square,
// encoded as JPEG) and written into the current row of a data set, which is
// saved at once, so that the picture shown is the one stored.
namespace PictureField
{

// Loads fileName fitted into maxSide and stores it in fieldName of the data
// set's current row: the data set enters edit, or append when it has no row
// (a row already being edited or inserted keeps its other changes and is
// saved with them), takes the picture, is posted and refreshed. An empty
// fileName (the choice was cancelled) does nothing.
//
// beforeStore runs once the picture is loaded, before the data set is touched
// (for a screen that must save another row first). A file that cannot be
// loaded is reported through the exception dialog and nothing changes; an
// error of beforeStore or of the store is reported the same way (an aborted
// post has shown its own) and the data set is left as the error found it.
// True when the picture was stored.
bool load(const QString &fileName, int maxSide, Query &dataSet, const QString &fieldName,
          const std::function<void()> &beforeStore = {});

} // namespace PictureField
