/*
 * Runs the choice panel for a class room's reports. The constructor creates the look-up queries,
 * ties them to their boxes and wires two radio buttons that write ReportIndex. Each showing puts
 * the boxes back to their first rows and the year to the data module's.
 */
#include "reports/FParamsClassRoomStudent.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Query.h"
#include "reports/ParamsLook.h"
#include "reports/ParamsLookups.h"

TFrameParamsClassRoomStudent::TFrameParamsClassRoomStudent(QWidget *owner) : TFrameMasterParams(owner)
{
    setupUi(this);
    ApplyLook();

    // This panel's class list also carries the hidden ClassName.
    QueryBClass = ParamsLookups::newClassLookup(this, {QStringLiteral("ClassName")});
    QueryBRoom = ParamsLookups::newRoomLookup(this);
    QueryBTerm = ParamsLookups::newTermLookup(this);
    DSBClass = ParamsLookups::bindClasses(this, EditClass, QueryBClass);
    DSBRoom = ParamsLookups::bindRooms(this, EditRoom, QueryBRoom);
    DSBTerm = ParamsLookups::bindTerms(this, EditTerm, QueryBTerm);

    // Qt sends clicked for user clicks but not for setChecked, so code that checks a button that
    // way must set ReportIndex itself.
    connect(EditF1, &QRadioButton::clicked, this, [this] { EditF1Click(); });
    connect(EditF2, &QRadioButton::clicked, this, [this] { EditF2Click(); });
}

void TFrameParamsClassRoomStudent::ApplyLook()
{
    for (QWidget *panel : {PanelClassRoom, Panel1, PanelOrder, PanelLecturer})
        ParamsLook::styleCaptionedGroup(panel);
    // The lecturer group has an outer frame but appears in neither the inner-frame nor the title
    // list below.
    for (QWidget *frame : {ShapeClassRoom, ShapePanel1, ShapeOrder, ShapeLecturer})
        ParamsLook::styleOuterFrame(frame);
    for (QWidget *frame : {ShapeClassRoomInner, ShapePanel1Inner, ShapeOrderInner})
        ParamsLook::styleInnerFrame(frame);
    for (QLabel *title : {TitleClassRoom, Title1, TitleOrder})
        ParamsLook::styleTitle(title);
}

void TFrameParamsClassRoomStudent::FormShow()
{
    ParamsLookups::chooseFirst(QueryBTerm, EditTerm);
    ParamsLookups::chooseFirst(QueryBClass, EditClass);
    ParamsLookups::chooseFirst(QueryBRoom, EditRoom);
    // The fallback to 0 avoids reading through a null data module.
    EditYear->setValue(DM ? DM->AcademicYear : 0);
    EditYear->setFocus();
}
