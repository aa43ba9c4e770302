/*
 * Shows RegBClass in the shared reference grid, with the curriculum id displayed as a name. The
 * constructor creates the curriculum list before the column that looks names up in it, and
 * FormShow opens that list when the frame is shown.
 */
#include "records/FBasicRegClass.h"

TFrameBasicRegClass::TFrameBasicRegClass(QWidget *owner) : TFrameMasterBasic(owner)
{
    setObjectName(QStringLiteral("FrameBasicRegClass"));
    QueryBCurriculum =
        CreateListQuery(QStringLiteral("QueryBCurriculum"),
                        {QStringLiteral("SELECT CurriculumID, CurriculumName"),
                         QStringLiteral("FROM RegBCurriculum"), QStringLiteral("ORDER BY CurriculumID")},
                        DSBCurriculum, QStringLiteral("DSBCurriculum"));
    // The condition drops negative ids as well as 0, so a class must have an id of 1 or more to
    // appear here.
    QueryBasic->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM RegBClass"),
                                   QStringLiteral("WHERE ClassID > 0"), QStringLiteral("ORDER BY ClassID")});
    AddKeyColumn(QStringLiteral("ClassID"));
    AddTextColumn(QStringLiteral("ClassName"), QStringLiteral("ระดับการศึกษา"), 150);
    AddTextColumn(QStringLiteral("ClassSName"), QStringLiteral("ระดับการศึกษา (ย่อ)"), 120);
    AddTextColumn(QStringLiteral("ClassNameEng"), QStringLiteral("ระดับการศึกษา (Eng)"), 150);
    AddLookupColumn(QStringLiteral("CurriculumID"), QStringLiteral("หลักสูตร"), DSBCurriculum,
                    QStringLiteral("CurriculumID"), QStringLiteral("CurriculumName"), 200);
    AddTextColumn(QStringLiteral("ClassNo"), QStringLiteral("หมายเลขลำดับ"), 90);
    AddTextColumn(QStringLiteral("ClassLevel"), QStringLiteral("ลำดับในช่วงชั้น"), 90);
    AddActiveColumn();
}

void TFrameBasicRegClass::FormShow()
{
    OpenListQuery(QueryBCurriculum);
}
