/*
 * Describes one menu as data: bars with a caption, each holding items that pair a caption with a
 * module id. The constructor hands the list to TFrameMasterMenu, and this class adds only the
 * intro panel, which the base obtains through the virtual CreateIntroPanel.
 */
#include "app/FMenuBasic.h"

#include "app/FMenuBasicAbout.h"
#include "core/ui/ModuleIds.h"

// MenuBars() is evaluated before the base class is constructed. It can be called here because it
// is static, and it must not come to depend on members.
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
             {QStringLiteral("คำนำหน้า"), ModuleIds::BasicComPrefix},
             {QStringLiteral("เพศ"), ModuleIds::BasicComGender},
             {QStringLiteral("สัญชาติ"), ModuleIds::BasicComNation},
             {QStringLiteral("เชื้อชาติ"), ModuleIds::BasicComLineage},
             {QStringLiteral("ศาสนา"), ModuleIds::BasicComReligion},
             {QStringLiteral("หมู่เลือด"), ModuleIds::BasicComBlood},
         }},
        {QStringLiteral("นักเรียน"),
         {
             {QStringLiteral("แผนการเรียน"), ModuleIds::BasicRegMajor},
             {QStringLiteral("ภาคเรียน"), ModuleIds::BasicRegTerm},
             {QStringLiteral("ห้อง"), ModuleIds::BasicRegRoom},
             {QStringLiteral("หลักสูตร"), ModuleIds::BasicRegCurriculum},
             {QStringLiteral("ระดับการศึกษา"), ModuleIds::BasicRegClass},
         }},
        {QStringLiteral("ทั่วไป"),
         {
             {QStringLiteral("สถานศึกษา"), ModuleIds::BasicSchool},
             {QStringLiteral("จังหวัด"), ModuleIds::BasicComProvince},
             {QStringLiteral("อำเภอ"), ModuleIds::BasicComDistrict},
             {QStringLiteral("ตำบล"), ModuleIds::BasicComTambon},
             {QStringLiteral("ตำแหน่งผู้บริหาร"), ModuleIds::BasicComDirectorPost},
         }},
    };
}

// The panel gets this frame as its parent, so Qt deletes it along with the menu if nothing has
// done so earlier.
TFrameMasterFrame *TFrameMenuBasic::CreateIntroPanel()
{
    return new TFrameMenuBasicAbout(this);
}
