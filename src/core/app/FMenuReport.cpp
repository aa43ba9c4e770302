#include "FMenuReport.h"

#include "core/app/FMenuReportAbout.h"

TFrameMenuReport::TFrameMenuReport(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 2)
{
    setObjectName(QStringLiteral("FrameMenuReport"));
}

// Items whose screen is not part of the program yet have no creator and are shown disabled.
QList<MenuBarDef> TFrameMenuReport::MenuBars()
{
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("ประวัตินักเรียน"), 2101, nullptr, true},
             {QStringLiteral("รายชื่อและเลขประชาชน"), 2102, nullptr, true},
             {QStringLiteral("ใบเช็กชื่อนักเรียน"), 2104, nullptr, true},
         }},
        {QStringLiteral("บัตรนักเรียน"),
         {
             {QStringLiteral("พิมพ์บัตรนักเรียน"), 2231, nullptr, true},
         }},
    };
}

TFrameMasterFrame *TFrameMenuReport::CreateIntroPanel()
{
    return new TFrameMenuReportAbout(this);
}
