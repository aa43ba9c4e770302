#include "app/FMenuBasic.h"

#include "app/FMenuBasicAbout.h"

TFrameMenuBasic::TFrameMenuBasic(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuBasic"));
}

// Items whose screen is not part of the program yet are shown disabled.
QList<MenuBarDef> TFrameMenuBasic::MenuBars()
{
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("คำนำหน้า"), 4102},
             {QStringLiteral("เพศ"), 4103},
             {QStringLiteral("สัญชาติ"), 4104},
             {QStringLiteral("เชื้อชาติ"), 4105},
             {QStringLiteral("ศาสนา"), 4106},
             {QStringLiteral("หมู่เลือด"), 4107},
         }},
        {QStringLiteral("นักเรียน"),
         {
             {QStringLiteral("แผนการเรียน"), 4201},
             {QStringLiteral("ภาคเรียน"), 4202},
             {QStringLiteral("ห้อง"), 4203},
             {QStringLiteral("หลักสูตร"), 4204},
             {QStringLiteral("ระดับการศึกษา"), 4205},
         }},
        {QStringLiteral("ทั่วไป"),
         {
             {QStringLiteral("สถานศึกษา"), 4501},
             {QStringLiteral("จังหวัด"), 4502},
             {QStringLiteral("อำเภอ"), 4503},
             {QStringLiteral("ตำบล"), 4504},
             {QStringLiteral("ตำแหน่งผู้บริหาร"), 4505},
         }},
    };
}

TFrameMasterFrame *TFrameMenuBasic::CreateIntroPanel()
{
    return new TFrameMenuBasicAbout(this);
}
