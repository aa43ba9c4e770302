#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of provinces.
class TFrameBasicComProvince : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4502;

    explicit TFrameBasicComProvince(QWidget *owner = nullptr);
};
