#pragma once

#include "core/ui/FMasterDialogFind.h"

// Finds a user of the program by the start of the login or the user name.
class TFormDialogFindUser : public TFormMasterDialogFind
{
    Q_OBJECT

  public:
    explicit TFormDialogFindUser(QWidget *owner = nullptr);
    ~TFormDialogFindUser() override;

    // The chosen user; -1 for none.
    int UserID = -1;

    // Shows the dialog modally and returns the chosen UserID, or -1. The
    // dialog is freed afterwards.
    int Execute();

    void EditFindChange();
    void AcceptRecord() override;
};
