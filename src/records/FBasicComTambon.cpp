/*
 * Shows ComBTambon in the shared reference grid, with province and district ids displayed as names
 * through two list queries. The constructor builds the lists, then the columns that look names up
 * in them, and last hooks the drop-down of the district column. Opening that drop-down narrows the
 * district query to the row's province, and closing it lifts the filter again.
 */
#include "records/FBasicComTambon.h"

#include "platform/dataset/Field.h"

TFrameBasicComTambon::TFrameBasicComTambon(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicComTambon"));
    // The lists come before the columns because AddLookupColumn is handed DSBProvince and
    // DSBDistrict, which are null until then.
    QueryBProvince =
        CreateListQuery(QStringLiteral("QueryBProvince"),
                        {QStringLiteral("SELECT ProvinceID, ProvinceName"),
                         QStringLiteral("FROM ComBProvince"), QStringLiteral("ORDER BY ProvinceID")},
                        DSBProvince, QStringLiteral("DSBProvince"));
    QueryBDistrict =
        CreateListQuery(QStringLiteral("QueryBDistrict"),
                        {QStringLiteral("SELECT DistrictID, ProvinceID, DistrictName"),
                         QStringLiteral("FROM ComBDistrict"), QStringLiteral("ORDER BY DistrictID")},
                        DSBDistrict, QStringLiteral("DSBDistrict"));
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ComBTambon"),
                                   QStringLiteral("ORDER BY TambonID")});
    AddKeyColumn(QStringLiteral("TambonID"));
    AddLookupColumn(QStringLiteral("ProvinceID"), QStringLiteral("จังหวัด"), DSBProvince,
                    QStringLiteral("ProvinceID"), QStringLiteral("ProvinceName"), 180);
    m_districtColumn = AddLookupColumn(QStringLiteral("DistrictID"), QStringLiteral("อำเภอ"), DSBDistrict,
                                       QStringLiteral("DistrictID"), QStringLiteral("DistrictName"), 180);
    AddTextColumn(QStringLiteral("TambonName"), QStringLiteral("ตำบล"));
    AddActiveColumn();

    DataGridModel::Column &district = GridBasic->gridModel()->column(m_districtColumn);
    district.onPopup = [this](int row) { GridBasicDBTableViewDistrictIDPropertiesPopup(row); };
    district.onCloseUp = [this] { GridBasicDBTableViewDistrictIDPropertiesCloseUp(); };
}

TFrameBasicComTambon::~TFrameBasicComTambon()
{
    // A list still dropped down closes with the grid, which the base frame
    // frees after this class is gone: the hooks must not call back into it.
    DataGridModel::Column &district = GridBasic->gridModel()->column(m_districtColumn);
    district.onPopup = nullptr;
    district.onCloseUp = nullptr;
}

void TFrameBasicComTambon::FormShow()
{
    OpenListQuery(QueryBProvince);
    OpenListQuery(QueryBDistrict);
}

void TFrameBasicComTambon::GridBasicDBTableViewDistrictIDPropertiesPopup(int Row)
{
    const QVariant province = QueryBasic->valueAt(Row, QueryBasic->findField(QStringLiteral("ProvinceID")));
    if (!province.isValid() || province.isNull())
        return;
    // For a row with ProvinceID 10 the list keeps the districts whose own ProvinceID is 10.
    QueryBDistrict->setFilter(QStringLiteral("ProvinceID"), province);
    QueryBDistrict->setFiltered(true);
}

void TFrameBasicComTambon::GridBasicDBTableViewDistrictIDPropertiesCloseUp()
{
    // The column looks up its names in this same query, so a filter left on would take away the
    // district names of rows in other provinces.
    QueryBDistrict->setFiltered(false);
    QueryBDistrict->setFilter(QString(), QVariant());
}
