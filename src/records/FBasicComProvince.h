/*
 * Declares the grid frame for provinces, which differs from its base in its constructor and
 * ModuleId.
 */
#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of provinces.
class TFrameBasicComProvince : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComProvince;

    explicit TFrameBasicComProvince(QWidget *owner = nullptr);
};
