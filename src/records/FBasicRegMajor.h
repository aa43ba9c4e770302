#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of study programmes, with the science-stream flag.
class TFrameBasicRegMajor : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicRegMajor;

    explicit TFrameBasicRegMajor(QWidget *owner = nullptr);
};
