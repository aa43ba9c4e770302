/*
 * Runs a menu screen that is both a frame inside the main window and the host of one frame of its
 * own. The constructor builds the side bar from the item table, the first show opens the intro
 * panel, and ItemClick replaces the hosted frame with the chosen screen. Calls from the main
 * window go down to CurrentFrame, find, edit actions and keys only while m_forward is set;
 * navigator binding and captions go up to the host.
 */
#include "app/Fmastermenu.h"

#include "core/data/DataModule.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolBox>
#include <QVBoxLayout>

// The table is copied into m_bars, and the click handlers look items up there later. The intro
// panel is not made here because CreateIntroPanel is pure virtual and the derived part does not
// exist yet.
TFrameMasterMenu::TFrameMasterMenu(QWidget *owner, const QList<MenuBarDef> &bars, int openBar)
    : TFrameMasterFrame(owner), m_bars(bars), m_openBar(openBar)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    auto *hostLayout = new QVBoxLayout(PanelMain);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the work panel all the width the side bar leaves, and the full width once
    // CloseChildren hides the bar.
    layout->addWidget(PanelMain, 1);

    PanelMenuMain = new QWidget(this);
    PanelMenuMain->setObjectName(QStringLiteral("PanelMenuMain"));
    PanelMenuMain->setFixedWidth(171);
    PanelMenuMain->setAutoFillBackground(true);
    auto *sideLayout = new QVBoxLayout(PanelMenuMain);
    sideLayout->setContentsMargins(3, 3, 2, 3);
    OutlookBar = new QToolBox(PanelMenuMain);
    OutlookBar->setObjectName(QStringLiteral("OutlookBar"));
    OutlookBar->setStyleSheet(
        QStringLiteral("QToolBox { background: %1; }"
                       "QToolBox::tab { background: %2; color: white; border: 1px solid %1;"
                       " min-height: 26px; padding-left: 6px; }"
                       "QToolBox::tab:selected { color: %3; font-weight: bold; }"
                       "QListWidget { background: %1; color: %3; border: none; }"
                       "QListWidget::item { padding: 5px 4px; }"
                       "QListWidget::item:hover { background: %2; }"
                       "QListWidget::item:disabled { color: #8a8d93; }")
            .arg(Look::css(Look::sideBar()), Look::css(Look::strip()), Look::css(Look::captionText())));
    sideLayout->addWidget(OutlookBar);
    layout->addWidget(PanelMenuMain);

    for (int b = 0; b < m_bars.size(); ++b) {
        auto *list = new QListWidget(OutlookBar);
        list->setObjectName(QStringLiteral("OutlookList%1").arg(b + 1));
        list->setSpacing(2);
        // a caption longer than the panel is wide goes on to a second line
        list->setWordWrap(true);
        list->setResizeMode(QListView::Adjust);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int i = 0; i < m_bars[b].items.size(); ++i) {
            const MenuItemDef &def = m_bars[b].items[i];
            auto *item = new QListWidgetItem(def.text, list);
            // Screens that are not part of the program yet stay visible but cannot be chosen.
            if (!FactoryOf(def))
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
        // List rows are added in table order, so the row number is also the item's index in its
        // bar. The flag is tested again so that a disabled item does nothing.
        connect(list, &QListWidget::itemClicked, this, [this, b, list](QListWidgetItem *item) {
            if (item->flags() & Qt::ItemIsEnabled)
                ItemClick(m_bars[b].items[list->row(item)]);
        });
        OutlookBar->addItem(list, m_bars[b].caption);
        m_lists.append(list);
    }
    // Turns the one-based number into an index: 2 opens index 1. A number outside the range leaves
    // the tool box on its own choice.
    if (m_openBar >= 1 && m_openBar <= OutlookBar->count())
        OutlookBar->setCurrentIndex(m_openBar - 1);
}

// Counts from 0, unlike openBar, and gives null for a bar that does not exist.
QListWidget *TFrameMasterMenu::ItemList(int bar) const
{
    return m_lists.value(bar);
}

ScreenFactory TFrameMasterMenu::FactoryOf(const MenuItemDef &item)
{
    return item.moduleId != 0 ? ScreenRegistry::Find(item.moduleId)
                              : ScreenRegistry::FindNamed(item.screenName);
}

// The permit is not used, since rights are checked per item in ItemClick. Unbinding clears
// whatever source the navigators had before this menu came up.
void TFrameMasterMenu::OpenFrame(int)
{
    if (!Host())
        return;
    PlaceIn(Host()->WorkPanel());
    Host()->BindNavigator(nullptr);
}

void TFrameMasterMenu::BindNavigator(DataSource *source, const QList<NavigatorButton> &keptOff)
{
    if (Host())
        Host()->BindNavigator(source, keptOff);
}

void TFrameMasterMenu::ShowCaption(const QString &text)
{
    if (Host())
        Host()->ShowCaption(text);
}

// Later shows, such as after the window was hidden, must not replace the screen the user has open.
void TFrameMasterMenu::showEvent(QShowEvent *event)
{
    TFrameMasterFrame::showEvent(event);
    if (!m_introShown) {
        m_introShown = true;
        FormShow();
    }
}

// On the first show there is no hosted frame, so CloseChildren returns early and the side bar
// stays visible.
void TFrameMasterMenu::FormShow()
{
    CloseChildren();
    CurrentFrame = CreateIntroPanel();
    // The host must be set before OpenFrame, because a frame places itself through its host.
    CurrentFrame->SetHost(this);
    m_forward = true;
    CurrentFrame->OpenFrame(0);
}

void TFrameMasterMenu::ItemClick(const MenuItemDef &item)
{
    ExceptionReport::guarded([&] {
        const ScreenFactory create = FactoryOf(item);
        // Both tests come before anything is closed, so an item without a screen or a refusal
        // leaves the present frame as it is.
        if (!create || !MayLeave())
            return;
        CloseChildren();
        ShowCaption(item.text);
        CurrentFrame = create(this);
        CurrentFrame->SetHost(this);
        // The password item is open to every signed-in user.
        const int permit = item.moduleId == 0 ? 0 : DM->GetPermission(item.moduleId);
        // A module with permit 0 still opens and is told so through OpenFrame, but find, keys and
        // edit actions are held back from it.
        m_forward = item.moduleId == 0 || permit > 0;
        CurrentFrame->OpenFrame(permit);
    });
}

void TFrameMasterMenu::FindData()
{
    if (CurrentFrame && m_forward)
        CurrentFrame->FindData();
}

void TFrameMasterMenu::InsertData()
{
    if (CurrentFrame && m_forward)
        CurrentFrame->InsertData();
}

void TFrameMasterMenu::EditData()
{
    if (CurrentFrame && m_forward)
        CurrentFrame->EditData();
}

void TFrameMasterMenu::DeleteData()
{
    if (CurrentFrame && m_forward)
        CurrentFrame->DeleteData();
}

// An empty text means there is no objection, which is also the answer when nothing is hosted.
QString TFrameMasterMenu::LeaveRefusal() const
{
    return CurrentFrame ? CurrentFrame->LeaveRefusal() : QString();
}

// Not tied to m_forward: the hosted frame gets its leave call whatever the permit was.
void TFrameMasterMenu::LeaveFrame()
{
    if (CurrentFrame)
        CurrentFrame->LeaveFrame();
}

// Deletes the hosted frame and folds the side bar away, which gives the next screen the whole
// width. With nothing hosted it returns before touching the bar.
void TFrameMasterMenu::CloseChildren()
{
    if (!CurrentFrame)
        return;
    delete CurrentFrame;
    CurrentFrame = nullptr;
    PanelMenuMain->setFixedWidth(0);
    PanelMenuMain->hide();
}

// When the key is not forwarded, Key keeps its value and the main window lets the focused control
// have it.
void TFrameMasterMenu::FrameKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (CurrentFrame && m_forward)
        CurrentFrame->FrameKeyDown(Key, Shift);
}
