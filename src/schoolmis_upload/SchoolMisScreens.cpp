/*
 * Hands two screen types to ScreenRegistry, the import and export screen first, then the upload.
 */
#include "schoolmis_upload/SchoolMisScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "schoolmis_upload/FSystemImportExportSchoolMIS.h"
#include "schoolmis_upload/FSystemUpload.h"

void RegisterSchoolMisScreens()
{
    ScreenRegistry::Register<TFrameSystemImportExportSchoolMIS>();
    ScreenRegistry::Register<TFrameSystemUpload>();
}
