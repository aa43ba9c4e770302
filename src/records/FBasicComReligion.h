#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of religions.
class TFrameBasicComReligion : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4106;

    explicit TFrameBasicComReligion(QWidget *owner = nullptr);
};
