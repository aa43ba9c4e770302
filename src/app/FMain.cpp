/*
 * Builds the main window, whose five top buttons each swap the frame in the work area for their
 * own menu. The first show puts up the about page; after that each click goes through OpenMenu,
 * which asks the current frame whether it may be left, closes it and opens the next. CurrentMenu
 * and m_openButton have to change together, as a refused switch falls back on both.
 */
#include "app/FMain.h"

#include "app/FAbout.h"
#include "app/FMenuBasic.h"
#include "app/FMenuData.h"
#include "app/FMenuInformation.h"
#include "app/FMenuReport.h"
#include "app/FMenuSystem.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

const char *const ProgramTitle = "พิมพ์บัตรประจำตัวนักเรียน";
const char *const VersionText = "Version 10 (Build 17/05/2566)";

TFormMain::TFormMain(QWidget *parent) : TFormMasterMain(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QString::fromUtf8(ProgramTitle));
    LabelSystemName->setText(QString::fromUtf8(ProgramTitle));
    LabelSystemName->adjustSize();
    // adjustSize() comes first because the position is taken from the fitted width.
    LabelModuleName->move(LabelSystemName->x() + LabelSystemName->width() + 24, LabelSystemName->y());

    m_menuGroup = new QButtonGroup(this);
    m_menuGroup->setExclusive(true);
    // Each row points at the member that receives its button. The left edges are 106 apart and the
    // buttons 100 wide, which leaves gaps of 6.
    const struct {
        QPushButton **button;
        const char *name;
        const char *caption;
        int left;
    } buttons[] = {
        {&BtnMenu1, "BtnMenu1", "ข้อมูล", 49},       {&BtnMenu2, "BtnMenu2", "รายงาน", 155},
        {&BtnMenu3, "BtnMenu3", "สารสนเทศ", 261},  {&BtnMenu4, "BtnMenu4", "ข้อมูลพื้นฐาน", 367},
        {&BtnMenu5, "BtnMenu5", "จัดการระบบ", 473},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), TopButtonArea());
        button->setObjectName(QLatin1String(b.name));
        button->setCheckable(true);
        button->setStyleSheet(Look::buttonStyle());
        button->setGeometry(b.left, 1, 100, 26);
        m_menuGroup->addButton(button);
        *b.button = button;
    }
    connect(BtnMenu1, &QPushButton::clicked, this, &TFormMain::BtnMenu1Click);
    connect(BtnMenu2, &QPushButton::clicked, this, &TFormMain::BtnMenu2Click);
    connect(BtnMenu3, &QPushButton::clicked, this, &TFormMain::BtnMenu3Click);
    connect(BtnMenu4, &QPushButton::clicked, this, &TFormMain::BtnMenu4Click);
    connect(BtnMenu5, &QPushButton::clicked, this, &TFormMain::BtnMenu5Click);
}

TFormMain::~TFormMain()
{
    // The frame is closed while this object is still a whole TFormMain; base class and child
    // widgets go after this body.
    CloseCurrentFrame();
}

void TFormMain::showEvent(QShowEvent *event)
{
    TFormMasterMain::showEvent(event);
    // Qt sends a show event each time the window reappears, and only the first may open the about
    // page.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormMain::FormShow()
{
    LabelModuleName->setText(QString::fromUtf8(VersionText));
    CurrentMenu = new TFrameAbout(this);
    CurrentMenu->SetHost(this);
    CurrentMenu->OpenFrame(0);
}

template <class Menu> void TFormMain::OpenMenu(QPushButton *button)
{
    ExceptionReport::guarded([&] {
        // A screen that is still at work stays, and so does its button.
        if (CurrentMenu && !CurrentMenu->MayLeave()) {
            // The click has already checked the new button; checking the old one makes the
            // exclusive group release it. The pointer is null until a first menu has opened.
            if (m_openButton)
                m_openButton->setChecked(true);
            return;
        }
        // A click has done this already, but a direct call of a handler has not.
        button->setChecked(true);
        m_openButton = button;
        CloseCurrentFrame();
        LabelModuleName->setText(button->text());
        CurrentMenu = new Menu(this);
        // The host goes in before OpenFrame, which may need it to place the frame.
        CurrentMenu->SetHost(this);
        CurrentMenu->OpenFrame(0);
    });
}

void TFormMain::BtnMenu1Click()
{
    OpenMenu<TFrameMenuData>(BtnMenu1);
}

void TFormMain::BtnMenu2Click()
{
    OpenMenu<TFrameMenuReport>(BtnMenu2);
}

void TFormMain::BtnMenu3Click()
{
    OpenMenu<TFrameMenuInformation>(BtnMenu3);
}

void TFormMain::BtnMenu4Click()
{
    OpenMenu<TFrameMenuBasic>(BtnMenu4);
}

void TFormMain::BtnMenu5Click()
{
    OpenMenu<TFrameMenuSystem>(BtnMenu5);
}
