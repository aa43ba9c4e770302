#pragma once

class TDM;

// Gives the data module and the screens the program's real dialogs: the
// connection dialog, the version notice, the sign-in, the database-error
// dialog, the save prompt and the start-up error message.
void InstallProgramDialogs(TDM &dm);

// Fills the screen registry with the screens of every layer, for the menus.
void RegisterScreens();

// The entry point's work: the data module's start-up, then the main window
// and the event loop.
int RunProgram(int &argc, char **argv);
