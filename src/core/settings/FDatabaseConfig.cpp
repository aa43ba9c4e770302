/*
 * Loads and stores the database settings in Config.ini and drives the screen that edits them.
 * OpenFrame() derives the edit right from the permit, locks the editors accordingly, then fills
 * them from the file and from the web service parameter in the database. LeaveFrame() goes the
 * other way: it writes the file, reconnects, and only with a working connection stores the address
 * and applies it. CanEdit, m_opened, m_paramRead and m_loadedWS carry what was found on opening
 * over to leaving.
 */
#include "core/settings/FDatabaseConfig.h"

#include "core/data/DataModule.h"
#include "platform/text/IniFile.h"
#include "platform/text/ProtectedText.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// Held as UTF-8 bytes, so it has to pass through QString::fromUtf8 before it is shown.
const char *const ReconnectFailedText =
    "ไม่สามารถเชื่อมต่อฐานข้อมูลด้วยค่าตัวเลือกฐานข้อมูลที่จัดเก็บไว้ได้ กรุณาตรวจสอบค่าตัวเลือกฐานข้อมูลอีกครั้ง";

const QString SectionDatabase = QStringLiteral("Database");
const QString SectionAccess = QStringLiteral("MSAccess");
const QString SectionServer = QStringLiteral("MSSQL");

} // namespace

// ---------------------------------------------------------------- Config.ini

namespace DatabaseConfig
{

const char *const WebServicesParamName = "Web Services Parth";
const char *const WebServicesParamGroup = "Web Services";

// Without a data module the current working directory stands in for the program folder.
QString ConfigPath()
{
    const QString dir = DM ? DM->AppDir : QDir::currentPath();
    return dir + QStringLiteral("/Config.ini");
}

// Compares the stored parameter with the address DM holds and applies it only when they differ, so
// an unchanged address costs no new verification. DM must exist; LeaveFrame() calls this after
// checking the connection.
void ApplyChangedWebServiceAddress()
{
    if (DM->GetParam(ParamWebServices, 1) != DM->WebServiceURL)
        DM->ApplyWebServiceAddress();
}

DatabaseConfigSettings Read(const QString &path, const QString &defaultServer, const QString &defaultPassword)
{
    const IniFile ini(path);
    DatabaseConfigSettings settings;
    // Anything but the exact text "MSAccess" selects SQL Server: "MSSQL" does, and so would
    // "msaccess". A missing entry falls back to Access.
    settings.sqlServer = ini.readString(SectionDatabase, QStringLiteral("Provider"),
                                        QStringLiteral("MSAccess")) != QLatin1String("MSAccess");
    settings.accessFile =
        ini.readString(SectionAccess, QStringLiteral("Database File"), QStringLiteral("Jux10DB.mdb"));
    settings.server = ini.readString(SectionServer, QStringLiteral("Database Server"), defaultServer);
    settings.databaseName =
        ini.readString(SectionServer, QStringLiteral("Database Name"), QStringLiteral("Jux10"));
    settings.login = ini.readString(SectionServer, QStringLiteral("User ID"), QStringLiteral("sa"));
    // Testing for the key tells a password stored as empty from one never stored; only the latter
    // takes the default.
    if (ini.valueExists(SectionServer, QStringLiteral("Password")))
        settings.password =
            ProtectedText::unprotect(ini.readString(SectionServer, QStringLiteral("Password"), {}));
    else
        settings.password = defaultPassword;
    return settings;
}

// Both the Access and the server sections are written whichever provider is chosen, so switching
// back finds the earlier values. The password is stored through protect(), which Read() reverses
// with unprotect(); the two must stay a pair.
void Write(const QString &path, const DatabaseConfigSettings &settings)
{
    IniFile ini(path);
    ini.writeString(SectionDatabase, QStringLiteral("Provider"),
                    settings.sqlServer ? QStringLiteral("MSSQL") : QStringLiteral("MSAccess"));
    ini.writeString(SectionAccess, QStringLiteral("Database File"), settings.accessFile);
    ini.writeString(SectionServer, QStringLiteral("Database Server"), settings.server);
    ini.writeString(SectionServer, QStringLiteral("Database Name"), settings.databaseName);
    ini.writeString(SectionServer, QStringLiteral("User ID"), settings.login);
    ini.writeString(SectionServer, QStringLiteral("Password"), ProtectedText::protect(settings.password));
}

FileQuestion DatabaseFileQuestion(const QString &folder)
{
    return {QStringLiteral("เลือกแฟ้มข้อมูล Microsoft Access"),
            {QStringLiteral("Microsoft Access Files 2003 (*.mdb)"),
             QStringLiteral("Microsoft Access Files 2007 (*.accdb)")},
            folder,
            QStringLiteral("mdb")};
}

// A bare name such as "Jux10DB.mdb" is not absolute and gives the program folder, while
// "/data/Jux10DB.mdb" gives "/data". Without DM a relative name gives an empty folder.
QString DatabaseFileFolder(const QString &currentFile)
{
    const QFileInfo current(currentFile);
    return current.isAbsolute() ? current.absolutePath() : (DM ? DM->AppDir : QString());
}

} // namespace DatabaseConfig

// ---------------------------------------------------------------- the screen

TFrameDatabaseConfig::TFrameDatabaseConfig(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);

    Look::styleBox(PanelConfig, QColor(), Look::strip(), 4);
    Label1->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px; font-weight: bold;").arg(Look::css(Look::captionText())));
    const QString section = QStringLiteral("color: %1; font-weight: bold;").arg(Look::css(Look::labelBlue()));
    for (QLabel *label : {Label4, Label5, Label10})
        label->setStyleSheet(section);
    EditDBType->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
    BtnAccess->setStyleSheet(Look::buttonStyle());

    connect(BtnAccess, &QToolButton::clicked, this, &TFrameDatabaseConfig::BtnAccessClick);
}

TFrameDatabaseConfig::~TFrameDatabaseConfig() = default;

int TFrameDatabaseConfig::DBTypeIndex() const
{
    return EditDBTypeSQL->isChecked() ? 1 : 0;
}

// Any index other than 1 selects Access, matching DBTypeIndex(), which returns 1 for SQL Server
// and 0 otherwise.
void TFrameDatabaseConfig::SetDBTypeIndex(int index)
{
    (index == 1 ? EditDBTypeSQL : EditDBTypeAccess)->setChecked(true);
}

void TFrameDatabaseConfig::OpenFrame(int PermitID)
{
    // Returning here leaves m_opened unset, so LeaveFrame() does not save or reconnect for a frame
    // whose editors were never filled.
    if (PermitID == 0) {
        OpenWorkFrame(PermitID, nullptr); // the no-rights caption; the frame stays hidden
        return;
    }
    // Permit 2 allows editing; any other nonzero value, such as 1, only looks. This must be set
    // before ApplyPermit() and LoadConfig(), which both depend on it.
    CanEdit = PermitID == 2;
    m_opened = true;
    ApplyPermit();
    // Without a main window (as in tests) the frame is not placed but still
    // shows the settings.
    OpenWorkFrame(PermitID, nullptr);
    LoadConfig();
    // Records whether the address came from the database. If not, the editor starts empty, and
    // LeaveFrame() stores its text only when it differs from m_loadedWS.
    m_paramRead = DM && DM->Connected();
    m_loadedWS = m_paramRead ? DM->GetParam(ParamWebServices, 1) : QString();
    EditWS->setText(m_loadedWS);
}

void TFrameDatabaseConfig::ApplyPermit()
{
    for (QLineEdit *editor :
         {EditMSAccessFile, EditMSServerName, EditMSDatabaseName, EditMSLogin, EditMSPassword, EditWS})
        editor->setReadOnly(!CanEdit);
    EditDBType->setEnabled(CanEdit);
    BtnAccess->setEnabled(CanEdit);
    // The stored password is for those who may change it.
    EditMSPassword->setEnabled(CanEdit);
    if (!CanEdit)
        EditMSPassword->clear();
}

void TFrameDatabaseConfig::LoadConfig()
{
    DatabaseConfigSettings settings = DatabaseConfig::Read(
        DatabaseConfig::ConfigPath(), QStringLiteral("(local)"), TDM::DatabasePassword());
    // A user who may only look does not see the stored password.
    if (!CanEdit)
        settings.password.clear();
    DatabaseConfig::ShowSettings(*this, settings);
}

void TFrameDatabaseConfig::SaveConfig()
{
    // A user who may only look has no password in the editor; saving would lose it.
    if (!CanEdit)
        return;
    DatabaseConfig::Write(DatabaseConfig::ConfigPath(), DatabaseConfig::EditedSettings(*this));
}

void TFrameDatabaseConfig::BtnAccessClick()
{
    const QString file = Prompts().OpenFile(
        DatabaseConfig::DatabaseFileQuestion(DatabaseConfig::DatabaseFileFolder(EditMSAccessFile->text())));
    // An empty answer means no file was chosen, and the path in the editor stays.
    if (!file.isEmpty())
        EditMSAccessFile->setText(file);
}

void TFrameDatabaseConfig::LeaveFrame()
{
    // A frame that was not shown (no rights) changed nothing to apply.
    if (!m_opened || !DM)
        return;
    ExceptionReport::guarded([&] {
        // Saved before the reconnect, so that Config.ini already holds the edited values when
        // Reconnect() runs.
        if (CanEdit)
            SaveConfig();
        DM->Reconnect();
        // The address is a database parameter, so without a connection nothing more is stored. The
        // settings written above stay in Config.ini, and the user can correct them on the next
        // visit.
        if (!DM->Connected()) {
            Prompts().Notice(UserPrompts::NoticeKind::Error, {}, QString::fromUtf8(ReconnectFailedText));
            return;
        }
        // An address editor that started empty because the database was closed
        // and was left untouched must not erase the stored address.
        if (CanEdit && (m_paramRead || EditWS->text() != m_loadedWS))
            DM->SetParam(ParamWebServices, 1, QString::fromUtf8(DatabaseConfig::WebServicesParamName),
                         QString::fromUtf8(DatabaseConfig::WebServicesParamGroup), EditWS->text());
        // a new address is verified now, as at start, so that the upload can use it without a restart
        DatabaseConfig::ApplyChangedWebServiceAddress();
    });
}
