#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of blood groups.
class TFrameBasicComBlood : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4107;

    explicit TFrameBasicComBlood(QWidget *owner = nullptr);
};
