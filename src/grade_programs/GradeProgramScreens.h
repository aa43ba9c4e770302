#pragma once

// Registers the screens of the import from the grade program's database and the grade exports.
void RegisterGradeProgramScreens();
