/*
 * Opens the classroom placement screen on a database, acts on it as a user would, and compares the
 * lists it shows and the RegTClassRoom rows it leaves with expected values. QueryClassRoom holds
 * the members of the chosen room and year; QueryOldClassRoom, the left list, holds last year's
 * students of the class below who have no placement this year. A test seeds students and
 * placements by SQL, opens the screen, picks class and room, presses a button and reads lists and
 * table back. Seed rows and the settings that opening depends on must be in place before open().
 */
#include "core/data/DataModule.h"
#include "core/ui/FDialogDataNotFound.h"
#include "core/ui/FDialogFindPerson.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/ExceptionReport.h"
#include "records/FDataClassRoom.h"
#include "support/ModalDriver.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{

// The helpers seed and read with their own SQL, so expected data does not pass through the screen
// under test. GoogleTest builds a new fixture object for every test, so no placement ids or frame
// pointer carry over through its members.
struct DataClassRoomFixture : ScreenFixture {
    // The screen opened last. Tests that call open() in a loop must reach the widgets through this
    // member and not through a pointer kept from an earlier pass.
    TFrameDataClassRoom *frame = nullptr;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The seeds are laid out around this year: 2566 is the year being filled and 2565 the one
        // that the left list draws from.
        dm.AcademicYear = 2566;
        dm.GenderSorting = 0;
        // The find and not-found dialogs are the program's, driven in the tests.
        host->Scripted.UseRealDialog(Prompt::FindPerson);
        host->Scripted.UseRealDialog(Prompt::DataNotFound);
    }
    void TearDown() override
    {
        // The base is torn down first, so a report added while the screen goes away also fails the
        // test.
        ScreenFixture::TearDown();
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    }

    // Keeps the new frame in the member and returns it too, so that a test can stop with
    // ASSERT_NE(open(), nullptr) before it touches a widget.
    TFrameDataClassRoom *open()
    {
        frame = openFrame<TFrameDataClassRoom>(QStringLiteral("ห้องเรียน"));
        return frame;
    }

    // Chooses class and room as the user does in the two boxes.
    void choose(int classId, int roomId)
    {
        frame->EditClass->selectKey(classId);
        frame->EditRoom->selectKey(roomId);
        // Lets work queued by the two selections run before the caller reads a list.
        QApplication::processEvents();
    }

    // Adds a person of type 0 and returns the new PersonID. The names are built from the code, so
    // code "2" gives ชื่อ2 and สกุล2, which the drop-down test expects. A failed insert is
    // recorded without stopping the test, so the returned id is then of no use.
    int student(const QString &code, int gender = 1, int active = 1)
    {
        QSqlQuery q(dm.DBConnection->database());
        q.prepare(
            "INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName, GenderID, ActiveStatus) "
            "VALUES (0, ?, ?, ?, ?, ?)");
        q.addBindValue(code);
        q.addBindValue(QStringLiteral("ชื่อ") + code);
        q.addBindValue(QStringLiteral("สกุล") + code);
        q.addBindValue(gender);
        q.addBindValue(active);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.lastInsertId().toInt();
    }

    // Writes one placement with a fixed old Version and UserID 7. Tests use these two values as
    // the mark of an untouched row: if either differs afterwards, the screen has written the row.
    // Leaving out the order argument stores NULL, which the lists sort before any number.
    void place(int person, int year, int classId, int roomId, const QVariant &order = {})
    {
        exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber, Version, "
             "UserID) "
             "VALUES (?, ?, ?, ?, ?, '20200101000000', 7)",
             {person, year, classId, roomId, order});
    }

    // Runs a query and turns each record into one text, its cells joined by a bar, such as
    // "12|4|2|null|5|14|1". NULL is spelled out as null, so it cannot be mistaken for an empty
    // string. The order of the result is that of the query, so a caller comparing several rows
    // needs an ORDER BY.
    QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // The codes a list shows, top to bottom.
    static QStringList codes(Query *list, Query *persons = nullptr)
    {
        QStringList out;
        for (int row = 0; row < list->recordCount(); ++row) {
            // A list that carries PersonCode is read directly. The member list has PersonID alone,
            // so its codes are looked up in persons; for such a list the caller must pass an open
            // query with both columns.
            if (Field *code = list->findField(QStringLiteral("PersonCode"))) {
                out << list->valueAt(row, code).toString();
                continue;
            }
            const QVariant id = list->valueAt(row, list->fieldByName(QStringLiteral("PersonID")));
            // locate() moves persons to the matching record, and the next line reads the code from
            // that current record.
            persons->locate(QStringLiteral("PersonID"), id);
            out << persons->fieldByName(QStringLiteral("PersonCode"))->asString();
        }
        return out;
    }

    // Opens its own PersonID to PersonCode lookup on every call, so students added since the last
    // call are found. The sequence returned is that of the member list; the lookup's own order has
    // no effect.
    QStringList memberCodes()
    {
        Query persons(dm.DBConnection.get());
        persons.setSql("SELECT PersonID, PersonCode FROM ComMPerson");
        persons.open();
        return codes(frame->QueryClassRoom, &persons);
    }

    void selectAll(DBGrid *grid)
    {
        grid->selectAll();
        QApplication::processEvents();
    }
};

} // namespace

// Nothing is seeded, so this pins the empty state: both queries are open yet hold no record, the
// counter reads 0/0, and class and room stand on key 0.
TEST_F(DataClassRoomFixture, OpensOnTheCurrentYearWithTheFirstClassAndRoom)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->EditYear->value(), 2566);
    EXPECT_EQ(frame->ClassValue(), 0);
    EXPECT_EQ(frame->RoomValue(), 0);
    EXPECT_TRUE(frame->QueryClassRoom->isActive());
    EXPECT_TRUE(frame->QueryOldClassRoom->isActive());
    EXPECT_EQ(frame->LabeStudentCount->text(), QStringLiteral("0/0"));
    EXPECT_EQ(frame->MaxCurriculumID, 0) << "no placement yet: the maximum is null";
    // The template stores the switch on.
    EXPECT_TRUE(frame->EditOrderNumber->isChecked());
    // isVisibleTo(frame) tells whether the button would show if the frame did, so the answer does
    // not depend on the windows above the frame.
    EXPECT_TRUE(frame->BtnOrderNumber->isVisibleTo(frame));
    const int column = frame->GridClassRoomDBTableView->columnOf(QStringLiteral("OrderNumber"));
    EXPECT_FALSE(frame->GridClassRoom->isColumnHidden(column));
    // One click turns the switch off, and the renumber button and the OrderNumber column must
    // disappear together.
    frame->EditOrderNumber->click();
    EXPECT_FALSE(frame->BtnOrderNumber->isVisibleTo(frame));
    EXPECT_TRUE(frame->GridClassRoom->isColumnHidden(column));
}

TEST_F(DataClassRoomFixture, YearThatIsNotANumberLeavesBothListsClosed)
{
    const int a = student("1");
    place(a, 2566, 4, 1);
    ASSERT_NE(open(), nullptr);
    choose(4, 1);
    ASSERT_EQ(frame->QueryClassRoom->recordCount(), 1);
    // The text is cleared in the line edit inside the year box, because an empty text is something
    // a user can type but no number that could be set as a value.
    frame->EditYear->findChild<QLineEdit *>()->setText(QString());
    QApplication::processEvents();
    EXPECT_FALSE(frame->QueryClassRoom->isActive());
    EXPECT_FALSE(frame->QueryOldClassRoom->isActive());
    EXPECT_EQ(frame->LabeStudentCount->text(), QStringLiteral("0/0"));
    // The actions have nothing to work on.
    frame->BtnDelAllClick();
    frame->BtnHistoryClick();
    // The count is still 1, so with the lists closed neither handler deleted the seeded placement
    // or wrote another. They are called directly, which runs them whatever state their buttons are
    // in.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RegTClassRoom"), QStringList{"1"});
    frame->EditYear->findChild<QLineEdit *>()->setText(QStringLiteral("2566"));
    QApplication::processEvents();
    // Typing a valid year is enough to open the list again; class and room are still 4 and 1 and
    // need no new choice.
    EXPECT_EQ(frame->QueryClassRoom->recordCount(), 1);
}

// Three sort keys are checked with one set of members. The seeds are inserted in the order 100,
// 95, 30, 7, 20, 8, which matches neither expected result, so a list left in insertion order
// fails.
TEST_F(DataClassRoomFixture, ClassListOrdersByNumberThenGenderThenPaddedCode)
{
    // code, gender, order number
    const struct {
        const char *code;
        int gender;
        // An empty QVariant is stored as NULL and stands for a student without a number.
        QVariant order;
    } members[] = {{"100", 1, {}}, {"95", 2, {}}, {"30", 1, {}}, {"7", 1, 2}, {"20", 2, 1}, {"8", 2, 2}};
    for (const auto &m : members)
        place(student(QString::fromLatin1(m.code), m.gender), 2566, 4, 1, m.order);

    // With sorting 0 the unnumbered 30, 95 and 100 follow their codes as if padded to one width;
    // plain text order would put 100 first. With sorting 1 gender comes before the code, so 30 and
    // 100 (gender 1) precede 95 (gender 2). Student 20 has number 1 and follows them, then 7 and
    // 8, which share number 2.
    const struct {
        int genderSorting;
        QStringList expected;
    } cases[] = {
        // empty numbers first; "95" before "100"
        {0, {"30", "95", "100", "20", "7", "8"}},
        // equal numbers grouped by gender before the code
        {1, {"30", "100", "95", "20", "7", "8"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.genderSorting);
        // Set before the screen is opened and the room chosen, so that the list read below is
        // built under this setting.
        dm.GenderSorting = c.genderSorting;
        ASSERT_NE(open(), nullptr);
        choose(4, 1);
        EXPECT_EQ(memberCodes(), c.expected);
    }
}

// Class 4 in 2566 draws from class 3 in 2565. Student 1 sat in 3/1 and 2 in 3/2; student 3 also
// sat in 3/1 but has a 2566 row in another class, which is enough to drop him; student 4 was in
// class 4.
TEST_F(DataClassRoomFixture, LeftListHoldsLastYearsClassBelowLessThoseAlreadyPlaced)
{
    const int a = student("1"), b = student("2"), c = student("3"), d = student("4");
    place(a, 2565, 3, 1, 5);
    place(b, 2565, 3, 2);
    place(c, 2565, 3, 1);
    place(c, 2566, 9, 9); // placed this year elsewhere
    place(d, 2565, 4, 1); // the same class, not the one below
    ASSERT_NE(open(), nullptr);
    choose(4, 1);
    // Before RBtnAll is pressed the list is limited to one old room, here room 1, so student 2
    // from room 2 is absent.
    EXPECT_EQ(codes(frame->QueryOldClassRoom), QStringList({"1"}));
    frame->RBtnAll->click();
    // Student 2 has no order number and therefore comes before student 1, who has number 5.
    EXPECT_EQ(codes(frame->QueryOldClassRoom), QStringList({"2", "1"}));
    // The label reads current record, then total: the first of two.
    EXPECT_EQ(frame->LabeRecordCount->text(), QStringLiteral("1/2"));
    choose(1, 1); // the class below has nobody
    EXPECT_TRUE(frame->QueryOldClassRoom->isEmpty());
}

TEST_F(DataClassRoomFixture, CodeColumnOffersOnlyStudentsFreeForTheShownRoom)
{
    // Each student stands for one reason to be offered or refused. Offered are 1 and 7, who sit in
    // the shown room, and 4 and 8, who have no 2566 placement. Refused are 2 and 3, placed
    // elsewhere this year, 5, who is inactive, and 6, who has an education row with a cause and no
    // seat in the room.
    const int member = student("1"), elsewhereClass = student("2"), elsewhereRoom = student("3"),
              free = student("4"), inactive = student("5", 1, 0), left = student("6"),
              leftMember = student("7"), lastYear = student("8");
    place(member, 2566, 4, 1);
    place(elsewhereClass, 2566, 5, 1);
    place(elsewhereRoom, 2566, 4, 2);
    place(leftMember, 2566, 4, 1);
    place(lastYear, 2565, 3, 1);
    place(left, 2565, 3, 1);
    for (int person : {left, leftMember})
        exec("INSERT INTO RegTEducation (PersonID, CurriculumID, CauseID) VALUES (?, 1, 2)", {person});
    // These two ids are not needed again, since the expected list works with codes; the variables
    // are there to name the role of the student.
    Q_UNUSED(free);
    Q_UNUSED(inactive);
    ASSERT_NE(open(), nullptr);
    // The rows added above carry CurriculumID 1, and the value is expected right after opening, so
    // they have to be inserted before open().
    EXPECT_EQ(frame->MaxCurriculumID, 1);
    choose(4, 1);
    EXPECT_EQ(codes(frame->QueryBPerson), QStringList({"1", "4", "7", "8"}));
}

// Student 501 has rows in two years, and the screen must go to the 2566 room 6/3, not to 5/1 of
// 2565. Student 502 exists but has no placement, so the search fails and the screen has to stay on
// 4/1.
TEST_F(DataClassRoomFixture, FindMovesToTheStudentsRoomOrSaysNotFound)
{
    const int placed = student("501");
    student("502"); // no placement this year
    const int other = student("503");
    place(other, 2566, 6, 3);
    place(placed, 2566, 6, 3);
    place(placed, 2565, 5, 1);
    const struct {
        const char *code;
        bool found;
        int classId, roomId;
    } cases[] = {{"501", true, 6, 3}, {"502", false, 4, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_NE(open(), nullptr);
        choose(4, 1);
        // The handlers must be registered before the key is sent, because the find dialog is
        // modal: FrameKeyDown does not return until a handler has pressed its OK button.
        ModalDriver modal;
        // Starts at a value no check accepts, so the later comparison with 0 also proves that the
        // find dialog did open.
        int type = -1;
        modal.on<TFormDialogFindPerson>([&](TFormDialogFindPerson *d) {
            type = d->PersonTypeID;
            d->EditFind->setText(QString::fromLatin1(c.code));
            d->BtnOk->click();
        });
        bool notFound = false;
        // The handler for the second dialog is installed just for the case that expects it;
        // notFound then records that it was really shown.
        if (!c.found)
            modal.on<TFormDialogDataNotFound>([&](TFormDialogDataNotFound *d) {
                notFound = true;
                d->BtnOk->click();
            });
        // The key is passed as a variable because the frame can change it; a handled key comes
        // back as 0, which the next test checks.
        int key = Qt::Key_F5;
        frame->FrameKeyDown(key, Qt::NoModifier);
        EXPECT_EQ(type, 0);
        EXPECT_EQ(notFound, !c.found);
        EXPECT_EQ(frame->ClassValue(), c.classId);
        EXPECT_EQ(frame->RoomValue(), c.roomId);
        if (c.found) {
            EXPECT_EQ(frame->QueryClassRoom->fieldByName(QStringLiteral("PersonID"))->asInteger(), placed);
        }
    }
}

// Sixty rows with the numbers 1 to 60 are more than the grid is expected to show at once. The
// wanted student has number 60, so he is the last row, index 59, and is seen only if the grid
// scrolls.
TEST_F(DataClassRoomFixture, AFoundStudentIsScrolledIntoView)
{
    int last = 0;
    for (int i = 1; i <= 60; ++i) {
        last = student(QString::number(1000 + i));
        place(last, 2566, 4, 1, i);
    }
    ASSERT_NE(open(), nullptr);
    // The window is shown so that the grid has a real layout; the visible rectangle compared below
    // depends on it.
    host->show();
    // Starts in another class on purpose, so the find has to change the class and load the list
    // before it can move to the row.
    choose(3, 1);
    ModalDriver modal;
    modal.on<TFormDialogFindPerson>([&](TFormDialogFindPerson *d) {
        d->EditFind->setText(QStringLiteral("1060"));
        d->BtnOk->click();
    });
    int key = Qt::Key_F5;
    frame->FrameKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0) << "the screen took the key";
    ASSERT_EQ(frame->QueryClassRoom->fieldByName(QStringLiteral("PersonID"))->asInteger(), last);
    DBGrid *grid = frame->GridClassRoom;
    const QRect row = grid->visualRect(grid->currentIndex());
    EXPECT_EQ(grid->currentIndex().row(), 59);
    // contains() asks for the whole cell rectangle, so a row cut off at the lower edge does not
    // pass.
    EXPECT_TRUE(grid->viewport()->rect().contains(row)) << "the found row is shown";
}

// After RBtnAll the list shows the whole old class while the room box still names one room.
// Picking that same room must narrow the list again although the box's value does not change.
TEST_F(DataClassRoomFixture, ChoosingTheSameOldRoomAgainShowsThatRoomOnly)
{
    const int a = student("1"), b = student("2");
    place(a, 2565, 3, 1);
    place(b, 2565, 3, 2);
    ASSERT_NE(open(), nullptr);
    choose(4, 1);
    frame->RBtnAll->click();
    ASSERT_EQ(codes(frame->QueryOldClassRoom), QStringList({"1", "2"}));
    frame->EditOldRoom->showPopup(); // the user drops the list down and picks the room already shown
    const int sameRoom = frame->EditOldRoom->findData(frame->EditOldRoom->keyValue());
    frame->EditOldRoom->hidePopup();
    ASSERT_GE(sameRoom, 0);
    // QComboBox sends activated on any pick by the user, even of the current entry, whereas its
    // currentIndexChanged stays silent then. The signal is sent by hand in place of the mouse
    // pick.
    emit frame->EditOldRoom->activated(sameRoom);
    EXPECT_TRUE(frame->RBtnRoom->isChecked());
    EXPECT_EQ(codes(frame->QueryOldClassRoom), QStringList({"1"}));
}

TEST_F(DataClassRoomFixture, TheGridsCodeListNamesEachStudentAndDeleteClearsItsCells)
{
    const int a = student("1"), b = student("2");
    place(a, 2566, 4, 1, 3);
    place(b, 2566, 4, 1, 4);
    ASSERT_NE(open(), nullptr);
    host->show();
    choose(4, 1);
    DBGrid *grid = frame->GridClassRoom;
    DataGridModel *model = grid->gridModel();
    // Columns are looked up by field name, so the test holds when the grid's columns are
    // rearranged.
    const int order = model->columnOf(QStringLiteral("OrderNumber"));
    const int code = model->columnOf(QStringLiteral("PersonID"));
    const int room = model->columnOf(QStringLiteral("RoomID"));

    // The code's drop-down: code, first name and last name side by side.
    QWidget *editor =
        grid->gridDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(), model->index(0, code));
    auto *combo = qobject_cast<QComboBox *>(editor);
    ASSERT_NE(combo, nullptr);
    // The popup must be a table view, since a plain list view could not show three columns side by
    // side.
    auto *list = qobject_cast<QTableView *>(combo->view());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(combo->model()->columnCount(), 3);
    // The row is found by its code, and the two cells beside it must belong to the same student.
    const int row = combo->findText(QStringLiteral("2"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(combo->model()->index(row, 1).data().toString(), QStringLiteral("ชื่อ2"));
    EXPECT_EQ(combo->model()->index(row, 2).data().toString(), QStringLiteral("สกุล2"));
    EXPECT_EQ(QList<int>({list->columnWidth(0), list->columnWidth(1), list->columnWidth(2)}),
              QList<int>({84, 110, 110}));
    grid->gridDelegate()->destroyEditor(editor, model->index(0, code));
    // Puts the dataset back to browsing, so that the Edit state seen in the first pass of the loop
    // comes from the Delete key and not from the cell editor.
    frame->QueryClassRoom->cancel();

    // Delete on the order-number and room cells clears them.
    for (int column : {order, room}) {
        grid->setFocus();
        // Delete acts on the current cell, so this choice decides which field is cleared. Both
        // cells hold a value beforehand, number 3 and room 1.
        grid->setCurrentIndex(model->index(0, column));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        EXPECT_TRUE(model->index(0, column).data(Qt::EditRole).isNull()) << column;
        EXPECT_EQ(frame->QueryClassRoom->state(), DataSetState::Edit);
    }
    // Both clearings are pending in the same record; cancelling drops them, so nothing is written.
    frame->QueryClassRoom->cancel();
}

// All three students sat in room 3/1, while the target is 4/2. RBtnAll lists the old class
// whatever the room, sorted as no number, 4, 12, that is students 2, 3, 1.
TEST_F(DataClassRoomFixture, AddSelectedKeepsLastYearsNumbersAndStampsTheRows)
{
    const int a = student("1"), b = student("2"), c = student("3");
    place(a, 2565, 3, 1, 12);
    place(b, 2565, 3, 1);
    place(c, 2565, 3, 1, 4);
    ASSERT_NE(open(), nullptr);
    dm.UserID = 5;
    choose(4, 2);
    frame->RBtnAll->click();
    ASSERT_EQ(codes(frame->QueryOldClassRoom), QStringList({"2", "3", "1"}));
    // the first two rows: b (no number) and c (4)
    auto *selection = frame->GridOldClassRoom->selectionModel();
    auto *model = frame->GridOldClassRoom->model();
    // Select adds to the selection without clearing it, so row 0 stays chosen when row 1 is added;
    // Rows extends the choice to all columns.
    for (int row : {0, 1})
        selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frame->BtnAdd->click();
    // Last year's order number travels with the student, so 2 keeps null and 3 keeps 4, while
    // class and room come from the target. Version depends on the clock, so its length of 14 is
    // compared instead of its value.
    EXPECT_EQ(
        rows("SELECT PersonID, ClassID, RoomID, OrderNumber, UserID, length(Version), ActiveStatus "
             "FROM RegTClassRoom WHERE AcademicYear = 2566 ORDER BY PersonID"),
        QStringList({QStringLiteral("%1|4|2|null|5|14|1").arg(b), QStringLiteral("%1|4|2|4|5|14|1").arg(c)}));
    EXPECT_EQ(memberCodes(), QStringList({"2", "3"})) << "the empty number first";
    // The two added students now have a 2566 row and leave the left list; student 1 was not
    // selected and stays.
    EXPECT_EQ(codes(frame->QueryOldClassRoom), QStringList({"1"}));
    EXPECT_TRUE(dbErrors.isEmpty());
}

// Two rows must survive: student 4 in the neighbouring room 4/2, and student 1's own row of last
// year. A delete that ignored the room or the year would lose one of them.
TEST_F(DataClassRoomFixture, RemoveAllTakesOnlyTheShownRoom)
{
    const int a = student("1"), b = student("2"), c = student("3"), d = student("4");
    for (int person : {a, b, c})
        place(person, 2566, 4, 1);
    place(d, 2566, 4, 2);
    place(a, 2565, 3, 1);
    ASSERT_NE(open(), nullptr);
    choose(4, 1);
    ASSERT_EQ(frame->QueryClassRoom->recordCount(), 3);
    frame->BtnDelAll->click();
    EXPECT_TRUE(frame->QueryClassRoom->isEmpty());
    EXPECT_EQ(frame->LabeStudentCount->text(), QStringLiteral("0/0"));
    EXPECT_EQ(rows("SELECT PersonID, AcademicYear FROM RegTClassRoom ORDER BY AcademicYear, PersonID"),
              QStringList({QStringLiteral("%1|2565").arg(a), QStringLiteral("%1|2566").arg(d)}));
    // a is free again for this year: back in the left list
    EXPECT_EQ(codes(frame->QueryOldClassRoom), QStringList({"1"}));
}

// Every case loads the room, changes it behind the screen's back by SQL, then lets the screen
// write. The write must fail with one message about another user and leave nothing half done.
TEST_F(DataClassRoomFixture, ChangesOfAnotherUserRefuseThisUsersWritesAndKeepTheirs)
{
    const int a = student("1"), b = student("2"), late = student("3");
    place(a, 2566, 4, 1);
    place(b, 2566, 4, 1);
    // Reads number and version for the whole year, so a row written before the refusal shows up as
    // a difference too.
    const auto stored = [&] {
        return rows("SELECT PersonID, OrderNumber, Version FROM RegTClassRoom WHERE AcademicYear = 2566 "
                    "ORDER BY PersonID");
    };
    // The lambdas capture by reference and look at frame when they are called, so each uses the
    // screen opened in its own pass.
    const struct {
        const char *label;
        std::function<void()> otherUser;
        std::function<void()> thisUser;
    } cases[] = {
        {"renumber over a restamped row",
         [&] {
             // Student 2 is second in the list. Renumbering would give student 1 number 1 before
             // it meets this changed row, so the comparison below also proves that the first write
             // was taken back.
             exec("UPDATE RegTClassRoom SET OrderNumber = 5, Version = '20300101000000' WHERE PersonID = ?",
                  {b});
         },
         [&] { frame->BtnOrderNumber->click(); }},
        {"remove selected over a restamped row",
         [&] { exec("UPDATE RegTClassRoom SET Version = '20300101000000' WHERE PersonID = ?", {a}); },
         [&] {
             // Row 0 is student 1, the row whose version was just changed.
             frame->GridClassRoom->selectionModel()->select(frame->GridClassRoom->model()->index(0, 0),
                                                            QItemSelectionModel::Select |
                                                                QItemSelectionModel::Rows);
             frame->BtnDel->click();
         }},
        {"remove all over a room another user added to", [&] { place(late, 2566, 4, 1); },
         [&] { frame->BtnDelAll->click(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(open(), nullptr);
        choose(4, 1);
        // Empties the list so that the count of 1 below belongs to this case.
        dbErrors.clear();
        c.otherUser();
        // Taken after the other user's change and before this user's action, so it holds exactly
        // what has to survive.
        const QStringList before = stored();
        c.thisUser();
        EXPECT_EQ(dbErrors.size(), 1);
        EXPECT_TRUE(dbErrors.value(0).contains(QStringLiteral("ผู้ใช้อื่น"))) << dbErrors.join("; ").toStdString();
        EXPECT_EQ(stored(), before) << "the other user's change stays whole";
        exec("DELETE FROM RegTClassRoom WHERE PersonID = ?", {late});
        // Puts number and version back to the seeded values, so the next case starts from the same
        // two rows.
        exec("UPDATE RegTClassRoom SET OrderNumber = NULL, Version = '20200101000000'");
    }
}

TEST_F(DataClassRoomFixture, RemoveSelectedTakesTheChosenRows)
{
    const int a = student("1"), b = student("2"), c = student("3");
    for (int person : {a, b, c})
        place(person, 2566, 4, 1);
    ASSERT_NE(open(), nullptr);
    choose(4, 1);
    auto *selection = frame->GridClassRoom->selectionModel();
    auto *model = frame->GridClassRoom->model();
    // Rows 0 and 2 are not next to each other, so removing a range from first to last would
    // wrongly take student 2 as well.
    for (int row : {0, 2})
        selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frame->BtnDel->click();
    EXPECT_EQ(memberCodes(), QStringList({"2"}));
    EXPECT_EQ(rows("SELECT PersonID FROM RegTClassRoom"), QStringList{QString::number(b)});
}

// The shown order is 95, 100, 7: the first two have no number, and 7 has number 1. Renumbering
// follows that order, so 7 goes from 1 to 3.
TEST_F(DataClassRoomFixture, RenumberGivesTheShownOrderOneTwoThreeAndStampsEachRow)
{
    const int a = student("100"), b = student("95"), c = student("7"), outside = student("8");
    place(a, 2566, 4, 1);
    place(b, 2566, 4, 1);
    place(c, 2566, 4, 1, 1);
    place(outside, 2566, 4, 2, 9);
    ASSERT_NE(open(), nullptr);
    dm.UserID = 3;
    choose(4, 1);
    ASSERT_EQ(memberCodes(), QStringList({"95", "100", "7"}));
    frame->BtnOrderNumber->click();
    EXPECT_EQ(memberCodes(), QStringList({"95", "100", "7"})) << "not re-read";
    // The last column is 1 when Version no longer has the seeded value. The three rows shown are
    // stamped with user 3, while the row in room 4/2 keeps number 9, user 7 and its old version.
    EXPECT_EQ(rows("SELECT PersonID, OrderNumber, UserID, Version <> '20200101000000' FROM RegTClassRoom "
                   "ORDER BY OrderNumber, PersonID"),
              QStringList({QStringLiteral("%1|1|3|1").arg(b), QStringLiteral("%1|2|3|1").arg(a),
                           QStringLiteral("%1|3|3|1").arg(c), QStringLiteral("%1|9|7|0").arg(outside)}));
}

// Class 6 is level 3, so two earlier years are filled: class 5 in 2565 and class 4 in 2564, in the
// same room. A year that already has a row is kept as it is, so student 2 keeps class 9 in 2564
// and gains 2565 alone.
TEST_F(DataClassRoomFixture, BackFillWritesEarlierYearsForTheClassLevel)
{
    const int fresh = student("1"), known = student("2"), firstYear = student("3"), nextYear = student("4");
    place(fresh, 2566, 6, 2, 3); // ป.3, level 3
    place(known, 2566, 6, 1);    // ป.3 with a row two years back already
    place(known, 2564, 9, 4, 7);
    place(firstYear, 2566, 4, 1); // ป.1, level 1: nothing before
    place(nextYear, 2567, 6, 1);  // another year: not touched
    ASSERT_NE(open(), nullptr);
    // No class or room is chosen first, yet the students of classes 4 and 6 are handled: the
    // back-fill goes by the year and not by the room on show.
    frame->BtnHistory->click();
    EXPECT_TRUE(frame->ProgressBarProcess->isVisible());
    EXPECT_EQ(frame->ProgressBarProcess->value(), frame->ProgressBarProcess->maximum());
    // Rows written by the back-fill have null in OrderNumber, Version and UserID, which tells them
    // apart from the seeded ones with user 7.
    EXPECT_EQ(
        rows("SELECT PersonID, AcademicYear, ClassID, RoomID, OrderNumber, Version, UserID, ActiveStatus "
             "FROM RegTClassRoom ORDER BY PersonID, AcademicYear"),
        QStringList({
            QStringLiteral("%1|2564|4|2|null|null|null|1").arg(fresh),
            QStringLiteral("%1|2565|5|2|null|null|null|1").arg(fresh),
            QStringLiteral("%1|2566|6|2|3|20200101000000|7|1").arg(fresh),
            QStringLiteral("%1|2564|9|4|7|20200101000000|7|1").arg(known),
            QStringLiteral("%1|2565|5|1|null|null|null|1").arg(known),
            QStringLiteral("%1|2566|6|1|null|20200101000000|7|1").arg(known),
            QStringLiteral("%1|2566|4|1|null|20200101000000|7|1").arg(firstYear),
            QStringLiteral("%1|2567|6|1|null|20200101000000|7|1").arg(nextYear),
        }));
    // Run again: nothing more to write.
    frame->BtnHistory->click();
    // Five seeded rows and three written ones make eight; the second run finds every earlier year
    // taken.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RegTClassRoom"), QStringList{"8"});
    // The bar goes when the left list is next rebuilt.
    frame->RBtnAll->click();
    EXPECT_FALSE(frame->ProgressBarProcess->isVisible());
}

TEST_F(DataClassRoomFixture, OrderNumberSwitchIsStoredOnlyByAPermitTwoChange)
{
    // Gives user 2 the lower permit for this screen; the expected results below treat user 1 as
    // having the higher one.
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (2, 1103, 1)");
    const struct {
        int user;
        bool toggle;
        const char *stored;
        bool actionsEnabled;
    } cases[] = {
        {1, true, "False", true},
        {2, true, "True", false}, // permit 1: the view changes, the school's switch does not
        {1, false, "True", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        // Each case starts from a stored True, since the first one leaves False behind.
        exec("UPDATE SysMParam SET ParamValue = 'True' WHERE ParamID = 3 AND ParamIndex = 1");
        // Set before opening, because the buttons and the read-only state are checked as soon as
        // the screen is open.
        dm.UserID = c.user;
        ASSERT_NE(open(), nullptr);
        for (QWidget *button :
             std::initializer_list<QWidget *>{frame->BtnAdd, frame->BtnDel, frame->BtnAddAll,
                                              frame->BtnDelAll, frame->BtnOrderNumber, frame->BtnHistory})
            EXPECT_EQ(button->isEnabled(), c.actionsEnabled) << button->objectName().toStdString();
        EXPECT_EQ(frame->QueryClassRoom->readOnly(), !c.actionsEnabled);
        if (c.toggle)
            frame->EditOrderNumber->click();
        // The view follows the click for both users; the difference between them lies in what is
        // stored.
        EXPECT_EQ(frame->BtnOrderNumber->isVisibleTo(frame), !c.toggle);
        // Closing comes before the parameter is read, so a value written on closing would be
        // caught as well. The pointer is then cleared because that screen is gone.
        host->CloseFrame();
        frame = nullptr;
        EXPECT_EQ(rows("SELECT ParamValue FROM SysMParam WHERE ParamID = 3 AND ParamIndex = 1"),
                  QStringList{QString::fromLatin1(c.stored)});
    }
}

// Persons 1 to 250 sat in class 4. Integer division puts 1 to 40 in room 1, and 241 to 250 as
// well, since 240 / 40 = 6 and 6 % 6 = 0. Those ten already have a 2566 row in 5/1, so the screen
// starts with 40 on the left and 10 in the room.
TEST_F(DataClassRoomFixture, AddingARoomOfFortyOnALargeSchool)
{
    {
        // One transaction spares a commit for each of the 3000 inserts, and the block ends it
        // before the screen opens.
        TransactionGuard transaction(*dm.DBConnection);
        QSqlQuery q(dm.DBConnection->database());
        q.prepare(
            "INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName, GenderID, ActiveStatus) "
            "VALUES (0, ?, 'ก', 'ข', 1, 1)");
        for (int i = 1; i <= 3000; ++i) {
            q.addBindValue(QString::number(10000 + i));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // Last year every student sat in one of twelve classes of six rooms;
        // this year all but the first forty went up a class.
        QSqlQuery p(dm.DBConnection->database());
        ASSERT_TRUE(p.exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) "
                           "SELECT PersonID, 2565, 4 + (PersonID - 1) / 250, 1 + ((PersonID - 1) / 40) % 6 "
                           "FROM ComMPerson"))
            << p.lastError().text().toStdString();
        // The table holds nothing but 2565 rows at this point, so each student above 40 gets one
        // new row, a class higher and in the same room.
        ASSERT_TRUE(
            p.exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) "
                   "SELECT PersonID, 2566, ClassID + 1, RoomID FROM RegTClassRoom WHERE PersonID > 40"))
            << p.lastError().text().toStdString();
        transaction.commit();
    }
    ASSERT_NE(open(), nullptr);
    choose(5, 1);
    ASSERT_EQ(frame->QueryOldClassRoom->recordCount(), 40);
    ASSERT_EQ(frame->QueryClassRoom->recordCount(), 10); // came up from other rooms
    frame->BtnAddAll->click();
    EXPECT_EQ(frame->QueryClassRoom->recordCount(), 50);
    EXPECT_TRUE(frame->QueryOldClassRoom->isEmpty());
    // The limit PersonID <= 40 leaves out the ten seeded members; equal minimum and maximum show
    // that no other user id was written.
    EXPECT_EQ(
        rows("SELECT COUNT(*), MIN(UserID), MAX(UserID) FROM RegTClassRoom WHERE AcademicYear = 2566 AND "
             "ClassID = 5 AND RoomID = 1 AND PersonID <= 40"),
        QStringList{"40|1|1"});
}
