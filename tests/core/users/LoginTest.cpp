/*
 * Signs in through the login dialog against a fresh database, either by calling CheckLogin
 * directly or by running Execute with steps that act inside its modal loop. An accepted sign-in
 * sets the dialog's UserID and puts the login name and password hash into the data module; a
 * refused or failed one leaves the values SetUp put there, which is how the tests tell them apart.
 * A dialog that closes frees itself by a deferred delete, so tests hold it in a QPointer and,
 * outside a modal run, send the pending deletes before asking whether it is gone. One that was
 * never closed is deleted by the test.
 */
#include "core/users/FLogin.h"

#include "core/data/DataModule.h"
#include "platform/widgets/ExceptionReport.h"
#include "support/DataModuleFixture.h"
#include "support/ProgramLook.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// The same text answers an unknown name and a wrong password, so the message does not tell which
// of the two was at fault.
const QString Refused = QStringLiteral("ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ");

// The data module on a fresh copy of the template, with a few more users.
class LoginTest : public DataModuleFixture
{
  protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(DM, &dm);
        // "1234" hashes to 81dc9bdb52.
        exec("INSERT INTO SysMUser (UserID, UserLogin, UserPassword) VALUES "
             "(2, 'nopass', ''), (3, 'nullpass', NULL), (4, 'ครูสมศรี', '81dc9bdb52'), (5, 'upper', "
             "'81DC9BDB52')");
        // Marker values: a test that still finds "before" knows that the dialog wrote nothing into
        // the data module.
        dm.LoginName = QStringLiteral("before");
        dm.PasswordHash = QStringLiteral("before");
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
    }
    void TearDown() override
    {
        // The presenter holds a pointer to this fixture, so it is taken back before the fixture
        // goes.
        ExceptionReport::setPresenter({});
        // Dialogs closed by a test free themselves here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // sendEvent delivers at once, so the dialog has already reacted when this returns. The press
    // may close the dialog; the release can still be sent because the widget is freed only later,
    // by the deferred delete.
    static void pressEnter(QWidget *target)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(target, &release);
    }

    // Runs Execute with the steps done inside the modal loop; a watchdog
    // closes a dialog a step left open.
    static int execute(TFormLogin *dialog, std::function<void(TFormLogin *)> steps)
    {
        // Queued before Execute blocks, and run once its modal loop turns. The dialog is the
        // context of both timers, so neither fires after it has been freed; a normal run thus
        // never reaches the watchdog.
        QTimer::singleShot(0, dialog, [dialog, steps] { steps(dialog); });
        QTimer::singleShot(5000, dialog, [dialog] {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        });
        return dialog->Execute();
    }

    // Messages that went to the exception presenter. A refusal does not appear here, only in the
    // dialog's own label.
    QStringList reported;
};

// ------------------------------------------------------------------- the check

struct LoginCase {
    const char *name;
    // Login and password are UTF-8, as the Thai login needs.
    const char *login;
    const char *password;
    int userId;       // -1: refused
    const char *hash; // stored into the data module when accepted
};

// Found by GoogleTest through the argument's namespace, so it has to stay beside LoginCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const LoginCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoginCheckTest : public LoginTest, public ::testing::WithParamInterface<LoginCase>
{
};

TEST_P(LoginCheckTest, AcceptsOnlyTheStoredPassword)
{
    const LoginCase &c = GetParam();
    QPointer<TFormLogin> dialog = new TFormLogin;
    dialog->EditLogin->setText(QString::fromUtf8(c.login));
    dialog->EditPassword->setText(QString::fromUtf8(c.password));
    dialog->CheckLogin();

    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(dialog->UserID, c.userId);
    const bool accepted = c.userId != -1;
    if (accepted) {
        EXPECT_EQ(dialog->LabelError->text(), QString());
        EXPECT_EQ(dm.LoginName, QString::fromUtf8(c.login)); // as typed, not as stored
        EXPECT_EQ(dm.PasswordHash, QString::fromUtf8(c.hash));
        // The query is closed again after a successful check, so no cursor stays open on the user
        // table.
        EXPECT_FALSE(dialog->QueryLogin->isActive());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    } else {
        EXPECT_EQ(dialog->LabelError->text(), Refused);
        EXPECT_EQ(dm.LoginName, QStringLiteral("before"));
        EXPECT_EQ(dm.PasswordHash, QStringLiteral("before"));
        // The fields keep what was typed for another try.
        EXPECT_EQ(dialog->EditLogin->text(), QString::fromUtf8(c.login));
        EXPECT_EQ(dialog->EditPassword->text(), QString::fromUtf8(c.password));
    }
    // An accepted sign-in closes the dialog, which frees itself; a refused one
    // leaves it open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Null exactly when the sign-in was accepted. The delete below then gets a null pointer, which
    // does nothing, and otherwise frees the dialog left open.
    EXPECT_EQ(dialog.isNull(), accepted);
    delete dialog.data();
}

// Names match without regard to case, so "ADMIN" is user 1, but the hash is compared exactly: user
// 5 is refused with "1234" because the stored 81DC9BDB52 differs in case from 81dc9bdb52. An empty
// or NULL stored password admits nobody, not even with an empty password typed. The case names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Logins, LoginCheckTest,
    ::testing::Values(LoginCase{"admin", "admin", "admin", 1, "21232f297a"},
                      LoginCase{"login_in_other_case", "ADMIN", "admin", 1, "21232f297a"},
                      LoginCase{"thai_login", "ครูสมศรี", "1234", 4, "81dc9bdb52"},
                      LoginCase{"wrong_password", "admin", "secret", -1, ""},
                      LoginCase{"password_in_other_case", "admin", "ADMIN", -1, ""},
                      LoginCase{"empty_password", "admin", "", -1, ""},
                      LoginCase{"unknown_user", "guest", "admin", -1, ""},
                      LoginCase{"empty_login", "", "", -1, ""},
                      LoginCase{"login_with_trailing_space", "admin ", "admin", -1, ""},
                      LoginCase{"injection_in_login", "admin' OR '1'='1", "admin", -1, ""},
                      LoginCase{"injection_in_both", "' OR '1'='1' --", "' OR '1'='1", -1, ""},
                      LoginCase{"injection_with_comment", "admin'--", "admin", -1, ""},
                      LoginCase{"stored_empty_password_empty_typed", "nopass", "", -1, ""},
                      LoginCase{"stored_empty_password_typed", "nopass", "x", -1, ""},
                      LoginCase{"stored_null_password_empty_typed", "nullpass", "", -1, ""},
                      LoginCase{"stored_hash_in_upper_case", "upper", "1234", -1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoginTest, InjectionLeavesTheTableAlone)
{
    auto *dialog = new TFormLogin;
    dialog->EditLogin->setText(QStringLiteral("x'; DELETE FROM SysMUser; --"));
    dialog->EditPassword->setText(QStringLiteral("x"));
    dialog->CheckLogin();
    EXPECT_EQ(dialog->LabelError->text(), Refused);
    delete dialog;

    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM SysMUser")));
    ASSERT_TRUE(q.next());
    // The template's one user and the four that SetUp adds.
    EXPECT_EQ(q.value(0).toInt(), 5);
}

TEST_F(LoginTest, DatabaseErrorIsShownAndTheDialogStaysOpen)
{
    auto *dialog = new TFormLogin;
    QPointer<TFormLogin> alive = dialog;
    // With its table gone the query fails with a database error, which must not be taken for a
    // wrong password.
    exec(QStringLiteral("ALTER TABLE SysMUser RENAME TO SysMUserGone"));
    dialog->EditLogin->setText(QStringLiteral("admin"));
    dialog->EditPassword->setText(QStringLiteral("admin"));
    EXPECT_NO_THROW(dialog->CheckLogin());
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(dialog->UserID, -1);
    EXPECT_EQ(dm.LoginName, QStringLiteral("before"));
    // Had the error closed the dialog, its deferred delete would run here and the next check would
    // find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());

    // The table back: the same dialog signs in.
    exec(QStringLiteral("ALTER TABLE SysMUserGone RENAME TO SysMUser"));
    dialog->CheckLogin();
    EXPECT_EQ(dialog->UserID, 1);
    // Still the one message from the failed attempt: the second check reported nothing.
    EXPECT_EQ(reported.size(), 1);
}

// ------------------------------------------------------------------ Execute

TEST_F(LoginTest, CancelAndCloseReturnMinusOne)
{
    // Each way ends the modal loop without a check, so Execute answers -1 and the data module
    // keeps its markers.
    const std::function<void(TFormLogin *)> ways[] = {
        [](TFormLogin *d) { d->BtnCancel->click(); },
        [](TFormLogin *d) { d->close(); },
        [](TFormLogin *d) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent to the editor and not to the dialog, as a key typed there would be: the editor
            // has to pass Escape on to its parent.
            QApplication::sendEvent(d->EditLogin, &escape);
        },
        // Typed right but given up: still none.
        [](TFormLogin *d) {
            d->EditLogin->setText(QStringLiteral("admin"));
            d->EditPassword->setText(QStringLiteral("admin"));
            d->BtnCancel->click();
        },
    };
    int way = 0;
    for (const auto &giveUp : ways) {
        QPointer<TFormLogin> dialog = new TFormLogin;
        EXPECT_EQ(execute(dialog, giveUp), -1) << "way " << way;
        // The dialog is already gone when Execute returns, so a caller must take the user from the
        // return value and not from the dialog's UserID.
        EXPECT_TRUE(dialog.isNull()) << "way " << way; // freed on closing
        EXPECT_EQ(dm.LoginName, QStringLiteral("before"));
        ++way;
    }
}

TEST_F(LoginTest, WrongThenRightSignsIn)
{
    QPointer<TFormLogin> dialog = new TFormLogin;
    // Filled from within the steps, because the labels can no longer be read once Execute has
    // returned.
    QStringList seen;
    const int result = execute(dialog, [&](TFormLogin *d) {
        seen << (d->isVisible() && d->isModal() ? "shown" : "hidden") << d->LabelError->text();
        d->EditLogin->setText(QStringLiteral("Admin"));
        d->EditPassword->setText(QStringLiteral("wrong"));
        d->BtnOk->click();
        seen << d->LabelError->text() << (d->isVisible() ? "open" : "closed");
        d->EditPassword->setText(QStringLiteral("admin"));
        // Enter in the password field signs in without a click on OK; the login name typed before
        // the refusal is still there and is used again.
        pressEnter(d->EditPassword);
    });
    EXPECT_EQ(seen, (QStringList{"shown", "", Refused, "open"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dm.LoginName, QStringLiteral("Admin"));
    EXPECT_EQ(dm.PasswordHash, QStringLiteral("21232f297a"));
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(LoginTest, EnterMovesFromTheLoginAndChecksOnceFromThePassword)
{
    QPointer<TFormLogin> dialog = new TFormLogin;
    int checks = 0;
    // Counts the checks by the openings of the login query, so an Enter that also clicked the
    // default button would show as an extra one.
    dialog->QueryLogin->afterOpen = [&](Query &) { ++checks; };
    // Focus in the login name as the dialog shows: a dialog then makes a push
    // button its default, and an Enter the editor passes on would click it.
    dialog->EditLogin->setFocus();
    QStringList seen;
    const int result = execute(dialog, [&](TFormLogin *d) {
        d->EditLogin->setText(QStringLiteral("admin"));
        pressEnter(d->EditLogin);
        // focusWidget() names the child that has the focus within the dialog even when the window
        // itself is not the active one.
        seen << (d->focusWidget() == d->EditPassword ? "password" : "elsewhere") << d->LabelError->text()
             << QString::number(checks);
        d->EditPassword->setText(QStringLiteral("wrong"));
        pressEnter(d->EditPassword);
        seen << d->LabelError->text() << QString::number(checks);
        d->EditPassword->setText(QStringLiteral("admin"));
        pressEnter(d->EditPassword);
    });
    EXPECT_EQ(seen, (QStringList{"password", "", "0", Refused, "1"}));
    EXPECT_EQ(result, 1);
    // One for the wrong password and one for the right one; Enter in the login name only moved the
    // focus.
    EXPECT_EQ(checks, 2);
}

TEST_F(LoginTest, ExecuteStartsAfreshWithoutAMessage)
{
    QPointer<TFormLogin> dialog = new TFormLogin;
    // Leftovers of an earlier use: Execute has to clear the label before the dialog shows, and
    // must answer -1 and not the old 7.
    dialog->LabelError->setText(QStringLiteral("old"));
    dialog->UserID = 7;
    QString shownMessage;
    const int result = execute(dialog, [&](TFormLogin *d) {
        shownMessage = d->LabelError->text();
        d->reject();
    });
    EXPECT_EQ(shownMessage, QString());
    EXPECT_EQ(result, -1);
}

// Uses no fixture, since LoginTest would supply the database whose absence makes Connect ask for
// the end.
TEST(LoginEnd, EndRequestedReturnsAtOnceWithoutShowing)
{
    QTemporaryDir app; // no database and no template: start-up is to end
    TDM dm;
    ASSERT_EQ(DM, &dm);
    dm.AppDir = app.path();
    dm.Connect();
    ASSERT_TRUE(dm.EndRequested());

    QPointer<TFormLogin> dialog = new TFormLogin;
    bool shown = false;
    // Can fire only if Execute starts an event loop. In that case it also closes the dialog, so
    // the test fails instead of hanging.
    QTimer::singleShot(0, dialog, [&] {
        shown = true;
        dialog->reject();
    });
    EXPECT_EQ(dialog->Execute(), -1);
    // Sends the deferred deletes alone, so the zero timer gets no chance to fire here and goes
    // with the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(LoginTest, DraggingTheBackgroundMovesTheWindow)
{
    auto *dialog = new TFormLogin;
    dialog->move(100, 100);
    dialog->show();
    // Positions are relative to the background and turned into global ones at the window's current
    // place. Every move claims the left button is held, even before the press and after the
    // release, so the dialog has to go by the press and release it received.
    const auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, QPointF(at), dialog->ImgBackground->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog->ImgBackground, &e);
    };
    mouse(QEvent::MouseMove, {10, 10}); // no press yet: nothing moves
    EXPECT_EQ(dialog->pos(), QPoint(100, 100));
    mouse(QEvent::MouseButtonPress, {10, 10});
    mouse(QEvent::MouseMove, {25, 5});
    // The pointer went from (10, 10) to (25, 5), that is 15 right and 5 up, and the window from
    // (100, 100) follows by the same amount.
    EXPECT_EQ(dialog->pos(), QPoint(115, 95));
    mouse(QEvent::MouseButtonRelease, {25, 5});
    mouse(QEvent::MouseMove, {40, 40});
    EXPECT_EQ(dialog->pos(), QPoint(115, 95));
    dialog->close();
}

TEST_F(LoginTest, PasswordIsMaskedAndTabGoesLoginPasswordOkCancel)
{
    auto *dialog = new TFormLogin;
    EXPECT_EQ(dialog->EditPassword->echoMode(), QLineEdit::Password);
    // The widgets Tab visits, from the login name on.
    QList<QWidget *> order{dialog->EditLogin};
    // The focus chain is a ring that also holds widgets Tab skips, hence the test of the focus
    // policy. The walk ends back at the login name, or at ten entries if there are more than
    // expected.
    for (QWidget *w = dialog->EditLogin->nextInFocusChain(); w != dialog->EditLogin && order.size() < 10;
         w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
    EXPECT_EQ(order,
              (QList<QWidget *>{dialog->EditLogin, dialog->EditPassword, dialog->BtnOk, dialog->BtnCancel}));
    delete dialog;
}

} // namespace

TEST_F(LoginTest, TheRefusalShowsWholeInTheProgramsFace)
{
    // Comes before the dialog, so that the dialog is built and measured while this look is in
    // place.
    ProgramLook look;
    auto *dialog = new TFormLogin;
    dialog->show();
    dialog->EditLogin->setText(QStringLiteral("admin"));
    dialog->EditPassword->setText(QStringLiteral("wrong"));
    dialog->CheckLogin();
    // Lets pending layout and font changes take effect before the label is measured.
    QApplication::processEvents();
    ASSERT_EQ(dialog->LabelError->text(), Refused);
    EXPECT_LE(dialog->LabelError->sizeHint().width(), dialog->LabelError->width());
    // The width check alone is not enough: a label wide enough for its text could still reach past
    // the dialog's edge.
    EXPECT_TRUE(dialog->rect().contains(dialog->LabelError->geometry()));
    delete dialog;
}
