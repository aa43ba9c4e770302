/*
 * Feeds the shared pivot frame with a field list, a query and a caption; the query has no
 * parameter, so the rows of all years are read and AcademicYear is itself a field to pivot by.
 */
#include "analysis/FPivotClassRoom.h"

TFramePivotClassRoom::TFramePivotClassRoom(QWidget *owner)
    : TFrameMasterPivot(Fields(), QStringLiteral("SELECT * FROM VRegPivotClassRoom"),
                        QStringLiteral("ห้องเรียน"), owner)
{
    setObjectName(QStringLiteral("FramePivotClassRoom"));
}

// Static because the constructor calls it for the base class's argument, before this object's own
// members exist.
QVector<PivotField> TFramePivotClassRoom::Fields()
{
    using Kind = PivotField::Kind;
    // Each entry gives name, caption, kind and summary in that order. Age is averaged: ages 12, 13
    // and 17 give 14, where a count would give 3.
    return {
        {QStringLiteral("AcademicYear"), QStringLiteral("ปีการศึกษา"), Kind::Number, PivotSummary::Count},
        {QStringLiteral("PersonCode"), QStringLiteral("รหัส"), Kind::Text, PivotSummary::Count},
        {QStringLiteral("FirstName"), QStringLiteral("ชื่อ"), Kind::Text, PivotSummary::Count},
        {QStringLiteral("LastName"), QStringLiteral("สกุล"), Kind::Text, PivotSummary::Count},
        {QStringLiteral("ClassSName"), QStringLiteral("ชั้น"), Kind::Text, PivotSummary::Count},
        {QStringLiteral("RoomName"), QStringLiteral("ห้อง"), Kind::Text, PivotSummary::Count},
        {QStringLiteral("ActiveStatus"), QStringLiteral("คงเรียนอยู่"), Kind::Number, PivotSummary::Sum},
        {QStringLiteral("BirthDate"), QStringLiteral("วันเกิด"), Kind::Date, PivotSummary::Count},
        {QStringLiteral("PIDformat"), QStringLiteral("เลขประชาชน"), Kind::Text, PivotSummary::Count},
        {QStringLiteral("GenderName"), QStringLiteral("เพศ"), Kind::Text, PivotSummary::Count},
        {QStringLiteral("Age"), QStringLiteral("อายุ"), Kind::Number, PivotSummary::Average},
    };
}
