#pragma once

#include "core/ui/FMasterBasic.h"
#include "core/ui/ModuleIds.h"

#include <QVariant>

// The reference table of tambons, each in a district of a province. While
// the district list of a row is dropped down it offers only the districts of
// that row's province.
class TFrameBasicComTambon : public TFrameMasterBasic
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::BasicComTambon;

    explicit TFrameBasicComTambon(QWidget *owner = nullptr);
    ~TFrameBasicComTambon() override;

    // Every province and every district, active or not, for the two look-up columns.
    Query *QueryBProvince = nullptr;
    DataSource *DSBProvince = nullptr;
    Query *QueryBDistrict = nullptr;
    DataSource *DSBDistrict = nullptr;

    // The district list drops down for a row (0-based) of the grid: filtered
    // by the row's province unless the row has none.
    void GridBasicDBTableViewDistrictIDPropertiesPopup(int Row);
    // ... and closes: the whole district table again.
    void GridBasicDBTableViewDistrictIDPropertiesCloseUp();

  protected:
    void FormShow() override;

  private:
    int m_districtColumn = -1;
};
