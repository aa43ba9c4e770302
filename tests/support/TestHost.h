#pragma once

#include "core/ui/FrameHost.h"
#include "core/ui/ScreenRegistry.h"
#include "support/ScriptedPrompts.h"

#include <QWidget>

class QLabel;
class TFrameMasterFrame;

// A stand-in for the main window in screen tests: it hosts one work frame in
// its panel, binds a record navigator (whose insert, edit and delete go
// through the frame first, as in the main window), shows the changing
// caption and answers the frame's prompts as scripted.
class TestHost : public QWidget, public FrameHost
{
  public:
    TestHost();
    ~TestHost() override;

    QWidget *PanelMain = nullptr;
    RecordNavigator *Navigator = nullptr;
    QLabel *Caption = nullptr;
    TFrameMasterFrame *CurrentFrame = nullptr;
    ScriptedPrompts Scripted{this};

    QWidget *WorkPanel() override { return PanelMain; }
    void BindNavigator(DataSource *source, const QList<NavigatorButton> &keptOff = {}) override;
    void ShowCaption(const QString &text) override;
    UserPrompts &Prompts() override { return Scripted; }

    // Opens a screen as choosing its menu item does: the item's caption, the
    // frame created and opened with the permit given.
    TFrameMasterFrame *Open(const QString &caption, const ScreenFactory &create, int permit);
    // Leaves the screen as changing the menu does: its save check, then it is freed.
    void CloseFrame();
};
