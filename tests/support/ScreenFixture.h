#pragma once

#include "core/app/FMain.h"
#include "core/app/Fmastermenu.h"
#include "core/data/DataModule.h"
#include "support/TemplateDb.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The main window over a fresh copy of the template database, with the
// exception and database-error dialogs replaced by recorders, as the screen
// tests need it.
struct ScreenFixture : ::testing::Test {
    TemplateDb db;
    TDM dm;
    std::unique_ptr<TFormMain> window;
    QStringList reported; // the standard exception dialog
    QStringList dbErrors; // the shared database-error dialog

    void SetUp() override;
    void TearDown() override;

    // Opens a work frame from a menu frame holding just its item, as a click
    // on the item in one of the menus does. Returns the frame the menu shows.
    TFrameMasterFrame *openItem(const QString &caption, int moduleId,
                                std::function<TFrameMasterFrame *(QWidget *)> create);

    template <class Frame>
    Frame *openFrame(const QString &caption)
    {
        return qobject_cast<Frame *>(
            openItem(caption, Frame::ModuleId, [](QWidget *owner) -> TFrameMasterFrame * { return new Frame(owner); }));
    }

    void exec(const QString &sql, const QVariantList &values = {});
};
