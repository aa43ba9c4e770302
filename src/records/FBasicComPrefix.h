#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of name prefixes.
class TFrameBasicComPrefix : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4102;

    explicit TFrameBasicComPrefix(QWidget *owner = nullptr);
};
