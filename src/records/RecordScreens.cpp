/*
 * Enters the frame classes for the reference tables, the school, the class rooms and the students
 * in the ScreenRegistry, with one Register call per class. The class is handed over purely as a
 * template argument, so its header has to be included here even though no frame variable appears.
 */
#include "records/RecordScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "records/FBasicComBlood.h"
#include "records/FBasicComDirectorPost.h"
#include "records/FBasicComDistrict.h"
#include "records/FBasicComGender.h"
#include "records/FBasicComLineage.h"
#include "records/FBasicComNation.h"
#include "records/FBasicComPrefix.h"
#include "records/FBasicComProvince.h"
#include "records/FBasicComReligion.h"
#include "records/FBasicComTambon.h"
#include "records/FBasicRegClass.h"
#include "records/FBasicRegCurriculum.h"
#include "records/FBasicRegMajor.h"
#include "records/FBasicRegRoom.h"
#include "records/FBasicRegTerm.h"
#include "records/FBasicSchool.h"
#include "records/FDataClassRoom.h"
#include "records/FDataStudent.h"

// A new record screen needs both its include above and a line here; without the line this function
// leaves it out of the registry. The function takes no arguments and reports no result to its
// caller.
void RegisterRecordScreens()
{
    ScreenRegistry::Register<TFrameBasicComBlood>();
    ScreenRegistry::Register<TFrameBasicComDirectorPost>();
    ScreenRegistry::Register<TFrameBasicComDistrict>();
    ScreenRegistry::Register<TFrameBasicComGender>();
    ScreenRegistry::Register<TFrameBasicComLineage>();
    ScreenRegistry::Register<TFrameBasicComNation>();
    ScreenRegistry::Register<TFrameBasicComPrefix>();
    ScreenRegistry::Register<TFrameBasicComProvince>();
    ScreenRegistry::Register<TFrameBasicComReligion>();
    ScreenRegistry::Register<TFrameBasicComTambon>();
    ScreenRegistry::Register<TFrameBasicRegClass>();
    ScreenRegistry::Register<TFrameBasicRegCurriculum>();
    ScreenRegistry::Register<TFrameBasicRegMajor>();
    ScreenRegistry::Register<TFrameBasicRegRoom>();
    ScreenRegistry::Register<TFrameBasicRegTerm>();
    ScreenRegistry::Register<TFrameBasicSchool>();
    ScreenRegistry::Register<TFrameDataClassRoom>();
    ScreenRegistry::Register<TFrameDataStudent>();
}
