#pragma once

// The report ids of the Reports menu: the menu's items, the screen registry
// and the report table of the preview frame all name a report by these.
namespace ReportIds
{
constexpr int StudentHistory = 2101;
constexpr int StudentList = 2102;
constexpr int StudentCheck = 2104;
constexpr int StudentCard = 2231;
} // namespace ReportIds
