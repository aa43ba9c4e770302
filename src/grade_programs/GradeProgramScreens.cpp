/*
 * Registers the import and the export screen class with ScreenRegistry, in that order, through one
 * call.
 */
#include "grade_programs/GradeProgramScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "grade_programs/FSystemExportToGPA.h"
#include "grade_programs/FSystemImportFromeGPA.h"

void RegisterGradeProgramScreens()
{
    ScreenRegistry::Register<TFrameSystemImportFromeGPA>();
    ScreenRegistry::Register<TFrameSystemExportToGPA>();
}
