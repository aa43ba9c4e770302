#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of ethnic origins.
class TFrameBasicComLineage : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4105;

    explicit TFrameBasicComLineage(QWidget *owner = nullptr);
};
