#include "app/FMenuReport.h"

#include "app/FMenuReportAbout.h"
#include "core/ui/ReportIds.h"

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
             {QStringLiteral("ประวัตินักเรียน"), ReportIds::StudentHistory},
             {QStringLiteral("รายชื่อและเลขประชาชน"), ReportIds::StudentList},
             {QStringLiteral("ใบเช็กชื่อนักเรียน"), ReportIds::StudentCheck},
         }},
        {QStringLiteral("บัตรนักเรียน"),
         {
             {QStringLiteral("พิมพ์บัตรนักเรียน"), ReportIds::StudentCard},
         }},
    };
}

TFrameMasterFrame *TFrameMenuReport::CreateIntroPanel()
{
    return new TFrameMenuReportAbout(this);
}
