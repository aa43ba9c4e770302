#pragma once

#include "analysis/FMasterExport.h"
#include "core/ui/ModuleIds.h"

class QSpinBox;

// The export of every student of one academic year; the list is read again at every change of the
// year field.
class TFrameSystemExportStudent : public TFrameMasterExport
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemExportStudents;

    explicit TFrameSystemExportStudent(QWidget *owner = nullptr);

    // Sets the year to the current academic year (which reads the list) and focuses it.
    void OpenFrame(int PermitID) override;

    QSpinBox *EditYear = nullptr;

  protected:
    QVariantMap Parameters() const override;
    void Calculate(const QSqlRecord &row, QHash<QString, QVariant> &values) override;
};
