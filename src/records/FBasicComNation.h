/*
 * Declares the grid frame for nations, a thin subclass of the shared frame for reference tables.
 */
#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of nations.
class TFrameBasicComNation : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComNation;

    explicit TFrameBasicComNation(QWidget *owner = nullptr);
};
