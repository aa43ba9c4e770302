/*
 * Exports the students of the year chosen in a spin box, in order of PersonCode. OpenFrame sets
 * the year before the first read, Parameters passes it to the query, and Calculate completes the
 * school columns of a row through FillSchoolOf.
 */
#include "analysis/FSystemExportStudent.h"

#include "analysis/FSystemExportTeacher.h"
#include "analysis/YearField.h"
#include "core/data/DataModule.h"

#include <QSpinBox>

TFrameSystemExportStudent::TFrameSystemExportStudent(QWidget *owner)
    : TFrameMasterExport(
          StudentExportColumns(),
          QStringLiteral("SELECT ComMSchool.SchoolCode, ComMSchool.SchoolName, VRegExportStudent.* "
                         "FROM VRegExportStudent LEFT JOIN ComMSchool ON VRegExportStudent.SchoolID = "
                         "ComMSchool.SchoolID WHERE AcademicYear = :AcademicYear ORDER BY PersonCode"),
          owner)
{
    setObjectName(QStringLiteral("FrameSystemExportStudent"));
    EditYear = AddYearField(TopStrip(), this);
}

void TFrameSystemExportStudent::OpenFrame(int PermitID)
{
    if (!OpenWorkFrame(PermitID, DSExport))
        return;
    EditYear->setValue(DM->AcademicYear);
    // Read after the year is set, because Parameters() asks the spin box for it.
    ReloadData();
    // Connected only now: the value set above reads the list once.
    connect(EditYear, &QSpinBox::valueChanged, this, &TFrameSystemExportStudent::ReloadData,
            Qt::UniqueConnection);
    EditYear->setFocus();
}

QVariantMap TFrameSystemExportStudent::Parameters() const
{
    return {{QStringLiteral("AcademicYear"), EditYear->value()}};
}

void TFrameSystemExportStudent::Calculate(const QSqlRecord &row, QHash<QString, QVariant> &values)
{
    // The left join keeps a student whose SchoolID matches no school, with null code and name;
    // this call puts values in their place.
    FillSchoolOf(row, values);
}
