/*
 * Sets up the inherited frame for the ComBBlood table, read in BloodID order.
 */
#include "records/FBasicComBlood.h"

TFrameBasicComBlood::TFrameBasicComBlood(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComBlood"));
    // The columns added below name fields of this result, so they must match the table's own
    // names.
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBBlood"),
                                   QStringLiteral("ORDER BY BloodID")});
    AddKeyColumn(QStringLiteral("BloodID"));
    AddTextColumn(QStringLiteral("BloodName"), QStringLiteral("หมู่เลือด"));
    AddTextColumn(QStringLiteral("BloodNameEng"), QStringLiteral("หมู่เลือด (Eng)"));
    AddActiveColumn();
}
