#pragma once

#include "app/FMenuAbout.h"

// The intro panel of the menu "ข้อมูล".
class TFrameMenuDataAbout : public TFrameMenuAbout
{
    Q_OBJECT

  public:
    explicit TFrameMenuDataAbout(QWidget *owner);
};
