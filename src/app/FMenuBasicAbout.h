#pragma once

#include "app/FMenuAbout.h"

// The intro panel of the menu "ข้อมูลพื้นฐาน".
class TFrameMenuBasicAbout : public TFrameMenuAbout
{
    Q_OBJECT

  public:
    explicit TFrameMenuBasicAbout(QWidget *owner);
};
