#pragma once

#include "app/FMain.h"
#include "app/Fmastermenu.h"
#include "app/Startup.h"
#include "platform/widgets/ExceptionReport.h"
#include "support/DataModuleFixture.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <memory>

// The program's main window over a template copy, with every screen
// registered, the exception dialog recorded and the prompts scripted.
struct ShellFixture : DataModuleFixture {
    ScriptedPrompts prompts;
    std::unique_ptr<TFormMain> window;
    QStringList reported; // the standard exception dialog

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterScreens();
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
        window = std::make_unique<TFormMain>();
        window->SetPrompts(&prompts);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        ExceptionReport::setPresenter({});
    }

    // Chooses an item of the menu the window shows, as a click on it does.
    TFrameMasterFrame *chooseItem(const QString &text)
    {
        auto *menu = qobject_cast<TFrameMasterMenu *>(window->CurrentMenu);
        if (!menu)
            return nullptr;
        for (const MenuBarDef &bar : menu->Bars())
            for (const MenuItemDef &item : bar.items)
                if (item.text == text) {
                    menu->ItemClick(item);
                    QApplication::processEvents();
                    return menu->CurrentFrame;
                }
        return nullptr;
    }
};
