/*
 * Defines a two-group side-bar menu as a list of items with creator functions, which
 * TFrameMasterMenu turns into the bar and the hosted screens.
 */
#include "FMenuData.h"

#include "core/app/FMenuDataAbout.h"
#include "records/FDataClassRoom.h"
#include "records/FDataStudent.h"

// The list is built before the base exists, so MenuBars() cannot use members of this frame.
TFrameMenuData::TFrameMenuData(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 2)
{
    setObjectName(QStringLiteral("FrameMenuData"));
}

// Items whose screen is not part of the program yet have no creator and are shown disabled.
QList<MenuBarDef> TFrameMenuData::MenuBars()
{
    // A nullptr creator becomes an empty std::function, which is what marks item 1231 as disabled.
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("นักเรียน"), 1101,
              [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameDataStudent(owner); }},
             {QStringLiteral("ห้องเรียน"), 1103,
              [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameDataClassRoom(owner); }},
         }},
        {QStringLiteral("พิมพ์บัตรนักเรียน"),
         {
             {QStringLiteral("ออกแบบบัตรนักเรียน"), 1231, nullptr},
         }},
    };
}

TFrameMasterFrame *TFrameMenuData::CreateIntroPanel()
{
    return new TFrameMenuDataAbout(this);
}
