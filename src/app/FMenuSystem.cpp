#include "app/FMenuSystem.h"

#include "app/FMenuSystemAbout.h"

TFrameMenuSystem::TFrameMenuSystem(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuSystem"));
}

// Items whose screen is not part of the program yet are shown disabled.
QList<MenuBarDef> TFrameMenuSystem::MenuBars()
{
    return {
        {QStringLiteral("สำรองข้อมูล"),
         {
             {QStringLiteral("สำรองข้อมูล"), 5101},
             {QStringLiteral("นำข้อมูลกลับ"), 5102},
         }},
        {QStringLiteral("นำเข้า-ส่งออก"),
         {
             {QStringLiteral("นำเข้าจาก Jux10"), 5201},
             {QStringLiteral("นำเข้าข้อมูลจาก Excel"), 5202},
             {QStringLiteral("นำเข้าข้อมูลจาก GPA"), 5203},
             {QStringLiteral("นำเข้า/ส่งออกข้อมูล SchoolMIS"), 5204},
             {QStringLiteral("ส่งออกข้อมูลสถานศึกษา"), 5205},
             {QStringLiteral("ส่งออกข้อมูลนักเรียน"), 5206},
             {QStringLiteral("ส่งออกข้อมูลอาจารย์"), 5207},
             {QStringLiteral("นำส่งข้อมูลออกสู่ GPA"), 5208},
             {QStringLiteral("นำส่งต้นสังกัดผ่านเว็บเซอร์วิส"), 5209},
         }},
        {QStringLiteral("ตั้งค่าตัวเลือก"),
         {
             {QStringLiteral("ผู้ใช้งานระบบ"), 5301},
             {QStringLiteral("ตั้งค่าฐานข้อมูล"), 5302},
             {QStringLiteral("เปลี่ยนรหัสผ่าน"), 0, ChangePasswordScreen},
         }},
    };
}

TFrameMasterFrame *TFrameMenuSystem::CreateIntroPanel()
{
    return new TFrameMenuSystemAbout(this);
}
