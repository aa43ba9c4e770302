/*
 * Exercises a DBGrid bound through a DataSource to a query of tambons, with look-up columns fed by
 * province and district queries. The fixture builds the grid and has helpers that act through the
 * model, the keyboard or the mouse. The tests then compare views of the same state: the grid's
 * current cell, the query's record and state, the stored table, and the messages caught in
 * reported. Grid rows count from 0 and record numbers from 1, so row 2 is record 3. A change
 * reaches the table when its row is posted, by an explicit call or by leaving the row.
 */
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridLookupEditor.h"

#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/RecordNavigator.h"
#include "support/LayerFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

// Provinces, their districts and tambons: the tambon grid shows a province
// and a district look-up (the district list filtered by the row's province
// while it is dropped down) and an active check box.
QStringList placeSchema()
{
    // Tambon 3 has neither province nor district and is the only inactive row, so row 2 serves for
    // null keys and an unticked box. Provinces 10 and 20 have two districts each, so a filtered
    // list is plainly shorter than the full five.
    return {
        QStringLiteral("CREATE TABLE Province (ProvinceID TINYINT PRIMARY KEY, ProvinceName VARCHAR(60))"),
        QStringLiteral("CREATE TABLE District (DistrictID SMALLINT PRIMARY KEY, ProvinceID TINYINT, "
                       "DistrictName VARCHAR(60))"),
        QStringLiteral("CREATE TABLE Tambon (TambonID INTEGER PRIMARY KEY, ProvinceID TINYINT, "
                       "DistrictID SMALLINT, TambonName VARCHAR(60), ActiveStatus TINYINT DEFAULT 1)"),
        QStringLiteral("INSERT INTO Province VALUES (10, 'กรุงเทพมหานคร'), (20, 'ชลบุรี'), (30, 'นครราชสีมา')"),
        QStringLiteral("INSERT INTO District VALUES (1001, 10, 'พระนคร'), (1002, 10, 'ดุสิต'), "
                       "(2001, 20, 'เมืองชลบุรี'), (2002, 20, 'บางละมุง'), (3001, 30, 'เมืองนครราชสีมา')"),
        QStringLiteral("INSERT INTO Tambon VALUES (1, 10, 1001, 'พระบรมมหาราชวัง', 1), "
                       "(2, 20, 2001, 'บางปลาสร้อย', 1), (3, NULL, NULL, 'ไม่ระบุ', 0), "
                       "(4, 20, 2002, 'หนองปรือ', 1)"),
    };
}

// Positions in the order SetUp adds the columns; adding or moving a column there without changing
// this list would point the tests at the wrong cells.
enum Col { ColId, ColProvince, ColDistrict, ColName, ColActive };

class DBGridTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        layer_test::runPlain(path, placeSchema());
        provinces = open(QStringLiteral("SELECT ProvinceID, ProvinceName FROM Province ORDER BY ProvinceID"));
        provinces->setReadOnly(true);
        districts = open(
            QStringLiteral("SELECT DistrictID, ProvinceID, DistrictName FROM District ORDER BY DistrictID"));
        districts->setReadOnly(true);
        tambons = open(QStringLiteral("SELECT * FROM Tambon ORDER BY TambonID"));
        provinceSource = std::make_unique<DataSource>(provinces.get());
        districtSource = std::make_unique<DataSource>(districts.get());
        tambonSource = std::make_unique<DataSource>(tambons.get());

        grid = std::make_unique<DBGrid>();
        grid->setDataSource(tambonSource.get());
        grid->addColumn(QStringLiteral("TambonID"), QStringLiteral("รหัส"), 50);
        grid->addLookupColumn(QStringLiteral("ProvinceID"), QStringLiteral("จังหวัด"), provinceSource.get(),
                              QStringLiteral("ProvinceID"), QStringLiteral("ProvinceName"), 120);
        grid->addLookupColumn(QStringLiteral("DistrictID"), QStringLiteral("อำเภอ"), districtSource.get(),
                              QStringLiteral("DistrictID"), QStringLiteral("DistrictName"), 120);
        grid->addTextColumn(QStringLiteral("TambonName"), QStringLiteral("ตำบล"), 150);
        grid->addCheckColumn(QStringLiteral("ActiveStatus"), QStringLiteral("ใช้งาน"), 1, 0, 50);
        grid->resize(600, 300);

        // The district list offers the districts of the row's province.
        DataGridModel::Column &district = grid->gridModel()->column(ColDistrict);
        // The province is read from the row passed in, not from the query's current record, so the
        // list fits that row wherever the query stands. For row 1 the value is 20 and the list
        // shrinks to 2001 and 2002; a row without a province returns early and leaves the list
        // whole.
        district.onPopup = [this](int row) {
            const QVariant province =
                tambons->valueAt(row, tambons->fieldByName(QStringLiteral("ProvinceID")));
            if (province.isNull())
                return;
            // The condition is set before the filter is switched on, and onCloseUp switches the
            // filter off before clearing the condition, so the filter is not active without one.
            districts->setFilter(QStringLiteral("ProvinceID"), province);
            districts->setFiltered(true);
        };
        district.onCloseUp = [this] {
            districts->setFiltered(false);
            districts->setFilter(QString(), QVariant());
        };

        // Messages land in reported, so a test can count them. The lambda holds a pointer to this
        // fixture, which is why TearDown takes it out before the members go.
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
    }
    void TearDown() override { ExceptionReport::setPresenter(nullptr); }

    DataGridModel *model() const { return grid->gridModel(); }
    QModelIndex cell(int row, int column) const { return model()->index(row, column); }
    QString text(int row, int column) const { return cell(row, column).data().toString(); }
    static QStringList names(const QList<DataGridModel::LookupItem> &items)
    {
        QStringList result;
        for (const auto &item : items)
            result << item.second;
        return result;
    }
    // The event goes straight to the grid, whichever widget has the focus, and is handled before
    // sendEvent returns. typeKeys and pressKey further down go by the focus instead.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(grid.get(), &press);
    }
    void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The point is the middle of the cell in viewport coordinates, so the cell has to be in
        // view. Item views take their mouse events on the viewport, not on the widget around it.
        const QPoint at = grid->visualRect(cell(row, column)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(grid->viewport(), &press);
        // By Qt's convention the released button is no longer among the held ones, hence NoButton
        // here against LeftButton in the press.
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(grid->viewport(), &release);
    }
    void setCurrent(int row, int column)
    {
        // Moves the focus and selects the whole row through the selection model, past the keyboard
        // and mouse handling. A later Ctrl+click on this row therefore finds it already selected.
        grid->selectionModel()->setCurrentIndex(cell(row, column), QItemSelectionModel::ClearAndSelect |
                                                                       QItemSelectionModel::Rows);
    }

    // Destroyed from the bottom up: the grid goes before the sources it was given, and these go
    // before their queries.
    std::unique_ptr<Query> provinces, districts, tambons;
    std::unique_ptr<DataSource> provinceSource, districtSource, tambonSource;
    std::unique_ptr<DBGrid> grid;
    QStringList reported;
};

} // namespace

TEST_F(DBGridTest, KeepsItsRowAndTheQuerysRowTheSame)
{
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // The query moves first here and the grid has to follow, selection included: record 3 is row
    // 2. Below, the grid moves first and the query follows, row 3 giving record 4.
    tambons->setRecNo(3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, QModelIndex()));

    setCurrent(3, ColProvince);
    EXPECT_EQ(tambons->recNo(), 4);

    // A refresh keeps the place, row 3, whereas closing empties the selection and opening again
    // starts at the first row.
    tambons->refresh();
    EXPECT_EQ(grid->currentIndex().row(), 3);
    tambons->close();
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    tambons->open();
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(DBGridTest, StaysOnARowThatCannotBeLeft)
{
    // Posting fails from here on, so a changed row cannot be left, because leaving it posts it.
    tambons->beforePost = [](Query &) { throw DatabaseError(QStringLiteral("ยังไม่ได้ระบุชื่อ")); };

    tambons->setRecNo(2);
    tambons->edit();
    tambons->fieldByName(QStringLiteral("TambonName"))->setAsString(QStringLiteral("x"));
    // Going to row 3 would first post record 2. The handler throws, so the query stays and the
    // grid must come back to row 1 to match it.
    setCurrent(3, ColId);
    QCoreApplication::processEvents();

    // One message exactly: if going back to the old row tried the post a second time, there would
    // be two.
    EXPECT_EQ(reported, QStringList{QStringLiteral("ยังไม่ได้ระบุชื่อ")});
    EXPECT_EQ(tambons->recNo(), 2);
    EXPECT_TRUE(tambons->isEditing());
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_F(DBGridTest, EditsATextCellAndPostsIt)
{
    EXPECT_TRUE(model()->flags(cell(1, ColName)) & Qt::ItemIsEditable);
    // No cell was made current first: writing to row 1 takes the query from record 1 to record 2
    // and starts the edit by itself.
    ASSERT_TRUE(model()->setData(cell(1, ColName), QStringLiteral("บ้านสวน")));
    EXPECT_EQ(tambons->state(), DataSetState::Edit);
    EXPECT_EQ(tambons->recNo(), 2);
    EXPECT_EQ(text(1, ColName), QStringLiteral("บ้านสวน"));
    tambons->post();
    EXPECT_EQ(one(QStringLiteral("SELECT TambonName FROM Tambon WHERE TambonID = 2")),
              QStringLiteral("บ้านสวน"));

    // Through the cell's editor: the line edit starts with the value and hands the typed text back.
    QWidget *editor =
        grid->gridDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(), cell(3, ColName));
    auto *line = qobject_cast<QLineEdit *>(editor);
    ASSERT_NE(line, nullptr);
    // The limit agrees with the column's declared size, VARCHAR(60).
    EXPECT_EQ(line->maxLength(), 60);
    grid->gridDelegate()->setEditorData(line, cell(3, ColName));
    EXPECT_EQ(line->text(), QStringLiteral("หนองปรือ"));
    EXPECT_EQ(tambons->state(), DataSetState::Edit) << "an editor opening puts its row into edit";
    EXPECT_EQ(tambons->recNo(), 4);
    // Handing back the same text leaves isModified false, so merely opening and closing an editor
    // gives the row nothing to store.
    grid->gridDelegate()->setModelData(line, model(), cell(3, ColName));
    EXPECT_FALSE(tambons->isModified()) << "an unchanged text changes nothing";
    line->setText(QStringLiteral("นาเกลือ"));
    grid->gridDelegate()->setModelData(line, model(), cell(3, ColName));
    EXPECT_EQ(tambons->state(), DataSetState::Edit);
    tambons->post();
    // The editor came from calling the delegate directly, so the grid does not manage it and it is
    // deleted by hand.
    delete editor;
    EXPECT_EQ(one(QStringLiteral("SELECT TambonName FROM Tambon WHERE TambonID = 4")),
              QStringLiteral("นาเกลือ"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DBGridTest, RefusedEditsAreReportedOrLeftAlone)
{
    // Each case sets up one obstacle and gives the number of messages it may cause. An AbortError
    // is a silent refusal, and the read-only and not-editable settings refuse quietly too, whereas
    // a DatabaseError or text in a number column is reported once. None of the values is accepted.
    const struct {
        const char *name;
        std::function<void()> arrange;
        int column;
        QVariant value;
        bool accepted;
        int reports;
    } cases[] = {
        {"a number column given text", [] {}, ColId, QStringLiteral("abc"), false, 1},
        {"an edit aborted by its handler",
         [this] { tambons->beforeEdit = [](Query &) { throw AbortError(); }; }, ColName, QStringLiteral("x"),
         false, 0},
        {"a refused edit",
         [this] { tambons->beforeEdit = [](Query &) { throw DatabaseError(QStringLiteral("ห้ามแก้ไข")); }; },
         ColName, QStringLiteral("x"), false, 1},
        {"a read-only query", [this] { tambons->setReadOnly(true); }, ColName, QStringLiteral("x"), false, 0},
        {"a read-only column", [this] { model()->column(ColName).readOnly = true; }, ColName,
         QStringLiteral("x"), false, 0},
        {"a grid that is not editable", [this] { grid->setEditable(false); }, ColName, QStringLiteral("x"),
         false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        c.arrange();
        EXPECT_EQ(model()->setData(cell(0, c.column), c.value), c.accepted);
        EXPECT_EQ(reported.size(), c.reports) << reported.join(QLatin1Char('\n')).toStdString();
        // Checked before the cancel below, which would hide a row wrongly left in edit.
        EXPECT_NE(tambons->state(), DataSetState::Edit);
        EXPECT_EQ(text(0, ColName), QStringLiteral("พระบรมมหาราชวัง"));
        // Undo the arrangement for the next case.
        tambons->cancel();
        // The cases share the query, the model and the grid, so an obstacle left in place could
        // make the next case pass for the wrong reason.
        tambons->beforeEdit = nullptr;
        tambons->setReadOnly(false);
        model()->column(ColName).readOnly = false;
        grid->setEditable(true);
    }
    // With the restrictions lifted the cell can be edited again, so the flags follow the present
    // settings and not those of an earlier case.
    EXPECT_TRUE(model()->flags(cell(0, ColName)) & Qt::ItemIsEditable);
}

TEST_F(DBGridTest, ACheckColumnStoresItsTwoValues)
{
    const QModelIndex active = cell(0, ColActive);
    // The column was added with 1 as its ticked value and 0 as its unticked one; row 0 holds 1 and
    // row 2 holds 0.
    EXPECT_EQ(active.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(2, ColActive).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(active.data().toString(), QString()) << "no text beside the box";
    EXPECT_TRUE(model()->flags(active) & Qt::ItemIsUserCheckable);
    // A check cell offers no editor: its value is changed through Qt::CheckStateRole, not by
    // typing.
    EXPECT_FALSE(model()->flags(active) & Qt::ItemIsEditable);

    ASSERT_TRUE(model()->setData(active, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(tambons->fieldByName(QStringLiteral("ActiveStatus"))->asInteger(), 0);
    tambons->post();
    EXPECT_EQ(one(QStringLiteral("SELECT ActiveStatus FROM Tambon WHERE TambonID = 1")), QStringLiteral("0"));

    // Space on the focused cell toggles it back, a click in the cell toggles the next row.
    grid->show();
    setCurrent(0, ColActive);
    key(Qt::Key_Space);
    EXPECT_EQ(tambons->fieldByName(QStringLiteral("ActiveStatus"))->asInteger(), 1);
    // This click does two jobs: leaving row 0 posts its pending 1, and the box of tambon 3 goes
    // from 0 to 1. After the post that follows, all four rows hold 1.
    click(2, ColActive);
    EXPECT_EQ(tambons->recNo(), 3) << "the first row was posted on leaving it";
    EXPECT_EQ(tambons->fieldByName(QStringLiteral("ActiveStatus"))->asInteger(), 1);
    tambons->post();
    EXPECT_EQ(rows(QStringLiteral("SELECT ActiveStatus FROM Tambon ORDER BY TambonID")),
              (QStringList{"1", "1", "1", "1"}));

    // Other stored values: a tick is 'Y', anything else reads as unticked.
    const int yn = model()->addCheckColumn(QStringLiteral("TambonName"), QStringLiteral("yn"),
                                           QStringLiteral("Y"), QStringLiteral("N"));
    // The stored name matches neither value and counts as unticked. Ticking the box overwrites the
    // whole name with Y, which the cancel below takes back.
    EXPECT_EQ(cell(0, yn).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(model()->setData(cell(0, yn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(tambons->fieldByName(QStringLiteral("TambonName"))->asString(), QStringLiteral("Y"));
    EXPECT_EQ(cell(0, yn).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    tambons->cancel();

    // A read-only query shows the ticks but does not toggle them.
    tambons->setReadOnly(true);
    EXPECT_FALSE(model()->flags(active) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model()->setData(active, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(active.data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(DBGridTest, ALookupColumnShowsTheNameAndStoresTheKey)
{
    // The display text is the name found in the list, while Qt::EditRole gives the stored key: row
    // 3 shows its district's name and holds 2002.
    const struct {
        int row, column;
        const char *text;
        QVariant key;
    } shown[] = {
        {0, ColProvince, "กรุงเทพมหานคร", 10}, {0, ColDistrict, "พระนคร", 1001},
        {1, ColDistrict, "เมืองชลบุรี", 2001},   {2, ColProvince, "", QVariant()},
        {3, ColDistrict, "บางละมุง", 2002},
    };
    for (const auto &s : shown) {
        EXPECT_EQ(text(s.row, s.column), QString::fromUtf8(s.text)) << s.row << "," << s.column;
        // A null key turns into 0 on both sides, so row 2 needs no special case.
        EXPECT_EQ(cell(s.row, s.column).data(Qt::EditRole).toInt(), s.key.toInt());
    }

    // The cell takes the key, 30, and not the name; the name shown afterwards is looked up in the
    // list.
    ASSERT_TRUE(model()->setData(cell(2, ColProvince), 30));
    EXPECT_EQ(tambons->fieldByName(QStringLiteral("ProvinceID"))->asInteger(), 30);
    EXPECT_EQ(text(2, ColProvince), QStringLiteral("นครราชสีมา"));

    // Choosing in the cell's editor writes the chosen key.
    grid->show();
    setCurrent(2, ColDistrict);
    grid->edit(cell(2, ColDistrict));
    auto *combo = grid->findChild<DBGridLookupEditor *>();
    ASSERT_NE(combo, nullptr);
    // The row now has province 30 with just one district, yet all five are here, because the list
    // is narrowed only when it is dropped down. The row has no district so far, so no entry is
    // current.
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentIndex(), -1);
    const int item = combo->findText(QStringLiteral("เมืองนครราชสีมา"));
    ASSERT_GE(item, 0);
    combo->setCurrentIndex(item);
    // setCurrentIndex does not emit activated, the signal QComboBox sends for a user's choice, so
    // the choice is completed by hand.
    emit combo->activated(item);
    EXPECT_EQ(tambons->fieldByName(QStringLiteral("DistrictID"))->asInteger(), 3001);
    EXPECT_EQ(text(2, ColDistrict), QStringLiteral("เมืองนครราชสีมา"));
    // Enter leaves the cell for the next one.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(combo, &enter);
    EXPECT_EQ(grid->currentIndex(), cell(2, ColName));
    tambons->post();
    // Both keys were pending in the same edit, the province from setData and the district from the
    // editor, and one post stores them together.
    EXPECT_EQ(one(QStringLiteral("SELECT ProvinceID || '|' || DistrictID FROM Tambon WHERE TambonID = 3")),
              QStringLiteral("30|3001"));

    // A renamed district shows its new name once the list is read again.
    layer_test::runPlain(
        path, {QStringLiteral("UPDATE District SET DistrictName = 'ปากช่อง' WHERE DistrictID = 3001")});
    // The update was made in the table, past the districts query. After the refresh the cell must
    // show the new name although its own key, 3001, has not changed.
    districts->refresh();
    EXPECT_EQ(text(2, ColDistrict), QStringLiteral("ปากช่อง"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DBGridTest, TheDistrictListIsFilteredByTheRowsProvinceWhileDroppedDown)
{
    const struct {
        int row;
        QStringList offered;
    } cases[] = {
        {0, {"พระนคร", "ดุสิต"}},
        {1, {"เมืองชลบุรี", "บางละมุง"}},
        {2, {"พระนคร", "ดุสิต", "เมืองชลบุรี", "บางละมุง", "เมืองนครราชสีมา"}}, // no province
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // popupLookup runs onPopup and returns the narrowed items. closeUpLookup has to follow,
        // since it runs onCloseUp and makes the shared list whole for the next case.
        EXPECT_EQ(names(model()->popupLookup(ColDistrict, c.row)), c.offered);
        // Meanwhile every row still shows its district, also those the list now lacks.
        EXPECT_EQ(text(0, ColDistrict), QStringLiteral("พระนคร"));
        // With row 0 dropped down the query holds just 1001 and 1002, yet 2001 and 2002 in the
        // other rows must still find their names, or those cells would go blank while a list is
        // open.
        EXPECT_EQ(text(1, ColDistrict), QStringLiteral("เมืองชลบุรี"));
        EXPECT_EQ(text(3, ColDistrict), QStringLiteral("บางละมุง"));
        model()->closeUpLookup(ColDistrict);
        EXPECT_FALSE(districts->filtered());
        EXPECT_EQ(districts->recordCount(), 5);
    }

    // The same through the combo editor: dropping it down filters, closing it restores the list.
    grid->show();
    QWidget *editor =
        grid->gridDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(), cell(3, ColDistrict));
    auto *combo = qobject_cast<DBGridLookupEditor *>(editor);
    ASSERT_NE(combo, nullptr);
    // The delegate was called directly, so the view has not placed the editor; it is put over its
    // cell before the popup opens.
    combo->setGeometry(grid->visualRect(cell(3, ColDistrict)));
    grid->gridDelegate()->setEditorData(combo, cell(3, ColDistrict));
    // Five entries before and two after: row 3 has province 20, and showPopup is what sets off the
    // filter.
    EXPECT_EQ(combo->count(), 5);
    combo->showPopup();
    EXPECT_TRUE(districts->filtered());
    EXPECT_EQ(combo->count(), 2);
    // Filling the combo with the narrowed list must not lose the row's own choice, 2002.
    EXPECT_EQ(combo->currentText(), QStringLiteral("บางละมุง"));
    EXPECT_EQ(text(0, ColDistrict), QStringLiteral("พระนคร"));
    combo->hidePopup();
    EXPECT_FALSE(districts->filtered());
    EXPECT_EQ(districts->recordCount(), 5);

    // An editor closed while its list is down still lets the list go.
    combo->showPopup();
    EXPECT_TRUE(districts->filtered());
    // No hidePopup comes first, so the editor's destruction has to run the close-up itself;
    // otherwise the filter would stay on the query that the other rows share.
    delete editor;
    EXPECT_FALSE(districts->filtered());
}

TEST_F(DBGridTest, ALookupShowsNamesTheFilteredListLacks)
{
    // The list was filtered before the grid read any name.
    districts->setFilter(QStringLiteral("ProvinceID"), 20);
    districts->setFiltered(true);
    // A new grid starts without remembered names, and the filtered list shows it just 2001 and
    // 2002. So row 1 finds its name, while row 0 with district 1001 stays blank until the list has
    // been whole once.
    DBGrid other;
    other.setDataSource(tambonSource.get());
    const int district = other.addLookupColumn(QStringLiteral("DistrictID"), QString(), districtSource.get(),
                                               QStringLiteral("DistrictID"), QStringLiteral("DistrictName"));
    EXPECT_EQ(other.gridModel()->index(1, district).data().toString(), QStringLiteral("เมืองชลบุรี"));
    EXPECT_EQ(other.gridModel()->index(0, district).data().toString(), QString()) << "never seen yet";
    districts->setFiltered(false);
    EXPECT_EQ(other.gridModel()->index(0, district).data().toString(), QStringLiteral("พระนคร"));
    // Filtered again, the list lacks 1001 as before, but the name read a moment ago is kept.
    districts->setFiltered(true);
    EXPECT_EQ(other.gridModel()->index(0, district).data().toString(), QStringLiteral("พระนคร"));

    // A closed list shows no names.
    districts->close();
    // The name of district 2001 was found earlier, so a closed list has to hide even names already
    // read.
    EXPECT_EQ(other.gridModel()->index(1, district).data().toString(), QString());
}

TEST_F(DBGridTest, MovingBelowTheLastRowAppendsARow)
{
    grid->show();
    grid->setAppending(true);
    // Each case starts from four rows. A step past the end adds a fifth and focuses its first
    // cell, row 4 column 0; with appending off the focus stays where it was. Down keeps its column
    // between existing rows, while Enter goes cell by cell and from a row's end to the start of
    // the next.
    const struct {
        const char *name;
        bool appending;
        int fromRow, fromColumn;
        std::function<void()> move;
        int rows;            // rows after the move
        int toRow, toColumn; // the focused cell then
        bool inserting;
    } cases[] = {
        {"Down on the last row", true, 3, ColName, [this] { key(Qt::Key_Down); }, 5, 4, 0, true},
        {"Down on another row", true, 2, ColName, [this] { key(Qt::Key_Down); }, 4, 3, ColName, false},
        {"Tab past the last cell", true, 3, ColActive, [this] { key(Qt::Key_Tab); }, 5, 4, 0, true},
        {"Enter past the last cell", true, 3, ColActive, [this] { key(Qt::Key_Return); }, 5, 4, 0, true},
        {"Enter to the next cell", true, 3, ColName, [this] { key(Qt::Key_Return); }, 4, 3, ColActive, false},
        {"Enter past a row's last cell", true, 1, ColActive, [this] { key(Qt::Key_Enter); }, 4, 2, 0, false},
        {"Tab to the next cell", true, 0, ColId, [this] { key(Qt::Key_Tab); }, 4, 0, ColProvince, false},
        {"Down without appending", false, 3, ColName, [this] { key(Qt::Key_Down); }, 4, 3, ColName, false},
        {"Enter without appending", false, 3, ColActive, [this] { key(Qt::Key_Return); }, 4, 3, ColActive,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grid->setAppending(c.appending);
        setCurrent(c.fromRow, c.fromColumn);
        c.move();
        EXPECT_EQ(model()->rowCount(), c.rows);
        EXPECT_EQ(tambons->recordCount(), c.rows);
        EXPECT_EQ(grid->currentIndex(), cell(c.toRow, c.toColumn));
        EXPECT_EQ(tambons->recNo(), c.toRow + 1);
        EXPECT_EQ(tambons->state() == DataSetState::Insert, c.inserting);
        if (c.inserting) {
            // An untouched new row is not followed by another.
            key(Qt::Key_Down);
            EXPECT_EQ(model()->rowCount(), c.rows);
        }
        // Cancel removes the row a case has added, so the next one starts from four rows again.
        tambons->cancel();
        grid->closePersistentEditor(grid->currentIndex());
    }

    // A typed new row is posted when moving below it, and another one begins.
    grid->setAppending(true);
    setCurrent(3, ColName);
    key(Qt::Key_Down);
    ASSERT_EQ(tambons->state(), DataSetState::Insert);
    ASSERT_TRUE(model()->setData(cell(4, ColId), 5));
    ASSERT_TRUE(model()->setData(cell(4, ColName), QStringLiteral("ใหม่")));
    EXPECT_EQ(tambons->state(), DataSetState::Insert) << "an inserted row stays in insert";
    // Moving on posts tambon 5 and opens the next row. The grid then has four old rows, the posted
    // one and a new one, six in all, while the table has five.
    key(Qt::Key_Down);
    EXPECT_EQ(model()->rowCount(), 6);
    EXPECT_EQ(grid->currentIndex(), cell(5, 0));
    EXPECT_EQ(count(QStringLiteral("Tambon")), 5);
    // ActiveStatus was not typed; the stored 1 equals the table's own DEFAULT.
    EXPECT_EQ(one(QStringLiteral("SELECT ActiveStatus FROM Tambon WHERE TambonID = 5")), QStringLiteral("1"));
    tambons->cancel();

    // A row inserted elsewhere (the navigator) also starts in its first cell,
    // showing the values it starts with.
    tambons->fieldByName(QStringLiteral("ActiveStatus"))->setDefaultExpression(QStringLiteral("1"));
    setCurrent(1, ColName);
    // The new row goes in ahead of the current one and so takes index 1 itself, while the focus
    // jumps from the name to column 0.
    tambons->insert();
    EXPECT_EQ(grid->currentIndex(), cell(1, 0));
    EXPECT_EQ(cell(1, ColActive).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(1, ColName).data().toString(), QString());
    tambons->cancel();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

// Types as a user does: each key goes to whichever widget has the focus.
void typeKeys(const QString &text)
{
    for (QChar c : text) {
        // For ASCII letters and digits Qt's key codes equal the upper-case character, so x is sent
        // as Key_X, 0x58. Other characters, such as Thai ones, get Key_unknown and are carried by
        // the event's text alone.
        const int code =
            c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        // Looked up afresh for each character: the first key may open an editor that takes the
        // focus, and the next one has to go there.
        QWidget *target = QApplication::focusWidget();
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Sends a press without text to the focused widget, for keys such as Tab that move on. The target
// is looked up on each call, so a second call reaches whichever widget has taken over the focus.
void pressKey(int code)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST_F(DBGridTest, WhatIsTypedReachesTheRowAndIsPostedByTheNavigator)
{
    // The grid in a window with a navigator, as the reference screens show it.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *navigator = new RecordNavigator(&window);
    navigator->setDataSource(tambonSource.get());
    layout->addWidget(navigator);
    // As the grid's parent the window would delete it along with its other children, while the
    // fixture's unique_ptr owns it too. The last line of the test therefore takes the grid out
    // again before the window goes.
    grid->setParent(&window);
    layout->addWidget(grid.get());
    window.resize(700, 400);
    window.show();
    // typeKeys and pressKey rely on QApplication::focusWidget, which needs an active window to
    // have a result.
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    QApplication::processEvents();
    const auto button = [&](NavigatorButton which) { return navigator->button(which); };

    // "+" and typing: the first key starts the edit of the focused cell. A
    // click on the button may have taken the keyboard away from the grid.
    button(NavigatorButton::Insert)->setFocus();
    button(NavigatorButton::Insert)->click();
    ASSERT_EQ(tambons->state(), DataSetState::Insert);
    // Inserted ahead of record 1, the new row is row 0, and editing starts in its first cell.
    ASSERT_EQ(grid->currentIndex(), cell(0, ColId));
    typeKeys(QStringLiteral("77"));
    // Three Tabs lead from the key past province and district to the name.
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("ตำบลใหม่"));
    EXPECT_TRUE(button(NavigatorButton::Post)->isEnabled());
    // Post while the name's editor is still open: its text is stored too.
    button(NavigatorButton::Post)->click();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tambons->state(), DataSetState::Browse);
    EXPECT_EQ(one(QStringLiteral("SELECT TambonName FROM Tambon WHERE TambonID = 77")),
              QStringLiteral("ตำบลใหม่"));

    // Typing into a cell of an existing row puts the row into edit at once.
    grid->setFocus();
    // Tambon 77 stays in row 0, where it was inserted, so row 1 is now tambon 1.
    grid->setCurrentIndex(cell(1, ColName));
    typeKeys(QStringLiteral("x"));
    // One character is enough: the buttons must be usable while the editor is still open.
    EXPECT_EQ(tambons->state(), DataSetState::Edit);
    EXPECT_TRUE(button(NavigatorButton::Post)->isEnabled());
    EXPECT_TRUE(button(NavigatorButton::Cancel)->isEnabled());
    typeKeys(QStringLiteral("yz"));
    button(NavigatorButton::Post)->click();
    // The typed text replaces the old name as a whole and is not added to it.
    EXPECT_EQ(one(QStringLiteral("SELECT TambonName FROM Tambon WHERE TambonID = 1")), QStringLiteral("xyz"));

    // Cancel drops what is typed, the open editor's text too.
    grid->setFocus();
    grid->setCurrentIndex(cell(1, ColName));
    typeKeys(QStringLiteral("ทิ้ง"));
    // If the closing editor handed over its text after the cancel, the row would go back into
    // edit; the Browse state below rules that out.
    button(NavigatorButton::Cancel)->click();
    EXPECT_EQ(tambons->state(), DataSetState::Browse);
    EXPECT_EQ(text(1, ColName), QStringLiteral("xyz"));
    EXPECT_EQ(one(QStringLiteral("SELECT TambonName FROM Tambon WHERE TambonID = 1")), QStringLiteral("xyz"));
    grid->setParent(nullptr);
}

TEST_F(DBGridTest, DroppingANewRowDoesNotTryToWriteIt)
{
    grid->show();
    int posts = 0;
    // Counts attempts to write. Dropping a new row can change the grid's current row, and that
    // must not be taken for leaving an edited row, which would post it.
    tambons->beforePost = [&](Query &) { ++posts; };
    const struct {
        const char *name;
        int fromRow;
        std::function<void()> start;
    } cases[] = {
        {"a row inserted in the middle", 1, [this] { tambons->insert(); }},
        {"a row inserted at the top", 0, [this] { tambons->insert(); }},
        {"a row appended", 2, [this] { tambons->append(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setCurrent(c.fromRow, ColName);
        c.start();
        // Record numbers count from 1, so a row inserted at index 1 is record 2 and one is taken
        // off to find it in the grid.
        const int row = tambons->recNo() - 1;
        ASSERT_EQ(grid->currentIndex().row(), row);
        ASSERT_TRUE(model()->setData(cell(row, ColId), 1)); // a key already taken
        tambons->cancel();
        EXPECT_EQ(posts, 0);
        EXPECT_EQ(tambons->state(), DataSetState::Browse);
        EXPECT_EQ(model()->rowCount(), 4);
        EXPECT_EQ(grid->currentIndex().row(), tambons->recNo() - 1);
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DBGridTest, SelectedRowsAreVisitedByTheirBookmarks)
{
    grid->show();
    grid->setMultiSelect(true);
    EXPECT_TRUE(grid->selectedRows().isEmpty()) << "the focused row is not chosen by itself";
    EXPECT_TRUE(grid->selectedBookmarks().isEmpty());
    // The selection goes {0}, {0, 1}, {0, 1, 3} and then {0, 3}. The focus follows each click and
    // ends on row 1, which is no longer chosen, so the query stands on record 2.
    click(0, ColName);
    click(1, ColName, Qt::ControlModifier);
    click(3, ColName, Qt::ControlModifier);
    click(1, ColName, Qt::ControlModifier); // chosen again: left out
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 3}));
    EXPECT_EQ(tambons->recNo(), 2) << "the query follows the focused row";

    const QList<Bookmark> marks = grid->selectedBookmarks();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(tambons->recNo(), 2) << "back where it was";
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 3}));

    // Visiting moves through the rows and ends on the last one; the selection stays.
    QStringList visited;
    // Each chosen row is the query's current record when the callback runs, so the callback can
    // read plain field values. Unlike selectedBookmarks, this does not go back afterwards: the
    // query ends on record 4.
    grid->visitSelectedRows(
        [&](Query &q) { visited << q.fieldByName(QStringLiteral("TambonID"))->asString(); });
    EXPECT_EQ(visited, (QStringList{"1", "4"}));
    EXPECT_EQ(tambons->recNo(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 3}));

    // The bookmarks lead back to the chosen rows; moving the query moves the
    // focused row and leaves the choice alone.
    visited.clear();
    for (Bookmark mark : marks) {
        ASSERT_TRUE(tambons->gotoBookmark(mark));
        visited << tambons->fieldByName(QStringLiteral("TambonName"))->asString();
    }
    EXPECT_EQ(visited, (QStringList{"พระบรมมหาราชวัง", "หนองปรือ"}));
    // Row 2 is not among the chosen rows; it gets the focus without joining them.
    tambons->setRecNo(3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 3}));

    grid->clearSelection();
    EXPECT_TRUE(grid->selectedRows().isEmpty());
    EXPECT_TRUE(grid->selectedBookmarks().isEmpty());

    // Without multi-select a click chooses one row.
    grid->setMultiSelect(false);
    click(0, ColName);
    // Ctrl adds nothing in this mode: row 2 takes the place of row 0.
    click(2, ColName, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRows(), QList<int>{2});
}

TEST_F(DBGridTest, TheFocusedCellAndRowHaveTheirColours)
{
    grid->show();
    setCurrent(1, ColName);
    ASSERT_EQ(model()->focusedCell(), cell(1, ColName));
    // An invalid colour stands for a cell to which the model gives no colour of its own. Rows with
    // an even index are tinted, while row 3 keeps the default.
    const QColor none;
    const struct {
        int row, column;
        QColor background;
        QColor text;
        bool selected; // painted with the selection colour
    } cells[] = {
        {1, ColName, Look::focusedCell(), Qt::black, false},
        {1, ColId, Look::gridFocus(), Qt::black, false},
        {1, ColActive, Look::gridFocus(), Qt::black, false},
        {0, ColName, Look::gridContentEven(), Qt::black, false},
        {2, ColId, Look::gridContentEven(), Qt::black, false},
        {3, ColName, none, none, false},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(cell(c.row, c.column).data(Qt::BackgroundRole).value<QColor>(), c.background);
        EXPECT_EQ(cell(c.row, c.column).data(Qt::ForegroundRole).value<QColor>(), c.text);
        QStyleOptionViewItem option;
        option.initFrom(grid.get());
        // Copies what a view does before painting: setCurrent has selected the focused row, so its
        // cells arrive with State_Selected.
        if (grid->selectionModel()->isSelected(cell(c.row, c.column)))
            option.state |= QStyle::State_Selected;
        grid->gridDelegate()->initStyleOption(&option, cell(c.row, c.column));
        // initStyleOption has to take the flag away on the focused row, or the selection colour
        // would be painted instead of the focus colours.
        EXPECT_EQ(bool(option.state & QStyle::State_Selected), c.selected);
        if (c.background.isValid()) {
            EXPECT_EQ(option.backgroundBrush.color(), c.background);
        }
    }

    // Other selected rows take the selection colour.
    grid->setMultiSelect(true);
    // Row 1 is still selected from setCurrent, so the Ctrl+click on it below takes it out and
    // leaves row 3 alone, while the focus moves to the clicked cell.
    click(3, ColName, Qt::ControlModifier);
    click(1, ColId, Qt::ControlModifier);
    ASSERT_EQ(grid->selectedRows(), (QList<int>{3}));
    ASSERT_EQ(model()->focusedCell(), cell(1, ColId));
    QStyleOptionViewItem option;
    option.initFrom(grid.get());
    option.state |= QStyle::State_Selected;
    grid->gridDelegate()->initStyleOption(&option, cell(3, ColName));
    EXPECT_TRUE(option.state & QStyle::State_Selected);
    EXPECT_EQ(option.palette.color(QPalette::Highlight), Look::gridSelection());
    EXPECT_EQ(option.palette.color(QPalette::HighlightedText), QColor(Qt::black));
    // Row 1 keeps its focus colours although it is no longer selected; the focused cell's colour
    // has moved from the name to the key column.
    EXPECT_EQ(cell(1, ColName).data(Qt::BackgroundRole).value<QColor>(), Look::gridFocus());
    EXPECT_EQ(cell(1, ColId).data(Qt::BackgroundRole).value<QColor>(), Look::focusedCell());

    // The grid's columns share its width in proportion to their preferred widths.
    int total = 0;
    for (int i = 0; i < model()->columnCount(); ++i)
        total += grid->columnWidth(i);
    EXPECT_EQ(total, grid->viewport()->width());
    // The preferred widths were 150 for the name and 50 for the key, a ratio of 3 to 1; the
    // tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(grid->columnWidth(ColName), 3 * grid->columnWidth(ColId), 3);
}

TEST_F(DBGridTest, ALargeTableOpensAndScrollsWithoutMovingTheQuery)
{
    layer_test::runPlain(
        path,
        {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 7570) "
                        "INSERT INTO Tambon SELECT i, 10 + (i % 3) * 10, 1001, 'ตำบล ' || i, i % 2 FROM n")});
    tambons->refresh();
    // The recursion yields 100 to 7570, that is 7471 rows, and the four from the schema make 7475.
    ASSERT_EQ(tambons->recordCount(), 7475);
    // Record 10 is neither the first nor the last, so a query moved by the new grid would show at
    // the end.
    tambons->setRecNo(10);

    DBGrid big;
    big.setDataSource(tambonSource.get());
    big.addColumn(QStringLiteral("TambonID"), QStringLiteral("รหัส"));
    big.addLookupColumn(QStringLiteral("ProvinceID"), QStringLiteral("จังหวัด"), provinceSource.get(),
                        QStringLiteral("ProvinceID"), QStringLiteral("ProvinceName"));
    big.addTextColumn(QStringLiteral("TambonName"), QStringLiteral("ตำบล"));
    big.addCheckColumn(QStringLiteral("ActiveStatus"), QStringLiteral("ใช้งาน"));
    big.resize(500, 400);
    big.show();
    QApplication::processEvents();
    DataGridModel *m = big.gridModel();
    ASSERT_EQ(m->rowCount(), 7475);
    int filled = 0;
    for (int row = 0; row < m->rowCount(); ++row)
        for (int column = 0; column < m->columnCount(); ++column) {
            const QModelIndex index = m->index(row, column);
            // Check cells have no text and count by their check state; the others count by their
            // text. 7475 rows by 4 columns give 29900, less the missing province of tambon 3, so
            // 29899.
            filled += !index.data().toString().isEmpty() || index.data(Qt::CheckStateRole).isValid();
            // The value is thrown away; asking for it makes the model work out the cell's
            // background as painting would.
            index.data(Qt::BackgroundRole);
        }
    for (int step = 0; step < 20; ++step) {
        // Steps 0 to 19 lead from the top to the very bottom. repaint draws at once, whereas
        // update would wait for the event loop and could merge the steps.
        big.verticalScrollBar()->setValue(big.verticalScrollBar()->maximum() * step / 19);
        big.viewport()->repaint();
    }
    EXPECT_EQ(filled, 7475 * 4 - 1);                                        // one row has no province
    // 7570 % 3 is 1, so the insert gave it province 10 + 10 = 20, and the order by TambonID puts
    // it last, at index 7474.
    EXPECT_EQ(m->index(7474, 1).data().toString(), QStringLiteral("ชลบุรี")); // TambonID 7570
    EXPECT_EQ(tambons->recNo(), 10) << "reading and painting never move the query";
}
