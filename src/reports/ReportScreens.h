#pragma once

// The report ids of the Reports menu.
namespace ReportIds
{
constexpr int StudentHistory = 2101;
constexpr int StudentList = 2102;
constexpr int StudentCheck = 2104;
constexpr int StudentCard = 2231;
} // namespace ReportIds

// Registers the card designer, and the preview frame of each report id that
// has a report set, so that its menu item opens it; an id without a set
// stays unregistered and its menu item off.
void RegisterReportScreens();
