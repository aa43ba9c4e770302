/*
 * Lists the bars and items of one menu for TFrameMasterMenu, and supplies its intro panel.
 */
#include "app/FMenuData.h"

#include "app/FMenuDataAbout.h"
#include "core/ui/ModuleIds.h"

TFrameMenuData::TFrameMenuData(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 2)
{
    setObjectName(QStringLiteral("FrameMenuData"));
}

// Items whose screen is not part of the program yet are shown disabled.
QList<MenuBarDef> TFrameMenuData::MenuBars()
{
    // An item's bar does not follow from its id's prefix: SystemDesignCard sits here among the
    // Data ids.
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("นักเรียน"), ModuleIds::DataStudent},
             {QStringLiteral("ห้องเรียน"), ModuleIds::DataClassRoom},
         }},
        {QStringLiteral("พิมพ์บัตรนักเรียน"),
         {
             {QStringLiteral("ออกแบบบัตรนักเรียน"), ModuleIds::SystemDesignCard},
         }},
    };
}

// Parented to this frame, which therefore owns the panel.
TFrameMasterFrame *TFrameMenuData::CreateIntroPanel()
{
    return new TFrameMenuDataAbout(this);
}
