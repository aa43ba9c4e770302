#pragma once

#include "app/FMenuAbout.h"

// The intro panel of the menu "รายงาน".
class TFrameMenuReportAbout : public TFrameMenuAbout
{
    Q_OBJECT

  public:
    explicit TFrameMenuReportAbout(QWidget *owner);
};
