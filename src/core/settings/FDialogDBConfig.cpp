#include "core/settings/FDialogDBConfig.h"

#include "core/data/DataModule.h"
#include "core/settings/FDatabaseConfig.h"
#include "core/ui/UserPrompts.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

TFormDialogDBConfig::TFormDialogDBConfig(QWidget *owner) : TFormMasterDialog(owner)
{
    Ui::TFormDialogDBConfig::setupUi(Content());
    setWindowTitle(QStringLiteral("กำหนดค่าตัวเลือกฐานข้อมูล"));
    resize(403, 382);

    Label1->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px; font-weight: bold;").arg(Look::css(Look::captionText())));
    const QString section = QStringLiteral("color: %1; font-weight: bold;").arg(Look::css(Look::labelBlue()));
    for (QLabel *label : {Label4, Label5, Label10})
        label->setStyleSheet(section);
    LabelReason->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    LabelReason->hide();
    EditDBType->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(BtnAccess), static_cast<QAbstractButton *>(BtnOk),
          static_cast<QAbstractButton *>(BtnCancel)})
        button->setStyleSheet(Look::buttonStyle());

    connect(BtnAccess, &QToolButton::clicked, this, &TFormDialogDBConfig::BtnAccessClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormDialogDBConfig::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogDBConfig::~TFormDialogDBConfig() = default;

int TFormDialogDBConfig::DBTypeIndex() const
{
    return EditDBTypeSQL->isChecked() ? 1 : 0;
}

void TFormDialogDBConfig::SetDBTypeIndex(int index)
{
    (index == 1 ? EditDBTypeSQL : EditDBTypeAccess)->setChecked(true);
}

bool TFormDialogDBConfig::Execute(const QString &reason)
{
    Accepted = false;
    LabelReason->setText(reason);
    LabelReason->setVisible(!reason.isEmpty());
    LoadConfig();
    // At start-up the database is closed, and the address stays empty.
    m_paramRead = DM && DM->Connected();
    m_loadedWS = m_paramRead ? DM->GetParam(ParamWebServices, 1) : QString();
    EditWS->setText(m_loadedWS);
    ShowModal();
    const bool accepted = Accepted; // the dialog goes once control is back in the event loop
    return accepted;
}

void TFormDialogDBConfig::LoadConfig()
{
    DatabaseConfig::ShowSettings(*this,
                                 DatabaseConfig::Read(DatabaseConfig::ConfigPath(), QString(), QString()));
}

void TFormDialogDBConfig::SaveConfig()
{
    DatabaseConfig::Write(DatabaseConfig::ConfigPath(), DatabaseConfig::EditedSettings(*this));
}

void TFormDialogDBConfig::BtnAccessClick()
{
    const QString file = Prompts().OpenFile(
        DatabaseConfig::DatabaseFileQuestion(DatabaseConfig::DatabaseFileFolder(EditMSAccessFile->text())));
    if (!file.isEmpty())
        EditMSAccessFile->setText(file);
}

void TFormDialogDBConfig::BtnOkClick()
{
    const bool done = ExceptionReport::guarded([&] {
        SaveConfig();
        if (DM) {
            DM->Reconnect();
            // An address editor that started empty because the database was
            // closed, and was left so, must not erase the stored address.
            if (DM->Connected() && (m_paramRead || EditWS->text() != m_loadedWS))
                DM->SetParam(ParamWebServices, 1, QString::fromUtf8(DatabaseConfig::WebServicesParamName),
                             QString::fromUtf8(DatabaseConfig::WebServicesParamGroup), EditWS->text());
            // a new address is verified now, as at start, so that the upload can use it without a restart
            if (DM->Connected())
                DatabaseConfig::ApplyChangedWebServiceAddress();
        }
    });
    // The dialog stays open, so that the settings can be corrected.
    if (!done)
        return;
    // Only now: a failed save followed by Cancel must not count as OK.
    Accepted = true;
    BtnCloseClick();
}
