#pragma once

// Registers the register's screens: the reference tables, the school, the
// students and the class rooms.
void RegisterRecordScreens();
