#pragma once

#include "ui_FLogin.h"

#include <QDialog>
#include <QPoint>

class Query;

// The sign-in dialog: checks a login name and password against SysMUser and
// hands back the user's id, or -1 when the user gives up. It frees itself
// when it closes.
class TFormLogin : public QDialog, public Ui::TFormLogin
{
    Q_OBJECT

  public:
    explicit TFormLogin(QWidget *parent = nullptr);
    ~TFormLogin() override;

    // The signed-in user's id; -1 for none.
    int UserID = -1;

    Query *QueryLogin = nullptr;

    // Shows the dialog modally and returns the signed-in user's id or -1.
    // The dialog is freed when this returns; do not touch it afterwards.
    int Execute();
    // Checks what is typed; accepted closes the dialog, refused shows why.
    void CheckLogin();

    void BtnOkClick();
    void BtnCancelClick();
    void EditLoginKeyPress();
    void EditPasswordKeyPress();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool m_dragging = false;
    QPoint m_dragStart;
    int *m_executeResult = nullptr; // the caller's copy while Execute runs
};
