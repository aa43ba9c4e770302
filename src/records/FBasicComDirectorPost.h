/*
 * Adds just a module id and a constructor to the master frame it derives from.
 */
#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

// The reference table of school-director posts.
class TFrameBasicComDirectorPost : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComDirectorPost;

    explicit TFrameBasicComDirectorPost(QWidget *owner = nullptr);
};
