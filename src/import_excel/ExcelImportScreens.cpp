#include "import_excel/ExcelImportScreens.h"

void RegisterExcelImportScreens() {}
