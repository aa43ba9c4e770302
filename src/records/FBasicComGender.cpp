/*
 * Sets up the inherited frame for the ComBGender table, read in GenderID order.
 */
#include "records/FBasicComGender.h"

TFrameBasicComGender::TFrameBasicComGender(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComGender"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBGender"),
                                   QStringLiteral("ORDER BY GenderID")});
    // The field names here and below must exist in the result of the query above.
    AddKeyColumn(QStringLiteral("GenderID"));
    AddTextColumn(QStringLiteral("GenderName"), QStringLiteral("เพศ"));
    AddTextColumn(QStringLiteral("GenderNameEng"), QStringLiteral("เพศ (Eng)"));
    AddActiveColumn();
}
