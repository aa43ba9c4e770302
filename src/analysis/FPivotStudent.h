#pragma once

#include "analysis/FMasterPivot.h"
#include "core/ui/ModuleIds.h"

class QSpinBox;

// The pivot of the students of one academic year; the year is read again at every change of the
// year field, the layout kept.
class TFramePivotStudent : public TFrameMasterPivot
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::AnalysisStudents;

    explicit TFramePivotStudent(QWidget *owner = nullptr);

    // Sets the year to the current academic year (which reads the rows) and focuses it.
    void OpenFrame(int PermitID) override;

    static QVector<PivotField> Fields();

    QSpinBox *EditYear = nullptr;

  protected:
    QVariantMap Parameters() const override;
};
