/*
 * Fills the shared about panel with this menu's title and summary.
 */
#include "app/FMenuReportAbout.h"

TFrameMenuReportAbout::TFrameMenuReportAbout(QWidget *owner)
    : TFrameMenuAbout(owner, QStringLiteral("รายงาน"), QStringLiteral("รายงานทะเบียนประวัติและการพิมพ์บัตรนักเรียน"))
{
}
