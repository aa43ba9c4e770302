#pragma once

#include "platform/dataset/DataSource.h"
#include "reports/FMasterParams.h"
#include "ui_FParamsStudentCheck.h"

class Query;

// The choices of the check sheets: year, term, class and room, the layout
// (portrait on A4 or Legal, landscape on Legal), the language and the
// signer. The layout and the language choose the report slot:
//   0 portrait Thai, 1 landscape Thai, 2 portrait English, 3 landscape English.
// No English sheet exists; slots 2 and 3 stay empty and the preview frame
// refuses to run them.
class TFrameParamsStudentCheck : public TFrameMasterParams, public Ui::TFrameParamsStudentCheck
{
    Q_OBJECT

  public:
    explicit TFrameParamsStudentCheck(QWidget *owner = nullptr);

    // Read-only look-ups on the shared connection. The class list also holds
    // the hidden columns CurriculumID, ClassName and ClassNameEng.
    Query *QueryBClass = nullptr;
    Query *QueryBRoom = nullptr;
    Query *QueryBTerm = nullptr;
    DataSource *DSBClass = nullptr;
    DataSource *DSBRoom = nullptr;
    DataSource *DSBTerm = nullptr;

    void EditProA4Click();
    void EditProF4Click();
    void EditLanF4Click();
    void EditThaiClick();
    void EditEngClick();

  protected:
    // Opens the look-ups when closed, chooses the first term, class and room
    // and the current academic year, and puts the focus on the year. Errors of
    // the look-ups go to the standard exception dialog.
    void FormShow() override;

  private:
    void setUpLookups();
    void setUpLook();
    // A portrait choice: 0 in Thai, 2 in English.
    void choosePortrait();
};
