/*
 * Passes this menu's two texts to the shared intro panel.
 */
#include "app/FMenuDataAbout.h"

TFrameMenuDataAbout::TFrameMenuDataAbout(QWidget *owner)
    : TFrameMenuAbout(owner, QStringLiteral("ข้อมูล"), QStringLiteral("ทะเบียนประวัตินักเรียน ห้องเรียน และบัตรนักเรียน"))
{
}
