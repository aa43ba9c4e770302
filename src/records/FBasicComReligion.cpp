/*
 * Sets up the shared reference grid for ComBReligion: the constructor sets the inherited query's
 * SQL, ordered by the key, and then adds the key, name and status columns.
 */
#include "records/FBasicComReligion.h"

TFrameBasicComReligion::TFrameBasicComReligion(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComReligion"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBReligion"),
                                   QStringLiteral("ORDER BY ReligionID")});
    AddKeyColumn(QStringLiteral("ReligionID"));
    AddTextColumn(QStringLiteral("ReligionName"), QStringLiteral("ศาสนา"));
    AddTextColumn(QStringLiteral("ReligionNameEng"), QStringLiteral("ศาสนา (Eng)"));
    AddActiveColumn();
}
