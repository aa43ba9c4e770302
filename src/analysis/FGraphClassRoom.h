#pragma once

#include "analysis/FMasterGraph.h"
#include "core/ui/ModuleIds.h"

// Students per class of one academic year, by the class's short name in the
// text order of the names; every placement counts, suspended ones too.
class TFrameGraphClassRoom : public TFrameMasterGraph
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::ChartStudentsByClass;
    static const QString TitleText;

    explicit TFrameGraphClassRoom(QWidget *owner = nullptr);
};
