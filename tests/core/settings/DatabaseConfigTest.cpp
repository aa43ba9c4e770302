/*
 * Drives the database settings screens through their real widgets and checks what each action
 * leaves in Config.ini, in the data module's connection and in the stored web-service address.
 * Typed tests run the same checks on the frame and the dialog through two small adapter structs,
 * and separate tests cover what differs: permits, leaving, OK and cancel. Each fixture works in a
 * folder of its own, which holds both the database copy and Config.ini. Modal dialogs block the
 * caller, so their clicks are queued first and run while the dialog is open. Saving comes before
 * reconnecting, which is why settings can be on disk although the connection failed.
 */
#include "core/data/DataModule.h"
#include "core/settings/FDatabaseConfig.h"
#include "core/settings/FDialogDBConfig.h"
#include "core/settings/FDialogDatabaseVersion.h"
#include "core/settings/FDialogSQLConfig.h"
#include "core/ui/ProgramPrompts.h"
#include "platform/text/IniFile.h"
#include "platform/text/ProtectedText.h"
#include "platform/widgets/ExceptionReport.h"
#include "support/DialogDriver.h"
#include "support/SoapTestServer.h"
#include "support/TemplateDb.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// A file that cannot be opened gives an empty array, the same as an empty file, so tests that care
// whether the file is there ask QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failure the
// calling test still runs on. The file is closed when f goes out of scope, so the content is on
// disk once the helper returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A data module on a fresh copy of the template, with the copy as the
// program's database ("Jux10DB.mdb" in the program folder).
class DatabaseConfigTest : public ::testing::Test
{
  protected:
    // Only the path of Config.ini is set here, not the file, so a test starts without stored
    // settings and writes its own when it needs them. The connection stays closed too, because
    // some tests look at the screens before any connect.
    void SetUp() override
    {
        ASSERT_TRUE(db.isValid()) << db.errorString().toStdString();
        dm.AppDir = db.dir();
        configPath = db.dir() + QStringLiteral("/Config.ini");
    }
    // Kept out of SetUp so that each test picks the moment of connecting. A failed assertion ends
    // this helper but not the test that called it.
    void connect()
    {
        dm.Connect();
        ASSERT_TRUE(dm.Connected());
    }
    QString ini(const char *section, const char *key) const
    {
        return IniFile(configPath)
            .readString(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("<none>"));
    }
    // The row of the web-service address, read past the data module.
    QStringList addressRow()
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QStringLiteral("SELECT ParamValue, ParamName, ParamGroup FROM SysMParam WHERE ParamID = 1 AND "
                              "ParamIndex = 1"));
        // A missing row and a failed query both end here, and the empty list can never equal the
        // three texts a test expects.
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }

    // Members are destroyed in reverse order, so dm goes first and lets go of the database while
    // the folder of db still exists. Keep db declared ahead of dm.
    TemplateDb db;
    TDM dm;
    QString configPath;
};

// --------------------------------------------------------- what both screens share

struct FrameScreen {
    using Type = TFrameDatabaseConfig;
    static std::unique_ptr<Type> make() { return std::make_unique<Type>(); }
    // Permit 2 is the one that allows editing; with a lower one the later SaveConfig of the shared
    // tests would write nothing.
    static void load(Type &screen) { screen.OpenFrame(2); }
    // The frame takes the whole host, while the dialog below takes only the prompts of it. The
    // shared tests need not know the difference.
    static void answerThrough(Type &screen, TestHost &host) { screen.SetHost(&host); }
    static QString defaultServer() { return QStringLiteral("(local)"); }
    static QString defaultPassword() { return TDM::DatabasePassword(); }
};

// Offers the same static names as FrameScreen, since the typed tests reach both through TypeParam.
// The dialog is loaded without being executed, so no event loop is needed, and unlike the frame it
// starts with an empty server and password.
struct DialogScreen {
    using Type = TFormDialogDBConfig;
    static std::unique_ptr<Type> make() { return std::make_unique<Type>(); }
    static void load(Type &screen) { screen.LoadConfig(); }
    static void answerThrough(Type &screen, TestHost &host) { screen.SetPrompts(&host.Prompts()); }
    static QString defaultServer() { return QString(); }
    static QString defaultPassword() { return QString(); }
};

// Each typed test derives from this template with a dependent type, so inherited members such as
// configPath and dm must be written with this-> or they are not found.
template <class Screen> class ConfigScreenTest : public DatabaseConfigTest
{
};

using Screens = ::testing::Types<FrameScreen, DialogScreen>;
// Every TYPED_TEST below runs once for each listed type. A further screen needs an adapter with
// Type and the same five functions, and editors of the same names.
TYPED_TEST_SUITE(ConfigScreenTest, Screens);

TYPED_TEST(ConfigScreenTest, WithoutConfigIniTheScreenShowsItsDefaults)
{
    auto screen = TypeParam::make();
    TypeParam::load(*screen);
    EXPECT_EQ(screen->DBTypeIndex(), 0);
    EXPECT_EQ(screen->EditMSAccessFile->text(), QStringLiteral("Jux10DB.mdb"));
    EXPECT_EQ(screen->EditMSServerName->text(), TypeParam::defaultServer());
    EXPECT_EQ(screen->EditMSDatabaseName->text(), QStringLiteral("Jux10"));
    EXPECT_EQ(screen->EditMSLogin->text(), QStringLiteral("sa"));
    EXPECT_EQ(screen->EditMSPassword->text(), TypeParam::defaultPassword());
    EXPECT_EQ(screen->EditMSPassword->echoMode(), QLineEdit::Password);
    // Loading alone must not create the file; that is left to a save.
    EXPECT_FALSE(QFile::exists(this->configPath));
}

// Follows the values in a full circle: typed into the editors, written to Config.ini, read by the
// data module and shown again by a new screen. The second pass saves over the file of the first,
// so it also proves that the provider is replaced.
TYPED_TEST(ConfigScreenTest, SaveWritesAllSixKeysWithThePasswordProtected)
{
    // Mixes letters outside ASCII with a blank and with =, ; and #, which have a meaning of their
    // own in ini files, so a password cut or altered on the way would not compare equal.
    const QString password = QStringLiteral("pä ss=wörd;#1");
    const struct {
        int dbType;
        const char *provider;
    } cases[] = {{0, "MSAccess"}, {1, "MSSQL"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.provider);
        auto screen = TypeParam::make();
        TypeParam::load(*screen);
        screen->SetDBTypeIndex(c.dbType);
        screen->EditMSAccessFile->setText(QStringLiteral("/srv/school/data.mdb"));
        screen->EditMSServerName->setText(QStringLiteral("db1\\SQLEXPRESS"));
        screen->EditMSDatabaseName->setText(QString()); // empty texts are written as empty values
        screen->EditMSLogin->setText(QStringLiteral("registrar"));
        screen->EditMSPassword->setText(password);
        screen->SaveConfig();

        EXPECT_EQ(this->ini("Database", "Provider"), QString::fromUtf8(c.provider));
        EXPECT_EQ(this->ini("MSAccess", "Database File"), QStringLiteral("/srv/school/data.mdb"));
        EXPECT_EQ(this->ini("MSSQL", "Database Server"), QStringLiteral("db1\\SQLEXPRESS"));
        EXPECT_EQ(this->ini("MSSQL", "Database Name"), QString());
        EXPECT_EQ(this->ini("MSSQL", "User ID"), QStringLiteral("registrar"));
        const QString stored = this->ini("MSSQL", "Password");
        EXPECT_TRUE(ProtectedText::isProtected(stored));
        EXPECT_EQ(ProtectedText::unprotect(stored), password);
        // The first search looks for the whole password, the second for a plain piece of it. The
        // piece would still be found if only the special characters had been escaped.
        EXPECT_FALSE(readFile(this->configPath).contains(password.toUtf8()));
        EXPECT_FALSE(readFile(this->configPath).contains("wörd"));

        // The data module reads what the screen wrote.
        this->dm.ReadConfig();
        // ReadConfig runs without connecting, so neither the made-up server nor the path has to
        // exist. For SQL Server the values arrive in the connection settings, for Access in
        // DatabaseFile.
        if (c.dbType == 1) {
            const ConnectionSettings &s = this->dm.DBConnection->settings();
            EXPECT_EQ(s.kind, DatabaseKind::SqlServer);
            EXPECT_EQ(s.server, QStringLiteral("db1\\SQLEXPRESS"));
            EXPECT_EQ(s.databaseName, QString());
            EXPECT_EQ(s.userName, QStringLiteral("registrar"));
            EXPECT_EQ(s.password, password);
        } else {
            EXPECT_EQ(this->dm.DatabaseFile, QStringLiteral("/srv/school/data.mdb"));
        }

        // And shows it again.
        auto again = TypeParam::make();
        TypeParam::load(*again);
        EXPECT_EQ(again->DBTypeIndex(), c.dbType);
        EXPECT_EQ(again->EditMSDatabaseName->text(), QString());
        EXPECT_EQ(again->EditMSPassword->text(), password);
    }
}

// The prompt is answered from a queue, so no file dialog opens. The first round goes through the
// button's click and the second calls the handler directly; an empty answer means cancelled and
// must leave the earlier path in the editor.
TYPED_TEST(ConfigScreenTest, BtnAccessTakesTheChosenFilesFullPath)
{
    TestHost host;
    auto screen = TypeParam::make();
    TypeParam::answerThrough(*screen, host);
    TypeParam::load(*screen);
    host.Scripted.Queue(Prompt::OpenFile, QStringLiteral("/srv/school/Jux10DB.accdb"));
    screen->BtnAccess->click();
    EXPECT_EQ(screen->EditMSAccessFile->text(), QStringLiteral("/srv/school/Jux10DB.accdb"));

    host.Scripted.Queue(Prompt::OpenFile, QString()); // the file dialog was cancelled
    screen->BtnAccessClick();
    EXPECT_EQ(screen->EditMSAccessFile->text(), QStringLiteral("/srv/school/Jux10DB.accdb"));

    screen->SaveConfig();
    EXPECT_EQ(this->ini("MSAccess", "Database File"), QStringLiteral("/srv/school/Jux10DB.accdb"));
}

// --------------------------------------------------------- the file dialog

TEST(DatabaseFileDialog, OffersTheDatabaseFilesAndGivesTheFullPath)
{
    QTemporaryDir dir;
    // The file has to exist, because accepting the dialog checks the selection and would keep the
    // dialog open for a missing one.
    writeFile(dir.filePath("school.accdb"), "x");
    const struct {
        const char *name;
        bool choose;
        QString result;
    } cases[] = {{"cancelled", false, QString()}, {"chosen", true, dir.filePath("school.accdb")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        QStringList filters;
        // Armed before OpenFile, which blocks in the dialog's own event loop; the zero timer fires
        // from inside that loop. The title and filters are copied while the dialog exists, since
        // it is gone when OpenFile returns.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *fileDialog = qobject_cast<QFileDialog *>(w);
                if (!fileDialog || !w->isVisible())
                    continue;
                title = fileDialog->windowTitle();
                filters = fileDialog->nameFilters();
                if (c.choose) {
                    fileDialog->selectFile(dir.filePath("school.accdb"));
                    // accept() is protected in QFileDialog but public in QDialog, so the call goes
                    // through the base class. It is virtual, so the file dialog's own version
                    // still runs.
                    static_cast<QDialog *>(fileDialog)->accept(); // QFileDialog::accept checks the file
                } else {
                    fileDialog->reject();
                }
            }
        });
        const QString result =
            ProgramPrompts(nullptr).OpenFile(DatabaseConfig::DatabaseFileQuestion(dir.path()));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(title, QStringLiteral("เลือกแฟ้มข้อมูล Microsoft Access"));
        EXPECT_EQ(filters, (QStringList{QStringLiteral("Microsoft Access Files 2003 (*.mdb)"),
                                        QStringLiteral("Microsoft Access Files 2007 (*.accdb)")}));
    }
}

// --------------------------------------------------------- the frame

class DatabaseConfigFrameTest : public DatabaseConfigTest
{
  protected:
    // The host must be set before OpenFrame, which places the frame in it or refuses it there.
    // With no host given, ownHost serves; as a fixture member it outlives the frame a test holds.
    std::unique_ptr<TFrameDatabaseConfig> openFrame(int permit, FrameHost *host = nullptr)
    {
        auto frame = std::make_unique<TFrameDatabaseConfig>();
        frame->SetHost(host ? host : &ownHost);
        frame->OpenFrame(permit);
        return frame;
    }
    // Sees only the prompts of ownHost. A test that passes a host of its own has to ask that host
    // instead.
    QStringList notices() const { return ownHost.Scripted.Texts(Prompt::Notice); }
    TestHost ownHost; // answers the prompts of a frame opened without a host of the test's
};

// Permit 1 shows the settings but stores nothing. Config.ini and the address row are both filled
// beforehand, so the test can tell a value that was kept from one that was never there.
TEST_F(DatabaseConfigFrameTest, AViewerSeesNoPasswordAndLeavingWritesNothing)
{
    writeFile(configPath, "[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=Jux10DB.mdb\n[MSSQL]\n"
                          "Database Server=db1\nDatabase Name=School\nUser ID=registrar\nPassword=" +
                              ProtectedText::protect(QStringLiteral("secret-pw")).toUtf8() + "\n");
    // The exact bytes are kept, so even a rewrite with equal values but another layout would be
    // noticed.
    const QByteArray before = readFile(configPath);
    connect();
    dm.SetParam(ParamWebServices, 1, QStringLiteral("Web Services Parth"), QStringLiteral("Web Services"),
                QStringLiteral("http://old.example/"));

    auto frame = openFrame(1);
    EXPECT_FALSE(frame->CanEdit);
    EXPECT_EQ(frame->EditMSServerName->text(), QStringLiteral("db1"));
    EXPECT_EQ(frame->EditWS->text(), QStringLiteral("http://old.example/"));
    // The file does hold a password, so the empty editor shows that it was withheld and not merely
    // absent.
    EXPECT_EQ(frame->EditMSPassword->text(), QString());
    EXPECT_FALSE(frame->EditMSPassword->isEnabled());
    for (QLineEdit *editor : {frame->EditMSAccessFile, frame->EditMSServerName, frame->EditMSDatabaseName,
                              frame->EditMSLogin, frame->EditWS})
        EXPECT_TRUE(editor->isReadOnly()) << editor->objectName().toStdString();
    EXPECT_FALSE(frame->EditDBType->isEnabled());
    EXPECT_FALSE(frame->BtnAccess->isEnabled());

    // Whatever reaches the editors is not stored.
    frame->EditWS->setText(QStringLiteral("http://new.example/"));
    frame->EditMSServerName->setText(QStringLiteral("elsewhere"));
    // Both ways to the disk are tried: a direct save, and leaving the frame, which saves for a
    // user who may edit.
    frame->SaveConfig();
    frame->LeaveFrame();

    EXPECT_EQ(readFile(configPath), before);
    EXPECT_TRUE(dm.Connected());
    EXPECT_EQ(dm.GetParam(ParamWebServices, 1), QStringLiteral("http://old.example/"));
    EXPECT_TRUE(notices().isEmpty());
}

// Starts without Config.ini and without a stored address, so leaving has to create both. Only the
// server and the address are typed; the provider comes from the default choice, index 0, which is
// written as MSAccess.
TEST_F(DatabaseConfigFrameTest, LeavingSavesReconnectsAndStoresTheAddress)
{
    connect();
    auto frame = openFrame(2);
    EXPECT_TRUE(frame->CanEdit);
    EXPECT_TRUE(frame->EditMSPassword->isEnabled());
    EXPECT_FALSE(frame->EditWS->isReadOnly());
    EXPECT_EQ(frame->EditWS->text(), QString());
    frame->EditWS->setText(QStringLiteral("http://ws.example/"));
    frame->EditMSServerName->setText(QStringLiteral("srv"));
    frame->LeaveFrame();

    EXPECT_EQ(ini("Database", "Provider"), QStringLiteral("MSAccess"));
    EXPECT_EQ(ini("MSSQL", "Database Server"), QStringLiteral("srv"));
    EXPECT_TRUE(dm.Connected());
    // Compares the raw columns in the order value, name, group. The name text is matched exactly
    // as spelled, so changing it in the program means changing it here.
    EXPECT_EQ(addressRow(), (QStringList{"http://ws.example/", "Web Services Parth", "Web Services"}));
    EXPECT_TRUE(notices().isEmpty());
}

// Names a database file that does not exist, so the save succeeds and the reconnect after it
// fails. The user gets exactly one notice, the new setting stays in Config.ini, and the failed
// attempt must not create the missing file.
TEST_F(DatabaseConfigFrameTest, AFailedReconnectIsToldAndTheSettingsStaySaved)
{
    connect();
    auto frame = openFrame(2);
    frame->EditMSAccessFile->setText(QStringLiteral("missing.mdb"));
    frame->EditWS->setText(QStringLiteral("http://ws.example/"));
    frame->LeaveFrame();

    EXPECT_FALSE(dm.Connected());
    EXPECT_EQ(notices().size(), 1);
    EXPECT_EQ(ini("MSAccess", "Database File"), QStringLiteral("missing.mdb"));
    EXPECT_FALSE(QFile::exists(db.dir() + QStringLiteral("/missing.mdb")));
}

// With permit 0 the frame stays hidden, the host's caption gives the refusal, and even leaving it
// writes no file. With permit 2 the same host takes the frame into PanelMain.
TEST_F(DatabaseConfigFrameTest, InAHostItIsPlacedOrRefused)
{
    TestHost host;
    connect();
    {
        auto refused = openFrame(0, &host);
        EXPECT_EQ(host.Caption->text(), QString::fromUtf8(NoPermitText));
        EXPECT_TRUE(refused->isHidden());
        refused->LeaveFrame();
        EXPECT_FALSE(QFile::exists(configPath));
    }
    auto frame = openFrame(2, &host);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(frame->parentWidget(), host.PanelMain);
    // The panel is now the frame's Qt parent and would delete it as a child, so the unique_ptr has
    // to destroy the frame while the host still lives. A child deleted first takes itself off its
    // parent's list.
    frame.reset();
}

// --------------------------------------------------------- the address

TEST_F(DatabaseConfigTest, AnUntouchedEmptyAddressDoesNotEraseTheStoredOne)
{
    connect();
    // The address cannot be read while the database is closed, so the editor opens empty. An empty
    // editor nobody touched must keep the stored address, while a typed one replaces it; both
    // screens are held to this.
    const struct {
        const char *name;
        bool dialog;
        const char *typed; // nullptr: left untouched
        const char *stored;
    } cases[] = {
        {"frame, untouched", false, nullptr, "http://stored.example/"},
        {"frame, typed", false, "http://typed.example/", "http://typed.example/"},
        {"dialog, untouched", true, nullptr, "http://stored.example/"},
        {"dialog, typed", true, "http://typed.example/", "http://typed.example/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dm.Reconnect();
        ASSERT_TRUE(dm.Connected());
        dm.SetParam(ParamWebServices, 1, QStringLiteral("Web Services Parth"), QStringLiteral("Web Services"),
                    QStringLiteral("http://stored.example/"));
        dm.Disconnect(); // the screen opens while the database is closed
        if (c.dialog) {
            // The test never deletes the dialog itself; it runs the deferred deletes after
            // Execute. Values needed later are therefore copied out inside the callback, and the
            // pointer must not be used after that.
            auto *dialog = new TFormDialogDBConfig(nullptr);
            // A start text the editor never holds, so that an empty result proves the callback ran
            // and read an empty editor.
            QString shown = QStringLiteral("<not shown>");
            DialogDriver driver;
            // Must be registered before Execute, which returns only when the dialog closes. The
            // callback runs in between and closes it with OK.
            driver.whenShown<TFormDialogDBConfig>(dialog, [&](TFormDialogDBConfig *d) {
                shown = d->EditWS->text();
                if (c.typed)
                    d->EditWS->setText(QString::fromUtf8(c.typed));
                d->BtnOk->click();
            });
            EXPECT_TRUE(dialog->Execute());
            EXPECT_FALSE(driver.watchdogFired());
            EXPECT_EQ(shown, QString());
            runDeferredDeletes();
        } else {
            auto frame = std::make_unique<TFrameDatabaseConfig>();
            frame->OpenFrame(2);
            EXPECT_EQ(frame->EditWS->text(), QString());
            if (c.typed)
                frame->EditWS->setText(QString::fromUtf8(c.typed));
            frame->LeaveFrame();
        }
        ASSERT_TRUE(dm.Connected());
        EXPECT_EQ(dm.GetParam(ParamWebServices, 1), QString::fromUtf8(c.stored));
    }
}

// An address typed and saved is checked with the server at once, as at start,
// so the upload can use it without a restart; one where no server listens is not.
TEST_F(DatabaseConfigTest, ATypedAddressIsVerifiedWhenSaved)
{
    SoapTestServer server;
    // With this answer to VerifyUser the cases that reach the test server count as verified.
    server.setReply(QStringLiteral("VerifyUser"), QStringLiteral("00"));
    ASSERT_TRUE(server.start());
    connect();
    // The check is a sign-in at the server, so the data module needs a user before any address is
    // saved.
    dm.LoginName = QStringLiteral("admin");
    dm.PasswordHash = QStringLiteral("21116c86a1014b6bfdd29734201ca434");
    const struct {
        const char *name;
        bool dialog;
        QString typed;
        bool verified;
    } cases[] = {
        {"frame, the test server", false, server.baseUrl(), true},
        {"frame, nobody listening", false, QStringLiteral("http://127.0.0.1:1"), false},
        {"dialog, the test server", true, server.baseUrl(), true},
        {"dialog, emptied", true, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected result, so a save that never touched the flag
        // fails in each case, the unverified ones included.
        dm.WebServiceVerified = !c.verified;
        if (c.dialog) {
            auto *dialog = new TFormDialogDBConfig(nullptr);
            DialogDriver driver;
            driver.whenShown<TFormDialogDBConfig>(dialog, [&](TFormDialogDBConfig *d) {
                d->EditWS->setText(c.typed);
                d->BtnOk->click();
            });
            EXPECT_TRUE(dialog->Execute());
            runDeferredDeletes();
        } else {
            auto frame = std::make_unique<TFrameDatabaseConfig>();
            frame->OpenFrame(2);
            frame->EditWS->setText(c.typed);
            frame->LeaveFrame();
        }
        ASSERT_TRUE(dm.Connected());
        EXPECT_EQ(dm.WebServiceVerified, c.verified);
        if (!c.typed.isEmpty()) {
            EXPECT_EQ(dm.IPutPersonURL, c.typed + QStringLiteral("/soap/IPutPerson"));
        }
    }
}

// Leaving the frame checks the address with its server only when it changed:
// with the server down, a check of the same address would hold the screen.
TEST_F(DatabaseConfigTest, LeavingChecksTheAddressOnlyWhenItChanged)
{
    SoapTestServer server;
    server.setReply(QStringLiteral("VerifyUser"), QStringLiteral("00"));
    ASSERT_TRUE(server.start());
    connect();
    dm.LoginName = QStringLiteral("admin");
    dm.PasswordHash = QStringLiteral("21116c86a1014b6bfdd29734201ca434");
    dm.SetParam(ParamWebServices, 1, QStringLiteral("Web Services Parth"), QStringLiteral("Web Services"),
                server.baseUrl());
    // This is the first sign-in check the server sees, and the counts in the table below start
    // from it.
    dm.ApplyWebServiceAddress();
    ASSERT_TRUE(dm.WebServiceVerified);
    // The rows build on each other and must keep their order, because the count runs on and each
    // frame opens with the address the row before left. The dead address never reaches the test
    // server, so the count stays at 1 while the flag drops; changing back asks the server again
    // and makes it 2.
    const struct {
        const char *name;
        QString typed; // empty: the address is left as it is
        int checks;    // the server's sign-in checks so far
        bool verified;
    } cases[] = {
        {"left untouched", QString(), 1, true},
        {"typed again the same", server.baseUrl(), 1, true},
        {"changed to where nobody listens", QStringLiteral("http://127.0.0.1:1"), 1, false},
        {"changed back", server.baseUrl(), 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = std::make_unique<TFrameDatabaseConfig>();
        frame->OpenFrame(2);
        if (!c.typed.isEmpty())
            frame->EditWS->setText(c.typed);
        frame->LeaveFrame();
        ASSERT_TRUE(dm.Connected());
        EXPECT_EQ(server.calls().filter(QStringLiteral("VerifyUser")).size(), c.checks);
        EXPECT_EQ(dm.WebServiceVerified, c.verified);
    }
}

// --------------------------------------------------------- the dialog

TEST_F(DatabaseConfigTest, DialogOkSavesReconnectsAndStoresTheAddress)
{
    // Here the database stays open, so the dialog can show the stored address, unlike in the test
    // that opens it on a closed one.
    connect();
    dm.SetParam(ParamWebServices, 1, QStringLiteral("Web Services Parth"), QStringLiteral("Web Services"),
                QStringLiteral("http://stored.example/"));
    auto *dialog = new TFormDialogDBConfig(nullptr);
    QString shown;
    DialogDriver driver;
    driver.whenShown<TFormDialogDBConfig>(dialog, [&](TFormDialogDBConfig *d) {
        // Read before the editor is overwritten, because this is the address the dialog itself
        // loaded.
        shown = d->EditWS->text();
        d->EditMSLogin->setText(QStringLiteral("registrar"));
        d->EditWS->setText(QStringLiteral("http://new.example/"));
        d->BtnOk->click();
    });
    EXPECT_TRUE(dialog->Execute());
    runDeferredDeletes();
    EXPECT_EQ(shown, QStringLiteral("http://stored.example/"));
    EXPECT_EQ(ini("MSSQL", "User ID"), QStringLiteral("registrar"));
    EXPECT_EQ(ini("MSSQL", "Database Server"), QString()); // the dialog's own default
    EXPECT_TRUE(dm.Connected());
    EXPECT_EQ(dm.GetParam(ParamWebServices, 1), QStringLiteral("http://new.example/"));
}

// Types one value meant for Config.ini and one meant for the database, then leaves by either
// button. Neither may arrive, and Execute has to return false for both.
TEST_F(DatabaseConfigTest, DialogCancelledWritesNothing)
{
    connect();
    dm.SetParam(ParamWebServices, 1, QStringLiteral("Web Services Parth"), QStringLiteral("Web Services"),
                QStringLiteral("http://stored.example/"));
    const struct {
        const char *name;
        std::function<void(TFormDialogDBConfig *)> close;
    } cases[] = {
        {"cancel", [](TFormDialogDBConfig *d) { d->BtnCancel->click(); }},
        {"close button", [](TFormDialogDBConfig *d) { d->BtnClose->click(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *dialog = new TFormDialogDBConfig(nullptr);
        DialogDriver driver;
        driver.whenShown<TFormDialogDBConfig>(dialog, [&](TFormDialogDBConfig *d) {
            d->EditMSServerName->setText(QStringLiteral("srv"));
            d->EditWS->setText(QStringLiteral("http://typed.example/"));
            c.close(d);
        });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_FALSE(driver.watchdogFired());
        runDeferredDeletes();
        EXPECT_FALSE(QFile::exists(configPath));
        EXPECT_EQ(dm.GetParam(ParamWebServices, 1), QStringLiteral("http://stored.example/"));
    }
}

// A folder standing at the path of Config.ini makes the save fail. OK must then report the error
// once and leave the dialog open, and the cancel that follows must decide the result, so that the
// caller is not told of settings that were never saved.
TEST_F(DatabaseConfigTest, DialogOkWhoseSaveFailsThenCancelIsNotAccepted)
{
    ASSERT_TRUE(QDir().mkdir(configPath)); // Config.ini cannot be written
    QStringList reported;
    // The presenter is shared by the whole program and refers to the local list, so it is taken
    // off again before the test ends. Between the two calls use EXPECT and not ASSERT, which would
    // return early and leave the reference dangling.
    ExceptionReport::setPresenter([&](const QString &message) { reported << message; });
    auto *dialog = new TFormDialogDBConfig(nullptr);
    bool stayedOpen = false;
    DialogDriver driver;
    driver.whenShown<TFormDialogDBConfig>(dialog, [&](TFormDialogDBConfig *d) {
        d->BtnOk->click();
        // Has to be read between the two clicks, as the cancel closes the dialog.
        stayedOpen = d->isVisible();
        d->BtnCancel->click();
    });
    const bool accepted = dialog->Execute();
    runDeferredDeletes();
    ExceptionReport::setPresenter({});
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(reported.size(), 1);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST_F(DatabaseConfigTest, DialogShowsTheReasonItWasOpenedFor)
{
    const QString reason = QStringLiteral("ไม่พบแฟ้มฐานข้อมูล \"/srv/school/Jux10DB.mdb\"");
    for (const QString &given : {reason, QString()}) {
        SCOPED_TRACE(given.toStdString());
        auto *dialog = new TFormDialogDBConfig(nullptr);
        QString shown;
        // In each round one start value is wrong on purpose: with a reason it is the empty text,
        // without one it is this flag. A callback that never ran would therefore fail both rounds.
        bool visible = true;
        DialogDriver driver;
        driver.whenShown<TFormDialogDBConfig>(dialog, [&](TFormDialogDBConfig *d) {
            shown = d->LabelReason->text();
            // Qt calls a label visible only while its window is shown, so this cannot wait until
            // Execute has returned.
            visible = d->LabelReason->isVisible();
            d->BtnCancel->click();
        });
        dialog->Execute(given);
        runDeferredDeletes();
        EXPECT_EQ(shown, given);
        EXPECT_EQ(visible, !given.isEmpty());
    }
}

// --------------------------------------------------------- the SQL Server source dialog

TEST(SQLConfigDialog, HandsBackWhatWasTypedAfterOkAndCancelAlike)
{
    const struct {
        const char *name;
        std::function<void(TFormDialogSQLConfig *)> close;
        bool result;
    } cases[] = {
        {"ok", [](TFormDialogSQLConfig *d) { d->BtnOk->click(); }, true},
        {"cancel", [](TFormDialogSQLConfig *d) { d->BtnCancel->click(); }, false},
        {"close button", [](TFormDialogSQLConfig *d) { d->BtnClose->click(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The four texts are passed in as variables that Execute fills. They start as "old" to
        // show two things: the editors open empty and do not take them over, and they are
        // overwritten even after a cancel. A caller must therefore look at the result before using
        // them.
        QString server = "old", database = "old", user = "old", password = "old";
        QStringList initial;
        auto *dialog = new TFormDialogSQLConfig(nullptr);
        DialogDriver driver;
        driver.whenShown<TFormDialogSQLConfig>(dialog, [&](TFormDialogSQLConfig *d) {
            // Captured before typing, to prove below that the editors did not start with "old".
            initial = {d->EditMSServerName->text(), d->EditMSDatabaseName->text(), d->EditMSLogin->text(),
                       d->EditMSPassword->text()};
            d->EditMSServerName->setText("10.0.0.5");
            d->EditMSDatabaseName->setText("OldSchool");
            d->EditMSLogin->setText("reader");
            d->EditMSPassword->setText("r3ad");
            c.close(d);
        });
        EXPECT_EQ(dialog->Execute(server, database, user, password), c.result);
        EXPECT_FALSE(driver.watchdogFired());
        runDeferredDeletes();
        EXPECT_EQ(initial, (QStringList{"", "", "", ""}));
        EXPECT_EQ((QStringList{server, database, user, password}),
                  (QStringList{"10.0.0.5", "OldSchool", "reader", "r3ad"}));
    }
}

// --------------------------------------------------------- the version notice

TEST(DatabaseVersionDialog, ShowsBothVersionsInTheMiddleOfTheScreen)
{
    auto *dialog = new TFormDialogDatabaseVersion(nullptr);
    QString current, required;
    QPoint centre, screenCentre;
    DialogDriver driver;
    driver.whenShown<TFormDialogDatabaseVersion>(dialog, [&](TFormDialogDatabaseVersion *d) {
        current = d->LabelCur->text();
        required = d->LabelReq->text();
        // Both centres are taken while the dialog is shown. frameGeometry includes the window's
        // title bar and borders, and availableGeometry leaves out areas such as a task bar.
        centre = d->frameGeometry().center();
        screenCentre = d->screen()->availableGeometry().center();
        d->BtnOk->click();
    });
    dialog->Execute(7, RequiredDatabaseVersion);
    runDeferredDeletes();
    EXPECT_TRUE(driver.shownModal());
    EXPECT_FALSE(driver.watchdogFired());
    EXPECT_EQ(current, QStringLiteral("7"));
    // Written as a number on purpose of comparison, so raising RequiredDatabaseVersion makes this
    // line fail until it is raised too.
    EXPECT_EQ(required, QStringLiteral("24"));
    // The horizontal and vertical distances are added and may come to 4 pixels: 2 and 2 pass, 3
    // and 2 do not. This leaves room for rounding of odd sizes.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
}

} // namespace
