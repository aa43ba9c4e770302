/*
 * Supplies the caption and subtitle that TFrameMenuAbout paints.
 */
#include "app/FMenuBasicAbout.h"

TFrameMenuBasicAbout::TFrameMenuBasicAbout(QWidget *owner)
    : TFrameMenuAbout(owner, QStringLiteral("ข้อมูลพื้นฐาน"), QStringLiteral("ข้อมูลสถานศึกษาและตารางอ้างอิง"))
{
}
