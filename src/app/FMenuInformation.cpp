/*
 * Defines a menu of charts and analyses as a list of bars, which the constructor passes to
 * TFrameMasterMenu, together with the intro panel for it.
 */
#include "app/FMenuInformation.h"

#include "app/FMenuInformationAbout.h"
#include "core/ui/ModuleIds.h"

// The list is built before the base class exists, so MenuBars() has to stay static.
TFrameMenuInformation::TFrameMenuInformation(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuInformation"));
}

// Items whose screen is not part of the program yet are shown disabled.
QList<MenuBarDef> TFrameMenuInformation::MenuBars()
{
    return {
        {QStringLiteral("สารสนเทศ"),
         {

         }},
        {QStringLiteral("แผนภูมิ"),
         {
             {QStringLiteral("จำนวนนักเรียนรายชั้น"), ModuleIds::ChartStudentsByClass},
             {QStringLiteral("จำนวนนักเรียนรายอายุ"), ModuleIds::ChartStudentsByAge},
         }},
        {QStringLiteral("วิเคราะห์ข้อมูล"),
         {
             {QStringLiteral("นักเรียน"), ModuleIds::AnalysisStudents},
             {QStringLiteral("ห้องเรียน"), ModuleIds::AnalysisClassRooms},
         }},
    };
}

// The new panel is a child of this menu and does not outlive it.
TFrameMasterFrame *TFrameMenuInformation::CreateIntroPanel()
{
    return new TFrameMenuInformationAbout(this);
}
