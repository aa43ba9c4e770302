#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "core/ui/UserPrompts.h"
#include "ui_FDatabaseConfig.h"

#include <QString>

// The connection settings of Config.ini as the settings screens show them.
struct DatabaseConfigSettings {
    bool sqlServer = false; // the second database kind is chosen
    QString accessFile;     // as stored, without the program folder
    QString server;
    QString databaseName;
    QString login;
    QString password; // in clear, in memory only
};

// Config.ini for the settings screens (the data module reads it on its own).
namespace DatabaseConfig
{

// The SysMParam row of the web-service base address is (ParamWebServices, 1).
extern const char *const WebServicesParamName;
extern const char *const WebServicesParamGroup;

// Config.ini in the program folder.
QString ConfigPath();

// Takes the stored web-service address into use, checking it with its server
// as at start, when it differs from the address in use. An unchanged address
// is not checked again: a server that is down would hold the screen for the
// whole check.
void ApplyChangedWebServiceAddress();

// The settings in the file; a missing file or key gives the defaults, which
// differ between the screens for the server and the password.
DatabaseConfigSettings Read(const QString &path, const QString &defaultServer,
                            const QString &defaultPassword);

// The frame and the dialog show the settings in editors of the same names.
template <class Form> void ShowSettings(Form &form, const DatabaseConfigSettings &settings)
{
    form.SetDBTypeIndex(settings.sqlServer ? 1 : 0);
    form.EditMSAccessFile->setText(settings.accessFile);
    form.EditMSServerName->setText(settings.server);
    form.EditMSDatabaseName->setText(settings.databaseName);
    form.EditMSLogin->setText(settings.login);
    form.EditMSPassword->setText(settings.password);
}

template <class Form> DatabaseConfigSettings EditedSettings(const Form &form)
{
    DatabaseConfigSettings settings;
    settings.sqlServer = form.DBTypeIndex() == 1;
    settings.accessFile = form.EditMSAccessFile->text();
    settings.server = form.EditMSServerName->text();
    settings.databaseName = form.EditMSDatabaseName->text();
    settings.login = form.EditMSLogin->text();
    settings.password = form.EditMSPassword->text();
    return settings;
}

// Writes all six keys whatever the database kind, the password protected.
// Throws IniFileError when the file cannot be written.
void Write(const QString &path, const DatabaseConfigSettings &settings);

// The question for a database file, its dialog opening in the folder given.
FileQuestion DatabaseFileQuestion(const QString &folder = {});
// Where the dialog for a database file opens: the folder of the file named
// now when that is a full path, otherwise the program's folder.
QString DatabaseFileFolder(const QString &currentFile);

} // namespace DatabaseConfig

// The database settings screen of the System menu. The settings take effect
// when the screen is left: they are saved (only for a user who may change
// them), the database is opened again with what Config.ini now holds, and the
// web-service address is stored.
class TFrameDatabaseConfig : public TFrameMasterFrame, public Ui::TFrameDatabaseConfig
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::DatabaseConfig;

    explicit TFrameDatabaseConfig(QWidget *owner = nullptr);
    ~TFrameDatabaseConfig() override;

    // Opened with permit 2: the settings may be changed. With permit 1 the
    // editors are read-only and the stored SQL Server password is not shown.
    bool CanEdit = false;

    void OpenFrame(int PermitID) override;
    void LeaveFrame() override;

    void LoadConfig();
    void SaveConfig();
    void BtnAccessClick();

    // The chosen database kind: 0 the file database, 1 SQL Server.
    int DBTypeIndex() const;
    void SetDBTypeIndex(int index);

  private:
    void ApplyPermit();

    bool m_opened = false;
    bool m_paramRead = false; // EditWS holds the stored address
    QString m_loadedWS;
};
