/*
 * Adds just a module id and a constructor to the inherited master frame.
 */
#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of genders.
class TFrameBasicComGender : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComGender;

    explicit TFrameBasicComGender(QWidget *owner = nullptr);
};
