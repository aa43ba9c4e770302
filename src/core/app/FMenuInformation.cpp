/*
 * Defines a three-group side-bar menu whose items all lack a creator, so the intro panel is the
 * only frame this class itself can supply.
 */
#include "FMenuInformation.h"

#include "core/app/FMenuInformationAbout.h"

TFrameMenuInformation::TFrameMenuInformation(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuInformation"));
}

// Items whose screen is not part of the program yet have no creator and are shown disabled.
QList<MenuBarDef> TFrameMenuInformation::MenuBars()
{
    // The first group has an empty item list but still counts as a bar, which keeps the other two
    // in second and third position.
    return {
        {QStringLiteral("สารสนเทศ"),
         {

         }},
        {QStringLiteral("แผนภูมิ"),
         {
             {QStringLiteral("จำนวนนักเรียนรายชั้น"), 3201, nullptr},
             {QStringLiteral("จำนวนนักเรียนรายอายุ"), 3202, nullptr},
         }},
        {QStringLiteral("วิเคราะห์ข้อมูล"),
         {
             {QStringLiteral("นักเรียน"), 3301, nullptr},
             {QStringLiteral("ห้องเรียน"), 3303, nullptr},
         }},
    };
}

TFrameMasterFrame *TFrameMenuInformation::CreateIntroPanel()
{
    return new TFrameMenuInformationAbout(this);
}
