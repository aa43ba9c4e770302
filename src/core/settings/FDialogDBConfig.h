#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogDBConfig.h"

#include <QString>

// The database settings as a dialog, shown when the database cannot be
// opened. OK saves Config.ini, opens the database again with it and stores
// the web-service address; the caller then tries the connection itself.
class TFormDialogDBConfig : public TFormMasterDialog, public Ui::TFormDialogDBConfig
{
    Q_OBJECT

  public:
    explicit TFormDialogDBConfig(QWidget *owner = nullptr);
    ~TFormDialogDBConfig() override;

    // OK was pressed and its save went through.
    bool Accepted = false;

    // Shows the settings modally, with the reason the database could not be
    // opened above them (none when empty); true when OK was pressed and the
    // settings were saved. The dialog is freed afterwards.
    bool Execute(const QString &reason = QString());

    void LoadConfig();
    void SaveConfig();
    void BtnAccessClick();
    void BtnOkClick();

    // The chosen database kind: 0 the file database, 1 SQL Server.
    int DBTypeIndex() const;
    void SetDBTypeIndex(int index);

  private:
    bool m_paramRead = false; // EditWS holds the stored address
    QString m_loadedWS;
};
