#pragma once

#include "core/ui/FMasterBasic.h"

// The reference table of school-director posts.
class TFrameBasicComDirectorPost : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = 4505;

    explicit TFrameBasicComDirectorPost(QWidget *owner = nullptr);
};
