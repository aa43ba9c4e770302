#include "analysis/FGraphAgeCount.h"

// Two blanks before the year's word, one after it: the year follows.
const QString TFrameGraphAgeCount::TitleText = QStringLiteral("แผนภูมิแสดงจำนวนนักเรียนจำแนกตามอายุ  ปีการศึกษา ");

TFrameGraphAgeCount::TFrameGraphAgeCount(QWidget *owner)
    : TFrameMasterGraph(owner, QStringLiteral("FrameGraphAgeCount"),
                        {QStringLiteral("SELECT Age, Count(*) As Cnt"), QStringLiteral("FROM VRegGraphAge"),
                         QStringLiteral("WHERE AcademicYear = :AcademicYear"), QStringLiteral("GROUP BY Age"),
                         QStringLiteral("ORDER BY Age")},
                        TitleText)
{
}
