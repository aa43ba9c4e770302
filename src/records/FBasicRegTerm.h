#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of terms.
class TFrameBasicRegTerm : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4202;

    explicit TFrameBasicRegTerm(QWidget *owner = nullptr);
};
