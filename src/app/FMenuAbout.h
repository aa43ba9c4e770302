#pragma once

#include "core/ui/Fmasterframe.h"

// The intro panel a menu frame shows until an item is chosen: a picture of
// the menu, nothing to work with.
class TFrameMenuAbout : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    TFrameMenuAbout(QWidget *owner, const QString &caption, const QString &subtitle);
    void OpenFrame(int PermitID) override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_caption;
    QString m_subtitle;
};
