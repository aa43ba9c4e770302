/*
 * Declares the grid frame for religions, which leaves its behaviour to the shared reference frame.
 */
#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of religions.
class TFrameBasicComReligion : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComReligion;

    explicit TFrameBasicComReligion(QWidget *owner = nullptr);
};
