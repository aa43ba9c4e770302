#pragma once

#include "platform/dataset/DbConnection.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The database kind chosen by Config.ini.
enum ProviderKind {
    ProviderAccess = 0, // the file database
    ProviderSQLServer = 1,
};

// The layout version this program works with.
constexpr int RequiredDatabaseVersion = 24;

// SysMParam rows the program uses.
constexpr int ParamWebServices = 1; // (1, 1)
constexpr int ParamOrderNumber = 3; // (3, 1)

struct TCardReaderContext;
class WorkerWait;
struct TCardPersonData;
struct TCardAddressData;

// The data module: the connection, the configuration, the run-time state the
// screens and workers share, and the shared database services.
class TDM : public QObject
{
    Q_OBJECT

  public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // --- components
    std::unique_ptr<DbConnection> DBConnection;
    std::unique_ptr<DbConnection> oldDBConnection;
    Query *QuerySys = nullptr;
    Query *QuerySet = nullptr;

    // --- run-time members
    QString WebServiceURL;
    // The card reader's state; a card session left running after its wait
    // holds it too (core/smartcard/CardSession.h).
    std::shared_ptr<TCardReaderContext> CardReader;
    // The wait of the card sessions: its limit, and the refusal of a new
    // session while one left running after its limit lasts.
    std::unique_ptr<WorkerWait> CardWait;
    QString IGetPersonWSDL, IGetPersonURL, IPutPersonWSDL, IPutPersonURL, IVerifyUserWSDL, IVerifyUserURL;
    QString AppDir;
    QString SchoolCode;
    QString FullSchoolName;
    QString DatabaseFile;
    QString DatabaseDir;
    QString LoginName;
    QString PasswordHash;
    QString Spliter;
    int UserID = 0;
    int UserPersonID = -1;
    int AcademicYear = 0;
    int Term = 0;
    int Provider = ProviderAccess;
    int GenderSorting = 0;
    bool CardReaderAvailable = false;
    bool WebServiceVerified = false;
    QDateTime PermitDate;

    // --- start-up
    // Connects, checks the layout version, patches the schema, signs the user
    // in and loads the settings; ends the program (EndRequested) when the user
    // cancels or a step before the sign-in fails.
    void DataModuleCreate();
    void PatchSchema(int version);
    void LoadFonts();
    // The dialogs start-up shows; set by the application shell, replaced in tests.
    std::function<void(int current, int required)> DatabaseVersionDialog; // SQL Server: a notice
    std::function<void(int current, int required)> MigrateDialog;         // the file database: the upgrade
    std::function<int()> LoginDialog;                                     // the signed-in user's id or -1
    std::function<void(const QString &message)> StartupErrorDialog;
    // A real Access file where the file database should be: offers to take it
    // over; false ends the program with the file untouched.
    std::function<bool(const QString &accessFile)> AccessTakeoverDialog;
    // Font families registered from the program's Fonts folder.
    QStringList RegisteredFontFamilies;

    // --- identity-card reader (core/smartcard)
    // Start-up: a new reader context; CardReaderAvailable when a reader is there.
    void DetectCardReader();
    // One card session: OpenCard, SelectCardApplet, any of the reads, then
    // CloseCard after every OpenCard that succeeded. Each is true when the
    // card-reader operation returned 0; false also without a context.
    bool OpenCard();
    bool SelectCardApplet();
    bool ReadCardPerson(TCardPersonData &person);
    bool ReadCardAddress(TCardAddressData &address);
    bool ReadCardPhoto(QByteArray &photo);
    bool CloseCard();

    // --- connection
    void ReadConfig();
    // Opens the database, copying the template "DBM.mdb" when the file database
    // is missing; after a failure asks ConnectionDialog, telling it why, and
    // tries again until it opens or the dialog is cancelled (then the
    // application is asked to end).
    void Connect();
    void Reconnect();
    void Disconnect();
    bool Connected() const;
    const SqlDialect &Dialect() const;

    // Shown after a failed open with the reason (ConnectionProblem); true when
    // new settings were saved. Set by the application shell; without it a
    // failed open ends the program.
    std::function<bool(const QString &reason)> ConnectionDialog;
    // Why the last Connect or Reconnect left the database closed, as a Thai
    // sentence for the user; empty after a successful open.
    QString ConnectionProblem;
    // Shows a failed post, edit or delete; set by the application shell.
    // Always called on the user-interface thread (HandleDataSetError).
    std::function<void(Query &, const DatabaseError &)> DataSetErrorDialog;
    // The application's end request (start-up is cancelled).
    void RequestEnd();
    bool EndRequested() const { return m_endRequested; }

    // --- services
    bool OpenQuery(Query *query, const QString &sql);
    QString GetParam(int paramId, int paramIndex);
    void SetParam(int paramId, int paramIndex, const QString &paramName, const QString &paramGroup,
                  const QString &paramValue);
    int GetPermission(int moduleId);
    static QString HashPassword(const QString &password);
    static bool IsValidPID(const QString &pid);
    // Shows the failure in DataSetErrorDialog and aborts the action. Called
    // by a worker, the dialog is handed to the user-interface thread
    // (Worker::OnUiThread, after the worker's commit hook).
    void HandleDataSetError(Query &dataSet, const DatabaseError &error, DataAction &action);
    static void FitTo300(int &width, int &height);
    QString LookupValue(Query *target, const QString &targetField, const QString &sql,
                        const QVariantMap &params, const QString &resultField);
    void LoadSchoolSettings(const QDate &today = QDate::currentDate());
    void LoadUserPerson();
    // Builds the person services' endpoints from WebServiceURL and verifies
    // the signed-in user with the server (core/webservices).
    void SetupWebServices();
    // Reads the web-service base address stored in the database and sets the services up with it,
    // as the start does (unverified when there is none); the settings screens call it after a save.
    void ApplyWebServiceAddress();
    // Stamps the row being posted with the time of the write and the signed-in user.
    void VersionStamp(Query &dataSet) const;

    // The product line's database password: a program setting, never shown.
    static QString DatabasePassword();
    static void SetDatabasePassword(const QString &password);

  private:
    QString configPath() const;
    // Opens DBConnection with the settings ReadConfig made. A file database
    // is looked at first and left untouched when it is not a database of this
    // program or cannot be written. Sets ConnectionProblem; true when open.
    bool openDatabase();
    bool m_endRequested = false;
};

extern TDM *DM;
