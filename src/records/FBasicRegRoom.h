#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of rooms. Room 0 stays in the table but is never listed.
class TFrameBasicRegRoom : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4203;

    explicit TFrameBasicRegRoom(QWidget *owner = nullptr);
};
