#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of nations.
class TFrameBasicComNation : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4104;

    explicit TFrameBasicComNation(QWidget *owner = nullptr);
};
