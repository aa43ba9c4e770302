#pragma once

#include "core/ui/Fmasterframe.h"
#include "ui_FSystemChangePassword.h"

class Query;

// The signed-in user sets a new password for their own account. Open to
// every signed-in user: the permit level passed is ignored. The change is
// written to the database only.
class TFrameSystemChangePassword : public TFrameMasterFrame, public Ui::TFrameSystemChangePassword
{
    Q_OBJECT

  public:
    explicit TFrameSystemChangePassword(QWidget *owner = nullptr);
    ~TFrameSystemChangePassword() override;

    Query *UpdatePass = nullptr;

    void OpenFrame(int PermitID) override;

    void BtnChangeClick();
    // A key press in either password box; Enter in the first moves on to the second.
    void EditPasswordKeyPress(QObject *edit, int key);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void ShowMessage(const QString &text, quint32 bgr);
};
