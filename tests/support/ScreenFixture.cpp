/*
 * Gives each test a shown host window over the base fixture's data module and collects reported
 * exception messages in a list.
 */
#include "support/ScreenFixture.h"

#include "core/ui/Fmasterframe.h"
#include "platform/widgets/ExceptionReport.h"

#include <QApplication>

void ScreenFixture::SetUp()
{
    DataModuleFixture::SetUp();
    // A fatal failure in the base set-up returns only from that call, so the rest must stop here.
    if (HasFatalFailure())
        return;
    ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
    host = std::make_unique<TestHost>();
    host->show();
    QApplication::processEvents();
}

void ScreenFixture::TearDown()
{
    host.reset();
    ExceptionReport::setPresenter({});
}

TFrameMasterFrame *ScreenFixture::openItem(const QString &caption, int moduleId, const ScreenFactory &create)
{
    const int permit = moduleId == 0 ? 0 : dm.GetPermission(moduleId);
    return host->Open(caption, create, permit);
}
