#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogDBError.h"

class DatabaseError;
class Query;

// Shows a failed post, edit or delete: the data set's name and the database's message.
class TFormDialogDBError : public TFormMasterDialog, public Ui::TFormDialogDBError
{
    Q_OBJECT

  public:
    explicit TFormDialogDBError(QWidget *owner = nullptr);
    ~TFormDialogDBError() override;

    // Fills the dialog from the data set and the error and shows it modally.
    // The dialog is freed afterwards.
    void Execute(Query &dataSet, const DatabaseError &error);
};
