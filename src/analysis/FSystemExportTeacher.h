#pragma once

#include "analysis/FMasterExport.h"
#include "core/ui/ModuleIds.h"

// The export of every teacher with address, position, education and further training.
class TFrameSystemExportTeacher : public TFrameMasterExport
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemExportTeachers;

    explicit TFrameSystemExportTeacher(QWidget *owner = nullptr);

  protected:
    void Calculate(const QSqlRecord &row, QHash<QString, QVariant> &values) override;
};

// The school code and name of a person's row: the joined school's, else this installation's.
void FillSchoolOf(const QSqlRecord &row, QHash<QString, QVariant> &values);
