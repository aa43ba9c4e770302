/*
 * Sets up the shared reference grid for ComBProvince: the constructor sets the SQL of the
 * inherited query and adds one column for each field the user sees.
 */
#include "records/FBasicComProvince.h"

TFrameBasicComProvince::TFrameBasicComProvince(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComProvince"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBProvince"),
                                   QStringLiteral("ORDER BY ProvinceID")});
    AddKeyColumn(QStringLiteral("ProvinceID"));
    AddTextColumn(QStringLiteral("ProvinceName"), QStringLiteral("จังหวัด"));
    AddTextColumn(QStringLiteral("ProvinceNameEng"), QStringLiteral("จังหวัด (Eng)"));
    AddActiveColumn();
}
