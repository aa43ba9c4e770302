#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of blood groups.
class TFrameBasicComBlood : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComBlood;

    explicit TFrameBasicComBlood(QWidget *owner = nullptr);
};
