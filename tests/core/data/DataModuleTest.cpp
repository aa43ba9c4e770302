/*
 * Checks the data module's services one by one: reading Config.ini, opening or refusing a database
 * file, parameters and permits, term and year, and the helpers used when records are saved. The
 * first half builds bare modules on temporary folders, where AppDir must be set before ReadConfig
 * or Connect. The second half mostly uses OpenModule, whose module is already connected to its own
 * copy of the template, so a test may drop tables or rows freely. Results are read back by
 * separate SQL on the same connection, or as file bytes where a file must stay untouched.
 */
#include "core/data/DataModule.h"
#include "platform/text/ProtectedText.h"
#include "platform/widgets/PictureFile.h"
#include "support/DataModuleFixture.h"
#include "support/TemplateDb.h"
#include "support/TestSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Creates the file or replaces its content. It is closed on return, so the module sees the full
// text at once.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as empty, so an empty result does not prove that the file
// exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A signed-in data module on a fresh copy of the template; sql() runs a
// statement and hands back its rows.
struct OpenModule : DataModuleFixture {
    // Runs on the module's own connection, which must be open. A failing statement is recorded as
    // a test failure and the query is handed back without rows, so callers still check next().
    QSqlQuery sql(const QString &text)
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec(text)) << text.toStdString();
        return q;
    }
};
// The suites of the tests on an open module.
using Reconnect = OpenModule;
using Params = OpenModule;
using UserPerson = OpenModule;
using SchoolSettings = OpenModule;
using LookupValue = OpenModule;
using HandleDataSetError = OpenModule;
using VersionStamp = OpenModule;
using Writes = OpenModule;

} // namespace

// ------------------------------------------------------------------ Config.ini

struct ConfigCase {
    // Also becomes the end of the test's name, where GoogleTest takes letters, digits and
    // underscores but no blanks.
    const char *name;
    const char *ini; // nullptr: no Config.ini at all
    // 0 for the database file, 1 for SQL Server; it also decides which of the fields below are
    // compared.
    int provider;
    // "<app>" is replaced by the program folder, for a path that has to be spelled out to its last
    // slash.
    const char *file;   // relative to the program folder unless it starts with "/"
    const char *dir;    // likewise; "" is the program folder itself
    const char *server; // SQL Server settings, checked when provider is 1
    const char *database;
    const char *user;
    const char *password;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the bytes of
// the struct.
void PrintTo(const ConfigCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadConfigTest : public ::testing::TestWithParam<ConfigCase>
{
};

// Reads one Config.ini and compares the settings the connection was given. Nothing is opened, so
// the paths and servers named need not exist.
TEST_P(ReadConfigTest, SettingsFollowTheFile)
{
    const ConfigCase &c = GetParam();
    QTemporaryDir app;
    if (c.ini)
        writeFile(app.filePath("Config.ini"), c.ini);
    TDM dm;
    // Set before ReadConfig, which looks for the file in this folder and completes bare file names
    // with it.
    dm.AppDir = app.path();
    dm.ReadConfig();

    EXPECT_EQ(dm.Provider, c.provider);
    if (c.provider == ProviderAccess) {
        // Builds the expected path as the module should: "data.mdb" becomes "<app>/data.mdb",
        // "/srv/School/data.mdb" stays as it is, and an empty text means the folder itself.
        auto inApp = [&](const char *p) {
            QString s = QString::fromUtf8(p);
            s.replace(QLatin1String("<app>"), app.path());
            return s.startsWith('/') ? s : (s.isEmpty() ? app.path() : app.path() + "/" + s);
        };
        EXPECT_EQ(dm.DatabaseFile, inApp(c.file));
        EXPECT_EQ(dm.DatabaseDir, inApp(c.dir));
        EXPECT_EQ(dm.DBConnection->settings().kind, DatabaseKind::SQLite);
        // The module's own field and the connection's setting must agree, or messages would name
        // another file than the one opened.
        EXPECT_EQ(dm.DBConnection->settings().databaseFile, dm.DatabaseFile);
    } else {
        const ConnectionSettings &s = dm.DBConnection->settings();
        EXPECT_EQ(s.kind, DatabaseKind::SqlServer);
        EXPECT_EQ(s.server, QString::fromUtf8(c.server));
        EXPECT_EQ(s.databaseName, QString::fromUtf8(c.database));
        EXPECT_EQ(s.userName, QString::fromUtf8(c.user));
        EXPECT_EQ(s.password, QString::fromUtf8(c.password));
    }
}

// A missing Provider key means the database file, while a key that is there but empty or spelled
// "msaccess" means SQL Server: the comparison is exact. Server keys that are absent take defaults.
// In ServerKeys the comma in "School, 2567" and the backslash in the server name must come through
// as plain text, though an INI reader may take them for a list separator and an escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadConfigTest,
    ::testing::Values(
        ConfigCase{"NoFile", nullptr, 0, "Jux10DB.mdb", "", "", "", "", ""},
        ConfigCase{"BareName", "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=data.mdb\n", 0,
                   "data.mdb", "", "", "", "", ""},
        ConfigCase{"FullPath",
                   "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=/srv/School/data.mdb\n", 0,
                   "/srv/School/data.mdb", "/srv/School", "", "", "", ""},
        ConfigCase{"RootFolder", "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=/data.mdb\n", 0,
                   "/data.mdb", "/", "", "", "", ""},
        // an empty name leaves the program folder itself, which does not open
        ConfigCase{"EmptyFileName", "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=\n", 0,
                   "<app>/", "", "", "", "", ""},
        ConfigCase{"AccdbName", "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=school.accdb\n", 0,
                   "school.accdb", "", "", "", "", ""},
        ConfigCase{"NoProviderKey", "[MSAccess]\nDatabase File=x.mdb\n", 0, "x.mdb", "", "", "", "", ""},
        ConfigCase{"LowerCaseMeansServer", "[Database]\nProvider=msaccess\n", 1, "", "", "(local)", "Jux10",
                   "sa", "tuk71"},
        ConfigCase{"EmptyProviderMeansServer", "[Database]\nProvider=\n", 1, "", "", "(local)", "Jux10", "sa",
                   "tuk71"},
        ConfigCase{"ServerKeys",
                   "[Database]\nProvider=MSSQL\n[MSSQL]\nDatabase Server=db1\\SQLEXPRESS\nDatabase "
                   "Name=School, 2567\n"
                   "User ID=registrar\nPassword=clear-old\n",
                   1, "", "", "db1\\SQLEXPRESS", "School, 2567", "registrar", "clear-old"}),
    [](const ::testing::TestParamInfo<ConfigCase> &info) { return std::string(info.param.name); });

// A password stored in protected form must reach the connection in clear, including the quote
// inside it.
TEST(ReadConfig, ProtectedPasswordIsReadInClear)
{
    QTemporaryDir app;
    const QString stored = ProtectedText::protect(QStringLiteral("s3cret'pw"));
    // Makes sure that protect() really changed the text; otherwise the last check would pass
    // without any decoding.
    ASSERT_FALSE(stored.contains("s3cret"));
    writeFile(app.filePath("Config.ini"),
              "[Database]\nProvider=MSSQL\n[MSSQL]\nPassword=" + stored.toUtf8() + "\n");
    TDM dm;
    dm.AppDir = app.path();
    dm.ReadConfig();
    EXPECT_EQ(dm.DBConnection->settings().password, QStringLiteral("s3cret'pw"));
}

// A password that was never set reads as the default; one that was set reads back as given but
// must not appear as plain text in the settings files.
TEST(DatabasePassword, DefaultsToTheProductLinePasswordAndIsStoredProtected)
{
    // Comes first, so that the password is kept in a temporary settings folder and not in the real
    // one.
    ScopedSettingsFolder home;
    EXPECT_EQ(TDM::DatabasePassword(), QStringLiteral("tuk71"));
    TDM::SetDatabasePassword(QStringLiteral("n3w-pass"));
    EXPECT_EQ(TDM::DatabasePassword(), QStringLiteral("n3w-pass"));
    // Gathers the text of the settings files, in the folder itself and one level below, as the
    // organisation's subfolder may hold them.
    QByteArray all;
    QDir dir(home.path());
    for (const QString &f : dir.entryList({"*.conf", "*.ini"}, QDir::Files))
        all += readFile(dir.filePath(f));
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &f : QDir(dir.filePath(sub)).entryList(QDir::Files))
            all += readFile(dir.filePath(sub + "/" + f));
    // Without this the next check would also pass when no settings file had been found.
    EXPECT_FALSE(all.isEmpty());
    EXPECT_FALSE(all.contains("n3w-pass"));
}

// ------------------------------------------------------------------ Connect

TEST(Connect, CopiesTheTemplateWhenTheDatabaseIsMissing)
{
    // There is no Config.ini here, so the default file name applies, and the template lies beside
    // it under the name DBM.mdb.
    QTemporaryDir app;
    ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), app.filePath("DBM.mdb")));
    TDM dm;
    dm.AppDir = app.path();
    dm.Connect();
    EXPECT_TRUE(dm.Connected());
    EXPECT_FALSE(dm.EndRequested());
    EXPECT_TRUE(QFile::exists(app.filePath("Jux10DB.mdb")));
    EXPECT_TRUE(dm.OpenQuery(dm.QuerySys, "SELECT DatabaseVersion FROM SysMConfig"));
    // The copy is a working database at the required version, not merely a file of the right name.
    EXPECT_EQ(dm.QuerySys->fieldByName("DatabaseVersion")->asInteger(), RequiredDatabaseVersion);
}

TEST(Connect, NeverCopiesOverAnExistingFile)
{
    QTemporaryDir app;
    // The template is there on purpose: the module has what it needs to make a new database and
    // must still leave the existing file alone.
    ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), app.filePath("DBM.mdb")));
    writeFile(app.filePath("Jux10DB.mdb"), "not a database at all, but the school's file");
    int dialogs = 0;
    TDM dm;
    dm.AppDir = app.path();
    QString reason;
    dm.ConnectionDialog = [&](const QString &why) {
        ++dialogs;
        reason = why;
        return false;
    };
    dm.Connect();
    EXPECT_FALSE(dm.Connected());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(dm.EndRequested());
    // Compares the bytes, since a refused connection alone would not show that the school's file
    // survived.
    EXPECT_EQ(readFile(app.filePath("Jux10DB.mdb")),
              QByteArray("not a database at all, but the school's file"));
    EXPECT_TRUE(reason.contains(QStringLiteral("ไม่ใช่ฐานข้อมูลของโปรแกรม"))) << reason.toStdString();
}

// The dialog comes up once, and its answer of false ends the program without a second try.
TEST(Connect, MissingFileWithoutTemplateCreatesNothing)
{
    QTemporaryDir app;
    int dialogs = 0;
    TDM dm;
    dm.AppDir = app.path();
    dm.ConnectionDialog = [&](const QString &) {
        ++dialogs;
        return false;
    };
    dm.Connect();
    EXPECT_FALSE(dm.Connected());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(dm.EndRequested());
    // Hidden files are listed too, so that nothing created along the way goes unnoticed.
    EXPECT_TRUE(QDir(app.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Connect, TriesAgainWithTheSettingsTheDialogSaved)
{
    QTemporaryDir app;
    TemplateDb db(QStringLiteral("school.mdb"));
    int dialogs = 0;
    TDM dm;
    dm.AppDir = app.path();
    // Acts as the user does: saves settings that work and answers true, upon which Connect reads
    // Config.ini again.
    dm.ConnectionDialog = [&](const QString &) {
        ++dialogs;
        writeFile(app.filePath("Config.ini"),
                  "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=" + db.path().toUtf8() + "\n");
        return true;
    };
    dm.Connect();
    EXPECT_TRUE(dm.Connected());
    // One dialog: the second try succeeded, so the user was not asked again.
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(dm.EndRequested());
    EXPECT_EQ(dm.DatabaseFile, db.path());
}

// Reconnect reads Config.ini afresh and reports failure through Connected() alone. The second half
// points it at a file that does not exist.
TEST_F(Reconnect, IsSilentAndDisconnectCloses)
{
    ASSERT_TRUE(dm.Connected());
    dm.Disconnect();
    EXPECT_FALSE(dm.Connected());
    dm.Reconnect();
    EXPECT_TRUE(dm.Connected());
    writeFile(db.dir() + "/Config.ini",
              "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=gone.mdb\n");
    dm.Reconnect();
    EXPECT_FALSE(dm.Connected());
    // The failed try must not have created the file that the settings name.
    EXPECT_FALSE(QFile::exists(db.dir() + "/gone.mdb"));
}

// ------------------------------------------------------------------ foreign files

namespace
{

// Gives a fingerprint of the file's content, so that a before and after comparison shows any
// changed byte.
QByteArray md5Of(const QString &path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex();
}

// Makes an SQLite file with the given statements through its own connection,
// closed again before the test goes on.
void makeSqlite(const QString &path, const QStringList &statements)
{
    // Qt keeps connections by name; putting the path in it keeps this one apart from the module's
    // and from those for other files.
    const QString name = QStringLiteral("foreign-") + path;
    {
        // The inner block ends the life of the connection object before removeDatabase, which Qt
        // wants called when nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        // Lets go of the last statement, as SQLite cannot close cleanly while one is still open.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Either make builds the file or accessFile names one to copy; when accessFile is set, make is not
// called.
struct ForeignCase {
    const char *name;
    std::function<void(const QString &path)> make;
    const char *accessFile; // a real Access file to copy instead; the test skips when it is absent
    const char *reason;     // part of the reason shown
};

void PrintTo(const ForeignCase &c, std::ostream *os)
{
    *os << c.name;
}

class ForeignFileTest : public ::testing::TestWithParam<ForeignCase>
{
};

} // namespace

// Offers the module a file it must refuse, once through Connect and once through Reconnect, and
// checks that the file, its folder and the wording given to the user are as they should be.
TEST_P(ForeignFileTest, IsLeftUnchangedAndTheReasonGiven)
{
    const ForeignCase &c = GetParam();
    QTemporaryDir app;
    const QString file = app.filePath("Jux10DB.mdb");
    if (c.accessFile) {
        const QString source = QStringLiteral(VORN_TESTDATA_DIR "/access/") + QLatin1String(c.accessFile);
        if (!QFile::exists(source))
            GTEST_SKIP() << "no " << source.toStdString();
        ASSERT_TRUE(QFile::copy(source, file));
        // A copy takes over the source's permissions. Were it read-only, the module might refuse
        // it for that and not for its content.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        c.make(file);
    }
    // The template beside it is not copied over it either.
    ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), app.filePath("DBM.mdb")));
    // Both records are taken after the template was added and before the module touches the
    // folder, so any later difference comes from the module.
    const QByteArray before = md5Of(file);
    const QStringList files = QDir(app.path()).entryList(QDir::Files | QDir::Hidden);

    QStringList reasons;
    TDM dm;
    dm.AppDir = app.path();
    dm.ConnectionDialog = [&](const QString &why) {
        reasons << why;
        return false;
    };
    dm.Connect();
    EXPECT_FALSE(dm.Connected());
    // Reconnect (the settings screens' OK) looks at the file the same way.
    dm.Reconnect();
    EXPECT_FALSE(dm.Connected());
    // Reconnect shows no dialog, so its reason is picked up from this field.
    reasons << dm.ConnectionProblem;

    EXPECT_EQ(md5Of(file), before);
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files | QDir::Hidden), files); // no -wal, -shm or -journal
    // One reason from the dialog and one from ConnectionProblem. A dialog shown by Reconnect would
    // make it three.
    ASSERT_EQ(reasons.size(), 2);
    for (const QString &reason : reasons) {
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        // The user must be able to tell which file is meant, so the full path belongs in the
        // message.
        EXPECT_TRUE(reason.contains(file)) << reason.toStdString();
    }
}

// The cases go from files with no database in them to SQLite files that come ever closer to the
// program's own. SysMConfigOfAnotherLayout has the right table name but not its columns, so the
// name alone must not be enough. The Access files are real databases in formats the program cannot
// open and get a reason of their own. A case whose Access sample is absent is skipped, not failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFileTest,
    ::testing::Values(
        ForeignCase{"ZeroBytes", [](const QString &path) { writeFile(path, QByteArray()); }, nullptr,
                    "แฟ้มว่าง"},
        ForeignCase{"Text", [](const QString &path) { writeFile(path, "Name,Class\nสมชาย,1/1\n"); }, nullptr,
                    "ไม่ใช่ฐานข้อมูลของโปรแกรม"},
        ForeignCase{
            "OtherSQLite",
            [](const QString &path) {
                makeSqlite(path, {"CREATE TABLE Songs (Title TEXT)", "INSERT INTO Songs VALUES ('a')"});
            },
            nullptr, "SQLite ของโปรแกรมอื่น"},
        // a WAL file: a plain read-only open would make -wal and -shm beside it
        ForeignCase{"OtherSQLiteInWalMode",
                    [](const QString &path) {
                        // The WAL mode is stored in the file and stays after closing, while the
                        // side files go with the last connection. The folder is therefore clean
                        // when the test lists it.
                        makeSqlite(path, {"PRAGMA journal_mode=WAL", "CREATE TABLE Songs (Title TEXT)"});
                    },
                    nullptr, "SQLite ของโปรแกรมอื่น"},
        ForeignCase{"SysMConfigOfAnotherLayout",
                    [](const QString &path) { makeSqlite(path, {"CREATE TABLE SysMConfig (Name TEXT)"}); },
                    nullptr, "SQLite ของโปรแกรมอื่น"},
        ForeignCase{"DamagedSQLite",
                    [](const QString &path) {
                        // The length 16 keeps the zero byte that ends the SQLite signature. The
                        // file is thus recognised as SQLite, but the filler after it is no valid
                        // database, which tells "damaged" from "not a database".
                        writeFile(path, QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'));
                    },
                    nullptr, "เสียหาย"},
        ForeignCase{"AccessJet3", nullptr, "jet3-nwind.mdb", "Microsoft Access"},
        ForeignCase{"AccessJet4", nullptr, "jet4-dates.mdb", "Microsoft Access"},
        ForeignCase{"AccessAce12", nullptr, "ace12-assets.accdb", "Microsoft Access"}),
    [](const ::testing::TestParamInfo<ForeignCase> &info) { return std::string(info.param.name); });

TEST(Connect, ProgramDatabaseOfAnOlderVersionIsAccepted)
{
    TemplateDb db;
    // The same helper also works on an existing database: SQLite opens it and the statement
    // changes the version to 20.
    makeSqlite(db.path(), {"UPDATE SysMConfig SET DatabaseVersion = 20"});
    TDM dm;
    dm.AppDir = db.dir();
    // No dialog is expected; if one is asked for, the test fails with the reason it was given.
    dm.ConnectionDialog = [](const QString &reason) {
        ADD_FAILURE() << reason.toStdString();
        return false;
    };
    dm.Connect();
    EXPECT_TRUE(dm.Connected());
    EXPECT_TRUE(dm.ConnectionProblem.isEmpty());
    ASSERT_TRUE(dm.OpenQuery(dm.QuerySys, "SELECT DatabaseVersion FROM SysMConfig"));
    // Connect leaves the stored version alone; bringing an older database up to date is not its
    // task.
    EXPECT_EQ(dm.QuerySys->fieldByName("DatabaseVersion")->asInteger(), 20);
}

TEST(Connect, TheReasonOfAFailedOpenIsGiven)
{
    QTemporaryDir app;
    // A folder with a database's file name, so that the name looks right and only the kind of
    // entry is wrong.
    QDir(app.path()).mkdir("folder.mdb");
    const struct {
        const char *name;
        QString file;
        const char *reason;
    } cases[] = {
        {"missing folder", app.filePath("gone/Jux10DB.mdb"), "ไม่พบโฟลเดอร์"},
        {"missing file", app.filePath("Jux10DB.mdb"), "ไม่พบแฟ้มฐานข้อมูล"},
        {"a folder", app.filePath("folder.mdb"), "ไม่ใช่แฟ้ม"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Config.ini is written anew for each case, and a new module reads it.
        writeFile(app.filePath("Config.ini"),
                  "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=" + c.file.toUtf8() + "\n");
        TDM dm;
        dm.AppDir = app.path();
        QString reason;
        dm.ConnectionDialog = [&](const QString &why) {
            reason = why;
            return false;
        };
        dm.Connect();
        EXPECT_FALSE(dm.Connected());
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        // A path into a missing folder must not lead to that folder being made.
        EXPECT_FALSE(QDir(app.path()).exists("gone"));
    }
}

TEST(Connect, ReadOnlyFileOrFolderIsRefusedWithTheReason)
{
    // The superuser may write whatever the permission bits say, so the refusal could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const struct {
        const char *name;
        bool fileReadOnly;
        const char *reason;
    } cases[] = {{"file", true, "แฟ้มฐานข้อมูล"}, {"folder", false, "โฟลเดอร์"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemplateDb db;
        // The execute bit is needed to enter the folder; without it the file inside could not even
        // be found.
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
        if (c.fileReadOnly)
            QFile::setPermissions(db.path(), QFile::ReadOwner);
        else
            QFile::setPermissions(db.dir(), readOnly);
        TDM dm;
        dm.AppDir = db.dir();
        QString reason;
        dm.ConnectionDialog = [&](const QString &why) {
            reason = why;
            return false;
        };
        dm.Connect();
        // Write permission comes back before the checks, so that the temporary folder can be
        // removed even when one of them fails.
        QFile::setPermissions(db.dir(), readOnly | QFile::WriteOwner);
        EXPECT_FALSE(dm.Connected());
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        // Both cases must say "read-only"; the case's own word before it tells whether the file or
        // the folder is meant.
        EXPECT_TRUE(reason.contains(QStringLiteral("อ่านอย่างเดียว"))) << reason.toStdString();
    }
}

TEST(Connect, ADatabaseLockedByAnotherProgramSaysSo)
{
    TemplateDb db;
    // Another program holds the file locked (an exclusive transaction).
    const QString name = QStringLiteral("locker");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(db.path());
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // An exclusive transaction keeps other connections from reading as well as writing, so the
        // module cannot even look at the tables.
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        // Sets each value to itself: a real write that leaves the data as it was.
        ASSERT_TRUE(lock.exec("UPDATE SysMParam SET ParamValue = ParamValue"));

        TDM dm;
        dm.AppDir = db.dir();
        // The settings are copied, given a wait of 100 ms and set again whole, so that the test
        // need not sit through a longer wait for the lock.
        ConnectionSettings quick = dm.DBConnection->settings();
        quick.busyTimeoutMs = 100;
        dm.DBConnection->setSettings(quick);
        QString reason;
        dm.ConnectionDialog = [&](const QString &why) {
            reason = why;
            return false;
        };
        dm.Connect();
        EXPECT_FALSE(dm.Connected());
        EXPECT_TRUE(reason.contains(QStringLiteral("ล็อก"))) << reason.toStdString();
        // The transaction is ended and the query dropped before the connection closes, and the
        // block ends before the name is removed.
        lock.exec("ROLLBACK");
        lock = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// ------------------------------------------------------------------ parameter rows, permits

TEST_F(Params, MissingRowReadsEmptyAndSetParamInsertsThenUpdatesOnlyTheValue)
{
    // Starts from a missing row, which must read as empty and not as an error.
    sql("DELETE FROM SysMParam WHERE ParamID = 1");
    EXPECT_EQ(dm.GetParam(ParamWebServices, 1), QString());
    // The quote in the value shows that it is passed as data and not pasted into the statement.
    dm.SetParam(ParamWebServices, 1, "Web Services Parth", "Web Services", "http://ws.example/o'k");
    EXPECT_EQ(dm.GetParam(ParamWebServices, 1), QStringLiteral("http://ws.example/o'k"));
    // The row exists by now, so its name and group must stay as first stored and the value alone
    // change.
    dm.SetParam(ParamWebServices, 1, "Other name", "Other group", "http://second");
    QSqlQuery q =
        sql("SELECT ParamName, ParamGroup, ParamValue, COUNT(*) FROM SysMParam WHERE ParamID = 1 AND "
            "ParamIndex = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Web Services Parth"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Web Services"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("http://second"));
    // A second insert in place of an update would give 2 here.
    EXPECT_EQ(q.value(3).toInt(), 1);
    // The module's shared query is left closed, so the next user of it does not find rows of this
    // one.
    EXPECT_FALSE(dm.QuerySys->isActive());
}

TEST_F(Params, PermissionOfUserOneIsFullAndOthersComeFromTheirRows)
{
    sql("DELETE FROM SysTUserPermit");
    // User 1 gets 2, full access, without any row in the permit table.
    EXPECT_EQ(dm.GetPermission(1101), 2);
    dm.UserID = 2;
    EXPECT_EQ(dm.GetPermission(1101), 0);
    sql("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (2, 1101, 1)");
    EXPECT_EQ(dm.GetPermission(1101), 1);
    // A module for which the user has no row gives 0, even though another module of the same user
    // is permitted.
    EXPECT_EQ(dm.GetPermission(1103), 0);
    dm.Disconnect();
    EXPECT_EQ(dm.GetPermission(1101), 0); // a failing query gives no access
}

// User 1 of the template has no person, which reads as -1; a number stored later is picked up by
// the next call.
TEST_F(UserPerson, NullPersonGivesMinusOne)
{
    dm.LoadUserPerson();
    EXPECT_EQ(dm.UserPersonID, -1);
    sql("UPDATE SysMUser SET PersonID = 42 WHERE UserID = 1");
    dm.LoadUserPerson();
    EXPECT_EQ(dm.UserPersonID, 42);
}

// ------------------------------------------------------------------ school settings

struct TermCase {
    // The start of term 1 as day/month text, two digits each; term2 has the same form.
    const char *term1;
    const char *term2;
    const char *permit;
    // Handed to LoadSchoolSettings in place of the clock, so that the results do not depend on the
    // day the test runs.
    QDate today;
    int term;
    // In the Buddhist era, the Gregorian year plus 543. It changes when term 1 starts, not in
    // January.
    int academicYear;
    QDate permitDate;
};

void PrintTo(const TermCase &c, std::ostream *os)
{
    *os << c.today.toString("yyyyMMdd").toStdString() << "_" << c.term1 << "_" << c.term2 << "_" << c.permit;
}

// OpenModule already is a GoogleTest fixture, so the parameter comes in through the interface
// class; TestWithParam would bring a second fixture base.
class SchoolSettingsTest : public OpenModule, public ::testing::WithParamInterface<TermCase>
{
};

// Stores the three texts in the school row, loads the settings for the given day and compares
// term, year and permit date.
TEST_P(SchoolSettingsTest, TermYearAndPermitDate)
{
    const TermCase &c = GetParam();
    // The texts are bound and not written into the SQL, so malformed ones reach the column
    // unchanged.
    QSqlQuery q(dm.DBConnection->database());
    q.prepare("UPDATE ComMSchool SET Term1Date = ?, Term2Date = ?, PermitDate = ?");
    q.addBindValue(QString::fromUtf8(c.term1));
    q.addBindValue(QString::fromUtf8(c.term2));
    q.addBindValue(QString::fromUtf8(c.permit));
    ASSERT_TRUE(q.exec());
    dm.LoadSchoolSettings(c.today);
    EXPECT_EQ(dm.Term, c.term);
    EXPECT_EQ(dm.AcademicYear, c.academicYear);
    EXPECT_EQ(dm.PermitDate.date(), c.permitDate);
}

// With term 1 from 1 June, 15 May 2024 still belongs to term 2 of 2566, and 1 June opens 2567
// (2024 + 543). The malformed texts are tried on 20 May because it lies between 15 May and 1 June:
// term 1 shows the fallback, while reading "1/6" as 1 June would give term 2. The permit date
// turns at another point than the year: 20 May 2024 gives 31 March 2024, 1 June gives 31 March
// 2025. An impossible "31/02" becomes 31 March, yet "15/3" is accepted with one digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchoolSettingsTest,
    ::testing::Values(TermCase{"01/06", "01/11", "", QDate(2024, 5, 15), 2, 2566, QDate(2024, 3, 31)},
                      TermCase{"01/06", "01/11", "", QDate(2024, 6, 1), 1, 2567, QDate(2025, 3, 31)},
                      TermCase{"01/06", "01/11", "", QDate(2024, 11, 2), 2, 2567, QDate(2025, 3, 31)},
                      // default starts: 15 May and 1 November
                      TermCase{"", "", "", QDate(2024, 5, 14), 2, 2566, QDate(2024, 3, 31)},
                      TermCase{"", "", "", QDate(2024, 5, 15), 1, 2567, QDate(2024, 3, 31)},
                      TermCase{"", "", "", QDate(2024, 10, 31), 1, 2567, QDate(2025, 3, 31)},
                      TermCase{"", "", "", QDate(2024, 11, 1), 2, 2567, QDate(2025, 3, 31)},
                      TermCase{"", "", "", QDate(2025, 1, 1), 2, 2567, QDate(2025, 3, 31)},
                      // malformed term texts fall back to 15 May
                      TermCase{"1/6", "", "", QDate(2024, 5, 20), 1, 2567, QDate(2024, 3, 31)},
                      TermCase{"01/06/", "", "", QDate(2024, 5, 20), 1, 2567, QDate(2024, 3, 31)},
                      TermCase{"01/13", "", "", QDate(2024, 5, 20), 1, 2567, QDate(2024, 3, 31)},
                      TermCase{"01/xx", "", "", QDate(2024, 5, 20), 1, 2567, QDate(2024, 3, 31)},
                      // month 00 starts term 1 before every date of the year
                      TermCase{"01/00", "", "", QDate(2024, 1, 2), 1, 2567, QDate(2024, 3, 31)},
                      // permit dates
                      TermCase{"", "", "30/04", QDate(2024, 7, 10), 1, 2567, QDate(2025, 4, 30)},
                      TermCase{"", "", "31/02", QDate(2024, 7, 10), 1, 2567, QDate(2025, 3, 31)},
                      TermCase{"", "", "15/3", QDate(2024, 3, 1), 2, 2566, QDate(2024, 3, 15)}));

TEST_F(SchoolSettings, SchoolRowTextsAndNoRow)
{
    // The full name is the prefix directly followed by the name, with no blank between them; the
    // doubled quote is SQL for a single one.
    sql("UPDATE ComMSchool SET SchoolCode = '1010', SchooPrefix = 'โรงเรียน', SchoolName = 'บ้าน''ดง', "
        "GenderSorting = 1, Spliter = '/'");
    dm.LoadSchoolSettings(QDate(2024, 6, 1));
    EXPECT_EQ(dm.SchoolCode, QStringLiteral("1010"));
    EXPECT_EQ(dm.FullSchoolName, QStringLiteral("โรงเรียนบ้าน'ดง"));
    EXPECT_EQ(dm.GenderSorting, 1);
    EXPECT_EQ(dm.Spliter, QStringLiteral("/"));

    // A missing prefix empties the whole full name and does not leave the bare school name.
    sql("UPDATE ComMSchool SET SchooPrefix = NULL");
    dm.LoadSchoolSettings(QDate(2024, 6, 1));
    EXPECT_EQ(dm.FullSchoolName, QString());

    sql("DELETE FROM ComMSchool");
    // The values of the first load are cleared by hand, so the checks below show that a missing
    // row writes nothing to them.
    dm.SchoolCode.clear();
    dm.GenderSorting = 0;
    dm.LoadSchoolSettings(QDate(2024, 6, 1));
    // Term and year are still worked out without a row, from the default starts: 1 June 2024 lies
    // after 15 May.
    EXPECT_EQ(dm.Term, 1);
    EXPECT_EQ(dm.AcademicYear, 2567);
    EXPECT_EQ(dm.SchoolCode, QString());
    EXPECT_EQ(dm.GenderSorting, 0);
}

// A failing query is not the same as an empty table: the load is given up and term and year stay
// at 0.
TEST_F(SchoolSettings, UnreadableSchoolRowLeavesStartValues)
{
    sql("ALTER TABLE ComMSchool RENAME TO ComMSchoolGone");
    dm.LoadSchoolSettings(QDate(2024, 6, 1));
    EXPECT_EQ(dm.AcademicYear, 0);
    EXPECT_EQ(dm.Term, 0);
}

// ------------------------------------------------------------------ record services

TEST(IsValidPID, Cases)
{
    // The first twelve digits are weighted 13 down to 2 and added up; the check digit is (11 - sum
    // mod 11) mod 10. For 123456789012 the sum is 352, 352 mod 11 is 0, and 11 mod 10 gives 1. For
    // 110000000013 the sum is 34, the rest 1, and 10 mod 10 gives 0. Thirteen blanks pass as "no
    // id", but a single blank among digits does not.
    const struct {
        const char *pid;
        bool valid;
    } cases[] = {
        {"             ", true},   // no id given
        {"1234567890121", true},   // sum 352, check 1
        {"1234567890122", false},  // wrong check digit
        {"G234567890121", false},  // foreigner's prefix
        {" 234567890121", false},  // leading blank
        {"123456789012", false},   // 12 characters
        {"12345678901210", false}, // 14 characters
        {"1100000000130", true},   // sum 34: check digit 0 after (11 - 1) mod 10
        {"12345678901A1", false},  // a letter among the digits
        {"123456789012X", false},  // non-digit check position
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDM::IsValidPID(QString::fromLatin1(c.pid)), c.valid) << c.pid;
}

TEST(FitTo300, Cases)
{
    // The longer side becomes 300 and the other follows with its fraction cut off: 3000x2999 gives
    // 2999 * 300 / 3000 = 299.9, so 299. A very thin picture can end at 0, as 1000x1 does.
    // Pictures that already fit, such as 120x80, are not enlarged.
    const struct {
        int w, h, expectW, expectH;
    } cases[] = {
        {600, 400, 300, 200}, {400, 600, 200, 300}, {301, 301, 300, 300}, {300, 300, 300, 300},
        {1000, 1, 300, 0},    {1, 1000, 0, 300},    {120, 80, 120, 80},   {3000, 2999, 300, 299},
    };
    for (const auto &c : cases) {
        int w = c.w, h = c.h;
        TDM::FitTo300(w, h);
        EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
    }
}

// Two routines scale pictures and must not drift apart. They differ where a side falls below one
// pixel: FitTo300 gives 0, the loader 1, so the result of the first is raised to 1 before
// comparing.
TEST(FitTo300, AgreesWithThePictureLoaderApartFromItsOnePixelFloor)
{
    const QList<QPair<int, int>> sizes = {{600, 400}, {301, 301}, {299, 1000},   {1000, 999},
                                          {1000, 1},  {1, 1000},  {40000, 30000}};
    for (const auto &[width, height] : sizes) {
        // Both routines change their arguments in place, so each gets its own pair.
        int dw = width, dh = height, w = width, h = height;
        TDM::FitTo300(dw, dh);
        PictureFile::fitInto(w, h, 300);
        EXPECT_EQ(qMax(dw, 1), w) << width << "x" << height;
        EXPECT_EQ(qMax(dh, 1), h) << width << "x" << height;
    }
}

// Ten of the 32 hex digits are kept, in lower case. An empty password is hashed like any other and
// gives no empty result.
TEST(HashPassword, IsTheFirstTenHexOfMd5)
{
    EXPECT_EQ(TDM::HashPassword(QStringLiteral("admin")), QStringLiteral("21232f297a"));
    EXPECT_EQ(TDM::HashPassword(QString()), QStringLiteral("d41d8cd98f"));
}

TEST_F(LookupValue, ReturnsAndFillsTheTargetOnlyWhenFound)
{
    Query person(dm.DBConnection.get());
    // No person has the ID -1, so the query opens without rows but with its columns, and append()
    // gives a blank row to fill.
    person.setSql("SELECT * FROM ComMPerson WHERE PersonID = -1");
    person.open();
    person.append();
    const QString sql = "SELECT GenderID FROM ComBGender WHERE GenderName = :GenderName";
    // Without a target the value is only returned, and the open row stays untouched.
    EXPECT_EQ(dm.LookupValue(nullptr, QString(), sql, {{"GenderName", QStringLiteral("หญิง")}}, "GenderID"),
              QStringLiteral("1"));
    EXPECT_TRUE(person.fieldByName("GenderID")->isNull());
    // A name that is not found gives an empty text and must leave the target field null, not
    // overwrite it.
    EXPECT_EQ(dm.LookupValue(&person, "GenderID", sql, {{"GenderName", QStringLiteral("ไม่มี")}}, "GenderID"),
              QString());
    EXPECT_TRUE(person.fieldByName("GenderID")->isNull());
    EXPECT_EQ(dm.LookupValue(&person, "GenderID", sql, {{"GenderName", QStringLiteral("หญิง")}}, "GenderID"),
              QStringLiteral("1"));
    EXPECT_EQ(person.fieldByName("GenderID")->asInteger(), 1);
    // Broken SQL ends like a name not found, in an empty text; no exception reaches the caller.
    EXPECT_EQ(dm.LookupValue(&person, "GenderID", "SELECT broken FROM", {}, "GenderID"), QString());
}

TEST_F(HandleDataSetError, ShowsTheDialogOnceAndAbortsKeepingTheRow)
{
    int shown = 0;
    QString shownMessage;
    // Counts the calls and keeps the message, so the test can tell one dialog from two and a
    // filled message from an empty one.
    dm.DataSetErrorDialog = [&](Query &, const DatabaseError &e) {
        ++shown;
        shownMessage = e.message();
    };
    Query gender(dm.DBConnection.get());
    gender.setSql("SELECT * FROM ComBGender ORDER BY GenderID");
    // The query hands its post error to the module, whose handler shows the dialog and then makes
    // post() throw.
    gender.onPostError = [&](Query &q, const DatabaseError &e, DataAction &a) {
        dm.HandleDataSetError(q, e, a);
    };
    gender.open();
    const int before = gender.recordCount();
    gender.append();
    gender.fieldByName("GenderID")->setAsInteger(1); // already taken
    gender.fieldByName("GenderName")->setAsString("ซ้ำ");
    // AbortError and not DatabaseError: the user has already been told, so callers can stop
    // quietly without a second message.
    EXPECT_THROW(gender.post(), AbortError);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(shownMessage.isEmpty());
    // The row is still being inserted and keeps what was typed, so the user can correct the key
    // and post again.
    EXPECT_EQ(gender.state(), DataSetState::Insert);
    EXPECT_EQ(gender.fieldByName("GenderName")->asString(), QStringLiteral("ซ้ำ"));
    QSqlQuery count = sql("SELECT COUNT(*) FROM ComBGender");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), before);
}

// SysMUser has a UserID of its own as its key, so the stamp of who changed the row must go to
// UpdateUserID there.
TEST_F(VersionStamp, StampsVersionAndTheRightUserColumn)
{
    dm.UserID = 7;
    Query users(dm.DBConnection.get());
    users.setSql("SELECT * FROM SysMUser WHERE UserID = 1");
    // The stamp is put in just before the row is written, so it goes out in the same statement as
    // the edit.
    users.beforePost = [&](Query &q) { dm.VersionStamp(q); };
    users.open();
    users.edit();
    users.fieldByName("UserDescription")->setAsString("x");
    users.post();
    QSqlQuery q = sql("SELECT UserID, UpdateUserID, Version FROM SysMUser WHERE UserID = 1");
    ASSERT_TRUE(q.next());
    // Would be 7 if the stamp had gone into the key column, turning user 1 into another user.
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 7);
    // The stamp differs from run to run, so its length of 14 characters is checked and not its
    // value.
    EXPECT_EQ(q.value(2).toString().size(), 14);
}

// ------------------------------------------------------------------ writes with quotes

TEST_F(Writes, QuotesInNamesGoThroughUnharmed)
{
    Query person(dm.DBConnection.get());
    person.setSql("SELECT * FROM ComMPerson");
    person.beforePost = [&](Query &q) { dm.VersionStamp(q); };
    person.open();
    // A single quote, both kinds of quote in Thai text, and a text that would end an SQL literal
    // and start a new statement if it were pasted in.
    const QString names[] = {QStringLiteral("O'Neil"), QStringLiteral("สม'ชาย \"ดี\""),
                             QStringLiteral("'; DROP "
                                            "TABLE x; --")};
    int code = 1;
    for (const QString &name : names) {
        person.append();
        person.fieldByName("PersonTypeID")->setAsInteger(0);
        person.fieldByName("PersonCode")->setAsString(QString::number(code++));
        person.fieldByName("FirstName")->setAsString(name);
        // One more quote at the end, so the last name has a quote right where a literal would
        // close.
        person.fieldByName("LastName")->setAsString(name + "'");
        person.post();
        // After post() the row carries the number the database gave it, which a later edit needs
        // to find the row.
        EXPECT_GT(person.fieldByName("PersonID")->asInteger(), 0);
    }
    // Searches by a value that itself holds quotes, and moves to the second of the three rows for
    // the edit.
    ASSERT_TRUE(person.locate("FirstName", names[1]));
    person.edit();
    person.fieldByName("LastName")->setAsString(QStringLiteral("ใหม่'s"));
    person.post();

    // PersonCode is text, but with the codes 1 to 3 text order and number order agree, so the rows
    // come back as they were added.
    QSqlQuery q = sql("SELECT FirstName, LastName FROM ComMPerson ORDER BY PersonCode");
    QStringList first, last;
    while (q.next()) {
        first << q.value(0).toString();
        last << q.value(1).toString();
    }
    EXPECT_EQ(first, QStringList({names[0], names[1], names[2]}));
    // The edit changed the second row alone; its neighbours keep their first last names. Comparing
    // whole lists would also show an extra or a lost row.
    EXPECT_EQ(last, QStringList({names[0] + "'", QStringLiteral("ใหม่'s"), names[2] + "'"}));
}
