/*
 * Sets up the inherited frame for the ComBDirectorPost table, with a Thai and an English name
 * column.
 */
#include "records/FBasicComDirectorPost.h"

TFrameBasicComDirectorPost::TFrameBasicComDirectorPost(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComDirectorPost"));
    // SELECT * gives no aliases, so the names passed below must be those of the table.
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBDirectorPost"),
                                   QStringLiteral("ORDER BY DirectorPostID")});
    AddKeyColumn(QStringLiteral("DirectorPostID"));
    AddTextColumn(QStringLiteral("DirectorPostName"), QStringLiteral("ตำแหน่งผู้บริหาร"));
    AddTextColumn(QStringLiteral("DirectorPostNameEng"), QStringLiteral("ตำแหน่งผู้บริหาร (Eng)"));
    AddActiveColumn();
}
