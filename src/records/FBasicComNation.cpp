/*
 * Sets up the inherited frame for the ComBNation table, read in NationID order.
 */
#include "records/FBasicComNation.h"

TFrameBasicComNation::TFrameBasicComNation(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComNation"));
    // A field renamed in the table must be renamed in the columns below as well.
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBNation"),
                                   QStringLiteral("ORDER BY NationID")});
    AddKeyColumn(QStringLiteral("NationID"));
    AddTextColumn(QStringLiteral("NationName"), QStringLiteral("สัญชาติ"));
    AddTextColumn(QStringLiteral("NationNameEng"), QStringLiteral("สัญชาติ (Eng)"));
    AddActiveColumn();
}
