#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of ethnic origins.
class TFrameBasicComLineage : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComLineage;

    explicit TFrameBasicComLineage(QWidget *owner = nullptr);
};
