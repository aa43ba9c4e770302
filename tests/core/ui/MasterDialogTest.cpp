/*
 * Checks the base dialog's life and the small prompts built on it: they answer through Execute,
 * free themselves later through a deferred delete, and refuse to appear once the program's end was
 * requested. Tests hold the dialogs in a QPointer, which turns null when the deletion has
 * happened, and call runDeferredDeletes to bring that moment about. Modal ones get their click
 * from a DialogDriver set up before the blocking call. Dragging by the caption and the layout of a
 * long database error are covered as well.
 */
#include "core/data/DataModule.h"
#include "core/ui/FDialogDBError.h"
#include "core/ui/FDialogDataNotFound.h"
#include "core/ui/FDialogSaveData.h"
#include "core/ui/FMasterDialog.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "support/DialogDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The base dialog with its modal show reachable, counting how often it was shown.
class ProbeDialog : public TFormMasterDialog
{
  public:
    using TFormMasterDialog::ShowModal;
    using TFormMasterDialog::TFormMasterDialog;
    int shows = 0;

  protected:
    void showEvent(QShowEvent *event) override
    {
        // Counting here, not in ShowModal, proves whether the window really appeared.
        ++shows;
        TFormMasterDialog::showEvent(event);
    }
};

// Takes a point local to the target and works out the global one when the event is sent. If the
// target has moved since the last event, the same local point means another place on the screen.
void sendMouse(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void sendKey(QWidget *target, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// Only OK answers yes; cancel, the caption's close button and Escape must all count as no, so that
// leaving the prompt never means saving.
TEST(SaveDataPrompt, AnswersYesOnlyForOk)
{
    const struct {
        const char *name;
        std::function<void(TFormDialogSaveData *)> act;
        bool answer;
    } cases[] = {
        {"ok", [](TFormDialogSaveData *d) { d->BtnOk->click(); }, true},
        {"cancel", [](TFormDialogSaveData *d) { d->BtnCancel->click(); }, false},
        {"close button in the caption", [](TFormDialogSaveData *d) { d->BtnClose->click(); }, false},
        {"escape", [](TFormDialogSaveData *d) { sendKey(d, Qt::Key_Escape); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Never deleted by the test: the QPointer only watches whether the dialog does it itself.
        QPointer<TFormDialogSaveData> dialog = new TFormDialogSaveData(nullptr);
        DialogDriver driver;
        driver.whenShown<TFormDialogSaveData>(dialog, c.act);
        const bool answer = dialog->Execute();
        // Proves that the click took place, so that an expected "false" cannot come from a dialog
        // that was never shown.
        EXPECT_TRUE(driver.acted());
        EXPECT_TRUE(driver.shownModal());
        EXPECT_FALSE(driver.watchdogFired());
        EXPECT_EQ(answer, c.answer);
        // The dialog frees itself; the answer was taken before.
        runDeferredDeletes();
        EXPECT_TRUE(dialog.isNull());
    }
}

// Execute methods read their answer from the dialog after ShowModal has returned, so the deletion
// must wait for the event loop. Deleting on close at once would leave them with a dangling object.
TEST(MasterDialog, ShowModalFreesTheDialogOnlyOnceControlIsBackInTheEventLoop)
{
    QPointer<ProbeDialog> dialog = new ProbeDialog(nullptr);
    DialogDriver driver;
    driver.whenShown<ProbeDialog>(dialog, [](ProbeDialog *d) { d->BtnCloseClick(); });
    const int result = dialog->ShowModal();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(driver.watchdogFired());
    // Still there for the Execute that called ShowModal to read its answer.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->shows, 1);
    runDeferredDeletes();
    EXPECT_TRUE(dialog.isNull());
}

// The same holds without a modal loop: the close button hides the dialog at once, and it can still
// be asked until the deferred delete runs.
TEST(MasterDialog, ClosingAShownDialogFreesIt)
{
    QPointer<ProbeDialog> dialog = new ProbeDialog(nullptr);
    dialog->show();
    dialog->BtnClose->click();
    EXPECT_FALSE(dialog->isVisible());
    runDeferredDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST(MasterDialog, NothingIsShownOnceTheEndWasRequested)
{
    TDM dm;
    // Constructing the data module makes it the global DM; the dialogs can learn of the requested
    // end only if this very object is the global one.
    ASSERT_EQ(DM, &dm);
    dm.RequestEnd();

    QPointer<ProbeDialog> probe = new ProbeDialog(nullptr);
    // Returns as if the user had closed it, without a show, and the object lives on afterwards
    // just as it does after a real one.
    EXPECT_EQ(probe->ShowModal(), QDialog::Rejected);
    ASSERT_FALSE(probe.isNull());
    EXPECT_EQ(probe->shows, 0);

    QPointer<TFormDialogSaveData> prompt = new TFormDialogSaveData(nullptr);
    DialogDriver driver;
    // Would click OK and so make the answer true. The false below, with acted() still false, shows
    // that the prompt never opened.
    driver.whenShown<TFormDialogSaveData>(prompt, [](TFormDialogSaveData *d) { d->BtnOk->click(); });
    EXPECT_FALSE(prompt->Execute());

    runDeferredDeletes();
    // Dialogs that were never shown must free themselves too, or each refused one would leak.
    EXPECT_TRUE(probe.isNull());
    EXPECT_TRUE(prompt.isNull());
    EXPECT_FALSE(driver.acted());
    QCoreApplication::processEvents(); // the end request's quit, outside any loop
}

TEST(MasterDialog, CaptionPartsDragTheDialog)
{
    QPointer<ProbeDialog> dialog = new ProbeDialog(nullptr);
    // The centre part of the caption is a label that has to follow the window title.
    dialog->setWindowTitle(QStringLiteral("ค้นหาบุคคล"));
    EXPECT_EQ(dialog->ImgTopCenter->text(), QStringLiteral("ค้นหาบุคคล"));
    dialog->move(100, 100);
    dialog->show();
    for (QWidget *part :
         {static_cast<QWidget *>(dialog->ImgTopLeft), static_cast<QWidget *>(dialog->ImgTopCenter),
          static_cast<QWidget *>(dialog->ImgTopRight)}) {
        SCOPED_TRACE(part->objectName().toStdString());
        // Taken anew for each part, because the part before has left the dialog moved by (18, 17).
        const QPoint start = dialog->pos();
        sendMouse(part, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
        // Pressed at (5, 5) and moved to (25, 15), the pointer has gone (20, 10), and the dialog
        // follows by the same amount.
        sendMouse(part, QEvent::MouseMove, {25, 15}, Qt::LeftButton);
        EXPECT_EQ(dialog->pos(), start + QPoint(20, 10));
        // The dialog has moved by now, so this local point lies at (20, 10) + (3, 12) = (23, 22)
        // from the start. Less the grip point (5, 5) this gives (18, 17).
        sendMouse(part, QEvent::MouseMove, {3, 12}, Qt::LeftButton);
        EXPECT_EQ(dialog->pos(), start + QPoint(18, 17));
        sendMouse(part, QEvent::MouseButtonRelease, {3, 12}, Qt::NoButton);
        // Without a pressed button a move must not drag any more.
        sendMouse(part, QEvent::MouseMove, {60, 60}, Qt::NoButton);
        EXPECT_EQ(dialog->pos(), start + QPoint(18, 17));
    }
    dialog->close();
    runDeferredDeletes();
}

TEST(NoticeDialogs, CloseByTheirButtons)
{
    Query dataSet;
    dataSet.setObjectName(QStringLiteral("QueryPerson"));
    const DatabaseError error(QStringLiteral("refused"));
    // Each case builds and runs its own dialog, since a dialog frees itself after one use. The
    // lambdas return nothing; what counts is that the click ended Execute.
    const struct {
        const char *name;
        std::function<void(DialogDriver &)> run;
    } cases[] = {
        {"not found, ok",
         [](DialogDriver &driver) {
             auto *d = new TFormDialogDataNotFound(nullptr);
             driver.whenShown<TFormDialogDataNotFound>(d,
                                                       [](TFormDialogDataNotFound *d) { d->BtnOk->click(); });
             d->Execute();
         }},
        {"not found, close button",
         [](DialogDriver &driver) {
             auto *d = new TFormDialogDataNotFound(nullptr);
             driver.whenShown<TFormDialogDataNotFound>(
                 d, [](TFormDialogDataNotFound *d) { d->BtnClose->click(); });
             d->Execute();
         }},
        {"database error, ok",
         [&](DialogDriver &driver) {
             auto *d = new TFormDialogDBError(nullptr);
             driver.whenShown<TFormDialogDBError>(d, [](TFormDialogDBError *d) { d->BtnOk->click(); });
             d->Execute(dataSet, error);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver;
        c.run(driver);
        EXPECT_TRUE(driver.shownModal());
        EXPECT_FALSE(driver.watchdogFired());
        runDeferredDeletes();
    }
}

TEST(DatabaseErrorDialog, ShowsTheDataSetAndTheMessageWrappedInItsArea)
{
    Query dataSet;
    dataSet.setObjectName(QStringLiteral("QueryPerson"));
    QString message = QStringLiteral("UNIQUE constraint failed: RegMPerson.PersonPID");
    // Twelve additions make the message far too long for one line, so it fits the dialog only if
    // it is wrapped.
    for (int i = 0; i < 12; ++i)
        message += QStringLiteral(" and the row could not be written to the table");
    const DatabaseError error(message);

    QString name, text;
    int textWidth = 0, dialogWidth = 0;
    bool wraps = false;
    auto *dialog = new TFormDialogDBError(nullptr);
    DialogDriver driver;
    // Everything is measured while the dialog is shown, when the layout has its final sizes, and
    // copied out because the dialog is gone by the time of the checks.
    driver.whenShown<TFormDialogDBError>(dialog, [&](TFormDialogDBError *d) {
        name = d->DataSetName->text();
        text = d->ErrorText->text();
        wraps = d->ErrorText->wordWrap();
        textWidth = d->ErrorText->width();
        dialogWidth = d->width();
        d->BtnOk->click();
    });
    dialog->Execute(dataSet, error);
    runDeferredDeletes();

    EXPECT_EQ(name, QStringLiteral("QueryPerson"));
    // The whole message must be there: wrapping may break it for display but not shorten it.
    EXPECT_EQ(text, message);
    EXPECT_TRUE(wraps);
    // The width is bounded along with the dialog's, since a label that grew with its text would
    // push the dialog wider.
    EXPECT_LE(textWidth, 344);
    EXPECT_LE(dialogWidth, 400);
}
