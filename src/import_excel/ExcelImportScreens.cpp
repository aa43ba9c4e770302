/*
 * Makes the Excel import screen known to the screen registry.
 */
#include "import_excel/ExcelImportScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "import_excel/FSystemImportFromXLS.h"

void RegisterExcelImportScreens()
{
    ScreenRegistry::Register<TFrameSystemImportFromXLS>();
}
