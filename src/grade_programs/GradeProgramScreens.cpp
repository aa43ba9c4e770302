#include "grade_programs/GradeProgramScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "grade_programs/FSystemExportToGPA.h"

void RegisterGradeProgramScreens()
{
    ScreenRegistry::Register<TFrameSystemExportToGPA>();
}
