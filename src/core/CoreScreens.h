#pragma once

// Registers the core's screens: users and rights, database settings and the
// password change.
void RegisterCoreScreens();
