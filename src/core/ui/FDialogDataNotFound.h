#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogDataNotFound.h"

// The notice that what was looked for is not in the database.
class TFormDialogDataNotFound : public TFormMasterDialog, public Ui::TFormDialogDataNotFound
{
    Q_OBJECT

  public:
    explicit TFormDialogDataNotFound(QWidget *owner = nullptr);
    ~TFormDialogDataNotFound() override;

    // Shows the notice modally. The dialog is freed afterwards.
    void Execute();
};
