#pragma once

#include <QString>
#include <QStringList>

class DBLookupCombo;
class DataSource;
class QObject;
class Query;

// The look-ups of the report parameter panels: read-only lists of the active
// classes, rooms and terms on the shared connection, the drop-downs that show
// them and the first row as a drop-down's choice when a panel is shown. Each
// panel owns its own queries and sources; this only makes and binds them.
namespace ParamsLookups
{

// A read-only query on the shared connection (none while no data module is
// made, as in tests of the panel alone), named so that it can be found among
// the owner's children.
Query *newLookup(QObject *owner, const QString &name, const QStringList &sql);

// The active classes by ClassID: ClassID, ClassSName, CurriculumID and then
// extraColumns, the hidden columns a panel's report reads from the chosen row.
Query *newClassLookup(QObject *owner, const QStringList &extraColumns = {});
// The active rooms by RoomID: RoomID, RoomName.
Query *newRoomLookup(QObject *owner);
// The active terms by TermID: TermID, TermName.
Query *newTermLookup(QObject *owner);

// Each lists its look-up in combo through a new source owned by owner, which
// it returns: the combo keeps the ID and shows the short name, and posts each
// choice at once.
DataSource *bindClasses(QObject *owner, DBLookupCombo *combo, Query *classes);
DataSource *bindRooms(QObject *owner, DBLookupCombo *combo, Query *rooms);
DataSource *bindTerms(QObject *owner, DBLookupCombo *combo, Query *terms);

// Opens list when it is closed, moves to its first row and shows that row's
// key (the combo's key field) in combo; no key for an empty list.
void chooseFirst(Query *list, DBLookupCombo *combo);

} // namespace ParamsLookups
