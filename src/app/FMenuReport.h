#pragma once

#include "app/Fmastermenu.h"

// The menu frame of the top button "รายงาน".
class TFrameMenuReport : public TFrameMasterMenu
{
    Q_OBJECT

  public:
    explicit TFrameMenuReport(QWidget *owner);
    static QList<MenuBarDef> MenuBars();

  protected:
    TFrameMasterFrame *CreateIntroPanel() override;
};
