#include "reports/FParamsClassRoom.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/Look.h"

#include <QLabel>

namespace
{

// The parts the parameter panels share: their read-only look-ups, the look of
// a titled group and the first row of a look-up as a drop-down's default.
// They live here until a second panel needs them.

Query *newLookup(QObject *owner, const QString &name, const QStringList &sql)
{
    auto *query = new Query(DM->DBConnection.get(), owner);
    query->setObjectName(name);
    query->setSql(sql);
    query->setReadOnly(true);
    return query;
}

void bindLookup(DBLookupCombo *combo, DataSource *source, const QString &keyField, const QString &listField)
{
    combo->setListSource(source);
    combo->setKeyField(keyField);
    combo->setListFields({listField});
    combo->setImmediatePost(true);
}

// Opens a look-up when it is closed and shows its first row's key in the combo.
void chooseFirst(Query *query, DBLookupCombo *combo, const QString &keyField)
{
    if (!query->isActive())
        query->open();
    query->first();
    combo->setKeyValue(query->isEmpty() ? QVariant() : query->fieldByName(keyField)->value());
}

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

    QueryBClass = newLookup(this, QStringLiteral("QueryBClass"),
                            {QStringLiteral("SELECT ClassID, ClassSName, CurriculumID"),
                             QStringLiteral("FROM RegBClass"), QStringLiteral("WHERE ActiveStatus = 1"),
                             QStringLiteral("ORDER BY ClassID")});
    QueryBRoom = newLookup(this, QStringLiteral("QueryBRoom"),
                           {QStringLiteral("SELECT RoomID, RoomName"), QStringLiteral("FROM RegBRoom"),
                            QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY RoomID")});
    QueryBTerm = newLookup(this, QStringLiteral("QueryBTerm"),
                           {QStringLiteral("SELECT TermID, TermName"), QStringLiteral("FROM RegBTerm"),
                            QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY TermID")});
    DSBClass = new DataSource(QueryBClass, this);
    DSBRoom = new DataSource(QueryBRoom, this);
    DSBTerm = new DataSource(QueryBTerm, this);

    bindLookup(EditClass, DSBClass, QStringLiteral("ClassID"), QStringLiteral("ClassSName"));
    bindLookup(EditRoom, DSBRoom, QStringLiteral("RoomID"), QStringLiteral("RoomName"));
}

void TFrameParamsClassRoom::FormShow()
{
    chooseFirst(QueryBClass, EditClass, QStringLiteral("ClassID"));
    chooseFirst(QueryBRoom, EditRoom, QStringLiteral("RoomID"));
    EditYear->setValue(DM->AcademicYear);
    EditYear->setFocus();
}
