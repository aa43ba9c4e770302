#include "app/FMenuReport.h"

#include "app/FMenuReportAbout.h"

TFrameMenuReport::TFrameMenuReport(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 2)
{
    setObjectName(QStringLiteral("FrameMenuReport"));
}

// Items whose screen is not part of the program yet are shown disabled.
QList<MenuBarDef> TFrameMenuReport::MenuBars()
{
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("ประวัตินักเรียน"), 2101},
             {QStringLiteral("รายชื่อและเลขประชาชน"), 2102},
             {QStringLiteral("ใบเช็กชื่อนักเรียน"), 2104},
         }},
        {QStringLiteral("บัตรนักเรียน"),
         {
             {QStringLiteral("พิมพ์บัตรนักเรียน"), 2231},
         }},
    };
}

TFrameMasterFrame *TFrameMenuReport::CreateIntroPanel()
{
    return new TFrameMenuReportAbout(this);
}
