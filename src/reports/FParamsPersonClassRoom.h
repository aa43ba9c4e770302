#pragma once

#include "platform/dataset/DataSource.h"
#include "reports/FMasterParams.h"
#include "ui_FParamsPersonClassRoom.h"

class Query;

// The choices of the student-history and card reports: one student (by code
// or through the find dialog) or every student of a class room of a year.
// The reports read the controls directly; `EditPrintPerson` checked means
// one student, `PersonID` (-1 for none).
class TFrameParamsPersonClassRoom : public TFrameMasterParams, public Ui::TFrameParamsPersonClassRoom
{
    Q_OBJECT

  public:
    explicit TFrameParamsPersonClassRoom(QWidget *owner = nullptr);

    // The chosen student's ComMPerson.PersonID; -1 when none is chosen.
    int PersonID = -1;

    Query *QueryBClass = nullptr; // ClassID, ClassSName, CurriculumID
    Query *QueryBRoom = nullptr;
    Query *QueryFind = nullptr;
    DataSource *DSBClass = nullptr;
    DataSource *DSBRoom = nullptr;

    void EditPrintPersonClick();
    void EditPrintRoomClick();
    void EnableRoomChoice(bool enable);
    void EnablePersonChoice(bool enable);
    // The find button. A cancelled dialog keeps the previous student.
    void BtnFindClick() { FindPerson(); }
    void FindPerson();
    // Looks the typed student code up on Enter (13); other keys do nothing.
    // The key itself goes on to the edit unchanged.
    void EditPersonKeyPress(QChar key);

  protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Runs QueryFind; true when it found a row.
    bool RunFind(int personId, const QString &personCode);
    void ApplyLook();
};
