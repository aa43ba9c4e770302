#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogDatabaseVersion.h"

// Tells the user that the SQL Server database is of another layout version
// than the program needs. Nothing more happens.
class TFormDialogDatabaseVersion : public TFormMasterDialog, public Ui::TFormDialogDatabaseVersion
{
    Q_OBJECT

  public:
    explicit TFormDialogDatabaseVersion(QWidget *owner = nullptr);
    ~TFormDialogDatabaseVersion() override;

    // Shows the two versions, modally, in the middle of the screen. The dialog
    // is freed afterwards.
    void Execute(int current, int required);
};
