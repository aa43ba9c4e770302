/*
 * Checks the shared base of the find dialogs: how keys in the search edit, the grid, and the OK
 * and Cancel buttons move the query and call AcceptRecord. A probe subclass notes the query's
 * record number at each accept. The fixture gives it five rows of ComBPrefix and shows it without
 * a modal loop, so most tests send events straight to its widgets. Record numbers count from 1 and
 * grid rows from 0, and both must always name the same row.
 */
#include "core/data/DataModule.h"
#include "core/ui/FMasterDialogFind.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DBGrid.h"
#include "support/DataModuleFixture.h"
#include "support/DialogDriver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{

// A find dialog that records its accepts: the row of QueryFind each time.
class ProbeFind : public TFormMasterDialogFind
{
  public:
    using TFormMasterDialogFind::TFormMasterDialogFind;
    QList<int> accepted;
    // -1 marks an accept with a closed query. An open query without rows gives 0 instead, so the
    // two cases stay apart in the list.
    void AcceptRecord() override { accepted << (QueryFind->isActive() ? QueryFind->recNo() : -1); }
};

class FindDialogTest : public DataModuleFixture
{
  protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = new ProbeFind(nullptr);
        // Five rows in a fixed order: small enough to run into both ends, and the record number
        // tells which prefix is current.
        dialog->QueryFind->setSql(
            QStringLiteral("SELECT PrefixID, PrefixName FROM ComBPrefix WHERE PrefixID <= 5 "
                           "ORDER BY PrefixID"));
        dialog->GridFind->addColumn(QStringLiteral("PrefixID"), QStringLiteral("รหัส"), 60);
        dialog->GridFind->addColumn(QStringLiteral("PrefixName"), QStringLiteral("คำนำหน้า"));
        dialog->QueryFind->open();
        dialog->show();
    }
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early or the dialog has already freed itself.
        if (dialog) {
            dialog->close();
            runDeferredDeletes();
        }
    }

    void key(QWidget *target, int key)
    {
        // A line edit inserts the text of a key event, not its key code, so letters need one:
        // Key_A gives "a". Arrows and Return go without text.
        const QString text =
            key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar('a' + (key - Qt::Key_A))) : QString();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &event);
    }
    int gridRow() const { return dialog->GridFind->currentIndex().row(); }

    QPointer<ProbeFind> dialog;
};

} // namespace

TEST_F(FindDialogTest, KeysInTheSearchEdit)
{
    // Asks the dialog for its own focus child, which works even when the test's window is not the
    // active one.
    EXPECT_EQ(dialog->focusWidget(), dialog->EditFind);
    // Moves stop at both ends: Up on the first row stays at 1, and six times Down over five rows
    // ends at 5. Left belongs to the edit and must not move the query.
    const struct {
        QList<int> keys;
        int recNo;         // of QueryFind afterwards
        QList<int> accept; // the rows AcceptRecord saw
    } cases[] = {
        {{Qt::Key_Down}, 2, {}},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 2, {}},
        {{Qt::Key_Up}, 1, {}},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 5, {}},
        {{Qt::Key_Down, Qt::Key_Return}, 2, {2}},
        {{Qt::Key_Enter}, 1, {1}},
        {{Qt::Key_A, Qt::Key_Left}, 1, {}},
    };
    for (const auto &c : cases) {
        // All cases share one dialog, so the position and the recorded accepts are reset. The
        // edit's text is not, which is why the typed "a" can be checked after the loop.
        dialog->QueryFind->first();
        dialog->accepted.clear();
        for (int k : c.keys)
            key(dialog->EditFind, k);
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        EXPECT_EQ(dialog->QueryFind->recNo(), c.recNo);
        EXPECT_EQ(gridRow(), c.recNo - 1);
        EXPECT_EQ(dialog->accepted, c.accept);
        EXPECT_EQ(dialog->focusWidget(), dialog->EditFind);
    }
    // Ordinary keys still type.
    EXPECT_EQ(dialog->EditFind->text(), QStringLiteral("a"));
}

// An override of AcceptRecord must be ready for an open query without a current record, since
// Enter calls it all the same.
TEST_F(FindDialogTest, EnterAcceptsAlsoWhenNothingWasFound)
{
    dialog->QueryFind->close();
    dialog->QueryFind->setSql(
        QStringLiteral("SELECT PrefixID, PrefixName FROM ComBPrefix WHERE PrefixID < 0"));
    dialog->QueryFind->open();
    ASSERT_EQ(dialog->GridFind->model()->rowCount(), 0);
    // Moving down in an empty list must do no harm and leave the record number at 0, the value the
    // accept then records.
    key(dialog->EditFind, Qt::Key_Down);
    key(dialog->EditFind, Qt::Key_Return);
    EXPECT_EQ(dialog->accepted, QList<int>{0});
}

TEST_F(FindDialogTest, TheGridAcceptsByEnterDoubleClickAndOk)
{
    // Choosing a row in the grid moves the query there.
    QAbstractItemModel *model = dialog->GridFind->model();
    // Row 3 counted from 0 is the fourth record, hence the 4 in all checks of this test.
    dialog->GridFind->selectionModel()->setCurrentIndex(
        model->index(3, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(dialog->QueryFind->recNo(), 4);

    // The accepts add up in one list. That works because accepting does not close this dialog, so
    // the next way can be tried on the same row.
    key(dialog->GridFind, Qt::Key_Return);
    EXPECT_EQ(dialog->accepted, QList<int>{4});

    QWidget *viewport = dialog->GridFind->viewport();
    const QPoint cell = dialog->GridFind->visualRect(model->index(3, 1)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(cell), QPointF(viewport->mapToGlobal(cell)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &dbl);
    EXPECT_EQ(dialog->accepted, (QList<int>{4, 4}));

    dialog->BtnOk->click();
    EXPECT_EQ(dialog->accepted, (QList<int>{4, 4, 4}));
    EXPECT_TRUE(dialog->isVisible()); // the base takes no result and stays open
}

TEST_F(FindDialogTest, CancelClosesWithoutAccepting)
{
    ProbeFind *shown = dialog;
    // SetUp has shown the dialog without a modal loop; hidden first, it is shown afresh by exec.
    dialog->hide();
    DialogDriver driver;
    driver.whenShown<ProbeFind>(shown, [](ProbeFind *d) { d->BtnCancel->click(); });
    QList<int> accepted;
    // The list is copied while the dialog surely still exists, as finished is emitted before exec
    // returns. After that the checks read only the copy.
    QObject::connect(shown, &QDialog::finished, [&] { accepted = shown->accepted; });
    EXPECT_EQ(shown->exec(), QDialog::Rejected);
    EXPECT_FALSE(driver.watchdogFired());
    EXPECT_TRUE(accepted.isEmpty());
}

TEST_F(FindDialogTest, TheQueryIsReadOnlyOnTheProgramsConnection)
{
    EXPECT_EQ(dialog->QueryFind->connection(), dm.DBConnection.get());
    EXPECT_TRUE(dialog->QueryFind->readOnly());
    EXPECT_EQ(dialog->GridFind->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(dialog->GridFind->selectionBehavior(), QAbstractItemView::SelectRows);
}
