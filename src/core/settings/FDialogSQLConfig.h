#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogSQLConfig.h"

#include <QString>

// Asks for the four SQL Server settings of a source database. It writes
// nothing itself.
class TFormDialogSQLConfig : public TFormMasterDialog, public Ui::TFormDialogSQLConfig
{
    Q_OBJECT

  public:
    explicit TFormDialogSQLConfig(QWidget *owner = nullptr);
    ~TFormDialogSQLConfig() override;

    // OK was pressed.
    bool Accepted = false;

    // Shows the dialog modally, then hands back what the four editors hold,
    // after OK and after Cancel alike. True when OK was pressed. The dialog is
    // freed afterwards.
    bool Execute(QString &server, QString &database, QString &user, QString &password);

    void BtnOkClick();
};
