/*
 * Hands three screens to ScreenRegistry, two by their type alone and the password change under the
 * name ChangePasswordScreen with a lambda that creates it.
 */
#include "core/CoreScreens.h"

#include "core/settings/FDatabaseConfig.h"
#include "core/ui/ScreenRegistry.h"
#include "core/users/FSystemChangePassword.h"
#include "core/users/FSystemUser.h"

void RegisterCoreScreens()
{
    ScreenRegistry::Register<TFrameSystemUser>();
    ScreenRegistry::Register<TFrameDatabaseConfig>();
    ScreenRegistry::RegisterNamed(ChangePasswordScreen, [](QWidget *owner) -> TFrameMasterFrame * {
        return new TFrameSystemChangePassword(owner);
    });
}
