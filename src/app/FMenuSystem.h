#pragma once

#include "app/Fmastermenu.h"

// The menu frame of the top button "จัดการระบบ".
class TFrameMenuSystem : public TFrameMasterMenu
{
    Q_OBJECT

  public:
    explicit TFrameMenuSystem(QWidget *owner);
    static QList<MenuBarDef> MenuBars();

  protected:
    TFrameMasterFrame *CreateIntroPanel() override;
};
