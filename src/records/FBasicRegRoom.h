#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of rooms. Room 0 stays in the table but is never listed.
class TFrameBasicRegRoom : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicRegRoom;

    explicit TFrameBasicRegRoom(QWidget *owner = nullptr);
};
