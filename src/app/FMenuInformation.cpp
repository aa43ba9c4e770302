#include "app/FMenuInformation.h"

#include "app/FMenuInformationAbout.h"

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
             {QStringLiteral("จำนวนนักเรียนรายชั้น"), 3201},
             {QStringLiteral("จำนวนนักเรียนรายอายุ"), 3202},
         }},
        {QStringLiteral("วิเคราะห์ข้อมูล"),
         {
             {QStringLiteral("นักเรียน"), 3301},
             {QStringLiteral("ห้องเรียน"), 3303},
         }},
    };
}

TFrameMasterFrame *TFrameMenuInformation::CreateIntroPanel()
{
    return new TFrameMenuInformationAbout(this);
}
