/*
 * Sets up the inherited frame for the ComBLineage table, with a single name column and no English
 * one.
 */
#include "records/FBasicComLineage.h"

TFrameBasicComLineage::TFrameBasicComLineage(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComLineage"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBLineage"),
                                   QStringLiteral("ORDER BY LineageID")});
    AddKeyColumn(QStringLiteral("LineageID"));
    AddTextColumn(QStringLiteral("LineageName"), QStringLiteral("เชื้อชาติ"));
    AddActiveColumn();
}
