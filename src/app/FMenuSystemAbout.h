#pragma once

#include "app/FMenuAbout.h"

// The intro panel of the menu "จัดการระบบ".
class TFrameMenuSystemAbout : public TFrameMenuAbout
{
    Q_OBJECT

  public:
    explicit TFrameMenuSystemAbout(QWidget *owner);
};
