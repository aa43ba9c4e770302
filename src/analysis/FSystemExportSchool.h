#pragma once

#include "analysis/FMasterExport.h"
#include "core/ui/ModuleIds.h"

// The export of the school record with its land, buildings, awards and special rooms.
class TFrameSystemExportSchool : public TFrameMasterExport
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemExportSchool;

    explicit TFrameSystemExportSchool(QWidget *owner = nullptr);

  protected:
    void Calculate(const QSqlRecord &row, QHash<QString, QVariant> &values) override;
};
