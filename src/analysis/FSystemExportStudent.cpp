#include "analysis/FSystemExportStudent.h"

#include "analysis/FSystemExportTeacher.h"
#include "core/data/DataModule.h"
#include "platform/widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>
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
    auto *label = new QLabel(QStringLiteral("ปีการศึกษา"), this);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    EditYear = new QSpinBox(this);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditYear->setRange(0, 9999);
    EditYear->setFixedWidth(70);
    TopStrip()->addWidget(label);
    TopStrip()->addWidget(EditYear);
    TopStrip()->addStretch(1);
}

void TFrameSystemExportStudent::OpenFrame(int PermitID)
{
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    EditYear->setValue(DM->AcademicYear);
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
    FillSchoolOf(row, values);
}
