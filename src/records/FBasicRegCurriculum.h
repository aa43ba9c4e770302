#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of curricula. The requirement texts come with each row
// but are not shown.
class TFrameBasicRegCurriculum : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicRegCurriculum;

    explicit TFrameBasicRegCurriculum(QWidget *owner = nullptr);
};
