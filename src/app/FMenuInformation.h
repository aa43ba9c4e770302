#pragma once

#include "app/Fmastermenu.h"

// The menu frame of the top button "สารสนเทศ".
class TFrameMenuInformation : public TFrameMasterMenu
{
    Q_OBJECT

  public:
    explicit TFrameMenuInformation(QWidget *owner);
    static QList<MenuBarDef> MenuBars();

  protected:
    TFrameMasterFrame *CreateIntroPanel() override;
};
