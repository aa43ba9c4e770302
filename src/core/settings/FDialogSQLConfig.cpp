/*
 * Asks for server, database, login and password and hands them back through references. Execute
 * blocks in ShowModal while the two buttons end the dialog, and the Accepted flag carries the
 * choice back to it.
 */
#include "core/settings/FDialogSQLConfig.h"

#include "platform/widgets/Look.h"

TFormDialogSQLConfig::TFormDialogSQLConfig(QWidget *owner) : TFormMasterDialog(owner)
{
    Ui::TFormDialogSQLConfig::setupUi(Content());
    setWindowTitle(QStringLiteral("Microsoft SQL Server"));
    resize(485, 190);

    Label5->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Look::css(Look::labelBlue())));
    BtnOk->setStyleSheet(Look::buttonStyle());
    BtnCancel->setStyleSheet(Look::buttonStyle());
    connect(BtnOk, &QPushButton::clicked, this, &TFormDialogSQLConfig::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogSQLConfig::~TFormDialogSQLConfig() = default;

bool TFormDialogSQLConfig::Execute(QString &server, QString &database, QString &user, QString &password)
{
    // Cancel is connected straight to BtnCloseClick and does not touch the flag, so this false is
    // what Execute then returns.
    Accepted = false;
    ShowModal();
    // The dialog goes once control is back in the event loop; until then its
    // editors can be read.
    server = EditMSServerName->text();
    database = EditMSDatabaseName->text();
    user = EditMSLogin->text();
    password = EditMSPassword->text();
    const bool accepted = Accepted;
    return accepted;
}

void TFormDialogSQLConfig::BtnOkClick()
{
    // Set before closing, because Execute reads the flag as soon as ShowModal returns.
    Accepted = true;
    BtnCloseClick();
}
