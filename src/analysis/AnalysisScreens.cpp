#include "analysis/AnalysisScreens.h"

#include "analysis/FGraphAgeCount.h"
#include "analysis/FGraphClassRoom.h"
#include "core/ui/ScreenRegistry.h"

void RegisterAnalysisScreens()
{
    ScreenRegistry::Register<TFrameGraphClassRoom>();
    ScreenRegistry::Register<TFrameGraphAgeCount>();
}
