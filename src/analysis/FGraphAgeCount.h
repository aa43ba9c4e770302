#pragma once

#include "analysis/FMasterGraph.h"
#include "core/ui/ModuleIds.h"

// Students per age of one academic year, in rising age.
class TFrameGraphAgeCount : public TFrameMasterGraph
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::ChartStudentsByAge;
    static const QString TitleText;

    explicit TFrameGraphAgeCount(QWidget *owner = nullptr);
};
