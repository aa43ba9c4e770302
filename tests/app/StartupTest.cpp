/*
 * Runs a data module's start-up in a temporary program folder and checks which dialogs came up, in
 * what order, and what state was left. A test fills the folder first, sets the scripted answers
 * and then calls DataModuleCreate, which reads both. The recorded list is the main evidence: an
 * entry that is missing, extra or out of order fails the comparison. Later tests replace a
 * callback or put a local SOAP server or card reader behind the module, to see that start-up goes
 * on past the sign-in whatever the service does.
 */
#include "app/Startup.h"
#include "core/data/DataModule.h"
#include "core/settings/FDialogDBConfig.h"
#include "core/ui/Fmasterframe.h"
#include "support/CardPeer.h"
#include "support/SoapTestServer.h"
#include "support/TemplateDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// A data module whose start-up dialogs are recorded instead of shown.
struct StartupRun {
    // Declared before dm, so it is destroyed after it: the folder is removed once the module that
    // works in it is gone.
    QTemporaryDir app;
    TDM dm;
    QStringList shown;
    QStringList reasons; // what each connection dialog was told
    // What the sign-in dialog returns: 1 becomes the UserID, -1 stands for a cancelled sign-in and
    // leaves UserID at 0.
    int loginResult = 1;
    // True makes the module read the settings again and retry the connection; false ends start-up.
    bool connectionAnswer = false;
    // Runs inside the connection dialog, before its answer goes back, so a test can save the
    // settings that the retry then reads.
    std::function<void()> onConnectionDialog;

    // The callbacks hold this object's address, so a StartupRun has to stay where it was built for
    // as long as dm may call them.
    StartupRun()
    {
        dm.AppDir = app.path();
        dm.ConnectionDialog = [this](const QString &reason) {
            shown << "connection";
            reasons << reason;
            if (onConnectionDialog)
                onConnectionDialog();
            return connectionAnswer;
        };
        // Recorded under another word than the migrate dialog, so that a test expecting one of
        // them fails when the other comes up.
        dm.DatabaseVersionDialog = [this](int current, int required) {
            shown << QStringLiteral("version %1/%2").arg(current).arg(required);
        };
        // Database version first, required version second: a database at 23 under a program that
        // needs 24 gives "migrate 23/24".
        dm.MigrateDialog = [this](int current, int required) {
            shown << QStringLiteral("migrate %1/%2").arg(current).arg(required);
        };
        dm.LoginDialog = [this] {
            shown << "login";
            return loginResult;
        };
        dm.StartupErrorDialog = [this](const QString &message) { shown << "error: " + message; };
    }
    // A failed ASSERT leaves this helper but not the test that called it; the failure is still
    // recorded.
    void withTemplate() { ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), app.filePath("DBM.mdb"))); }
    // Runs a statement on a copy of the template that becomes the program's database.
    void prepareDatabase(const QStringList &statements)
    {
        // The template goes in as well, under its own name, so the folder looks like one in which
        // the program has already made its database.
        withTemplate();
        ASSERT_TRUE(QFile::copy(TemplateDb::templatePath(), app.filePath("Jux10DB.mdb")));
        ConnectionSettings settings;
        settings.databaseFile = app.filePath("Jux10DB.mdb");
        // A connection apart from the module's own. It goes out of scope here, before the test
        // lets the module open the same file.
        DbConnection connection(settings);
        connection.open();
        for (const QString &sql : statements)
            connection.execute(sql);
    }
};

} // namespace

// The plain first start: without Config.ini the module looks for Jux10DB.mdb, makes it from
// DBM.mdb and asks for the sign-in alone.
TEST(Startup, NoConfigWithTemplateCopiesItAndSignsIn)
{
    StartupRun run;
    run.withTemplate();
    run.dm.DataModuleCreate();
    EXPECT_EQ(run.shown, QStringList({"login"}));
    EXPECT_TRUE(QFile::exists(run.app.filePath("Jux10DB.mdb")));
    EXPECT_FALSE(run.dm.EndRequested());
    EXPECT_EQ(run.dm.UserID, 1);
    EXPECT_EQ(run.dm.UserPersonID, -1);
    // Years are counted in the Buddhist era, 543 ahead: 2024 is 2567. The real date is used here,
    // so the test gives a lower bound and accepts either term.
    EXPECT_GT(run.dm.AcademicYear, 2500);
    EXPECT_TRUE(run.dm.Term == 1 || run.dm.Term == 2);
    EXPECT_TRUE(run.dm.WebServiceURL.isEmpty());
    EXPECT_FALSE(run.dm.WebServiceVerified);
    EXPECT_FALSE(run.dm.CardReaderAvailable);
}

// With neither database nor template there is nothing to open, and a dialog answered with false
// ends start-up before the sign-in.
TEST(Startup, NoDatabaseNoTemplateCancelEndsWithoutSignIn)
{
    StartupRun run;
    run.dm.DataModuleCreate();
    EXPECT_EQ(run.shown, QStringList({"connection"}));
    EXPECT_EQ(run.reasons,
              QStringList({QStringLiteral("ไม่พบแฟ้มฐานข้อมูล \"%1\"").arg(run.app.filePath("Jux10DB.mdb"))}));
    EXPECT_TRUE(run.dm.EndRequested());
    EXPECT_FALSE(run.dm.Connected());
    // SQLite creates a missing file when it opens one for writing, so an empty folder shows that
    // the path was checked before any open.
    EXPECT_TRUE(QDir(run.app.path()).entryList(QDir::Files).isEmpty());
}

// An existing file that is no program database counts as present: it must lead to the dialog, not
// to a fresh copy of the template.
TEST(Startup, AFileThatIsNotTheProgramsDatabaseShowsTheDialogWithTheReason)
{
    const struct {
        const char *name;
        QStringList statements; // run on a copy of the template; none: a zero-byte file
        const char *reason;
    } cases[] = {
        {"zero bytes", {}, "แฟ้มว่าง"},
        {"no SysMConfig", {"DROP TABLE SysMConfig"}, "SQLite ของโปรแกรมอื่น"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartupRun run;
        if (c.statements.isEmpty()) {
            // With the template at hand a copy would be possible, so the connection dialog shows
            // that the zero-byte file was not taken for a missing one.
            run.withTemplate();
            QFile empty(run.app.filePath("Jux10DB.mdb"));
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        } else {
            run.prepareDatabase(c.statements);
        }
        run.dm.DataModuleCreate();
        EXPECT_EQ(run.shown, QStringList({"connection"}));
        // Stops the test here, because the next check reads the first element.
        ASSERT_EQ(run.reasons.size(), 1);
        EXPECT_TRUE(run.reasons[0].contains(QString::fromUtf8(c.reason))) << run.reasons[0].toStdString();
        EXPECT_TRUE(run.dm.EndRequested());
        EXPECT_FALSE(run.dm.Connected());
    }
}

// Runs the real connection dialog, to see that the reason reaches its label and is visible to the
// user.
TEST(Startup, TheProgramsConnectionDialogShowsTheReason)
{
    StartupRun run;
    run.withTemplate();
    QFile empty(run.app.filePath("Jux10DB.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Only the program's connection dialog: the other dialogs stay recorded,
    // so that a fault cannot leave the test waiting on one of them.
    {
        // A throwaway module receives the full set of program dialogs. One callback is copied out
        // of it into run.dm, which keeps the copy after shell is gone.
        TDM shell;
        InstallProgramDialogs(shell);
        run.dm.ConnectionDialog = shell.ConnectionDialog;
    }

    QString shownReason;
    bool reasonVisible = false;
    int dialogs = 0;
    // Queued before the blocking call below, so it fires inside the dialog's own event loop.
    // Without it nobody would press Cancel and the test would hang.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TFormDialogDBConfig *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            ++dialogs;
            shownReason = dialog->LabelReason->text();
            // Has to be read before the click: a label in a closed dialog no longer counts as
            // visible.
            reasonVisible = dialog->LabelReason->isVisible();
            dialog->BtnCancel->click();
        }
    });
    run.dm.DataModuleCreate();
    // Objects released with deleteLater go away when this event is delivered, and no event loop
    // runs in the test to do that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(reasonVisible);
    EXPECT_TRUE(shownReason.contains(QStringLiteral("แฟ้มว่าง"))) << shownReason.toStdString();
    EXPECT_TRUE(shownReason.contains(run.app.filePath("Jux10DB.mdb"))) << shownReason.toStdString();
    EXPECT_TRUE(run.dm.EndRequested());
    // Still zero bytes: neither the template nor a new database was written into it.
    EXPECT_EQ(QFileInfo(run.app.filePath("Jux10DB.mdb")).size(), 0);
}

// The first try finds no database; the dialog then saves a Config.ini naming a file in another
// folder, and the second try opens that one.
TEST(Startup, NoDatabaseDialogWithWorkingSettingsGoesOnToSignIn)
{
    StartupRun run;
    TemplateDb db(QStringLiteral("elsewhere.mdb"));
    run.connectionAnswer = true;
    run.onConnectionDialog = [&] {
        // Local to the callback, so the file is closed and its text on disk before the module
        // reads the settings again.
        QFile ini(run.app.filePath("Config.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nProvider=MSAccess\n[MSAccess]\nDatabase File=" + db.path().toUtf8() + "\n");
    };
    run.dm.DataModuleCreate();
    EXPECT_EQ(run.shown, QStringList({"connection", "login"}));
    EXPECT_TRUE(run.dm.Connected());
    EXPECT_EQ(run.dm.UserID, 1);
}

// A statement that changes the stored version, and the entry that the migrate dialog should then
// leave in the list.
struct VersionCase {
    const char *sql;
    const char *dialog;
};

class StartupVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

// The migrate dialog informs but does not stop start-up: the sign-in follows it.
TEST_P(StartupVersionTest, OtherVersionsShowTheDialogThenSignIn)
{
    StartupRun run;
    run.prepareDatabase({QString::fromUtf8(GetParam().sql)});
    run.dm.DataModuleCreate();
    EXPECT_EQ(run.shown, QStringList({QString::fromUtf8(GetParam().dialog), "login"}));
    EXPECT_FALSE(run.dm.EndRequested());
}

// The program needs version 24. One below and one above both bring up the migrate dialog, and a
// table without its row reads as version 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupVersionTest,
    ::testing::Values(VersionCase{"UPDATE SysMConfig SET DatabaseVersion = 23", "migrate 23/24"},
                      VersionCase{"UPDATE SysMConfig SET DatabaseVersion = 25", "migrate 25/24"},
                      VersionCase{"DELETE FROM SysMConfig", "migrate 0/24"}));

// A usable font is laid out so that the empty family list means something: registering fonts comes
// after the sign-in and must not run when it is cancelled.
TEST(Startup, CancelledSignInEndsBeforeTheSchoolSettings)
{
    StartupRun run;
    run.withTemplate();
    QDir(run.app.path()).mkdir("Fonts");
    ASSERT_TRUE(
        QFile::copy("/usr/share/fonts/truetype/tlwg/Loma.ttf", run.app.filePath("Fonts/THSarabun.ttf")));
    run.loginResult = -1;
    run.dm.DataModuleCreate();
    EXPECT_EQ(run.shown, QStringList({"login"}));
    EXPECT_TRUE(run.dm.EndRequested());
    EXPECT_EQ(run.dm.UserID, 0);
    EXPECT_EQ(run.dm.AcademicYear, 0);
    EXPECT_TRUE(run.dm.RegisteredFontFamilies.isEmpty());
}

// Start-up probes the column with a SELECT and adds it when that fails. The second call must find
// it there, as SQLite refuses to add a column twice.
TEST(Startup, PatchAddsTheMissingRemarkColumnOnce)
{
    StartupRun run;
    run.prepareDatabase({"ALTER TABLE RegTEducation DROP COLUMN RemarkPP3"});
    run.dm.DataModuleCreate();
    ASSERT_TRUE(run.dm.Connected());
    QSqlQuery q(run.dm.DBConnection->database());
    EXPECT_TRUE(q.exec("SELECT RemarkPP3 FROM RegTEducation"));
    run.dm.PatchSchema(24); // the probe opens now: nothing to add
    EXPECT_TRUE(q.exec("SELECT RemarkPP3 FROM RegTEducation"));
}

// At version 26, above the required 24, the schema is left as it was, so selecting the dropped
// column has to fail.
TEST(Startup, PatchIsSkippedAboveTheRequiredVersion)
{
    StartupRun run;
    run.prepareDatabase(
        {"ALTER TABLE RegTEducation DROP COLUMN RemarkPP3", "UPDATE SysMConfig SET DatabaseVersion = 26"});
    run.dm.DataModuleCreate();
    QSqlQuery q(run.dm.DBConnection->database());
    EXPECT_FALSE(q.exec("SELECT RemarkPP3 FROM RegTEducation"));
}

// The patch runs before the sign-in, so its failure leaves one error entry, no login entry and
// UserID at 0.
TEST(Startup, FailingPatchBeforeSignInShowsTheErrorAndEnds)
{
    StartupRun run;
    // A view in place of the table: the probe fails and so does ALTER TABLE.
    run.prepareDatabase({"DROP TABLE RegTEducation", "CREATE VIEW RegTEducation AS SELECT 1 AS PersonID"});
    run.dm.DataModuleCreate();
    ASSERT_EQ(run.shown.size(), 1);
    EXPECT_TRUE(run.shown[0].startsWith("error: "));
    EXPECT_TRUE(run.dm.EndRequested());
    EXPECT_EQ(run.dm.UserID, 0);
}

TEST(Startup, FontsOfTheFontsFolderAreRegisteredAndAMissingOneIsSkipped)
{
    StartupRun run;
    run.withTemplate();
    QDir(run.app.path()).mkdir("Fonts");
    // On the left the installed font that is copied, on the right the file name start-up looks for
    // in the Fonts folder.
    const char *const sources[][2] = {{"Loma.ttf", "Barcode39.ttf"},
                                      {"Garuda.ttf", "DSN AnoThai.ttf"},
                                      {"Laksaman.ttf", "THSarabun.ttf"}}; // "THSarabun Bold.ttf" missing
    for (const auto &s : sources)
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/tlwg/") + s[0],
                                run.app.filePath(QStringLiteral("Fonts/") + s[1])));
    run.dm.DataModuleCreate();
    EXPECT_EQ(run.dm.RegisteredFontFamilies.size(), 3)
        << run.dm.RegisteredFontFamilies.join(",").toStdString();
}

TEST(Startup, WebServiceAddressIsReadAndAnUnreachableServiceDoesNotStopStartUp)
{
    const struct {
        const char *name;
        const char *statement;
        const char *address;
    } cases[] = {
        {"no row", "DELETE FROM SysMParam WHERE ParamID = 1", ""},
        {"empty address",
         "INSERT INTO SysMParam (ParamID, ParamIndex, ParamGroup, ParamName, ParamValue) "
         "VALUES (1, 1, 'Web Services', 'Web Services Parth', '')",
         ""},
        // nothing listens on the discard port
        {"unreachable address",
         "INSERT INTO SysMParam (ParamID, ParamIndex, ParamGroup, ParamName, ParamValue) "
         "VALUES (1, 1, 'Web Services', 'Web Services Parth', 'http://127.0.0.1:9')",
         "http://127.0.0.1:9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartupRun run;
        // The row is deleted first in each case, so that the INSERT cannot collide with one the
        // template may bring.
        run.prepareDatabase({"DELETE FROM SysMParam WHERE ParamID = 1", QString::fromUtf8(c.statement)});
        run.dm.DataModuleCreate();
        EXPECT_EQ(run.dm.WebServiceURL, QString::fromUtf8(c.address));
        // start-up goes on after the sign-in, with no error
        EXPECT_EQ(run.shown, QStringList({"login"}));
        EXPECT_FALSE(run.dm.EndRequested());
        EXPECT_GT(run.dm.AcademicYear, 2500);
    }
}

// The address is stored as parameter 1, index 1, which start-up reads after the sign-in to ask the
// service about the user.
TEST(Startup, AServiceThatAnswers00VerifiesTheSignedInUser)
{
    SoapTestServer server;
    ASSERT_TRUE(server.start());
    StartupRun run;
    run.prepareDatabase(
        {"DELETE FROM SysMParam WHERE ParamID = 1",
         QStringLiteral("INSERT INTO SysMParam (ParamID, ParamIndex, ParamGroup, ParamName, ParamValue) "
                        "VALUES (1, 1, 'Web Services', 'Web Services Parth', '%1')")
             .arg(server.baseUrl())});
    // Replaces the recording dialog, because the check sends LoginName and the sign-in has to set
    // it. Nothing is added to run.shown here.
    run.dm.LoginDialog = [&run] {
        run.dm.LoginName = QStringLiteral("admin");
        return 1;
    };
    run.dm.DataModuleCreate();
    EXPECT_TRUE(run.dm.WebServiceVerified);
    EXPECT_EQ(run.dm.IGetPersonURL, server.baseUrl() + QStringLiteral("/soap/IGetPerson"));
    // One call in all, carrying the name that the dialog set.
    EXPECT_EQ(server.calls(), QStringList{QStringLiteral("VerifyUser admin")});
}

TEST(Startup, AServiceThatNeverAnswersHoldsStartUpOnlyForTheSignInCheckLimit)
{
    // These limits are shared by the whole process, so they are kept here and put back at the end
    // for the tests that follow.
    const WebServiceTimeouts saved = webServiceTimeouts();
    setWebServiceTimeouts({10000, 30000, 1000});
    SoapTestServer server;
    server.setHang(QStringLiteral("VerifyUser")); // accepts, reads the request, never answers
    ASSERT_TRUE(server.start());
    StartupRun run;
    run.prepareDatabase(
        {"DELETE FROM SysMParam WHERE ParamID = 1",
         QStringLiteral("INSERT INTO SysMParam (ParamID, ParamIndex, ParamGroup, ParamName, ParamValue) "
                        "VALUES (1, 1, 'Web Services', 'Web Services Parth', '%1')")
             .arg(server.baseUrl())});
    QDir(run.app.path()).mkdir("Fonts");
    ASSERT_TRUE(
        QFile::copy("/usr/share/fonts/truetype/tlwg/Loma.ttf", run.app.filePath("Fonts/THSarabun.ttf")));
    QElapsedTimer clock;
    clock.start();
    run.dm.DataModuleCreate();
    // The bound lies between the 1 s sign-in limit and the 30 s call limit: a slow machine passes,
    // waiting out the call does not.
    EXPECT_LT(clock.elapsed(), 15000) << "the limit in all ends the wait, not the call's 30 s";
    EXPECT_FALSE(run.dm.WebServiceVerified);
    EXPECT_EQ(server.calls().size(), 1);
    EXPECT_EQ(run.shown, QStringList({"login"}));
    EXPECT_EQ(run.dm.RegisteredFontFamilies.size(), 1) << "start-up went on to the fonts";
    setWebServiceTimeouts(saved);
}

// An empty AppDir makes the module take the current folder, so that is changed before the module
// is created. A StartupRun's own module would not do, since its AppDir is already set.
TEST(Startup, StartedElsewhereLooksInTheStartFolder)
{
    StartupRun run;
    run.withTemplate();
    const QString before = QDir::currentPath();
    QDir::setCurrent(run.app.path());
    TDM dm;
    dm.LoginDialog = [] { return 1; };
    dm.DataModuleCreate();
    // Put back before the checks, so the process does not stay in a folder that is about to be
    // removed.
    QDir::setCurrent(before);
    EXPECT_EQ(dm.AppDir, run.app.path());
    EXPECT_TRUE(dm.Connected());
    EXPECT_TRUE(QFile::exists(run.app.filePath("Jux10DB.mdb")));
}

// The simulated card and daemon must be up before DataModuleCreate, because the reader is looked
// for once the module starts.
TEST(CardPeerStartup, AReaderFoundAtStartIsAvailable)
{
    CardPeer peer;
    ASSERT_TRUE(peer.startCard(QStringLiteral("bangkok.card"))) << peer.error.toStdString();
    ASSERT_TRUE(peer.startDaemon()) << peer.error.toStdString();
    ASSERT_TRUE(peer.waitForCard()) << peer.error.toStdString();
    StartupRun run;
    run.withTemplate();
    run.dm.DataModuleCreate();
    EXPECT_EQ(run.shown, QStringList({"login"}));
    EXPECT_TRUE(run.dm.CardReaderAvailable);
}
