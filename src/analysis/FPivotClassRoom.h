#pragma once

#include "analysis/FMasterPivot.h"
#include "core/ui/ModuleIds.h"

// The pivot of the class-room placements of every year.
class TFramePivotClassRoom : public TFrameMasterPivot
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::AnalysisClassRooms;

    explicit TFramePivotClassRoom(QWidget *owner = nullptr);

    static QVector<PivotField> Fields();
};
