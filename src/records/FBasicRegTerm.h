/*
 * Declares the grid frame for terms, a thin subclass of the shared reference frame.
 */
#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of terms.
class TFrameBasicRegTerm : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicRegTerm;

    explicit TFrameBasicRegTerm(QWidget *owner = nullptr);
};
