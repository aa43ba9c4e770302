#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of name prefixes.
class TFrameBasicComPrefix : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComPrefix;

    explicit TFrameBasicComPrefix(QWidget *owner = nullptr);
};
