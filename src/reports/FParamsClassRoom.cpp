/*
 * Fills a panel with class and room boxes fed by look-up queries, plus a year. The constructor
 * builds the queries and their bindings once; each showing then resets the choices to the first
 * class, the first room and the academic year held by the data module.
 */
#include "reports/FParamsClassRoom.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/Look.h"
#include "reports/ParamsLook.h"
#include "reports/ParamsLookups.h"

TFrameParamsClassRoom::TFrameParamsClassRoom(QWidget *owner) : TFrameMasterParams(owner)
{
    setupUi(this);
    Look::stylePanel(PanelClassRoom, Look::back());
    ParamsLook::styleOuterFrame(ShapeOuter);
    ParamsLook::styleInnerFrame(ShapeInner);
    ParamsLook::styleTitle(LabelTitle);

    QueryBClass = ParamsLookups::newClassLookup(this);
    QueryBRoom = ParamsLookups::newRoomLookup(this);
    // Made like the other panels' term look-ups, never listed nor opened here.
    QueryBTerm = ParamsLookups::newTermLookup(this);
    DSBClass = ParamsLookups::bindClasses(this, EditClass, QueryBClass);
    DSBRoom = ParamsLookups::bindRooms(this, EditRoom, QueryBRoom);
    // Built directly, without a bind helper, because there is no term box to attach.
    DSBTerm = new DataSource(QueryBTerm, this);
}

void TFrameParamsClassRoom::FormShow()
{
    ParamsLookups::chooseFirst(QueryBClass, EditClass);
    ParamsLookups::chooseFirst(QueryBRoom, EditRoom);
    EditYear->setValue(DM->AcademicYear);
    EditYear->setFocus();
}
