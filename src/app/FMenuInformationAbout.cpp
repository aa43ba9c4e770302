/*
 * Fills the shared about panel with this menu's title and summary.
 */
#include "app/FMenuInformationAbout.h"

TFrameMenuInformationAbout::TFrameMenuInformationAbout(QWidget *owner)
    : TFrameMenuAbout(owner, QStringLiteral("สารสนเทศ"), QStringLiteral("แผนภูมิและการวิเคราะห์ข้อมูลนักเรียน"))
{
}
