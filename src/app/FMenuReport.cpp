/*
 * Supplies the report menu with its item table and intro panel, while the base class builds the
 * side bar and hosts the screens.
 */
#include "app/FMenuReport.h"

#include "app/FMenuReportAbout.h"
#include "core/ui/ModuleIds.h"

// MenuBars is static because it runs before the base exists. Bar numbers start at 1, so 2 opens
// the student card group.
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
             {QStringLiteral("ประวัตินักเรียน"), ModuleIds::ReportStudentHistory},
             {QStringLiteral("รายชื่อและเลขประชาชน"), ModuleIds::ReportStudentList},
             {QStringLiteral("ใบเช็กชื่อนักเรียน"), ModuleIds::ReportStudentCheck},
         }},
        {QStringLiteral("บัตรนักเรียน"),
         {
             {QStringLiteral("พิมพ์บัตรนักเรียน"), ModuleIds::ReportStudentCard},
         }},
    };
}

TFrameMasterFrame *TFrameMenuReport::CreateIntroPanel()
{
    return new TFrameMenuReportAbout(this);
}
