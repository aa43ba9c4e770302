#pragma once

#include "app/Fmastermain.h"

#include <QList>

class QPushButton;
class QButtonGroup;

// The program's one window.
class TFormMain : public TFormMasterMain
{
    Q_OBJECT

  public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    QPushButton *BtnMenu1 = nullptr; // "ข้อมูล"
    QPushButton *BtnMenu2 = nullptr; // "รายงาน"
    QPushButton *BtnMenu3 = nullptr; // "สารสนเทศ"
    QPushButton *BtnMenu4 = nullptr; // "ข้อมูลพื้นฐาน"
    QPushButton *BtnMenu5 = nullptr; // "จัดการระบบ"

    void FormShow();
    void BtnMenu1Click();
    void BtnMenu2Click();
    void BtnMenu3Click();
    void BtnMenu4Click();
    void BtnMenu5Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    template <class Menu> void OpenMenu(QPushButton *button);
    QButtonGroup *m_menuGroup = nullptr;
    QPushButton *m_openButton = nullptr; // the button of the menu shown
    bool m_shown = false;
};

// The caption and title line of the program.
extern const char *const ProgramTitle;
extern const char *const VersionText;
