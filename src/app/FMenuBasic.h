#pragma once

#include "app/Fmastermenu.h"

// The menu frame of the top button "ข้อมูลพื้นฐาน".
class TFrameMenuBasic : public TFrameMasterMenu
{
    Q_OBJECT

  public:
    explicit TFrameMenuBasic(QWidget *owner);
    static QList<MenuBarDef> MenuBars();

  protected:
    TFrameMasterFrame *CreateIntroPanel() override;
};
