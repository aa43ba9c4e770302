#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of genders.
class TFrameBasicComGender : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4103;

    explicit TFrameBasicComGender(QWidget *owner = nullptr);
};
