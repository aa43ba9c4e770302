/*
 * Drives the user administration frame, its rights dialog and the password-change frame through
 * key events, button clicks and grid selections, then checks the stored rows with separate SQL.
 * The base fixture seeds the tables and opens a TestHost; helpers open a frame in it, type into
 * its boxes and read the database back. Error handlers append to dbErrors and reported, and many
 * tests end by expecting both to be empty. Two things must come first: dm.UserID is set before a
 * frame is opened, because the permission is looked up at that moment, and a ModalDriver handler
 * is registered before the click that opens its dialog.
 */
#include "core/data/DataModule.h"
#include "core/ui/FDialogDataNotFound.h"
#include "core/ui/FDialogFindPerson.h"
#include "core/ui/FDialogFindUser.h"
#include "core/users/FDialogSelectModule.h"
#include "core/users/FLogin.h"
#include "core/users/FSystemChangePassword.h"
#include "core/users/FSystemUser.h"
#include "core/users/ModuleName.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/RecordNavigator.h"
#include "support/DataModuleFixture.h"
#include "support/DialogDriver.h"
#include "support/ModalDriver.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The caption expected when the signed-in user has no right to the frame; it tells the user that
// access to the system was not granted.
const QString NoPermit = QStringLiteral("ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ");

// The template with two more users, a teacher and a student, a screen of
// another program of the product line (9001, not this program's) and rights
// of the admin; the main window is shown.
//
// Users by login: admin (1), kru (3), somchai (2).
class SystemUserFrame : public DataModuleFixture
{
  protected:
    // Seeds the rows before the host exists, so a frame opened by a test reads a complete set. The
    // inserted users carry no Version or UpdateUserID, so these columns show later which rows the
    // frames wrote.
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the seeding would go on with a data module that failed to start.
        if (HasFatalFailure())
            return;
        // The database-error dialog names the query too.
        dm.DataSetErrorDialog = [this](Query &q, const DatabaseError &e) {
            dbErrors << q.objectName() + QStringLiteral(": ") + e.message();
        };
        // Both handlers capture this fixture, which is why TearDown takes them out again; left in
        // place they would point at a destroyed object.
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });

        exec("INSERT INTO SysMUser (UserID, UserLogin, UserPassword, UserName) VALUES (?, ?, ?, ?)",
             {2, "somchai", TDM::HashPassword("pw2"), QStringLiteral("สมชาย ใจดี")});
        exec("INSERT INTO SysMUser (UserID, UserLogin, UserPassword, UserName) VALUES (?, ?, ?, ?)",
             {3, "kru", TDM::HashPassword("pw3"), QStringLiteral("ครูสมศรี")});
        exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName) VALUES (?, ?, ?, ?)",
             {1, "T001", QStringLiteral("สมชาย"), QStringLiteral("ใจดี")});
        // The database assigns PersonID, so it is read back here. A missing row would leave
        // teacherId at 0.
        teacherId = value("SELECT PersonID FROM ComMPerson WHERE PersonCode = ?", {"T001"}).toInt();
        // Same first name as the teacher but another PersonTypeID, so a search by name has to
        // filter by type to return one person.
        exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName) VALUES (?, ?, ?, ?)",
             {0, "S001", QStringLiteral("สมชาย"), QStringLiteral("นักเรียน")});
        exec("INSERT INTO SysBModule (ModuleID, ModuleName, Vorn) VALUES (?, ?, ?)",
             {9001, QStringLiteral("หน้าจอโปรแกรมอื่น"), 0});
        // Both rights are marked with UpdateUserID 9, which is no seeded user, and an old Version.
        // A row that a test changes as admin then shows 1, and one left alone still shows 9.
        for (const QVariantList &row : {QVariantList{1, 1101, 1}, QVariantList{1, 9001, 1}})
            exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID, Version, UpdateUserID) "
                 "VALUES (?, ?, ?, '20000101000000', 9)",
                 row);

        host = std::make_unique<TestHost>();
        // The find and not-found dialogs are the program's, driven below.
        host->Scripted.UseRealDialog(Prompt::FindPerson);
        host->Scripted.UseRealDialog(Prompt::DataNotFound);
        host->show();
        // The focus checks need an active window, since QApplication::focusWidget() reports
        // nothing while no window of the application has the focus.
        QApplication::setActiveWindow(host.get());
        QApplication::processEvents();
    }
    // The host goes first and deferred deletions run next, while the error handlers still stand,
    // so a problem raised during the closing is collected in the fixture's lists.
    void TearDown() override
    {
        host.reset();
        runDeferredDeletes();
        dm.DataSetErrorDialog = {};
        ExceptionReport::setPresenter({});
    }

    // Returns the first column of the first row, with the binds taken in order. When the statement
    // fails or finds no row the result is an invalid QVariant, which reads as 0, an empty string
    // or null in the callers' checks.
    QVariant value(const char *sql, const QVariantList &binds = {})
    {
        // Queries the connection directly and not through the frame's datasets, so a test sees
        // what was stored and not what a dataset still holds in its buffer.
        QSqlQuery q(dm.DBConnection->database());
        q.prepare(QString::fromUtf8(sql));
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }
    // "module:permit" for each right of a user, by module.
    QStringList rights(int userId)
    {
        QSqlQuery q(dm.DBConnection->database());
        // Sorting by module makes the list comparable as a whole: the seeded admin gives "1101:1",
        // "9001:1". A user without rights gives an empty list.
        q.prepare("SELECT ModuleID, PermitID FROM SysTUserPermit WHERE UserID = ? ORDER BY ModuleID");
        q.addBindValue(userId);
        QStringList result;
        if (q.exec())
            while (q.next())
                result << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return result;
    }

    // Opens one of the screens under test as its item in the System menu does.
    TFrameMasterFrame *openItem(int moduleId)
    {
        // An id other than the user frame's falls through to the password frame. GetPermission is
        // called here, at opening time, so a test that plays another user must change dm.UserID
        // beforehand.
        if (moduleId == TFrameSystemUser::ModuleId)
            return host->Open(
                QStringLiteral("ผู้ใช้งานระบบ"),
                [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameSystemUser(owner); },
                dm.GetPermission(moduleId));
        return host->Open(
            QStringLiteral("เปลี่ยนรหัสผ่าน"),
            [](QWidget *owner) -> TFrameMasterFrame * { return new TFrameSystemChangePassword(owner); },
            0); // opened without a rights look-up
    }
    TFrameSystemUser *openUsers()
    {
        // The cast gives null if the host returned no frame or one of another type, so callers
        // assert on the result before using it.
        return qobject_cast<TFrameSystemUser *>(openItem(TFrameSystemUser::ModuleId));
    }

    // Sends press and release straight to the widget. sendEvent is synchronous, so the effect of
    // the key can be checked on the next line, and the events may live on the stack.
    static void key(QWidget *target, int key, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    // A line edit inserts the text of the event, not its key code. Digits still get their own
    // code, so '7' goes out as Qt::Key_7, while other characters, Thai letters included, share
    // Key_A and differ by their text.
    static void type(QWidget *target, const QString &text)
    {
        for (const QChar c : text)
            key(target, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
    }
    // Empties a line edit the way a user does, and types the text.
    static void retype(QLineEdit *edit, const QString &text)
    {
        // The old text is removed by a Backspace on the selection because setText() would bypass
        // the key handling and would not emit textEdited, which a real user's typing does.
        edit->selectAll();
        key(edit, Qt::Key_Backspace);
        type(edit, text);
    }
    // Makes a row of a grid current as a click on it does.
    static void clickRow(DBGrid *grid, int row)
    {
        // Rows count from 0 in login order: 0 is admin, 1 is kru and 2 is somchai. The previous
        // selection is replaced by this row.
        grid->selectionModel()->setCurrentIndex(
            grid->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Builds a multiple selection row by row. select() does not move the current index, unlike
    // clickRow(), and an empty list leaves nothing selected.
    static void selectRows(DBGrid *grid, const QList<int> &rows)
    {
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads the dataset's current record, so it shows where the frame stands and not which rows
    // are highlighted.
    static QString login(TFrameSystemUser *frame)
    {
        return frame->QueryUser->fieldByName(QStringLiteral("UserLogin"))->asString();
    }

    // Held by pointer so that TearDown can destroy it at a chosen moment, before the handlers are
    // removed.
    std::unique_ptr<TestHost> host;
    QStringList reported; // the standard exception dialog
    int teacherId = 0;
};

} // namespace

TEST_F(SystemUserFrame, OpensWithCountersAndOnlyThisProgramsScreens)
{
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->parentWidget(), host->PanelMain);
    // Opening the frame also hands its user dataset to the host's navigator; the later tests rely
    // on this when they click Post, Insert or Cancel there.
    EXPECT_EQ(host->Navigator->dataSource(), frame->DSUser);
    EXPECT_EQ(QApplication::focusWidget(), frame->DBEUserLogin);

    EXPECT_EQ(login(frame), "admin");
    // The counter is position over total. The list is sorted by login, so admin comes first of the
    // three users.
    EXPECT_EQ(frame->LabeRecordCoun->text(), "1/3");
    // The box shows this fixed text in place of the stored hash, so the display gives away neither
    // the password nor its length.
    EXPECT_EQ(frame->EditPassword->text(), "0000000000");
    EXPECT_EQ(frame->LabePermitCoun->text(), "1/2");

    // The module list holds this program's screens only; a right on a screen
    // of another program is listed without a name.
    EXPECT_EQ(frame->QueryBModule->sql(), ProgramModulesSql().join('\n'));
    // The table also holds 9001, so this count fails if the list's statement stops filtering by
    // program.
    EXPECT_EQ(frame->QueryBModule->recordCount(), 40);
    EXPECT_FALSE(frame->QueryBModule->locate(QStringLiteral("ModuleID"), 9001));
    DataGridModel *permits = frame->GridPermit->gridModel();
    EXPECT_EQ(permits->data(permits->index(0, 0)).toString(), QStringLiteral("นักเรียน"));
    // The name comes from the filtered module list, so 9001 finds none and the cell is empty. The
    // permit column on the next line has its own lookup and still names the level.
    EXPECT_EQ(permits->data(permits->index(1, 0)).toString(), QString());
    EXPECT_EQ(permits->data(permits->index(1, 1)).toString(), QStringLiteral("อ่านอย่างเดียว"));

    // Another user: the counters follow, the rights are that user's.
    clickRow(frame->GridUser, 2);
    EXPECT_EQ(login(frame), "somchai");
    EXPECT_EQ(frame->LabeRecordCoun->text(), "3/3");
    // With no rights to stand on, the position is 0 as well, not 1/0.
    EXPECT_EQ(frame->LabePermitCoun->text(), "0/0");
    EXPECT_TRUE(dbErrors.isEmpty() && reported.isEmpty()) << (dbErrors + reported).join('\n').toStdString();
}

TEST_F(SystemUserFrame, PermitLevelsDecideWhatTheFrameAllows)
{
    // Gives kru level 1 on this screen for the read-only case. Admin has no row for 5301 and is
    // still expected to edit.
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (?, ?, ?)", {3, 5301, 1});
    const struct {
        int userId; // 1 has every right, 3 reads only, 2 has no right
        bool shown;
        bool readOnly;
    } cases[] = {{1, true, false}, {3, true, true}, {2, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userId);
        // Must come before openUsers(), which looks up the permission for whoever is signed in at
        // that moment.
        dm.UserID = c.userId;
        dbErrors.clear();
        TFrameSystemUser *frame = openUsers();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isVisible(), c.shown);
        // Without a right the frame object still exists but stays hidden, and its user list is not
        // even opened. The remaining checks need an open dataset, so the pass stops here.
        if (!c.shown) {
            EXPECT_EQ(host->Caption->text(), NoPermit);
            EXPECT_FALSE(frame->QueryUser->isActive());
            continue;
        }
        EXPECT_EQ(frame->QueryUser->readOnly(), c.readOnly);
        EXPECT_EQ(frame->QueryPermit->readOnly(), c.readOnly);
        EXPECT_EQ(frame->BtnDup->isEnabled(), !c.readOnly);
        // Typing a password puts the user row into edit; a read-only set's
        // password box takes no typing, and nothing is reported per key.
        type(frame->EditPassword, QStringLiteral("x"));
        EXPECT_EQ(frame->EditPassword->isReadOnly(), c.readOnly);
        EXPECT_EQ(frame->QueryUser->state(), c.readOnly ? DataSetState::Browse : DataSetState::Edit);
        EXPECT_TRUE(dbErrors.isEmpty() && reported.isEmpty())
            << (dbErrors + reported).join('\n').toStdString();
        // Drops the edit started by the typed x, so the next pass opens its frame without a
        // pending change.
        frame->QueryUser->cancel();
    }
}

TEST_F(SystemUserFrame, PasswordBoxKeepsOrReplacesTheStoredHash)
{
    const QString stored = TDM::HashPassword("pw2");
    // Three inputs, each stored by two routes. Typing back the box's own fixed text counts as no
    // new password and keeps the stored hash; "secret" and "other" are hashed and replace it.
    const struct {
        const char *typed;
        bool byMove; // leave the row (else the navigator's post)
        QString expect;
    } cases[] = {
        {"0000000000", true, stored},  {"", true, stored},  {"secret", true, TDM::HashPassword("secret")},
        {"0000000000", false, stored}, {"", false, stored}, {"other", false, TDM::HashPassword("other")},
    };
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byMove ? " move" : " post"));
        // Restores the hash and empties Version, so the 14 characters checked below must come from
        // this pass.
        exec("UPDATE SysMUser SET UserPassword = ?, Version = NULL WHERE UserID = 2", {stored});
        // The row was changed behind the frame's back; without a refresh the dataset would go on
        // with the values it had read earlier.
        frame->QueryUser->refresh();
        clickRow(frame->GridUser, 2); // somchai
        retype(frame->EditPassword, QString::fromUtf8(c.typed));
        // Any typing starts an edit, even when the text ends up as it was. The cases that keep the
        // hash therefore still go through a real post.
        EXPECT_EQ(frame->QueryUser->state(), DataSetState::Edit);
        // Moving to kru's row posts somchai's pending edit without a question, so both routes must
        // give the same stored result.
        if (c.byMove)
            clickRow(frame->GridUser, 1);
        else
            host->Navigator->button(NavigatorButton::Post)->click();
        EXPECT_EQ(frame->QueryUser->state(), DataSetState::Browse);
        EXPECT_EQ(value("SELECT UserPassword FROM SysMUser WHERE UserID = 2").toString(), c.expect);
        EXPECT_EQ(value("SELECT UpdateUserID FROM SysMUser WHERE UserID = 2").toInt(), 1);
        EXPECT_EQ(value("SELECT Version FROM SysMUser WHERE UserID = 2").toString().size(), 14);
        // After either route the typed password is gone from the box and the fixed text is back,
        // ready for the row that is now current.
        EXPECT_EQ(frame->EditPassword->text(), "0000000000");
    }

    // A password typed and then cancelled is not stored with a later change.
    const QString before = value("SELECT UserPassword FROM SysMUser WHERE UserID = 2").toString();
    clickRow(frame->GridUser, 2);
    type(frame->EditPassword, QStringLiteral("dropped"));
    host->Navigator->button(NavigatorButton::Cancel)->click();
    EXPECT_EQ(frame->EditPassword->text(), "0000000000");
    // An unrelated change forces a real post of the same row. If the cancelled password were still
    // remembered somewhere in the frame, this post would store it.
    type(frame->DBEUserName, QStringLiteral("x"));
    host->Navigator->button(NavigatorButton::Post)->click();
    EXPECT_EQ(value("SELECT UserPassword FROM SysMUser WHERE UserID = 2").toString(), before);
    EXPECT_EQ(value("SELECT UserName FROM SysMUser WHERE UserID = 2").toString(),
              QStringLiteral("สมชาย ใจดีx"));

    // A new user posted without a password has none, and cannot sign in.
    host->Navigator->button(NavigatorButton::Insert)->click();
    type(frame->DBEUserLogin, QStringLiteral("nopw"));
    host->Navigator->button(NavigatorButton::Post)->click();
    EXPECT_EQ(value("SELECT COALESCE(UserPassword, '') FROM SysMUser WHERE UserLogin = 'nopw'").toString(),
              "");
    EXPECT_TRUE(dbErrors.isEmpty() && reported.isEmpty()) << (dbErrors + reported).join('\n').toStdString();
}

TEST_F(SystemUserFrame, RightsAddedUnderANewUserTakeItsKey)
{
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    host->Navigator->button(NavigatorButton::Insert)->click();
    ASSERT_EQ(frame->QueryUser->state(), DataSetState::Insert);
    type(frame->DBEUserLogin, QStringLiteral("newkru"));
    retype(frame->EditPassword, QStringLiteral("pw9"));

    // Two rights through the rights grid while the user is not yet stored.
    DataGridModel *grid = frame->GridPermit->gridModel();
    // Each right is posted in the rights grid while its user has no key yet. The frame has to hold
    // the rows back until the user row is stored.
    for (int module : {1101, 2101}) {
        frame->DBNavigator->button(NavigatorButton::Insert)->click();
        // recNo counts from 1 and grid rows from 0, so record 1 is row 0.
        const int row = frame->QueryPermit->recNo() - 1;
        // Column 0 takes the screen and column 1 the permit level. Both are set by key, not by the
        // name the grid displays.
        ASSERT_TRUE(grid->setData(grid->index(row, 0), module));
        ASSERT_TRUE(grid->setData(grid->index(row, 1), 2));
        frame->DBNavigator->button(NavigatorButton::Post)->click();
    }
    EXPECT_EQ(rights(0), QStringList()); // nothing written under an empty key
    // Posting the user yields the key, and the two waiting rights are then written with it.
    // Nothing else is clicked between here and the checks of the stored rights.
    host->Navigator->button(NavigatorButton::Post)->click();
    ASSERT_TRUE(dbErrors.isEmpty() && reported.isEmpty()) << (dbErrors + reported).join('\n').toStdString();

    const int newId = value("SELECT UserID FROM SysMUser WHERE UserLogin = 'newkru'").toInt();
    // 3 is the highest seeded id. The check also catches a user that was not stored, because
    // value() would then read as 0.
    ASSERT_GT(newId, 3);
    EXPECT_EQ(value("SELECT UserPassword FROM SysMUser WHERE UserID = ?", {newId}).toString(),
              TDM::HashPassword("pw9"));
    EXPECT_EQ(rights(newId), QStringList({"1101:2", "2101:2"}));
    // Counts the rows that carry both the signed-in admin as author and a 14-character Version, so
    // a held-back right stored without these marks would be missed from the 2.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SysTUserPermit WHERE UserID = ? AND UpdateUserID = 1 AND "
                    "LENGTH(Version) = 14",
                    {newId})
                  .toInt(),
              2);
    EXPECT_EQ(frame->QueryPermit->recordCount(), 2);

    // What the new user may open.
    dm.UserID = newId;
    // The two granted screens answer with their level 2; the two without a row answer 0.
    const QList<QPair<int, int>> permits = {{1101, 2}, {2101, 2}, {1103, 0}, {5301, 0}};
    for (const auto &[module, permit] : permits)
        EXPECT_EQ(dm.GetPermission(module), permit) << module;
}

TEST_F(SystemUserFrame, ChangingARightsRowUpdatesThatRow)
{
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    DataGridModel *grid = frame->GridPermit->gridModel();
    // The steps build on each other: the first turns 1101 into 1231 and the second raises that
    // same row to level 2.
    const struct {
        int column;
        int value;
        QStringList expect;
    } steps[] = {
        {0, 1231, {"1231:1", "9001:1"}}, // another screen for the first row
        {1, 2, {"1231:2", "9001:1"}},
    };
    for (const auto &s : steps) {
        // In the first step 1231 does not exist yet, so row 0, holding 1101, is edited. In the
        // second it is found, and its record number less one gives the grid row.
        const int row = frame->QueryPermit->locate(QStringLiteral("ModuleID"), 1231)
                            ? frame->QueryPermit->recNo() - 1
                            : 0;
        ASSERT_TRUE(grid->setData(grid->index(row, s.column), s.value));
        frame->DBNavigator->button(NavigatorButton::Post)->click();
        // The screen is part of what identifies a right, so changing it has to update the old row.
        // Had it been added as a new one, 1101:1 would still be in this list.
        EXPECT_EQ(rights(1), s.expect);
    }
    EXPECT_EQ(value("SELECT UpdateUserID FROM SysTUserPermit WHERE UserID = 1 AND ModuleID = 1231").toInt(),
              1);
    // The neighbouring right keeps its seeded author 9, which shows that posting one row does not
    // rewrite the other.
    EXPECT_EQ(value("SELECT UpdateUserID FROM SysTUserPermit WHERE UserID = 1 AND ModuleID = 9001").toInt(),
              9);
    EXPECT_TRUE(dbErrors.isEmpty() && reported.isEmpty()) << (dbErrors + reported).join('\n').toStdString();
}

TEST_F(SystemUserFrame, LeavingAsksAndYesPostsOnlyTheUserRow)
{
    // Crosses the edited box with the answer. With {false, true} the name becomes "after" and the
    // hash stays that of pw2; with {true, true} the name stays "before" and the hash becomes that
    // of "fresh".
    const struct {
        bool password; // type a password, else a user name
        bool answer;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.password << c.answer);
        // Runs before the frame opens, so the frame reads these values and an earlier pass leaves
        // no trace in the comparison.
        exec("UPDATE SysMUser SET UserName = ?, UserPassword = ? WHERE UserID = 2",
             {QStringLiteral("before"), TDM::HashPassword("pw2")});
        TFrameSystemUser *frame = openUsers();
        ASSERT_NE(frame, nullptr);
        clickRow(frame->GridUser, 2);
        if (c.password)
            retype(frame->EditPassword, QStringLiteral("fresh"));
        else
            retype(frame->DBEUserName, QStringLiteral("after"));
        // Forgets the questions of earlier passes, so that the count of 1 below belongs to this
        // closing alone. The answer has to be ready before CloseFrame() asks.
        host->Scripted.Asked.clear();
        host->Scripted.Answer(Prompt::Save, c.answer);
        host->CloseFrame(); // another top button
        EXPECT_EQ(host->Scripted.Count(Prompt::Save), 1);
        const bool saved = c.answer;
        EXPECT_EQ(value("SELECT UserName FROM SysMUser WHERE UserID = 2").toString(),
                  saved && !c.password ? "after" : "before");
        EXPECT_EQ(value("SELECT UserPassword FROM SysMUser WHERE UserID = 2").toString(),
                  TDM::HashPassword(saved && c.password ? "fresh" : "pw2"));
        // the rights are untouched
        EXPECT_EQ(value("SELECT COUNT(*) FROM SysTUserPermit WHERE UpdateUserID = 9").toInt(), 2);
        // Together with the count above this rules out both a rewritten right and an added one.
        EXPECT_EQ(value("SELECT COUNT(*) FROM SysTUserPermit").toInt(), 2);
    }
}

TEST_F(SystemUserFrame, FindLocatesTheChosenUserOrSaysItIsNotThere)
{
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    // A user stored after the list was read is found by the dialog but is not
    // in the list.
    exec("INSERT INTO SysMUser (UserID, UserLogin) VALUES (?, ?)", {7, "zzlate"});
    // The order matters: the third search fails and must leave the list where the second put it,
    // hence "kru" after looking for "zzl".
    const struct {
        const char *text;
        QString loginAfter;
        bool notFound;
    } cases[] = {{"somc", "somchai", false}, {"kr", "kru", false}, {"zzl", "kru", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ModalDriver modal;
        // Starts at an impossible count, so the check fails if the dialog's handler did not run.
        int rows = -1;
        modal.on<TFormDialogFindUser>([&](TFormDialogFindUser *d) {
            d->EditFind->setText(QString::fromUtf8(c.text));
            rows = d->QueryFind->recordCount();
            // Return in the search box accepts the single match; no button is needed.
            key(d->EditFind, Qt::Key_Return);
        });
        bool notFoundShown = false;
        if (c.notFound)
            modal.on<TFormDialogDataNotFound>([&](TFormDialogDataNotFound *d) {
                notFoundShown = true;
                d->BtnOk->click();
            });
        // Goes through the host's current frame as the find button does. The handlers have to be
        // registered by now, because the dialogs open during this call.
        host->CurrentFrame->FindData(); // the find button
        EXPECT_TRUE(modal.done());
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(notFoundShown, c.notFound);
        EXPECT_EQ(login(frame), c.loginAfter);
        runDeferredDeletes();
    }
}

TEST_F(SystemUserFrame, TeacherChosenInTheFindDialogIsLinked)
{
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    clickRow(frame->GridUser, 1); // kru
    ModalDriver modal;
    // This local hides the helper type() for the rest of the test, so text has to be entered some
    // other way here.
    int type = -1;
    QStringList listed;
    modal.on<TFormDialogFindPerson>([&](TFormDialogFindPerson *d) {
        type = d->PersonTypeID;
        d->EditFind->setText(QStringLiteral("สมชาย")); // a teacher and a student have this name
        // Collects the codes the dialog offers. S001 has the same first name, so seeing T001 alone
        // proves that the list is limited to teachers.
        for (int row = 0; row < d->QueryFind->recordCount(); ++row)
            listed << d->QueryFind->valueAt(row, d->QueryFind->fieldByName(QStringLiteral("PersonCode")))
                          .toString();
        d->BtnOk->click();
    });
    frame->BtnFind->click();
    EXPECT_EQ(type, 1);
    EXPECT_EQ(listed, QStringList{"T001"});
    // Choosing a teacher only edits the user row; the link reaches the table with the Post further
    // down, though the name labels already follow it.
    EXPECT_EQ(frame->QueryUser->state(), DataSetState::Edit);
    EXPECT_EQ(frame->QueryUser->fieldByName(QStringLiteral("PersonID"))->asInteger(), teacherId);
    EXPECT_EQ(frame->DBTFirstName->text(), QStringLiteral("สมชาย"));
    EXPECT_EQ(frame->DBTLastName->text(), QStringLiteral("ใจดี"));
    EXPECT_TRUE(frame->DBEPersonID->displayText().contains(QStringLiteral("T001")));
    host->Navigator->button(NavigatorButton::Post)->click();
    EXPECT_EQ(value("SELECT PersonID FROM SysMUser WHERE UserID = 3").toInt(), teacherId);

    // Delete in the teacher box clears the link.
    key(frame->DBEPersonID, Qt::Key_Delete);
    host->Navigator->button(NavigatorButton::Post)->click();
    // The link is stored as NULL and not as person 0.
    EXPECT_TRUE(value("SELECT PersonID FROM SysMUser WHERE UserID = 3").isNull());
    EXPECT_EQ(frame->DBTFirstName->text(), QString());
}

// ---------------------------------------------------------------- rights dialog

namespace
{

// Adds a way to pick screens by id to the user fixture. Row numbers in the dialog depend on its
// sort order, so the tests name modules instead.
class SelectModuleDialog : public SystemUserFrame
{
  protected:
    // Selects the rows of the given screens in the dialog's grid.
    static void selectModules(TFormDialogSelectModule *d, const QList<int> &modules)
    {
        // Translates module ids into grid rows by scanning the dialog's list. An id that is not
        // offered is passed over, and an empty list clears the selection.
        QList<int> rows;
        for (int row = 0; row < d->QueryModule->recordCount(); ++row)
            if (modules.contains(
                    d->QueryModule->valueAt(row, d->QueryModule->fieldByName("ModuleID")).toInt()))
                rows << row;
        selectRows(d->GridModule, rows);
    }
};

} // namespace

TEST_F(SelectModuleDialog, OnePermitForTwoScreensAndThreeUsersWritesSixRows)
{
    // Gives somchai a right on 1101 beforehand, as admin already has one. Of the 2 x 3 = 6 pairs
    // two exist and four are new, so the dialog must replace as well as add.
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (?, ?, ?)", {2, 1101, 0});
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    selectRows(frame->GridUser, {0, 1, 2});
    ModalDriver modal;
    // Both start opposite to what is expected, so a handler that does not run cannot pass the
    // checks.
    int offered = 0;
    bool otherOffered = true;
    modal.on<TFormDialogSelectModule>([&](TFormDialogSelectModule *d) {
        offered = d->QueryModule->recordCount();
        otherOffered = d->QueryModule->locate(QStringLiteral("ModuleID"), 9001);
        d->EditPermitID->selectKey(2);
        selectModules(d, {1101, 1103});
        d->BtnOk->click();
    });
    frame->BtnDup->click();
    ASSERT_TRUE(modal.done());
    EXPECT_EQ(offered, 40);
    EXPECT_FALSE(otherOffered);

    // Admin's old level 1 on 1101 is replaced by 2, while the right on 9001, which was not chosen,
    // stays as it was.
    EXPECT_EQ(rights(1), QStringList({"1101:2", "1103:2", "9001:1"}));
    EXPECT_EQ(rights(2), QStringList({"1101:2", "1103:2"}));
    EXPECT_EQ(rights(3), QStringList({"1101:2", "1103:2"}));
    // Checks the author and Version on all six rows, so the replaced ones must be marked anew just
    // like the added ones.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SysTUserPermit WHERE ModuleID IN (1101, 1103) AND UpdateUserID = 1 "
                    "AND LENGTH(Version) = 14")
                  .toInt(),
              6);
    // The frame is on the last selected user and shows that user's new rights.
    EXPECT_EQ(login(frame), "somchai");
    EXPECT_EQ(frame->QueryPermit->recordCount(), 2);
    EXPECT_EQ(frame->LabePermitCoun->text(), "1/2");
    // The selection is cleared after the dialog, so a second click does not silently repeat it for
    // the same users.
    EXPECT_TRUE(frame->GridUser->selectedRows().isEmpty());
    EXPECT_TRUE(dbErrors.isEmpty() && reported.isEmpty()) << (dbErrors + reported).join('\n').toStdString();
}

TEST_F(SelectModuleDialog, WithoutAPermitTheHintBlinksAndNothingIsWritten)
{
    TFrameSystemUser *frame = openUsers();
    ASSERT_NE(frame, nullptr);
    selectRows(frame->GridUser, {0, 1});
    ModalDriver modal;
    // Each flag starts at the opposite of its expected value, so the test fails if the handler
    // does not run.
    bool openAfterOk = false, timerRunning = false, timerAfterCloseUp = true, hintAfterCloseUp = true;
    QList<bool> shown;
    modal.on<TFormDialogSelectModule>([&](TFormDialogSelectModule *d) {
        EXPECT_TRUE(d->LabelPermit->isHidden());
        selectModules(d, {1101});
        d->BtnOk->click();
        // Read right after the OK click: without a permit the dialog must refuse to close and
        // start its hint timer.
        openAfterOk = d->isVisible();
        timerRunning = d->Timer1->isActive();
        EXPECT_EQ(d->Timer1->interval(), 300);
        shown << !d->LabelPermit->isHidden();
        // Calls the timer's method directly instead of waiting for real 300 ms ticks, which makes
        // the blink pattern exact and the test quick.
        for (int tick = 0; tick < 6; ++tick) {
            d->Timer1Timer();
            shown << !d->LabelPermit->isHidden();
        }
        // Closing the permit list ends the blinking, chosen or not.
        d->EditPermitID->showPopup();
        d->EditPermitID->hidePopup();
        timerAfterCloseUp = d->Timer1->isActive();
        hintAfterCloseUp = !d->LabelPermit->isHidden();
        // OK has been refused, so Cancel is what ends the modal dialog and lets the button click
        // below return.
        d->BtnCancel->click();
    });
    frame->BtnDup->click();
    ASSERT_TRUE(modal.done());
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(timerRunning);
    // The first entry is the state after OK, the rest are ticks 1 to 6. The hint is hidden on the
    // fifth tick and back on the sixth, so it shows for 5 x 300 = 1500 ms and is gone for 300 ms.
    EXPECT_EQ(shown, QList<bool>({true, true, true, true, true, false, true}));
    EXPECT_FALSE(timerAfterCloseUp);
    EXPECT_FALSE(hintAfterCloseUp);
    EXPECT_EQ(value("SELECT COUNT(*) FROM SysTUserPermit").toInt(), 2);
}

TEST_F(SelectModuleDialog, APermitWithoutScreensOrUsersClosesWithoutWriting)
{
    // One of the two selections is missing in each case. Unlike a missing permit this does not
    // hold the dialog open: it closes and the seeded rights stay as they are.
    const struct {
        bool users;
        bool modules;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.users << c.modules);
        TFrameSystemUser *frame = openUsers();
        ASSERT_NE(frame, nullptr);
        selectRows(frame->GridUser, c.users ? QList<int>{0, 1, 2} : QList<int>{});
        ModalDriver modal;
        bool closed = false;
        modal.on<TFormDialogSelectModule>([&](TFormDialogSelectModule *d) {
            d->EditPermitID->selectKey(1);
            // The grid opens with its current row selected; without screens
            // the user has taken that row out of the selection.
            selectModules(d, c.modules ? QList<int>{1101, 1103} : QList<int>{});
            d->BtnOk->click();
            closed = !d->isVisible();
        });
        frame->BtnDup->click();
        EXPECT_TRUE(closed);
        EXPECT_EQ(rights(1), QStringList({"1101:1", "9001:1"}));
        EXPECT_EQ(value("SELECT COUNT(*) FROM SysTUserPermit").toInt(), 2);
    }
}

// ---------------------------------------------------------------- password change

namespace
{

// Adds opening the password frame and a real sign-in to the user fixture, so a changed password
// can be tested by using it.
class ChangePasswordFrame : public SystemUserFrame
{
  protected:
    TFrameSystemChangePassword *openPassword()
    {
        // 0 is not the user frame's id, so openItem() takes its second branch.
        return qobject_cast<TFrameSystemChangePassword *>(openItem(0));
    }
    // Signs in through the sign-in dialog; the user's id or -1.
    static int signIn(const QString &name, const QString &password)
    {
        auto *dialog = new TFormLogin;
        // Execute() blocks, so the input is queued first and runs once the dialog's event loop
        // starts. The strings are copied into the lambda, and the dialog as context drops the call
        // if it is destroyed earlier.
        QTimer::singleShot(0, dialog, [=] {
            dialog->EditLogin->setText(name);
            dialog->EditPassword->setText(password);
            dialog->BtnOk->click();
            // A refused sign-in leaves the dialog open; without this Cancel, Execute() would not
            // return.
            if (dialog->isVisible())
                dialog->BtnCancel->click();
        });
        return dialog->Execute();
    }
};

} // namespace

TEST_F(ChangePasswordFrame, MessagesAndWhatIsStored)
{
    // The two entries are compared with regard to case, so abc against ABC is a mismatch. The Thai
    // entry checks that text beyond ASCII survives both the hashing and the later sign-in.
    const struct {
        int userId;
        const char *first, *second;
        QString message;
        // Passed through Look::fromBgr, so the lowest byte is red: 0x8080FF is a light red for a
        // refusal and 0xBFFFBF a light green for success.
        quint32 colour;
        bool changes;
    } cases[] = {
        {1, "", "", QStringLiteral("รหัสผ่านไม่สามารถว่างได้"), 0x8080FF, false},
        {1, "", "abc", QStringLiteral("รหัสผ่านไม่สามารถว่างได้"), 0x8080FF, false},
        {1, "abc", "abd", QStringLiteral("รหัสผ่านทั้ง 2 ครั้งไม่ตรงกัน"), 0x8080FF, false},
        {1, "abc", "ABC", QStringLiteral("รหัสผ่านทั้ง 2 ครั้งไม่ตรงกัน"), 0x8080FF, false},
        {1, "ใหม่123", "ใหม่123", QStringLiteral("การเปลี่ยนรหัสผ่านเสร็จสิ้น"), 0xBFFFBF, true},
        // The signed-in user's row is gone: no row takes the password.
        {99, "abc", "abc", QStringLiteral("เปลี่ยนรหัสผ่านไม่สำเร็จ"), 0x8080FF, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.userId << " " << c.first << "/" << c.second);
        // The successful case changes admin's password, so each pass starts by putting the known
        // one back.
        exec("UPDATE SysMUser SET UserPassword = ? WHERE UserID = 1", {TDM::HashPassword("admin")});
        dm.UserID = c.userId;
        TFrameSystemChangePassword *frame = openPassword();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible()); // opened without a rights look-up
        // The frame edits no dataset, so the host's navigator has nothing to steer.
        EXPECT_EQ(host->Navigator->dataSource(), nullptr);
        EXPECT_EQ(frame->LabelMessage->text(), QString());
        frame->EditPassword1->setText(QString::fromUtf8(c.first));
        frame->EditPassword2->setText(QString::fromUtf8(c.second));
        frame->BtnChange->click();
        EXPECT_EQ(frame->LabelMessage->text(), c.message);
        EXPECT_EQ(frame->LabelMessage->palette().color(QPalette::WindowText), Look::fromBgr(c.colour));
        EXPECT_EQ(value("SELECT UserPassword FROM SysMUser WHERE UserID = 1").toString(),
                  TDM::HashPassword(c.changes ? QString::fromUtf8(c.first) : QStringLiteral("admin")));
        // For user 99 this shows that the failed change did not create the missing row.
        EXPECT_EQ(value("SELECT COUNT(*) FROM SysMUser").toInt(), 3);
        // the next sign-in takes the stored password only
        EXPECT_EQ(signIn("admin", QString::fromUtf8(c.first)), c.changes ? 1 : -1);
        // The counterpart of the line above: after a change the old password must be refused, and
        // after a refusal it must still work.
        EXPECT_EQ(signIn("admin", "admin"), c.changes ? -1 : 1);
        // a key press in either box empties the message
        if (!c.message.isEmpty()) {
            // Uses the second box for user 1 and the first for user 99, so both boxes are covered
            // across the cases.
            key(c.userId == 1 ? frame->EditPassword2 : frame->EditPassword1, Qt::Key_A, "a");
            EXPECT_EQ(frame->LabelMessage->text(), QString());
        }
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(ChangePasswordFrame, EnterMovesFromTheFirstBoxAndDoesNotChangeFromTheSecond)
{
    TFrameSystemChangePassword *frame = openPassword();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditPassword1);
    type(frame->EditPassword1, QStringLiteral("123"));
    key(frame->EditPassword1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditPassword2);
    // Both boxes now hold the same text, which the button would accept. If Return in the second
    // box triggered the change, the message and the stored hash below would show it.
    type(frame->EditPassword2, QStringLiteral("123"));
    key(frame->EditPassword2, Qt::Key_Return);
    EXPECT_EQ(frame->LabelMessage->text(), QString());
    EXPECT_EQ(value("SELECT UserPassword FROM SysMUser WHERE UserID = 1").toString(),
              TDM::HashPassword("admin"));
}
