#pragma once

#include "platform/dataset/DataSource.h"
#include "reports/FMasterParams.h"
#include "ui_FParamsClassRoomStudent.h"

class Query;

// The choices of a class room's list or subject-result report: year, term,
// class and room, which of the two reports (ReportIndex 0 or 1), the paper
// and the signer. No report uses it yet.
class TFrameParamsClassRoomStudent : public TFrameMasterParams, public Ui::TFrameParamsClassRoomStudent
{
    Q_OBJECT

  public:
    explicit TFrameParamsClassRoomStudent(QWidget *owner = nullptr);

    Query *QueryBClass = nullptr; // ClassID, ClassSName, CurriculumID, ClassName
    Query *QueryBRoom = nullptr;
    Query *QueryBTerm = nullptr;
    DataSource *DSBClass = nullptr;
    DataSource *DSBRoom = nullptr;
    DataSource *DSBTerm = nullptr;

    void EditF1Click() { ReportIndex = 0; }
    void EditF2Click() { ReportIndex = 1; }

  protected:
    void FormShow() override;

  private:
    void ApplyLook();
};
