/*
 * Builds the read-only lists of a report parameter panel and ties them to its drop-downs. The
 * class, room and term lists pass their SQL to newLookup, and the bind functions pass their key
 * and name columns to bindLookup, so the common settings are made in one place each. Of these
 * functions only chooseFirst opens a list; it asks the combo for its key field, so the combo must
 * be bound before that call.
 */
#include "reports/ParamsLookups.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DBLookupCombo.h"

namespace ParamsLookups
{

namespace
{

// Lists list in combo through a new source owned by owner: the combo keeps
// keyField, shows listField and posts each choice at once.
DataSource *bindLookup(QObject *owner, DBLookupCombo *combo, Query *list, const QString &keyField,
                       const QString &listField)
{
    auto *source = new DataSource(list, owner);
    combo->setListSource(source);
    combo->setKeyField(keyField);
    combo->setListFields({listField});
    combo->setImmediatePost(true);
    return source;
}

} // namespace

Query *newLookup(QObject *owner, const QString &name, const QStringList &sql)
{
    auto *query = new Query(DM ? DM->DBConnection.get() : nullptr, owner);
    query->setObjectName(name);
    query->setSql(sql);
    query->setReadOnly(true);
    return query;
}

Query *newClassLookup(QObject *owner, const QStringList &extraColumns)
{
    // The extra names go into the SQL text as they stand, after the fixed three: an extra column X
    // gives "SELECT ClassID, ClassSName, CurriculumID, X".
    const QStringList columns =
        QStringList{QStringLiteral("ClassID"), QStringLiteral("ClassSName"), QStringLiteral("CurriculumID")} +
        extraColumns;
    return newLookup(owner, QStringLiteral("QueryBClass"),
                     {QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")),
                      QStringLiteral("FROM RegBClass"), QStringLiteral("WHERE ActiveStatus = 1"),
                      QStringLiteral("ORDER BY ClassID")});
}

Query *newRoomLookup(QObject *owner)
{
    return newLookup(owner, QStringLiteral("QueryBRoom"),
                     {QStringLiteral("SELECT RoomID, RoomName"), QStringLiteral("FROM RegBRoom"),
                      QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY RoomID")});
}

Query *newTermLookup(QObject *owner)
{
    return newLookup(owner, QStringLiteral("QueryBTerm"),
                     {QStringLiteral("SELECT TermID, TermName"), QStringLiteral("FROM RegBTerm"),
                      QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY TermID")});
}

DataSource *bindClasses(QObject *owner, DBLookupCombo *combo, Query *classes)
{
    return bindLookup(owner, combo, classes, QStringLiteral("ClassID"), QStringLiteral("ClassSName"));
}

DataSource *bindRooms(QObject *owner, DBLookupCombo *combo, Query *rooms)
{
    return bindLookup(owner, combo, rooms, QStringLiteral("RoomID"), QStringLiteral("RoomName"));
}

DataSource *bindTerms(QObject *owner, DBLookupCombo *combo, Query *terms)
{
    return bindLookup(owner, combo, terms, QStringLiteral("TermID"), QStringLiteral("TermName"));
}

void chooseFirst(Query *list, DBLookupCombo *combo)
{
    // A list that is already open is not queried again here; only its position changes.
    if (!list->isActive())
        list->open();
    list->first();
    // The empty list is tested first because it has no row to read a key from; the invalid
    // QVariant stands for no choice.
    combo->setKeyValue(list->isEmpty() ? QVariant() : list->fieldByName(combo->keyField())->value());
}

} // namespace ParamsLookups
