#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogSaveData.h"

// The save prompt of a screen that is left with unsaved changes.
class TFormDialogSaveData : public TFormMasterDialog, public Ui::TFormDialogSaveData
{
    Q_OBJECT

  public:
    explicit TFormDialogSaveData(QWidget *owner = nullptr);
    ~TFormDialogSaveData() override;

    // True when the user chose to save.
    bool Answer = false;

    // Asks; true for save. Cancel and the close button answer no. The dialog
    // is freed afterwards.
    bool Execute();

    void BtnOkClick();
};
