/*
 * Supplies the base chart with a title and a statement that counts one year's class placements,
 * leaving the year as a placeholder.
 */
#include "analysis/FGraphClassRoom.h"

// Two blanks before the year's word, one after it: the year follows.
const QString TFrameGraphClassRoom::TitleText = QStringLiteral("แผนภูมิแสดงจำนวนนักเรียนจำแนกตามชั้นปี  ปีการศึกษา ");

// The inner join drops placements whose ClassID is not in RegBClass, and classes that share a
// short name are counted together.
TFrameGraphClassRoom::TFrameGraphClassRoom(QWidget *owner)
    : TFrameMasterGraph(owner, QStringLiteral("FrameGraphClassRoom"),
                        {QStringLiteral("SELECT ClassSName, Count(*) As Cnt"),
                         QStringLiteral("FROM RegTClassRoom INNER JOIN RegBClass ON RegTClassRoom.ClassID = "
                                        "RegBClass.ClassID"),
                         QStringLiteral("WHERE RegTClassRoom.AcademicYear = :AcademicYear"),
                         QStringLiteral("GROUP BY ClassSName"), QStringLiteral("ORDER BY ClassSName")},
                        TitleText)
{
}
