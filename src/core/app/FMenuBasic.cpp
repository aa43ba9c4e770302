#include "FMenuBasic.h"

#include "core/app/FMenuBasicAbout.h"

TFrameMenuBasic::TFrameMenuBasic(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuBasic"));
}

// Items whose screen is not part of the program yet have no creator and are shown disabled.
QList<MenuBarDef> TFrameMenuBasic::MenuBars()
{
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("คำนำหน้า"), 4102, nullptr},
             {QStringLiteral("เพศ"), 4103, nullptr},
             {QStringLiteral("สัญชาติ"), 4104, nullptr},
             {QStringLiteral("เชื้อชาติ"), 4105, nullptr},
             {QStringLiteral("ศาสนา"), 4106, nullptr},
             {QStringLiteral("หมู่เลือด"), 4107, nullptr},
         }},
        {QStringLiteral("นักเรียน"),
         {
             {QStringLiteral("แผนการเรียน"), 4201, nullptr},
             {QStringLiteral("ภาคเรียน"), 4202, nullptr},
             {QStringLiteral("ห้อง"), 4203, nullptr},
             {QStringLiteral("หลักสูตร"), 4204, nullptr},
             {QStringLiteral("ระดับการศึกษา"), 4205, nullptr},
         }},
        {QStringLiteral("ทั่วไป"),
         {
             {QStringLiteral("สถานศึกษา"), 4501, nullptr},
             {QStringLiteral("จังหวัด"), 4502, nullptr},
             {QStringLiteral("อำเภอ"), 4503, nullptr},
             {QStringLiteral("ตำบล"), 4504, nullptr},
             {QStringLiteral("ตำแหน่งผู้บริหาร"), 4505, nullptr},
         }},
    };
}

TFrameMasterFrame *TFrameMenuBasic::CreateIntroPanel()
{
    return new TFrameMenuBasicAbout(this);
}
