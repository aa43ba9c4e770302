#pragma once

#include "app/Fmastermenu.h"

// The menu frame of the top button "ข้อมูล".
class TFrameMenuData : public TFrameMasterMenu
{
    Q_OBJECT

  public:
    explicit TFrameMenuData(QWidget *owner);
    static QList<MenuBarDef> MenuBars();

  protected:
    TFrameMasterFrame *CreateIntroPanel() override;
};
