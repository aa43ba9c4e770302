/*
 * Exports the school rows in order of SchoolCode. For a row, Calculate adds the details kept in
 * other tables, running one query each for land, buildings, awards and rooms, all keyed by the
 * row's SchoolID. The land values pass through areaValues first, which settles how empty or
 * unreadable measures are written.
 */
#include "analysis/FSystemExportSchool.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

// A whole number of a land measure; a value that is none counts as 0.
QString wholeNumber(const QVariant &value)
{
    bool ok = false;
    // Text must be a whole number once trimmed: " 7 " gives 7, while "12.5" or an empty value
    // fails to convert and gives 0.
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    return QString::number(ok ? number : 0);
}

// Rai and Ngan as whole numbers, Va as stored (it may hold a fraction), then the type's name.
QStringList areaValues(const QSqlQuery &area)
{
    // The columns are read by position, so the SELECT in Calculate must keep the order Rai, Ngan,
    // Va, AreaTypeName.
    const QVariant va = area.value(2);
    return {wholeNumber(area.value(0)), wholeNumber(area.value(1)),
            va.isNull() || va.toString().isEmpty() ? QStringLiteral("0") : DetailText(va),
            area.value(3).toString()};
}

} // namespace

TFrameSystemExportSchool::TFrameSystemExportSchool(QWidget *owner)
    : TFrameMasterExport(SchoolExportColumns(),
                         QStringLiteral("SELECT * FROM VRegExportSchool ORDER BY SchoolCode"), owner)
{
    setObjectName(QStringLiteral("FrameSystemExportSchool"));
}

void TFrameSystemExportSchool::Calculate(const QSqlRecord &row, QHash<QString, QVariant> &values)
{
    const QVariant school = row.value(QStringLiteral("SchoolID"));
    // The inner join leaves out a land row whose AreaTypeID has no match in the other table.
    FillNumbered(values, QStringLiteral("Area"),
                 QStringLiteral("SELECT Rai, Ngan, Va, AreaTypeName FROM SchBAreaType INNER JOIN SchTArea ON "
                                "SchBAreaType.AreaTypeID = SchTArea.AreaTypeID WHERE SchoolID = :Key"),
                 school, areaValues);
    FillNumbered(
        values, QStringLiteral("Building"),
        QStringLiteral("SELECT BuildingType, BuildingQuantity FROM SchTBuilding WHERE SchoolID = :Key"),
        school);
    FillNumbered(
        values, QStringLiteral("Reward"),
        QStringLiteral("SELECT RewardYear, RewardName, RewardSource FROM SchTReward WHERE SchoolID = :Key"),
        school);
    FillNumbered(values, QStringLiteral("Room"),
                 QStringLiteral("SELECT RoomType, RoomQuantity FROM SchTRoom WHERE SchoolID = :Key"), school);
}
