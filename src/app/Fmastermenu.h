#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ScreenRegistry.h"

#include <QList>
#include <QString>
#include <functional>

class QToolBox;
class QListWidget;
class QListWidgetItem;

// One item of a menu's side bar. Its screen is the one registered under its
// module id, or under its screen name when it has none (the password item);
// an item whose screen is not part of the program yet is shown disabled.
struct MenuItemDef {
    MenuItemDef(const QString &text, int moduleId, const QString &screenName = {})
        : text(text), moduleId(moduleId), screenName(screenName)
    {
    }
    QString text;
    int moduleId = 0; // 0: opened without a permit look-up
    QString screenName;
};

struct MenuBarDef {
    QString caption;
    QList<MenuItemDef> items;
};

// The base of the five menu frames: a side bar of grouped items on the right
// and the panel that hosts one work frame (first the menu's intro panel). It
// hosts its work frame in its panel and passes the navigator and caption on
// to its own host.
class TFrameMasterMenu : public TFrameMasterFrame, public FrameHost
{
    Q_OBJECT

  public:
    TFrameMasterMenu(QWidget *owner, const QList<MenuBarDef> &bars, int openBar);

    TFrameMasterFrame *CurrentFrame = nullptr;
    QWidget *PanelMenuMain = nullptr;
    QToolBox *OutlookBar = nullptr;
    QWidget *PanelMain = nullptr;

    void OpenFrame(int PermitID) override;
    void FindData() override;
    void InsertData() override;
    void EditData() override;
    void DeleteData() override;
    // The hosted frame's refusal.
    QString LeaveRefusal() const override;
    void LeaveFrame() override;
    void CloseChildren() override;
    void FrameKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

    QWidget *WorkPanel() override { return PanelMain; }
    void BindNavigator(DataSource *source, const QList<NavigatorButton> &keptOff = {}) override;
    void ShowCaption(const QString &text) override;
    // Its own host's prompts.
    UserPrompts &Prompts() override { return TFrameMasterFrame::Prompts(); }

    // The factory of an item's screen; empty when it is not registered.
    static ScreenFactory FactoryOf(const MenuItemDef &item);

    const QList<MenuBarDef> &Bars() const { return m_bars; }
    // Chooses an item as a click on it does; nothing happens when the hosted
    // frame refuses to be left (it says why).
    void ItemClick(const MenuItemDef &item);
    QListWidget *ItemList(int bar) const;

  protected:
    void showEvent(QShowEvent *event) override;
    // Each menu shows its own intro panel.
    virtual TFrameMasterFrame *CreateIntroPanel() = 0;
    void FormShow();

  private:
    QList<MenuBarDef> m_bars;
    QList<QListWidget *> m_lists;
    int m_openBar;
    bool m_introShown = false;
    // A screen opened without rights receives no find, key or navigator calls.
    bool m_forward = true;
};
