#pragma once

#include <QString>
#include <functional>

class TFrameMasterFrame;
class QWidget;

// Creates a screen with its owner as parent.
using ScreenFactory = std::function<TFrameMasterFrame *(QWidget *owner)>;

// Screens by module id (or, for those without one, by name), filled at start
// by each layer's registration function, so that the menus open screens
// without knowing them. A screen not registered is not part of the program.
namespace ScreenRegistry
{

void Register(int moduleId, ScreenFactory factory);
void RegisterNamed(const QString &name, ScreenFactory factory);
// An empty factory when none is registered.
ScreenFactory Find(int moduleId);
ScreenFactory FindNamed(const QString &name);

// Registers a screen class under its ModuleId.
template <class Frame> void Register()
{
    Register(Frame::ModuleId, [](QWidget *owner) -> TFrameMasterFrame * { return new Frame(owner); });
}

} // namespace ScreenRegistry

// The screen name of the password change, which has no module id.
inline const QString ChangePasswordScreen = QStringLiteral("ChangePassword");
