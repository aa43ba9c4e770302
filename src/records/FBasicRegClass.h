#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of class levels, each in a curriculum. Class 0 stays in
// the table but is never listed.
class TFrameBasicRegClass : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicRegClass;

    explicit TFrameBasicRegClass(QWidget *owner = nullptr);

    // Every curriculum, active or not, for the curriculum column.
    Query *QueryBCurriculum = nullptr;
    DataSource *DSBCurriculum = nullptr;

  protected:
    void FormShow() override;
};
