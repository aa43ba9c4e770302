/*
 * Builds the borderless main window and links its controls to the one screen it hosts. BuildLayout
 * makes the caption strip, the host panel and the bottom strip once; after that CurrentMenu
 * decides where find, navigator actions and key presses go, and without a screen none of them is
 * forwarded. The data source of the two navigators is bound through the FrameHost interface.
 * Closing runs through closeEvent, which asks MayClose before CloseCurrentFrame takes the screen
 * down.
 */
#include "app/Fmastermain.h"

#include "core/data/DataModule.h"
#include "core/jobs/Worker.h"
#include "core/ui/Fmasterframe.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/RecordNavigator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

// The filter goes on the application, not on this window, because key presses are sent to the
// focused control and the screen must see them first. It is installed last, when the panels that
// eventFilter uses exist.
TFormMasterMain::TFormMasterMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // The screens were laid out for 800 x 600 with a smaller face than the Thai
    // faces here; start a little larger than the smallest size where the
    // desktop has room.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(MinimumWidth, MinimumHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        // The 40 pixels keep the window clear of the desktop's edges, but the minimum wins. A free
        // area of 1366 x 728 gives 1040 x 700, since 688 is below the minimum height; 1920 x 1040
        // gives 1040 x 720.
        resize(qBound(MinimumWidth, room.width() - 40, 1040), qBound(MinimumHeight, room.height() - 40, 720));
    }
    Look::applyWindowStyle(this);
    BuildLayout();
    qApp->installEventFilter(this);
}

TFormMasterMain::~TFormMasterMain()
{
    // Takes the filter off while this object is still a complete main window, before the base
    // classes tear down its children.
    qApp->removeEventFilter(this);
}

// Stacks three parts from top to bottom: a caption strip of fixed height, the host panel that
// takes the remaining height, and a bottom strip of fixed height. The contents of the caption
// strip are placed by hand, the other two parts use layouts.
void TFormMasterMain::BuildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFixedHeight(54);
    Look::styleStrip(PanelTop, Look::strip(), Look::back());
    PanelTop->installEventFilter(this);

    LabelSystemName = new QLabel(PanelTop);
    LabelSystemName->setObjectName(QStringLiteral("LabelSystemName"));
    LabelSystemName->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    LabelSystemName->move(13, 6);

    LabelModuleName = new QLabel(PanelTop);
    LabelModuleName->setObjectName(QStringLiteral("LabelModuleName"));
    LabelModuleName->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    LabelModuleName->move(190, 6);
    LabelModuleName->resize(420, 18);

    m_topButtons = new QWidget(PanelTop);
    // The row of top buttons starts at 26 and is 28 high, so it ends exactly at the strip's height
    // of 54.
    m_topButtons->setGeometry(0, 26, 620, 28);

    PanelTopRight = new QWidget(PanelTop);
    PanelTopRight->setObjectName(QStringLiteral("PanelTopRight"));
    // Three buttons of 30 and the right margin of 4 need 94 of these 102 pixels. The panel is in
    // no layout; eventFilter moves it to the right edge when the strip is resized.
    PanelTopRight->resize(102, 24);
    auto *rightLayout = new QHBoxLayout(PanelTopRight);
    rightLayout->setContentsMargins(0, 0, 4, 0);
    rightLayout->setSpacing(0);
    auto captionButton = [this, rightLayout](const char *name, const QString &text, const QString &hint) {
        auto *button = new QToolButton(PanelTopRight);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(hint);
        button->setStyleSheet(Look::captionButtonStyle());
        button->setFixedSize(30, 22);
        rightLayout->addWidget(button);
        return button;
    };
    BtnMin = captionButton("BtnMin", QStringLiteral("–"), QStringLiteral("ย่อโปรแกรม"));
    BtnMax = captionButton("BtnMax", QStringLiteral("□"), QStringLiteral("เต็มหน้าจอ"));
    BtnClose = captionButton("BtnClose", QStringLiteral("✕"), QStringLiteral("ปิดโปรแกรม"));
    connect(BtnMin, &QToolButton::clicked, this, &TFormMasterMain::BtnMinClick);
    connect(BtnMax, &QToolButton::clicked, this, &TFormMasterMain::BtnMaxClick);
    connect(BtnClose, &QToolButton::clicked, this, &TFormMasterMain::BtnCloseClick);
    outer->addWidget(PanelTop);

    auto *middle = new QHBoxLayout();
    middle->setContentsMargins(8, 0, 8, 0);
    middle->setSpacing(0);
    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    // At the smallest window size the panel still gets more than this: 1024 less the side margins
    // of 8 leaves 1008, and 700 less the strips of 54 and 56 leaves 590.
    PanelMain->setMinimumSize(784, 490);
    auto *mainLayout = new QVBoxLayout(PanelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    middle->addWidget(PanelMain);
    outer->addLayout(middle, 1);

    PanelBottom = new QFrame(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->setFixedHeight(56);
    Look::styleStrip(PanelBottom, Look::back(), Look::strip());
    // The navigator is split in two so that the find button can stand between the backward and the
    // forward buttons. Both halves must be bound to the same source, which SetNavigatorDataSource
    // sees to.
    DBNavigator1 = new RecordNavigator({NavigatorButton::First, NavigatorButton::Prior}, PanelBottom);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setButtonObjectNames(QStringLiteral("DBNavigator1"));
    DBNavigator1->button(NavigatorButton::First)->setToolTip(QStringLiteral("ไปที่ข้อมูลแรกสุด"));
    DBNavigator1->button(NavigatorButton::Prior)->setToolTip(QStringLiteral("ไปที่ข้อมูลก่อนหน้านี้"));

    BtnFind = new QToolButton(PanelBottom);
    BtnFind->setObjectName(QStringLiteral("BtnFind"));
    BtnFind->setText(QStringLiteral("ค้นหา"));
    BtnFind->setToolTip(QStringLiteral("ค้นหาข้อมูล  F5"));
    BtnFind->setStyleSheet(Look::buttonStyle());
    BtnFind->setFixedSize(56, 40);
    connect(BtnFind, &QToolButton::clicked, this, &TFormMasterMain::BtnFindClick);

    DBNavigator2 = new RecordNavigator({NavigatorButton::Next, NavigatorButton::Last, NavigatorButton::Insert,
                                        NavigatorButton::Edit, NavigatorButton::Delete, NavigatorButton::Post,
                                        NavigatorButton::Cancel},
                                       PanelBottom);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setButtonObjectNames(QStringLiteral("DBNavigator2"));
    const QList<QPair<NavigatorButton, QString>> hints = {
        {NavigatorButton::Next, QStringLiteral("ไปที่ข้อมูลถัดไป")},
        {NavigatorButton::Last, QStringLiteral("ไปที่ข้อมูลท้ายสุด")},
        {NavigatorButton::Insert, QStringLiteral("เพิ่มข้อมูล")},
        {NavigatorButton::Edit, QStringLiteral("แก้ไขข้อมูลปัจจุบัน")},
        {NavigatorButton::Delete, QStringLiteral("ลบข้อมูลปัจจุบัน")},
        {NavigatorButton::Post, QStringLiteral("จัดเก็บข้อมูล")},
        {NavigatorButton::Cancel, QStringLiteral("ยกเลิกการเปลี่ยนแปลงข้อมูล")},
    };
    for (const auto &[button, hint] : hints)
        DBNavigator2->button(button)->setToolTip(hint);
    auto *bottomLayout = new QHBoxLayout(PanelBottom);
    bottomLayout->setContentsMargins(125, 0, 8, 0);
    bottomLayout->setSpacing(6);
    bottomLayout->addWidget(DBNavigator1);
    bottomLayout->addWidget(BtnFind);
    bottomLayout->addWidget(DBNavigator2);
    // Takes up the spare width, so the buttons stay together on the left when the window grows.
    bottomLayout->addStretch(1);
    // The screen prepares an insert, edit or delete before the navigator does it.
    DBNavigator2->beforeAction = [this](NavigatorButton button) {
        if (!CurrentMenu)
            return;
        if (button == NavigatorButton::Insert)
            CurrentMenu->InsertData();
        else if (button == NavigatorButton::Edit)
            CurrentMenu->EditData();
        else if (button == NavigatorButton::Delete)
            CurrentMenu->DeleteData();
    };
    outer->addWidget(PanelBottom);
}

// Takes the current screen down in a fixed order: save check, hosted children, navigators,
// pointer, screen. It does not ask whether the screen may be left, so a refusal has to be handled
// before the call. Without a screen it does nothing.
void TFormMasterMain::CloseCurrentFrame()
{
    if (!CurrentMenu)
        return;
    // The local pointer keeps the screen reachable after CurrentMenu is cleared. Clearing comes
    // before the delete so that a key press or find during destruction is not sent to a
    // half-destroyed screen.
    TFrameMasterFrame *screen = CurrentMenu;
    // A change that cannot be saved has been reported; the screen closes without it.
    ExceptionReport::guarded([screen] { screen->LeaveFrame(); });
    screen->CloseChildren();
    // Unbound before the delete, so the navigators hold no source that might go away with the
    // screen.
    SetNavigatorDataSource(nullptr);
    CurrentMenu = nullptr;
    delete screen;
}

// Both halves get the same source and the same list, so they act as one navigator.
// NavigatorDataSource relies on this and reads just the first half.
void TFormMasterMain::SetNavigatorDataSource(DataSource *source, const QList<NavigatorButton> &keptOff)
{
    DBNavigator1->setDataSource(source, keptOff);
    DBNavigator2->setDataSource(source, keptOff);
}

void TFormMasterMain::ShowCaption(const QString &text)
{
    LabelModuleName->setText(text);
}

DataSource *TFormMasterMain::NavigatorDataSource() const
{
    return DBNavigator1->dataSource();
}

void TFormMasterMain::BtnFindClick()
{
    if (CurrentMenu)
        ExceptionReport::guarded([this] { CurrentMenu->FindData(); });
}

void TFormMasterMain::BtnMinClick()
{
    showMinimized();
}

void TFormMasterMain::BtnMaxClick()
{
    if (isMaximized()) {
        showNormal();
        BtnMax->setToolTip(QStringLiteral("ขนาดต้นฉบับ"));
    } else {
        showMaximized();
        BtnMax->setToolTip(QStringLiteral("เต็มหน้าจอ"));
    }
}

// Goes through closeEvent, so the button meets the same checks as closing the window by the
// system.
void TFormMasterMain::BtnCloseClick()
{
    close();
}

// Asks the screen first, then looks for running work. Nothing is closed or changed here, so after
// a refusal the program simply goes on.
bool TFormMasterMain::MayClose() const
{
    if (CurrentMenu && !CurrentMenu->MayLeave())
        return false;
    // A worker (the transfer engine, a restore) writes the database on its
    // own thread, wherever its screen is: the program waits for it to end.
    if (Worker::Busy()) {
        ExceptionReport::reportMessage(
            QStringLiteral("มีการถ่ายโอนข้อมูลทำงานอยู่ กรุณารอให้การถ่ายโอนข้อมูลเสร็จสิ้นก่อนปิดโปรแกรม"));
        return false;
    }
    return true;
}

// An ignored event keeps the window open with its screen untouched. The screen is closed only
// after both checks have passed, because CloseCurrentFrame cannot be undone.
void TFormMasterMain::closeEvent(QCloseEvent *event)
{
    if (!MayClose()) {
        event->ignore();
        return;
    }
    CloseCurrentFrame();
    event->accept();
}

// Serves two purposes: it places the caption buttons and starts window drags for PanelTop, and it
// offers key presses to the current screen. A result of true stops the event here; false lets it
// go on to its receiver.
bool TFormMasterMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelTop) {
        if (event->type() == QEvent::Resize)
            PanelTopRight->move(PanelTop->width() - PanelTopRight->width(), 2);
        // Dragging the caption bar moves the window, only while it is not maximised.
        if (event->type() == QEvent::MouseButtonPress && !isMaximized() && windowHandle())
            windowHandle()->startSystemMove();
        // The strip still handles its own resize and mouse events.
        return false;
    }
    // The window sees every key press before the focused control does.
    if (event->type() == QEvent::KeyPress && CurrentMenu && watched->isWidgetType()) {
        // The cast relies on the isWidgetType test above: an application filter also sees events
        // for objects that are not widgets, such as the native window.
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        // Handled once, at the first receiver: the focused control of this window,
        // or the window itself when none of its controls has the focus.
        const bool focusHere = focus && focus->window() == this;
        // A key press that a control does not accept travels on to its parents and passes this
        // filter again for each of them. With the focus in an edit field, only the field matches,
        // not the panel around it or the window. A dialog is a window of its own, so its keys do
        // not reach the screen.
        const bool mine = widget->window() == this && (focusHere ? widget == focus : widget == this);
        if (mine) {
            auto *keyEvent = static_cast<QKeyEvent *>(event);
            // A copy that the screen gets by reference. Setting it to 0 is how the screen says it
            // has used the key; with another value the event goes on to the control.
            int key = keyEvent->key();
            ExceptionReport::guarded([&] { CurrentMenu->FrameKeyDown(key, keyEvent->modifiers()); });
            if (key == 0)
                return true; // the screen took the key
        }
    }
    return false;
}
