#pragma once

#include "core/ui/FMasterDialogFind.h"

class QLabel;

// Finds a person of one person type (0 students, 1 teachers) by the start of
// the code, first name or last name, or of the citizen id from the fifth
// typed character on.
class TFormDialogFindPerson : public TFormMasterDialogFind
{
    Q_OBJECT

  public:
    explicit TFormDialogFindPerson(QWidget *owner = nullptr);
    ~TFormDialogFindPerson() override;

    // The person type searched.
    int PersonTypeID = 0;
    // The chosen person; -1 for none.
    int PersonID = -1;

    QLabel *Label1 = nullptr;

    // Shows the dialog modally for the given person type and returns the
    // chosen PersonID, or -1. The dialog is freed afterwards.
    int Execute(int personType);

    void EditFindChange();
    void AcceptRecord() override;
};
