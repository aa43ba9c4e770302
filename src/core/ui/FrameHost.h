#pragma once

#include "platform/widgets/RecordNavigator.h"

#include <QList>
#include <QString>

class DataSource;
class QWidget;
class UserPrompts;

// What the shell gives a frame it hosts: the panel the frame fills, the
// record navigators it binds, the changing caption and the prompts through
// which the frame asks and tells the user. The main window and
// the menu frames implement it; tests give frames a host of their own.
class FrameHost
{
  public:
    virtual ~FrameHost() = default;
    // The panel a work frame fills.
    virtual QWidget *WorkPanel() = 0;
    // Binds the navigators to a data source (none: unbound). The listed
    // buttons stay off while the source is bound.
    virtual void BindNavigator(DataSource *source, const QList<NavigatorButton> &keptOff = {}) = 0;
    // The text of the changing caption.
    virtual void ShowCaption(const QString &text) = 0;
    // The dialogs the frame asks and tells the user through.
    virtual UserPrompts &Prompts() = 0;
};
