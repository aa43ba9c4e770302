/*
 * Sets up the shared reference grid for RegBMajor: the constructor sets the inherited query's SQL
 * and adds the key, three forms of the name, a check box for ScienceStatus and the status column.
 */
#include "records/FBasicRegMajor.h"

TFrameBasicRegMajor::TFrameBasicRegMajor(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicRegMajor"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM RegBMajor"),
                                   QStringLiteral("ORDER BY MajorID")});
    AddKeyColumn(QStringLiteral("MajorID"));
    AddTextColumn(QStringLiteral("MajorName"), QStringLiteral("แผนการเรียน"));
    AddTextColumn(QStringLiteral("MajorSName"), QStringLiteral("แผนการเรียน (ย่อ)"), 120);
    AddTextColumn(QStringLiteral("MajorNameEng"), QStringLiteral("แผนการเรียน (ภาษาอังกฤษ)"));
    AddCheckColumn(QStringLiteral("ScienceStatus"), QStringLiteral("สายวิทย์"), QStringLiteral("0"));
    AddActiveColumn();
}
