#include "core/users/ModuleName.h"

QString GetModuleName()
{
    return QStringLiteral("Vorn");
}

QStringList ProgramModulesSql()
{
    // The column name is the program's own constant, never a typed value.
    return {QStringLiteral("SELECT * FROM SysBModule"),
            QStringLiteral("WHERE ") + GetModuleName() + QStringLiteral(" = 1"),
            QStringLiteral("ORDER BY ModuleID")};
}
