/*
 * Sets up the shared reference grid for RegBCurriculum: the constructor sets the inherited query's
 * SQL and adds the key, name and status columns.
 */
#include "records/FBasicRegCurriculum.h"

TFrameBasicRegCurriculum::TFrameBasicRegCurriculum(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicRegCurriculum"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM RegBCurriculum"),
                                   QStringLiteral("ORDER BY CurriculumID")});
    AddKeyColumn(QStringLiteral("CurriculumID"));
    AddTextColumn(QStringLiteral("CurriculumName"), QStringLiteral("หลักสูตร"));
    AddActiveColumn();
}
