#pragma once

#include "core/ui/Fmasterframe.h"

#include <QList>
#include <QString>
#include <functional>

class QToolBox;
class QListWidget;
class QListWidgetItem;

// One item of a menu's side bar.
struct MenuItemDef {
    QString text;
    int moduleId = 0; // 0: opened without a permit look-up (the password item)
    // Creates the item's work frame with the menu frame as owner; empty while
    // the screen is not part of the program yet (the item is then disabled).
    std::function<TFrameMasterFrame *(QWidget *owner)> create;
    // Report items open the preview with their report id instead.
    bool report = false;
};

struct MenuBarDef {
    QString caption;
    QList<MenuItemDef> items;
};

// The base of the five menu frames: a side bar of grouped items on the right
// and the panel that hosts one work frame (first the menu's intro panel).
class TFrameMasterMenu : public TFrameMasterFrame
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
    void LeaveFrame() override;
    void CloseChildren() override;
    void FrameKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

    const QList<MenuBarDef> &Bars() const { return m_bars; }
    // Chooses an item as a click on it does.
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
