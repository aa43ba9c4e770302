#include "app/FMenuData.h"

#include "app/FMenuDataAbout.h"

TFrameMenuData::TFrameMenuData(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 2)
{
    setObjectName(QStringLiteral("FrameMenuData"));
}

// Items whose screen is not part of the program yet are shown disabled.
QList<MenuBarDef> TFrameMenuData::MenuBars()
{
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("นักเรียน"), 1101},
             {QStringLiteral("ห้องเรียน"), 1103},
         }},
        {QStringLiteral("พิมพ์บัตรนักเรียน"),
         {
             {QStringLiteral("ออกแบบบัตรนักเรียน"), 1231},
         }},
    };
}

TFrameMasterFrame *TFrameMenuData::CreateIntroPanel()
{
    return new TFrameMenuDataAbout(this);
}
