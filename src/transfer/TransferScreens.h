#pragma once

class TDM;

// Registers the screens of the transfer layer: backup, restore and the
// import from another database of the family.
void RegisterTransferScreens();

// Installs the upgrade dialogs of start-up: the upgrade of a file database of
// another layout version and the takeover of a real Access file.
void InstallTransferDialogs(TDM &dm);
