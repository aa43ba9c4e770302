#pragma once

// The module id of every screen of the program, as the menus, the rights
// (SysTUserPermit.ModuleID) and the module table (SysBModule) know it. The
// screens take their ModuleId from here, and the menus name their items by
// it, so that each number is written once.
namespace ModuleIds
{

// Data: the register.
constexpr int DataStudent = 1101;
constexpr int DataClassRoom = 1103;
constexpr int SystemDesignCard = 1231;

// Reports.
constexpr int ReportStudentHistory = 2101;
constexpr int ReportStudentList = 2102;
constexpr int ReportStudentCheck = 2104;
constexpr int ReportStudentCard = 2231;

// Information: charts and analysis.
constexpr int ChartStudentsByClass = 3201;
constexpr int ChartStudentsByAge = 3202;
constexpr int AnalysisStudents = 3301;
constexpr int AnalysisClassRooms = 3303;

// Basic data: the reference tables.
constexpr int BasicComPrefix = 4102;
constexpr int BasicComGender = 4103;
constexpr int BasicComNation = 4104;
constexpr int BasicComLineage = 4105;
constexpr int BasicComReligion = 4106;
constexpr int BasicComBlood = 4107;
constexpr int BasicRegMajor = 4201;
constexpr int BasicRegTerm = 4202;
constexpr int BasicRegRoom = 4203;
constexpr int BasicRegCurriculum = 4204;
constexpr int BasicRegClass = 4205;
constexpr int BasicSchool = 4501;
constexpr int BasicComProvince = 4502;
constexpr int BasicComDistrict = 4503;
constexpr int BasicComTambon = 4504;
constexpr int BasicComDirectorPost = 4505;

// System: backup, exchange and settings.
constexpr int SystemBackup = 5101;
constexpr int SystemRestore = 5102;
constexpr int SystemImportFromJux10 = 5201;
constexpr int SystemImportExcel = 5202;
constexpr int SystemImportGradeProgram = 5203;
constexpr int SystemSchoolMisExchange = 5204;
constexpr int SystemExportSchool = 5205;
constexpr int SystemExportStudents = 5206;
constexpr int SystemExportTeachers = 5207;
constexpr int SystemExportGradeProgram = 5208;
constexpr int SystemUploadWebService = 5209;
constexpr int SystemUser = 5301;
constexpr int DatabaseConfig = 5302;

} // namespace ModuleIds
