/*
 * Takes the program from its configuration to a signed-in session and then answers small database
 * requests. DataModuleCreate drives the chain: ReadConfig picks the provider, Connect opens the
 * database, the layout version is compared and patched, LoginDialog yields UserID, and the
 * settings that build on these are loaded. The later services share the single query QuerySys, so
 * a call discards the result the previous one left. A failure before the sign-in leads to
 * RequestEnd, while one after it is only reported.
 */
#include "core/data/DataModule.h"

#include "core/data/DatabaseFileCheck.h"
#include "core/data/Md5.h"
#include "core/jobs/Worker.h"
#include "core/smartcard/CardReader.h"
#include "core/ui/WorkerWait.h"
#include "platform/text/IniFile.h"
#include "platform/text/ProtectedText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>

// Set by the first TDM constructed and cleared when that same instance is destroyed; a further
// instance leaves it alone.
TDM *DM = nullptr;

namespace
{

const char *const DefaultDatabasePassword = "tuk71";
const char *const DatabasePasswordKey = "Database/Password";

QSettings programSettings()
{
    // QSettings cannot be copied, so this must stay a directly returned temporary, which C++17
    // constructs in the caller's variable.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vorn"),
                     QStringLiteral("vorn"));
}

// A day-first date "d/m/yyyy", read leniently as the program's date settings
// would: three numbers separated by "/". Invalid when it is no real date.
QDate parseDayFirstDate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // QDate takes year, month, day, hence the reversed order: "31/3/2025" gives QDate(2025, 3,
    // 31). QDate itself rejects impossible days such as 31/2, and the caller tests isValid().
    return QDate(numbers[2], numbers[1], numbers[0]);
}

// The start of a term in the year as "yyyyMMdd", from a "dd/mm" text; the
// default month and day when the text is not of that form.
QString termStart(int year, const QString &dayMonth, const QString &defaultMonthDay)
{
    // "15/05" in 2024 becomes "20240515". Only the length and the month are tested, and an
    // unreadable month is set to 99 so that it fails the same "below 13" test as a month that is
    // too large. Everything else falls back to defaultMonthDay.
    bool valid = !dayMonth.isEmpty() && dayMonth.size() == 5;
    if (valid) {
        bool ok = false;
        int month = dayMonth.mid(3, 2).toInt(&ok);
        if (!ok)
            month = 99;
        valid = month < 13;
    }
    if (valid)
        return QString::number(year) + dayMonth.mid(3, 2) + dayMonth.mid(0, 2);
    return QString::number(year) + defaultMonthDay;
}

// Why opening failed, for the user. The file database has passed
// DatabaseFileCheck by then, so what is left is mostly another program holding
// a lock on the file; SQLite reports that (SQLITE_BUSY, SQLITE_LOCKED) with
// these fixed English texts, which the driver passes on.
QString openFailure(int provider, const QString &databaseFile, const QString &driverText)
{
    if (provider == ProviderSQLServer)
        return QStringLiteral("เชื่อมต่อฐานข้อมูล SQL Server ไม่ได้ (%1)").arg(driverText);
    if (driverText.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
        driverText.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive))
        return QStringLiteral("แฟ้มฐานข้อมูล \"%1\" ถูกโปรแกรมอื่นใช้งานและล็อกไว้ ปิดโปรแกรมนั้นแล้วลองอีกครั้ง")
            .arg(databaseFile);
    // The two-argument arg() fills both places in one pass, so a "%2" inside the file name is not
    // taken for a placeholder.
    return QStringLiteral("เปิดแฟ้มฐานข้อมูล \"%1\" ไม่ได้ (%2)").arg(databaseFile, driverText);
}

} // namespace

TDM::TDM(QObject *parent) : QObject(parent), CardWait(std::make_unique<WorkerWait>())
{
    DBConnection = std::make_unique<DbConnection>();
    oldDBConnection = std::make_unique<DbConnection>();
    // Both queries work on DBConnection, so it has to exist first. oldDBConnection gets no query
    // here.
    QuerySys = new Query(DBConnection.get(), this);
    QuerySys->setObjectName(QStringLiteral("QuerySys"));
    QuerySet = new Query(DBConnection.get(), this);
    QuerySet->setObjectName(QStringLiteral("QuerySet"));
    if (!DM)
        DM = this;
}

// The queries are children of this object, but QObject deletes children only after the members are
// gone. They are therefore deleted by hand, before the connection they point to.
TDM::~TDM()
{
    delete QuerySys;
    delete QuerySet;
    QuerySys = QuerySet = nullptr;
    CardReader.reset();
    oldDBConnection.reset();
    DBConnection.reset();
    if (DM == this)
        DM = nullptr;
}

// ---------------------------------------------------------------- start-up

void TDM::DataModuleCreate()
{
    // An AppDir set before this call is kept; otherwise the current directory is used. Config.ini,
    // the template database and the fonts are all looked up below it, so it must be settled before
    // ReadConfig.
    AppDir = AppDir.isEmpty() ? QDir::currentPath() : AppDir;

    ReadConfig();
    // ReadConfig has to come first because it sets Provider and DatabaseFile. The file's kind is
    // looked at only when a takeover dialog is set, and the dialog appears only for a real Access
    // file. After a takeover, Connect reads the configuration again and so picks up a change made
    // to it.
    if (Provider == ProviderAccess && AccessTakeoverDialog &&
        DatabaseFileCheck::kindOf(DatabaseFile) == DatabaseFileCheck::Kind::Access &&
        !AccessTakeoverDialog(DatabaseFile)) {
        if (StartupErrorDialog)
            StartupErrorDialog(QStringLiteral("โปรแกรมใช้แฟ้ม Microsoft Access \"%1\" เป็นฐานข้อมูลโดยตรงไม่ได้ "
                                              "แฟ้มนี้ไม่ได้ถูกแก้ไข โปรแกรมจะปิดลง")
                                   .arg(DatabaseFile));
        RequestEnd();
        return;
    }
    Connect();
    if (EndRequested())
        return;
    if (!Connected()) {
        if (!ConnectionDialog || !ConnectionDialog(ConnectionProblem)) {
            RequestEnd();
            return;
        }
        Connect();
        if (EndRequested() || !Connected())
            return;
    }

    // Until a user has signed in, a failing step ends the program: the main
    // window never opens with nobody signed in.
    try {
        // Stays 0 when SysMConfig cannot be read or has no row. An unreadable table skips both
        // version dialogs, yet PatchSchema still runs with 0.
        int version = 0;
        if (OpenQuery(QuerySys, QStringLiteral("SELECT DatabaseVersion FROM SysMConfig"))) {
            version = QuerySys->isEmpty()
                          ? 0
                          : QuerySys->fieldByName(QStringLiteral("DatabaseVersion"))->asIntegerOr(0);
            // Closed before a dialog opens, so no result set is held on the database while the
            // upgrade runs.
            QuerySys->close();
            if (version != RequiredDatabaseVersion) {
                if (Provider == ProviderSQLServer) {
                    if (DatabaseVersionDialog)
                        DatabaseVersionDialog(version, RequiredDatabaseVersion);
                } else if (MigrateDialog) {
                    MigrateDialog(version, RequiredDatabaseVersion);
                }
            }
        }
        // Receives the version read before the migration: a database at 20 is offered to
        // MigrateDialog(20, 24) and then arrives here as 20. This does no harm, since PatchSchema
        // probes for the column itself.
        PatchSchema(version);
        // A missing dialog and an end request made in the meantime both count as a cancelled
        // sign-in.
        const int user = LoginDialog && !EndRequested() ? LoginDialog() : -1;
        if (user == -1) {
            RequestEnd();
            return;
        }
        UserID = user;
    } catch (const std::exception &e) {
        if (StartupErrorDialog)
            StartupErrorDialog(QString::fromUtf8(e.what()));
        RequestEnd();
        return;
    }

    // The user is signed in by now, so an exception is shown but the program goes on. It also
    // skips the remaining steps of this block. LoadUserPerson needs the UserID set above.
    try {
        LoadSchoolSettings();
        LoadUserPerson();
        DetectCardReader();
        ApplyWebServiceAddress();
        LoadFonts();
        if (Provider == ProviderSQLServer) {
            QuerySys->close();
            try {
                DBConnection->execute(Dialect().afterConnect());
            } catch (const DatabaseError &) {
                // the server keeps its own date format
            }
        }
    } catch (const std::exception &e) {
        if (StartupErrorDialog)
            StartupErrorDialog(QString::fromUtf8(e.what()));
    }
}

void TDM::PatchSchema(int version)
{
    // A database newer than this program is left as it is.
    if (version > RequiredDatabaseVersion)
        return;
    QuerySet->close();
    // A probe for the column: no row needs to match, because the statement already fails to open
    // when RemarkPP3 does not exist. Success means there is nothing to patch.
    QuerySet->setSql(QStringLiteral("SELECT RemarkPP3 FROM RegTEducation WHERE PersonID = 0"));
    try {
        QuerySet->open();
        QuerySet->close();
        return;
    } catch (const DatabaseError &) {
        // the column is missing
    }
    QuerySet->close();
    QuerySet->setSql(Dialect().addMemoColumn(QStringLiteral("RegTEducation"), QStringLiteral("RemarkPP3")));
    // Not caught here: a failure travels up to DataModuleCreate, which shows it and ends the
    // start-up.
    QuerySet->execSql();
    QuerySet->close();
    DBConnection->forgetLayout();
}

void TDM::LoadFonts()
{
    // QFontDatabase needs a GUI application. The cast also gives null when there is no application
    // object at all, so a console run simply skips the fonts.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const char *const files[] = {"Barcode39.ttf", "DSN AnoThai.ttf", "THSarabun Bold.ttf", "THSarabun.ttf"};
    for (const char *file : files) {
        const QString path = AppDir + QStringLiteral("/Fonts/") + QLatin1String(file);
        if (!QFileInfo::exists(path))
            continue;
        // Returns -1 for a file that cannot be loaded; such a font is passed over like a missing
        // one. One file may contribute several families.
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0)
            RegisteredFontFamilies += QFontDatabase::applicationFontFamilies(id);
    }
}

// ---------------------------------------------------------------- connection

QString TDM::configPath() const
{
    return AppDir + QStringLiteral("/Config.ini");
}

void TDM::ReadConfig()
{
    ConnectionSettings settings = DBConnection->settings();
    // With AppDir "/opt/app", the name "a.mdb" becomes "/opt/app/a.mdb" in directory "/opt/app",
    // while "/data/a.mdb" is used as given with directory "/data". For "/a.mdb" the part before
    // the last slash is empty, so the directory is set to "/".
    auto applyFileRule = [this, &settings](const QString &name) {
        if (!name.contains(QLatin1Char('/'))) {
            DatabaseFile = AppDir + QLatin1Char('/') + name;
            DatabaseDir = AppDir;
        } else {
            DatabaseFile = name;
            DatabaseDir = name.left(name.lastIndexOf(QLatin1Char('/')));
            if (DatabaseDir.isEmpty())
                DatabaseDir = QStringLiteral("/");
        }
        // ProviderAccess names the choice in Config.ini; the file itself is opened through SQLite.
        settings.kind = DatabaseKind::SQLite;
        settings.databaseFile = DatabaseFile;
    };

    if (!QFileInfo::exists(configPath())) {
        Provider = ProviderAccess;
        applyFileRule(QStringLiteral("Jux10DB.mdb"));
        DBConnection->setSettings(settings);
        return;
    }

    const IniFile ini(configPath());
    const QString provider =
        ini.readString(QStringLiteral("Database"), QStringLiteral("Provider"), QStringLiteral("MSAccess"));
    // The comparison is exact and case-sensitive, and any other value selects SQL Server. A
    // missing entry reads as "MSAccess".
    if (provider == QLatin1String("MSAccess")) {
        Provider = ProviderAccess;
        applyFileRule(ini.readString(QStringLiteral("MSAccess"), QStringLiteral("Database File"),
                                     QStringLiteral("Jux10DB.mdb")));
    } else {
        Provider = ProviderSQLServer;
        settings.kind = DatabaseKind::SqlServer;
        settings.server = ini.readString(QStringLiteral("MSSQL"), QStringLiteral("Database Server"),
                                         QStringLiteral("(local)"));
        settings.databaseName =
            ini.readString(QStringLiteral("MSSQL"), QStringLiteral("Database Name"), QStringLiteral("Jux10"));
        settings.userName =
            ini.readString(QStringLiteral("MSSQL"), QStringLiteral("User ID"), QStringLiteral("sa"));
        // The presence of the entry decides, not its content: an entry that is there but empty
        // still takes precedence over the program setting.
        if (ini.valueExists(QStringLiteral("MSSQL"), QStringLiteral("Password")))
            settings.password = ProtectedText::unprotect(
                ini.readString(QStringLiteral("MSSQL"), QStringLiteral("Password"), {}));
        else
            settings.password = DatabasePassword();
    }
    DBConnection->setSettings(settings);
}

// Returns in one of two states: the database is open, or the end has been requested. Callers test
// EndRequested() for the second.
void TDM::Connect()
{
    for (;;) {
        Disconnect();
        // Read again in every round, so settings saved in ConnectionDialog take effect on the next
        // attempt.
        ReadConfig();
        if (Provider == ProviderAccess && !QFileInfo::exists(DatabaseFile)) {
            const QString templateFile = AppDir + QStringLiteral("/DBM.mdb");
            // QFile::copy never overwrites an existing file.
            if (QFileInfo::exists(templateFile))
                QFile::copy(templateFile, DatabaseFile);
        }
        if (openDatabase())
            return;
        if (m_endRequested || !ConnectionDialog || !ConnectionDialog(ConnectionProblem)) {
            RequestEnd();
            return;
        }
    }
}

// A single attempt for use while the program runs: unlike Connect it copies no template, asks no
// dialog and never requests the end.
void TDM::Reconnect()
{
    Disconnect();
    ReadConfig();
    // Callers look at Connected() afterwards.
    openDatabase();
}

bool TDM::openDatabase()
{
    ConnectionProblem.clear();
    if (Provider == ProviderAccess) {
        ConnectionProblem = DatabaseFileCheck::problem(DatabaseFile);
        if (!ConnectionProblem.isEmpty())
            return false;
    }
    // Only DatabaseError is turned into a reason; other exceptions pass through to the caller.
    try {
        DBConnection->open();
        return true;
    } catch (const DatabaseError &error) {
        ConnectionProblem = openFailure(Provider, DatabaseFile, error.message());
        return false;
    }
}

// Closes the queries before the connection they read from. The connection object and its settings
// remain, so it can be opened again.
void TDM::Disconnect()
{
    if (QuerySys)
        QuerySys->close();
    if (QuerySet)
        QuerySet->close();
    DBConnection->close();
}

bool TDM::Connected() const
{
    return DBConnection->isOpen();
}

const SqlDialect &TDM::Dialect() const
{
    // Derived from Provider rather than from the open connection, so it is usable as soon as
    // ReadConfig has run.
    return SqlDialect::forKind(Provider == ProviderSQLServer ? DatabaseKind::SqlServer
                                                             : DatabaseKind::SQLite);
}

void TDM::RequestEnd()
{
    m_endRequested = true;
    // quit() has no effect while the event loop is not running yet, as during start-up. The zero
    // timer delays it until the loop runs, and the flag lets the start-up code stop at once.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

QString TDM::DatabasePassword()
{
    // An empty or absent setting selects the built-in default; a stored one is kept in protected
    // form and has to be unprotected.
    const QString stored = programSettings().value(QLatin1String(DatabasePasswordKey)).toString();
    if (stored.isEmpty())
        return QString::fromLatin1(DefaultDatabasePassword);
    return ProtectedText::unprotect(stored);
}

void TDM::SetDatabasePassword(const QString &password)
{
    QSettings settings = programSettings();
    settings.setValue(QLatin1String(DatabasePasswordKey), ProtectedText::protect(password));
}

// ---------------------------------------------------------------- services

bool TDM::OpenQuery(Query *query, const QString &sql)
{
    // Reuses the caller's query, whose earlier result is lost. The error text is dropped: false
    // tells only that the statement did not open, and the query is then closed. After true the
    // caller has to close it.
    query->close();
    query->setSql(sql);
    try {
        query->open();
        return true;
    } catch (const std::exception &) {
        query->close();
        return false;
    }
}

QString TDM::GetParam(int paramId, int paramIndex)
{
    // An empty result can mean an empty value, a missing row or a failed query; callers cannot
    // tell these apart.
    QString result;
    if (OpenQuery(QuerySys, QStringLiteral("SELECT * FROM SysMParam WHERE ParamID = %1 AND ParamIndex = %2")
                                .arg(paramId)
                                .arg(paramIndex))) {
        if (!QuerySys->isEmpty())
            result = QuerySys->fieldByName(QStringLiteral("ParamValue"))->asString();
        QuerySys->close();
    }
    return result;
}

void TDM::SetParam(int paramId, int paramIndex, const QString &paramName, const QString &paramGroup,
                   const QString &paramValue)
{
    // When the table cannot be read, nothing is written and no error is raised. A failure while
    // writing, in contrast, is passed on after QuerySys has been closed.
    if (!OpenQuery(QuerySys, QStringLiteral("SELECT * FROM SysMParam WHERE ParamID = %1 AND ParamIndex = %2")
                                 .arg(paramId)
                                 .arg(paramIndex)))
        return;
    try {
        if (QuerySys->isEmpty()) {
            QuerySys->append();
            QuerySys->fieldByName(QStringLiteral("ParamID"))->setAsInteger(paramId);
            QuerySys->fieldByName(QStringLiteral("ParamIndex"))->setAsInteger(paramIndex);
            QuerySys->fieldByName(QStringLiteral("ParamValue"))->setAsString(paramValue);
            QuerySys->fieldByName(QStringLiteral("ParamGroup"))->setAsString(paramGroup);
            QuerySys->fieldByName(QStringLiteral("ParamName"))->setAsString(paramName);
        } else {
            // An existing row gets only a new value; paramName and paramGroup are used just for a
            // new row.
            QuerySys->edit();
            QuerySys->fieldByName(QStringLiteral("ParamValue"))->setAsString(paramValue);
        }
        QuerySys->post();
    } catch (...) {
        QuerySys->close();
        throw;
    }
    QuerySys->close();
}

int TDM::GetPermission(int moduleId)
{
    // User 1 gets level 2 for any module without a look-up. For others a missing row, or a query
    // that fails, gives 0.
    if (UserID == 1)
        return 2;
    int result = 0;
    if (OpenQuery(QuerySys,
                  QStringLiteral("SELECT PermitID FROM SysTUserPermit WHERE  UserID = %1 AND ModuleID = %2")
                      .arg(UserID)
                      .arg(moduleId))) {
        if (!QuerySys->isEmpty())
            result = QuerySys->fieldByName(QStringLiteral("PermitID"))->asIntegerOr(0);
        QuerySys->close();
    }
    return result;
}

QString TDM::HashPassword(const QString &password)
{
    return ::HashPassword(password);
}

bool TDM::IsValidPID(const QString &pid)
{
    // Thirteen blanks count as valid, so a number not filled in passes; an empty string does not.
    if (pid == QString(13, QLatin1Char(' ')))
        return true;
    if (pid.size() != 13)
        return false;
    if (pid[0] == QLatin1Char('G') || pid[0] == QLatin1Char(' '))
        return false;
    auto digit = [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
    };
    // The first twelve digits are weighted 13 down to 2. For 1234567890121 the sum is 352, the
    // remainder by 11 is 0, and (11 - 0) % 10 gives 1, which matches the last digit. The final %
    // 10 reduces the results 10 and 11 to one digit.
    int sum = 0;
    for (int position = 1; position <= 12; ++position)
        sum += digit(pid[position - 1]) * (14 - position);
    const int check = (11 - (sum % 11)) % 10;
    return digit(pid[12]) == check;
}

void TDM::HandleDataSetError(Query &dataSet, const DatabaseError &error, DataAction &action)
{
    if (DataSetErrorDialog)
        Worker::OnUiThread([&] { DataSetErrorDialog(dataSet, error); });
    // Set even when no dialog is installed, so the failed action is aborted in either case.
    action = DataAction::Abort;
}

void TDM::FitTo300(int &width, int &height)
{
    if (width <= 300 && height <= 300)
        return;
    // Scales the longer side to 300 and keeps the proportions: 600 x 400 becomes 300 x 200. The
    // shorter side is computed first because it needs the old value of the longer one, and in 64
    // bits so that the product cannot overflow.
    if (width > height) {
        height = int(qint64(height) * 300 / width);
        width = 300;
    } else {
        width = int(qint64(width) * 300 / height);
        height = 300;
    }
}

QString TDM::LookupValue(Query *target, const QString &targetField, const QString &sql,
                         const QVariantMap &params, const QString &resultField)
{
    QString result;
    QuerySys->close();
    QuerySys->setSql(sql);
    // Parameters the statement does not contain are skipped without an error.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        if (Param *p = QuerySys->findParam(it.key()))
            p->setValue(it.value());
    try {
        QuerySys->open();
    } catch (const std::exception &) {
        return result;
    }
    if (!QuerySys->isEmpty())
        if (Field *f = QuerySys->findField(resultField))
            result = f->asString();
    // An empty result leaves the target field unchanged, so an unsuccessful look-up does not erase
    // what was there. The target is expected to accept edits at this point.
    if (!targetField.isEmpty() && !result.isEmpty() && target)
        target->fieldByName(targetField)->setAsString(result);
    return result;
}

void TDM::LoadSchoolSettings(const QDate &today)
{
    const int year = today.year();
    const int month = today.month();
    const QString sql =
        QStringLiteral("SELECT SchoolCode, %1 AS FullSchoolName, Term1Date, Term2Date, PermitDate, "
                       "GenderSorting, Spliter FROM ComMSchool")
            .arg(Dialect().concat(QStringLiteral("SchooPrefix"), QStringLiteral("SchoolName")));
    if (!OpenQuery(QuerySys, sql))
        return;
    auto text = [this](const char *name) { return QuerySys->fieldByName(QLatin1String(name))->asString(); };

    const QString start1 = termStart(year, text("Term1Date"), QStringLiteral("0515"));
    const QString start2 = termStart(year, text("Term2Date"), QStringLiteral("1101"));
    const QString now = today.toString(QStringLiteral("yyyyMMdd"));
    // The Buddhist year is the Gregorian year plus 543. The "yyyyMMdd" texts compare in date
    // order. With the default starts, 10 June 2024 is term 1 of 2567, 1 November 2024 is term 2 of
    // 2567, and 1 February 2025 lies before both starts, so it is still term 2 of 2567 (2025 +
    // 542).
    AcademicYear = year + 543;
    if (now >= start2) {
        Term = 2;
    } else if (now >= start1) {
        Term = 1;
    } else {
        Term = 2;
        AcademicYear = year + 542;
    }

    // From June on, the date belongs to the next calendar year: in June 2024 a stored "31/3" gives
    // 31 March 2025. Text that forms no real date falls back to 31 March.
    const int permitYear = month < 6 ? year : year + 1;
    QDate permit = parseDayFirstDate(text("PermitDate") + QLatin1Char('/') + QString::number(permitYear));
    if (!permit.isValid())
        permit = QDate(permitYear, 3, 31);
    PermitDate = QDateTime(permit, QTime(0, 0));

    FullSchoolName = text("FullSchoolName");
    SchoolCode = text("SchoolCode");
    Spliter = text("Spliter");
    GenderSorting =
        QuerySys->isEmpty() ? 0 : QuerySys->fieldByName(QStringLiteral("GenderSorting"))->asIntegerOr(0);
    QuerySys->close();
}

void TDM::LoadUserPerson()
{
    // Reset first, so a failed query, a missing user or a PersonID that is not a number leaves -1
    // and not the person of an earlier user.
    UserPersonID = -1;
    if (!OpenQuery(QuerySys, QStringLiteral("SELECT PersonID FROM SysMUser WHERE UserID = %1").arg(UserID)))
        return;
    if (!QuerySys->isEmpty()) {
        bool ok = false;
        const int id = QuerySys->fieldByName(QStringLiteral("PersonID"))->asString().toInt(&ok);
        UserPersonID = ok ? id : -1;
    }
    QuerySys->close();
}

void TDM::VersionStamp(Query &dataSet) const
{
    if (Field *version = dataSet.findField(QStringLiteral("Version")))
        version->setAsString(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    // UserID is stamped only when the row has no UpdateUserID field. In a table with both, UserID
    // keeps its own value. Data sets without these fields pass through unchanged.
    if (Field *updater = dataSet.findField(QStringLiteral("UpdateUserID")))
        updater->setAsInteger(UserID);
    else if (Field *user = dataSet.findField(QStringLiteral("UserID")))
        user->setAsInteger(UserID);
}
