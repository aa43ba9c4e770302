/*
 * Sets up the shared reference grid for RegBRoom: the constructor sets the SQL, which keeps ids
 * above 0, and then adds the columns.
 */
#include "records/FBasicRegRoom.h"

TFrameBasicRegRoom::TFrameBasicRegRoom(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicRegRoom"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM RegBRoom"),
                                   QStringLiteral("WHERE RoomID > 0"), QStringLiteral("ORDER BY RoomID")});
    AddKeyColumn(QStringLiteral("RoomID"));
    AddTextColumn(QStringLiteral("RoomName"), QStringLiteral("ห้อง"));
    AddActiveColumn();
}
