#pragma once

#include "core/ui/ModuleIds.h"

// The report ids of the preview frame's report table and the screen
// registry: the module ids of the Reports menu's items, by report.
namespace ReportIds
{
constexpr int StudentHistory = ModuleIds::ReportStudentHistory;
constexpr int StudentList = ModuleIds::ReportStudentList;
constexpr int StudentCheck = ModuleIds::ReportStudentCheck;
constexpr int StudentCard = ModuleIds::ReportStudentCard;
} // namespace ReportIds
