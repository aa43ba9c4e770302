#include "analysis/AnalysisScreens.h"

#include "analysis/FPivotClassRoom.h"
#include "analysis/FPivotStudent.h"
#include "core/ui/ScreenRegistry.h"

void RegisterAnalysisScreens()
{
    ScreenRegistry::Register<TFramePivotStudent>();
    ScreenRegistry::Register<TFramePivotClassRoom>();
}
