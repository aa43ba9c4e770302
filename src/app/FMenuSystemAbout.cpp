/*
 * Fills the shared about panel with this menu's title and summary.
 */
#include "app/FMenuSystemAbout.h"

TFrameMenuSystemAbout::TFrameMenuSystemAbout(QWidget *owner)
    : TFrameMenuAbout(owner, QStringLiteral("จัดการระบบ"), QStringLiteral("สำรองข้อมูล นำเข้า ส่งออก และตั้งค่าระบบ"))
{
}
