/*
 * Supplies the system menu with its item table and intro panel. The base class turns the table
 * into a side bar, looks up the screens and hosts the chosen one.
 */
#include "app/FMenuSystem.h"

#include "app/FMenuSystemAbout.h"
#include "core/ui/ModuleIds.h"

// MenuBars is static because its result is an argument for the base constructor, which runs before
// this object exists. Bar numbers start at 1, so 3 opens the last group, the options, at first.
TFrameMenuSystem::TFrameMenuSystem(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuSystem"));
}

// Items whose screen is not part of the program yet are shown disabled.
QList<MenuBarDef> TFrameMenuSystem::MenuBars()
{
    // An item with a module id is found and permitted by that id. The password item has id 0, so
    // its screen is looked up by name and opens without a permit check.
    return {
        {QStringLiteral("สำรองข้อมูล"),
         {
             {QStringLiteral("สำรองข้อมูล"), ModuleIds::SystemBackup},
             {QStringLiteral("นำข้อมูลกลับ"), ModuleIds::SystemRestore},
         }},
        {QStringLiteral("นำเข้า-ส่งออก"),
         {
             {QStringLiteral("นำเข้าจาก Jux10"), ModuleIds::SystemImportFromJux10},
             {QStringLiteral("นำเข้าข้อมูลจาก Excel"), ModuleIds::SystemImportExcel},
             {QStringLiteral("นำเข้าข้อมูลจาก GPA"), ModuleIds::SystemImportGradeProgram},
             {QStringLiteral("นำเข้า/ส่งออกข้อมูล SchoolMIS"), ModuleIds::SystemSchoolMisExchange},
             {QStringLiteral("ส่งออกข้อมูลสถานศึกษา"), ModuleIds::SystemExportSchool},
             {QStringLiteral("ส่งออกข้อมูลนักเรียน"), ModuleIds::SystemExportStudents},
             {QStringLiteral("ส่งออกข้อมูลอาจารย์"), ModuleIds::SystemExportTeachers},
             {QStringLiteral("นำส่งข้อมูลออกสู่ GPA"), ModuleIds::SystemExportGradeProgram},
             {QStringLiteral("นำส่งต้นสังกัดผ่านเว็บเซอร์วิส"), ModuleIds::SystemUploadWebService},
         }},
        {QStringLiteral("ตั้งค่าตัวเลือก"),
         {
             {QStringLiteral("ผู้ใช้งานระบบ"), ModuleIds::SystemUser},
             {QStringLiteral("ตั้งค่าฐานข้อมูล"), ModuleIds::DatabaseConfig},
             {QStringLiteral("เปลี่ยนรหัสผ่าน"), 0, ChangePasswordScreen},
         }},
    };
}

TFrameMasterFrame *TFrameMenuSystem::CreateIntroPanel()
{
    return new TFrameMenuSystemAbout(this);
}
