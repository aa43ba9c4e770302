#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of study programmes, with the science-stream flag.
class TFrameBasicRegMajor : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4201;

    explicit TFrameBasicRegMajor(QWidget *owner = nullptr);
};
