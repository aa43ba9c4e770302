#pragma once

#include "app/FMenuAbout.h"

// The intro panel of the menu "สารสนเทศ".
class TFrameMenuInformationAbout : public TFrameMenuAbout
{
    Q_OBJECT

  public:
    explicit TFrameMenuInformationAbout(QWidget *owner);
};
