#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of districts, each in a province.
class TFrameBasicComDistrict : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComDistrict;

    explicit TFrameBasicComDistrict(QWidget *owner = nullptr);

    // Every province, active or not, for the province column.
    Query *QueryBProvince = nullptr;
    DataSource *DSBProvince = nullptr;

  protected:
    void FormShow() override;
};
