#include "reports/FParamsClassRoomStudent.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Query.h"

namespace
{

// The panel colours: the panel face, the outer frame, the inner frame.
const char *PanelColor = "#44484F";
const char *OuterPen = "#FFCD4A";
const char *InnerPen = "#A4D1FF";

Query *lookupQuery(QObject *owner, const QString &name, const QStringList &lines)
{
    auto *query = new Query(DM ? DM->DBConnection.get() : nullptr, owner);
    query->setObjectName(name);
    query->setSql(lines);
    query->setReadOnly(true);
    return query;
}

DataSource *setUpLookup(QObject *owner, DBLookupCombo *combo, Query *list, const QString &key,
                        const QString &shown)
{
    auto *source = new DataSource(list, owner);
    combo->setListSource(source);
    combo->setKeyField(key);
    combo->setListFields({shown});
    combo->setImmediatePost(true);
    return source;
}

// Opens a look-up when it is closed, moves to its first row and gives that
// row's key (null for an empty list).
QVariant firstKey(Query *query, const QString &key)
{
    if (!query->isActive())
        query->open();
    query->first();
    return query->isEmpty() ? QVariant() : query->fieldByName(key)->value();
}

} // namespace

TFrameParamsClassRoomStudent::TFrameParamsClassRoomStudent(QWidget *owner) : TFrameMasterParams(owner)
{
    setupUi(this);
    ApplyLook();

    QueryBClass = lookupQuery(this, QStringLiteral("QueryBClass"),
                              {QStringLiteral("SELECT ClassID, ClassSName, CurriculumID, ClassName"),
                               QStringLiteral("FROM RegBClass"), QStringLiteral("WHERE ActiveStatus = 1"),
                               QStringLiteral("ORDER BY ClassID")});
    QueryBRoom = lookupQuery(this, QStringLiteral("QueryBRoom"),
                             {QStringLiteral("SELECT RoomID, RoomName"), QStringLiteral("FROM RegBRoom"),
                              QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY RoomID")});
    QueryBTerm = lookupQuery(this, QStringLiteral("QueryBTerm"),
                             {QStringLiteral("SELECT TermID, TermName"), QStringLiteral("FROM RegBTerm"),
                              QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY TermID")});
    DSBClass =
        setUpLookup(this, EditClass, QueryBClass, QStringLiteral("ClassID"), QStringLiteral("ClassSName"));
    DSBRoom = setUpLookup(this, EditRoom, QueryBRoom, QStringLiteral("RoomID"), QStringLiteral("RoomName"));
    DSBTerm = setUpLookup(this, EditTerm, QueryBTerm, QStringLiteral("TermID"), QStringLiteral("TermName"));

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
    EditTerm->setKeyValue(firstKey(QueryBTerm, QStringLiteral("TermID")));
    EditClass->setKeyValue(firstKey(QueryBClass, QStringLiteral("ClassID")));
    EditRoom->setKeyValue(firstKey(QueryBRoom, QStringLiteral("RoomID")));
    EditYear->setValue(DM ? DM->AcademicYear : 0);
    EditYear->setFocus();
}
