/*
 * Sets up the shared reference grid for RegBTerm: the constructor sets the inherited query's SQL
 * and adds the key, name and status columns.
 */
#include "records/FBasicRegTerm.h"

TFrameBasicRegTerm::TFrameBasicRegTerm(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicRegTerm"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM RegBTerm"),
                                   QStringLiteral("ORDER BY TermID")});
    AddKeyColumn(QStringLiteral("TermID"));
    AddTextColumn(QStringLiteral("TermName"), QStringLiteral("ภาคเรียน"));
    AddActiveColumn();
}
