#include "reports/FParamsClassRoomStudent.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Query.h"
#include "reports/ParamsLookups.h"

namespace
{

// The panel colours: the panel face, the outer frame, the inner frame.
const char *PanelColor = "#44484F";
const char *OuterPen = "#FFCD4A";
const char *InnerPen = "#A4D1FF";

} // namespace

TFrameParamsClassRoomStudent::TFrameParamsClassRoomStudent(QWidget *owner) : TFrameMasterParams(owner)
{
    setupUi(this);
    ApplyLook();

    // This panel's class list also carries the hidden ClassName.
    QueryBClass = ParamsLookups::newClassLookup(this, {QStringLiteral("ClassName")});
    QueryBRoom = ParamsLookups::newRoomLookup(this);
    QueryBTerm = ParamsLookups::newTermLookup(this);
    DSBClass = ParamsLookups::bindLookup(this, EditClass, QueryBClass, QStringLiteral("ClassID"),
                                         QStringLiteral("ClassSName"));
    DSBRoom = ParamsLookups::bindLookup(this, EditRoom, QueryBRoom, QStringLiteral("RoomID"),
                                        QStringLiteral("RoomName"));
    DSBTerm = ParamsLookups::bindLookup(this, EditTerm, QueryBTerm, QStringLiteral("TermID"),
                                        QStringLiteral("TermName"));

    connect(EditF1, &QRadioButton::clicked, this, [this] { EditF1Click(); });
    connect(EditF2, &QRadioButton::clicked, this, [this] { EditF2Click(); });
}

void TFrameParamsClassRoomStudent::ApplyLook()
{
    const QString face = QStringLiteral("background-color: %1;").arg(QLatin1String(PanelColor));
    for (QFrame *panel : {PanelClassRoom, Panel1, PanelOrder, PanelLecturer})
        panel->setStyleSheet(
            QStringLiteral("QFrame#%1 { %2 } QLabel, QRadioButton { color: white; font: 11px \"Tahoma\"; } "
                           "QLabel:disabled { color: #b4b4b4; }")
                .arg(panel->objectName(), face));
    for (QFrame *shape : {ShapeClassRoom, ShapePanel1, ShapeOrder, ShapeLecturer})
        shape->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(QLatin1String(OuterPen)));
    for (QFrame *shape : {ShapeClassRoomInner, ShapePanel1Inner, ShapeOrderInner})
        shape->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(QLatin1String(InnerPen)));
    for (QLabel *title : {TitleClassRoom, Title1, TitleOrder})
        title->setStyleSheet(QStringLiteral("color: %1; %2").arg(QLatin1String(OuterPen), face));
}

void TFrameParamsClassRoomStudent::FormShow()
{
    ParamsLookups::chooseFirst(QueryBTerm, EditTerm);
    ParamsLookups::chooseFirst(QueryBClass, EditClass);
    ParamsLookups::chooseFirst(QueryBRoom, EditRoom);
    EditYear->setValue(DM ? DM->AcademicYear : 0);
    EditYear->setFocus();
}
