/*
 * Enters the seven chart, pivot and export screen classes in the ScreenRegistry, by type alone. No
 * screen is constructed in this function, and a new analysis screen needs its own line here as
 * well as its include.
 */
#include "analysis/AnalysisScreens.h"

#include "analysis/FGraphAgeCount.h"
#include "analysis/FGraphClassRoom.h"
#include "analysis/FPivotClassRoom.h"
#include "analysis/FPivotStudent.h"
#include "analysis/FSystemExportSchool.h"
#include "analysis/FSystemExportStudent.h"
#include "analysis/FSystemExportTeacher.h"
#include "core/ui/ScreenRegistry.h"

void RegisterAnalysisScreens()
{
    ScreenRegistry::Register<TFrameGraphClassRoom>();
    ScreenRegistry::Register<TFrameGraphAgeCount>();
    ScreenRegistry::Register<TFramePivotStudent>();
    ScreenRegistry::Register<TFramePivotClassRoom>();
    ScreenRegistry::Register<TFrameSystemExportSchool>();
    ScreenRegistry::Register<TFrameSystemExportStudent>();
    ScreenRegistry::Register<TFrameSystemExportTeacher>();
}
