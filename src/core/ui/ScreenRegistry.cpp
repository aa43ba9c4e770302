/*
 * Keeps screen factories in two tables, by module id and by name, and hands out copies of them.
 */
#include "core/ui/ScreenRegistry.h"

#include <QHash>

namespace
{

QHash<int, ScreenFactory> &byModule()
{
    // Built on the first call, so it exists whoever registers first.
    static QHash<int, ScreenFactory> factories;
    return factories;
}

QHash<QString, ScreenFactory> &byName()
{
    static QHash<QString, ScreenFactory> factories;
    return factories;
}

} // namespace

namespace ScreenRegistry
{

void Register(int moduleId, ScreenFactory factory)
{
    // A repeated id replaces the earlier factory.
    byModule().insert(moduleId, std::move(factory));
}

void RegisterNamed(const QString &name, ScreenFactory factory)
{
    byName().insert(name, std::move(factory));
}

ScreenFactory Find(int moduleId)
{
    return byModule().value(moduleId);
}

ScreenFactory FindNamed(const QString &name)
{
    return byName().value(name);
}

} // namespace ScreenRegistry
