/*
 * Defines one side-bar menu as data: three captioned groups of items, each item pairing a text and
 * a module id with a function that creates its screen. The constructor passes this list to
 * TFrameMasterMenu, which keeps the bars and hosts the opened screen, so this class adds no click
 * handling of its own. Screens are built by the creators, not while the list is made.
 * CreateIntroPanel supplies the panel shown before an item is chosen.
 */
#include "FMenuBasic.h"

#include "core/app/FMenuBasicAbout.h"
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

// MenuBars() is evaluated before the base class is constructed, so it must not depend on the state
// of this frame. The 3 is the base's openBar argument and equals the number of groups listed
// below; look at it again when a group is added or removed.
TFrameMenuBasic::TFrameMenuBasic(QWidget *owner) : TFrameMasterMenu(owner, MenuBars(), 3)
{
    setObjectName(QStringLiteral("FrameMenuBasic"));
}

// Items whose screen is not part of the program yet have no creator and are shown disabled.
QList<MenuBarDef> TFrameMenuBasic::MenuBars()
{
    // The number in an item is the key of its permit look-up, so a changed number no longer finds
    // the rights stored under the old one. The lambdas capture nothing and take the owner as an
    // argument, which lets the list outlive this call.
    return {
        {QStringLiteral("ทะเบียนประวัติ"),
         {
             {QStringLiteral("คำนำหน้า"), 4102, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComPrefix(owner); }},
             {QStringLiteral("เพศ"), 4103, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComGender(owner); }},
             {QStringLiteral("สัญชาติ"), 4104, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComNation(owner); }},
             {QStringLiteral("เชื้อชาติ"), 4105, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComLineage(owner); }},
             {QStringLiteral("ศาสนา"), 4106, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComReligion(owner); }},
             {QStringLiteral("หมู่เลือด"), 4107, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComBlood(owner); }},
         }},
        {QStringLiteral("นักเรียน"),
         {
             {QStringLiteral("แผนการเรียน"), 4201, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicRegMajor(owner); }},
             {QStringLiteral("ภาคเรียน"), 4202, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicRegTerm(owner); }},
             {QStringLiteral("ห้อง"), 4203, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicRegRoom(owner); }},
             {QStringLiteral("หลักสูตร"), 4204, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicRegCurriculum(owner); }},
             {QStringLiteral("ระดับการศึกษา"), 4205, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicRegClass(owner); }},
         }},
        {QStringLiteral("ทั่วไป"),
         {
             {QStringLiteral("สถานศึกษา"), 4501, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicSchool(owner); }},
             {QStringLiteral("จังหวัด"), 4502, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComProvince(owner); }},
             {QStringLiteral("อำเภอ"), 4503, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComDistrict(owner); }},
             {QStringLiteral("ตำบล"), 4504, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComTambon(owner); }},
             {QStringLiteral("ตำแหน่งผู้บริหาร"), 4505, [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameBasicComDirectorPost(owner); }},
         }},
    };
}

// Pure virtual in the base, so it can be called only after the base constructor has finished. The
// panel gets this frame as its owner.
TFrameMasterFrame *TFrameMenuBasic::CreateIntroPanel()
{
    return new TFrameMenuBasicAbout(this);
}
