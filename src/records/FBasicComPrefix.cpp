/*
 * Sets up the shared reference grid for ComBPrefix: the constructor gives the inherited query its
 * SQL and adds the columns, and the class has no behaviour beyond that.
 */
#include "records/FBasicComPrefix.h"

TFrameBasicComPrefix::TFrameBasicComPrefix(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComPrefix"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBPrefix"),
                                   QStringLiteral("ORDER BY PrefixID")});
    AddKeyColumn(QStringLiteral("PrefixID"));
    AddTextColumn(QStringLiteral("PrefixName"), QStringLiteral("คำนำหน้า"));
    AddTextColumn(QStringLiteral("PrefixSName"), QStringLiteral("คำนำหน้า (ย่อ)"));
    AddActiveColumn();
}
