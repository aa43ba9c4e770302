#include "reports/FParamsClassRoom.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/Look.h"
#include "reports/ParamsLookups.h"

#include <QLabel>

namespace
{

// A group: the panel colour, an outer frame in the caption colour, an inner
// frame in light blue and the title in the caption colour on its upper edge.
void styleGroup(QWidget *group, QWidget *outer, QWidget *inner, QLabel *title)
{
    Look::stylePanel(group, Look::back());
    Look::styleBox(outer, QColor(), Look::captionText());
    Look::styleBox(inner, QColor(), Look::fromBgr(16765348));
    title->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                             .arg(Look::css(Look::captionText()), Look::css(Look::back())));
}

} // namespace

TFrameParamsClassRoom::TFrameParamsClassRoom(QWidget *owner) : TFrameMasterParams(owner)
{
    setupUi(this);
    styleGroup(PanelClassRoom, ShapeOuter, ShapeInner, LabelTitle);

    QueryBClass = ParamsLookups::newClassLookup(this);
    QueryBRoom = ParamsLookups::newRoomLookup(this);
    // Made like the other panels' term look-ups, never listed nor opened here.
    QueryBTerm = ParamsLookups::newTermLookup(this);
    DSBClass = ParamsLookups::bindLookup(this, EditClass, QueryBClass, QStringLiteral("ClassID"),
                                         QStringLiteral("ClassSName"));
    DSBRoom = ParamsLookups::bindLookup(this, EditRoom, QueryBRoom, QStringLiteral("RoomID"),
                                        QStringLiteral("RoomName"));
    DSBTerm = new DataSource(QueryBTerm, this);
}

void TFrameParamsClassRoom::FormShow()
{
    ParamsLookups::chooseFirst(QueryBClass, EditClass);
    ParamsLookups::chooseFirst(QueryBRoom, EditRoom);
    EditYear->setValue(DM->AcademicYear);
    EditYear->setFocus();
}
