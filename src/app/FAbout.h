#pragma once

#include "core/ui/Fmasterframe.h"

// The start page shown until the first top button is pressed.
class TFrameAbout : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    explicit TFrameAbout(QWidget *owner = nullptr);
    void OpenFrame(int PermitID) override;

  protected:
    void paintEvent(QPaintEvent *event) override;
};
