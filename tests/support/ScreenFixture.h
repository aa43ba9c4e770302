#pragma once

#include "support/DataModuleFixture.h"
#include "support/TestHost.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A screen test: the data module over a template copy, a test host standing
// in for the main window, and the exception dialog recorded.
struct ScreenFixture : DataModuleFixture {
    std::unique_ptr<TestHost> host;
    QStringList reported; // the standard exception dialog

    void SetUp() override;
    void TearDown() override;

    // Opens a work frame as a click on its menu item does, with the signed-in
    // user's permit for the module (the password item, module 0, opens with 0).
    TFrameMasterFrame *openItem(const QString &caption, int moduleId, const ScreenFactory &create);

    template <class Frame> Frame *openFrame(const QString &caption)
    {
        return qobject_cast<Frame *>(
            openItem(caption, Frame::ModuleId,
                     [](QWidget *owner) -> TFrameMasterFrame * { return new Frame(owner); }));
    }
};
