/*
 * Defines a three-group side-bar menu as data for TFrameMasterMenu, which owns the bar and hosts
 * the chosen screen. Only the last group has creators; the items of the first two are listed with
 * nullptr. CreateIntroPanel supplies the panel shown first.
 */
#include "FMenuSystem.h"

#include "core/app/FMenuSystemAbout.h"
#include "core/data/FDatabaseConfig.h"
#include "core/users/FSystemChangePassword.h"
#include "core/users/FSystemUser.h"

// The argument 3 equals the number of groups in MenuBars(), which runs before the base is
// constructed.
TFrameMenuSystem::TFrameMenuSystem(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuSystem"));
}

// Items whose screen is not part of the program yet have no creator and are shown disabled.
QList<MenuBarDef> TFrameMenuSystem::MenuBars()
{
    // The three screens of the last group are also registered in RegisterCoreScreens, but this
    // menu creates them directly, so a change to how one is created has to be made in both places.
    // The password item carries module id 0, so it needs no stored right.
    return {
        {QStringLiteral("สำรองข้อมูล"),
         {
             {QStringLiteral("สำรองข้อมูล"), 5101, nullptr},
             {QStringLiteral("นำข้อมูลกลับ"), 5102, nullptr},
         }},
        {QStringLiteral("นำเข้า-ส่งออก"),
         {
             {QStringLiteral("นำเข้าจาก Jux10"), 5201, nullptr},
             {QStringLiteral("นำเข้าข้อมูลจาก Excel"), 5202, nullptr},
             {QStringLiteral("นำเข้าข้อมูลจาก GPA"), 5203, nullptr},
             {QStringLiteral("นำเข้า/ส่งออกข้อมูล SchoolMIS"), 5204, nullptr},
             {QStringLiteral("ส่งออกข้อมูลสถานศึกษา"), 5205, nullptr},
             {QStringLiteral("ส่งออกข้อมูลนักเรียน"), 5206, nullptr},
             {QStringLiteral("ส่งออกข้อมูลอาจารย์"), 5207, nullptr},
             {QStringLiteral("นำส่งข้อมูลออกสู่ GPA"), 5208, nullptr},
             {QStringLiteral("นำส่งต้นสังกัดผ่านเว็บเซอร์วิส"), 5209, nullptr},
         }},
        {QStringLiteral("ตั้งค่าตัวเลือก"),
         {
             {QStringLiteral("ผู้ใช้งานระบบ"), 5301,
              [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameSystemUser(owner); }},
             {QStringLiteral("ตั้งค่าฐานข้อมูล"), 5302,
              [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameDatabaseConfig(owner); }},
             {QStringLiteral("เปลี่ยนรหัสผ่าน"), 0,
              [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameSystemChangePassword(owner); }},
         }},
    };
}

TFrameMasterFrame *TFrameMenuSystem::CreateIntroPanel()
{
    return new TFrameMenuSystemAbout(this);
}
