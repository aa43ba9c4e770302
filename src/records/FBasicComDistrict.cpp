/*
 * Sets up the inherited frame for ComBDistrict, whose province column looks up ProvinceName by the
 * stored ProvinceID. The constructor prepares the province query, and FormShow opens it.
 */
#include "records/FBasicComDistrict.h"

TFrameBasicComDistrict::TFrameBasicComDistrict(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComDistrict"));
    // Comes before the columns because the lookup column below is given DSBProvince.
    QueryBProvince =
        CreateListQuery(QStringLiteral("QueryBProvince"),
                        {QStringLiteral("SELECT ProvinceID, ProvinceName"),
                         QStringLiteral("FROM ComBProvince"), QStringLiteral("ORDER BY ProvinceID")},
                        DSBProvince, QStringLiteral("DSBProvince"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBDistrict"),
                                   QStringLiteral("ORDER BY DistrictID")});
    AddKeyColumn(QStringLiteral("DistrictID"));
    AddLookupColumn(QStringLiteral("ProvinceID"), QStringLiteral("จังหวัด"), DSBProvince,
                    QStringLiteral("ProvinceID"), QStringLiteral("ProvinceName"));
    AddTextColumn(QStringLiteral("DistrictName"), QStringLiteral("อำเภอ"));
    AddActiveColumn();
}

// The lookup list is opened when the frame is shown, not during construction.
void TFrameBasicComDistrict::FormShow()
{
    OpenListQuery(QueryBProvince);
}
