/*
 * Drives the person, user and folder dialogs as a user would, by typing, keys and clicks, and
 * compares the rows listed and the value Execute returns. The search tests work on seeded tables
 * and set the edit's text without showing the dialog. The Execute tests hand a DialogDriver their
 * action first, because Execute blocks until the dialog is closed. The folder tests run in a
 * temporary tree that is made the current folder, and check that the dialog leaves the current
 * folder as it was.
 */
#include "core/data/DataModule.h"
#include "core/ui/FDialogFindPerson.h"
#include "core/ui/FDialogFindUser.h"
#include "core/ui/FDialogFolder.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "support/DataModuleFixture.h"
#include "support/DialogDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

// The template with a few persons and users. Person codes sort T001 < T002 <
// T003; the student S001 shares a citizen-id prefix with the teacher T001.
class FindDialogs : public DataModuleFixture
{
  protected:
    // Seeds the tables after the base fixture has set up the data module. A fatal failure in the
    // base SetUp only leaves that function, so it has to be asked for here before the connection
    // is used.
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Collects the messages that would otherwise be presented, so a test can require that
        // there were none. The lambda holds this fixture's address, which is why TearDown has to
        // replace the presenter before the fixture is destroyed.
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
        struct Person {
            int type;
            const char *code, *first, *last, *pid;
        };
        const Person persons[] = {
            {1, "T001", "สมชาย", "ใจดี", "1234567890123"},
            {1, "T002", "สมหญิง", "รักเรียน", ""},
            {1, "T003", "Anan", "Boon", "3210987654321"},
            {0, "S001", "สมชาย", "นักเรียน", "1234500000000"},
        };
        for (const Person &p : persons) {
            QSqlQuery q(dm.DBConnection->database());
            q.prepare("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName, PID) "
                      "VALUES (?, ?, ?, ?, ?)");
            // Values are bound by position, so their order here must follow the column list of the
            // INSERT.
            for (const QVariant &v :
                 {QVariant(p.type), QVariant(QString::fromUtf8(p.code)), QVariant(QString::fromUtf8(p.first)),
                  QVariant(QString::fromUtf8(p.last)), QVariant(QString::fromUtf8(p.pid))})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
            // The ids are given by the database, so tests look up the expected id by person code
            // instead of assuming a number.
            personIds[QString::fromUtf8(p.code)] = q.lastInsertId().toInt();
        }
        QSqlQuery users(dm.DBConnection->database());
        users.prepare("INSERT INTO SysMUser (UserID, UserLogin, UserName) VALUES (?, ?, ?)");
        // execBatch takes one list per column, not per row: the first entries together make the
        // user 2, somchai, and the second entries the user 3, kru, whose name is somsri. The three
        // lists must stay equally long.
        users.addBindValue(QVariantList{2, 3});
        users.addBindValue(QVariantList{QStringLiteral("somchai"), QStringLiteral("kru")});
        users.addBindValue(QVariantList{QStringLiteral("สมชาย ใจดี"), QStringLiteral("somsri")});
        ASSERT_TRUE(users.execBatch());
    }
    void TearDown() override
    {
        // Takes out the lambda that refers to this fixture, then lets dialogs waiting for their
        // deferred deletion go.
        ExceptionReport::setPresenter({});
        runDeferredDeletes();
    }

    // A column of every row of the dialog's query.
    static QStringList column(Query *query, const char *field)
    {
        QStringList values;
        // A query that was never opened gives the same empty list as one that found nothing; a
        // test that cares about the difference has to ask isActive itself.
        if (!query->isActive())
            return values;
        // Rows are numbered from 0 here and kept in the query's order, so comparing the result
        // also checks the sorting.
        for (int row = 0; row < query->recordCount(); ++row)
            values << query->valueAt(row, query->fieldByName(QString::fromLatin1(field))).toString();
        return values;
    }

    QStringList reported;
    QHash<QString, int> personIds;
};

} // namespace

TEST_F(FindDialogs, PersonSearchMatchesCodeNamesAndCitizenIdFromFiveCharacters)
{
    // The type limits the search: "12345" begins the citizen ids of both T001 and S001, but type 1
    // finds only the first and type 0 only the second. "t003" shows that case does not matter for
    // codes. From five characters on T002 drops out, since the pattern is then no longer empty.
    const struct {
        int type;
        const char *text;
        QStringList codes;
    } cases[] = {
        {1, "", {"T001", "T002", "T003"}},
        {1, "T00", {"T001", "T002", "T003"}},
        // Below five characters the citizen-id pattern is the empty text,
        // which T002 (citizen id stored empty) always matches.
        {1, "t003", {"T002", "T003"}},
        {1, "สม", {"T001", "T002"}},
        {1, "ใจ", {"T001", "T002"}},
        {1, "Boo", {"T002", "T003"}},
        {1, "zzz", {"T002"}},
        {1, "1234", {"T002"}}, // four digits: T001's citizen id does not match
        {1, "12345", {"T001"}},
        {1, "32109", {"T003"}},
        {1, "zzzzz", {}},
        {0, "12345", {"S001"}},
        {0, "", {"S001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QPointer<TFormDialogFindPerson> dialog = new TFormDialogFindPerson;
        dialog->PersonTypeID = c.type;
        EXPECT_FALSE(dialog->QueryFind->isActive()); // the grid starts empty
        // An edit reports a change only when its text differs from before. Going through "x" makes
        // the empty text of the first case a real change, so that the search runs and lists
        // everyone of the type.
        dialog->EditFind->setText(QStringLiteral("x"));
        dialog->EditFind->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(column(dialog->QueryFind, "PersonCode"), c.codes);
        // The grid's own model is counted too, as the query could be right while the grid still
        // shows an earlier result.
        EXPECT_EQ(dialog->GridFind->model()->rowCount(), c.codes.size());
        delete dialog;
    }
    // Searches that reported an error instead of raising one would show up here, for all cases
    // together.
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(FindDialogs, UserSearchMatchesLoginOrNameAndListsAllWhenTheTextIsDeleted)
{
    const struct {
        // The last case needs two texts: "q" finds nobody, and deleting it must bring back the
        // whole list instead of leaving the grid empty.
        QStringList typed; // successive texts of the search edit
        QStringList logins;
    } cases[] = {
        {{"s"}, {"kru", "somchai"}},
        {{"som"}, {"kru", "somchai"}},
        {{"ad"}, {"admin"}},
        {{"ผู้ดูแล"}, {"admin"}},
        {{"สมชาย"}, {"somchai"}},
        {{"q"}, {}},
        {{"q", ""}, {"admin", "kru", "somchai"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.join("|").toStdString());
        auto *dialog = new TFormDialogFindUser;
        for (const QString &text : c.typed)
            dialog->EditFind->setText(text);
        // Logins come back sorted. "s" finds kru through the name somsri and somchai through the
        // login, and kru is listed first.
        EXPECT_EQ(column(dialog->QueryFind, "UserLogin"), c.logins);
        delete dialog;
    }
}

TEST_F(FindDialogs, ExecuteReturnsTheChosenRowAndOkWithoutRowsStaysOpen)
{
    // In the first two cases OK has no row to take, once before any search and once after a search
    // without a result, so the dialog must stay open. In the third, T00 lists T001 to T003 and one
    // step down from the first row chooses T002.
    const struct {
        QStringList typed;  // texts typed before OK (empty: OK before typing)
        int moveDown;       // rows moved down with the Down key
        QString expectCode; // the chosen person, or empty for none
    } cases[] = {
        {{}, 0, {}},
        {{"zzzzz"}, 0, {}},
        {{"T00"}, 1, "T002"},
        {{"12345"}, 0, "T001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.join("|").toStdString());
        auto *dialog = new TFormDialogFindPerson;
        DialogDriver driver;
        bool stayedOpen = false;
        // Registered before Execute is called, since Execute returns only after the dialog has
        // closed; the action runs while it is shown.
        driver.whenShown<TFormDialogFindPerson>(dialog, [&](TFormDialogFindPerson *d) {
            for (const QString &text : c.typed)
                d->EditFind->setText(text);
            for (int i = 0; i < c.moveDown; ++i) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                // The key goes to the search edit, not to the grid: the edit keeps the focus while
                // the arrow keys move the chosen row.
                QApplication::sendEvent(d->EditFind, &down);
            }
            d->BtnOk->click();
            // The dialog can still be asked after an accepting click, because it is deleted later
            // from the event loop and not inside the click.
            stayedOpen = d->isVisible();
            // Without this Execute would remain in its modal loop, as the refused OK did not end
            // it.
            if (stayedOpen)
                d->BtnCancel->click();
        });
        const int chosen = dialog->Execute(1);
        EXPECT_FALSE(driver.watchdogFired());
        EXPECT_EQ(stayedOpen, c.expectCode.isEmpty());
        // -1 stands for no choice; otherwise the answer is the database id of the person, not the
        // row number.
        EXPECT_EQ(chosen, c.expectCode.isEmpty() ? -1 : personIds.value(c.expectCode));
        // Frees this round's dialog before the next one is built.
        runDeferredDeletes();
    }

    // The user dialog answers the UserID of the row taken.
    auto *users = new TFormDialogFindUser;
    DialogDriver driver;
    driver.whenShown<TFormDialogFindUser>(users, [](TFormDialogFindUser *d) {
        // The list is kru, somchai, so one step down reaches somchai, whose UserID is 2, and
        // Return in the edit takes it without the OK button.
        d->EditFind->setText(QStringLiteral("so")); // kru (by name), somchai
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(d->EditFind, &down);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d->EditFind, &enter);
    });
    EXPECT_EQ(users->Execute(), 2);
    EXPECT_FALSE(driver.watchdogFired());
}

// ---------------------------------------------------------------- folder dialog

namespace
{

// Builds a small folder tree (outer/inner and other) and makes its root the current folder for the
// length of a test.
class FolderDialog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        // The system's temporary folder may be reached through a symbolic link. The resolved form
        // is kept because the tests compare it as text with the paths the dialog answers.
        root = QDir::cleanPath(QDir(tree.path()).canonicalPath());
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("outer/inner")));
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("other")));
        before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root)); // the dialog opens at the current folder
    }
    void TearDown() override
    {
        // Leaves the temporary tree before the member that owns it is destroyed; some platforms
        // refuse to remove a folder that is the current one.
        QDir::setCurrent(before);
        runDeferredDeletes();
    }

    // The list's row of a folder once the model has read the open folder.
    static QModelIndex rowOf(TFormDialogFolder *dialog, const QString &name)
    {
        // The file system model reads folders in the background and delivers the entries through
        // the event loop. So the rows are searched again and again for up to five seconds, with
        // events processed in between. On a timeout the test is marked as failed and an invalid
        // index is returned.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            // Asked anew in each turn, since the list's root and the model's indexes can change
            // while entries arrive. For the same reason callers use the returned index at once and
            // do not keep it.
            const QModelIndex parent = dialog->DirectoryListBox1->rootIndex();
            for (int row = 0; row < dialog->FolderModel->rowCount(parent); ++row) {
                const QModelIndex index = dialog->FolderModel->index(row, 0, parent);
                if (dialog->FolderModel->fileName(index) == name)
                    return index;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        ADD_FAILURE() << "no row " << name.toStdString() << " in " << dialog->Directory().toStdString();
        return {};
    }

    static void mouse(QWidget *target, QEvent::Type type, const QPoint &at)
    {
        // The buttons argument tells what is held after the event, so a release carries none while
        // a press carries the left one.
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void click(TFormDialogFolder *dialog, const QModelIndex &index, bool twice)
    {
        // Item views take mouse events on their viewport, and visualRect answers in the viewport's
        // coordinates, so the point needs no conversion.
        QWidget *viewport = dialog->DirectoryListBox1->viewport();
        const QPoint at = dialog->DirectoryListBox1->visualRect(index).center();
        mouse(viewport, QEvent::MouseButtonPress, at);
        mouse(viewport, QEvent::MouseButtonRelease, at);
        // Qt reports the second press of a double click as MouseButtonDblClick, so the whole
        // sequence is press, release, double click, release.
        if (twice) {
            mouse(viewport, QEvent::MouseButtonDblClick, at);
            mouse(viewport, QEvent::MouseButtonRelease, at);
        }
    }
    static void enterOn(TFormDialogFolder *dialog, const QModelIndex &index)
    {
        // Return acts on the current row, so the row is made current first.
        dialog->DirectoryListBox1->setCurrentIndex(index);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog->DirectoryListBox1, &enter);
    }

    QTemporaryDir tree;
    QString root;
    QString before;
};

} // namespace

TEST_F(FolderDialog, OkReturnsTheOpenFolderNotTheHighlightedOne)
{
    auto *dialog = new TFormDialogFolder;
    EXPECT_EQ(dialog->Directory(), root);
    DialogDriver driver;
    QStringList opened;
    driver.whenShown<TFormDialogFolder>(dialog, [&](TFormDialogFolder *d) {
        // The double click changes the open folder, and only then does the list hold a row
        // "inner"; rowOf waits until it has been read.
        click(d, rowOf(d, QStringLiteral("outer")), true); // opens
        opened << d->Directory();
        click(d, rowOf(d, QStringLiteral("inner")), false); // only highlights
        opened << d->Directory();
        d->BtnOk->click();
    });
    const QString chosen = dialog->Execute();
    EXPECT_FALSE(driver.watchdogFired());
    // Equal entries prove that the single click on inner did not open it: OK then returns outer
    // although inner is highlighted.
    EXPECT_EQ(opened, QStringList({root + "/outer", root + "/outer"}));
    EXPECT_EQ(chosen, root + "/outer");
    EXPECT_EQ(QDir::currentPath(), root);
}

TEST_F(FolderDialog, EnterOpensFoldersAndDotDotLeadsUp)
{
    auto *dialog = new TFormDialogFolder;
    DialogDriver driver;
    QStringList opened;
    driver.whenShown<TFormDialogFolder>(dialog, [&](TFormDialogFolder *d) {
        // The way is root, outer, outer/inner, outer, root, other. The two ".." rows are found by
        // name like real folders, so the list has to show them.
        for (const char *name : {"outer", "inner", "..", "..", "other"}) {
            enterOn(d, rowOf(d, QString::fromLatin1(name)));
            // Cutting off the root leaves the relative path; the root itself becomes the empty
            // text, the fourth entry expected below.
            opened << d->Directory().mid(root.size());
        }
        EXPECT_TRUE(d->LabelDirectory->toolTip().endsWith(QStringLiteral("other")));
        d->BtnOk->click();
    });
    EXPECT_EQ(dialog->Execute(), root + "/other");
    EXPECT_EQ(opened, QStringList({"/outer", "/outer/inner", "/outer", "", "/other"}));
    EXPECT_EQ(QDir::currentPath(), root);
}

TEST_F(FolderDialog, CancelAfterChangingDriveAndFolderReturnsNothing)
{
    auto *dialog = new TFormDialogFolder;
    ASSERT_FALSE(dialog->Drives().isEmpty());
    DialogDriver driver;
    QString afterDrive;
    QString backOnDrive;
    driver.whenShown<TFormDialogFolder>(dialog, [&](TFormDialogFolder *d) {
        enterOn(d, rowOf(d, QStringLiteral("outer")));
        // Remembered before any change, to be able to come back to the drive that holds the
        // temporary tree.
        const int own = d->DriveComboBox1->currentIndex();
        ASSERT_GE(own, 0);
        // Another drive when there is one, else the same drive again.
        const int other = d->DriveComboBox1->count() > 1 ? (own + 1) % d->DriveComboBox1->count() : own;
        // The handler is called directly with the index, which leaves the combo box's own
        // selection untouched.
        d->DriveComboBox1Change(other);
        afterDrive = d->Directory();
        // Back on the first drive, its folder is the one open before.
        d->DriveComboBox1Change(own);
        backOnDrive = d->Directory();
        d->BtnCancel->click();
    });
    EXPECT_EQ(dialog->Execute(), QString());
    EXPECT_FALSE(afterDrive.isEmpty());
    // The dialog keeps a folder for a drive: coming back leads to outer, opened before the change,
    // and not to the drive's top or to the starting folder.
    EXPECT_EQ(backOnDrive, root + "/outer");
    EXPECT_EQ(QDir::currentPath(), root);
}
