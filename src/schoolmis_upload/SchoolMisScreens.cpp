#include "schoolmis_upload/SchoolMisScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "schoolmis_upload/FSystemUpload.h"

void RegisterSchoolMisScreens()
{
    ScreenRegistry::Register<TFrameSystemUpload>();
}
