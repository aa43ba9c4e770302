#pragma once

#include <QString>
#include <QStringList>

// The program's module name within the product line. The product line's
// shared tables name one flag column per program after it (SysBModule has a
// column "Vorn" that is 1 for the screens of this program).
QString GetModuleName();

// The statement listing this program's screens in SysBModule, in module order.
QStringList ProgramModulesSql();
