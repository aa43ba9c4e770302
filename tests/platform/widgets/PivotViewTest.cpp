/*
 * Checks a pivot-table widget by driving its parts and comparing what the table, the model and the
 * grid report afterwards. Each test fills a PivotTable and gives it to a PivotView, which works on
 * that same object: fields dropped on an area list or values hidden in a filter can be read back
 * from the table. The first tests use a three-row fixture whose line counts can be worked out by
 * hand. The last two build sets too large for the window, scroll them, and inspect cell positions
 * and pixels of a grabbed image. Geometry is read after show() and processEvents(), and again
 * after scrolling.
 */
#include "platform/widgets/PivotView.h"
#include "platform/pivot/PivotModel.h"
#include "platform/pivot/PivotTable.h"
#include "platform/widgets/Look.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

// The values are positions in the field list of fixture(), so the order here must match the order
// there. The enum is unscoped because the tests pass the values as plain int field numbers.
enum Field { Class, Gender, Name };

// Two classes, the first with both genders and the second with one. With Class over Gender in the
// rows this gives six body lines: two genders and a total for ม.1, one gender and a total for ม.2,
// and the grand total.
PivotTable fixture()
{
    PivotTable table({{"ClassSName", "ชั้น", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"GenderName", "เพศ", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"FirstName", "ชื่อ", PivotField::Kind::Text, PivotSummary::Count, true}});
    // Cells stand in field order: class, gender, name. The last row has an empty name, yet ม.2 is
    // still expected as a group of its own.
    table.setRows({{"ม.1", "ชาย", "ก"}, {"ม.1", "หญิง", "ข"}, {"ม.2", "ชาย", ""}});
    return table;
}

// Keeps the list's order, so a comparison with the result checks the order as well as the texts.
// An empty list gives an empty QStringList.
QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Drags the field onto the area's list and drops it before the item at position.
void drop(PivotAreaList *list, int field, int position)
{
    // Lives on the stack: sendEvent() delivers both events before it returns, so the pointer they
    // hold stays valid. The field travels as decimal text, 1 as "1".
    QMimeData data;
    data.setData(PivotAreaList::mimeType(), QByteArray::number(field));
    // A position at or past the end aims just inside the bottom right corner, clear of the items.
    // Position 0 on an empty list takes this branch, as 0 < 0 is false; position 0 on a list of
    // two aims at the centre of the first item.
    const QPoint at = position < list->count() ? list->visualItemRect(list->item(position)).center()
                                               : list->viewport()->rect().bottomRight() - QPoint(1, 1);
    // A drop is preceded by a drag enter, as in a real drag. Both go to the viewport, which is
    // where an item view receives its drag events.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QDropEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &event);
}

TEST(PivotViewTest, StartsWithTheFieldsInTheFilterAreaAndTheAreasNamed)
{
    // No field is moved here, so the Filter area is where a field stands until it is placed.
    PivotTable table = fixture();
    PivotView view(table);
    EXPECT_EQ(itemTexts(view.areaList(PivotArea::Filter)), (QStringList{"ชั้น", "เพศ", "ชื่อ"}));
    const struct {
        PivotArea area;
        const char *placeholder;
    } cases[] = {{PivotArea::Filter, "รายการกรอกวางตรงนี้"},
                 {PivotArea::Row, "จำแนกตามบรรทัด วางตรงนี้"},
                 {PivotArea::Column, "จำแนกตามคอลัมน์วางตรงนี้"},
                 {PivotArea::Data, "ข้อมูลวางตรงนี้"}};
    // The literals are compared with QString as UTF-8, so this source must stay saved in that
    // encoding.
    for (const auto &c : cases)
        EXPECT_EQ(view.areaList(c.area)->placeholderText(), c.placeholder);
    // With nothing in the row, column or data areas the model has no lines at all, not even
    // heading rows.
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_EQ(view.grid()->selectionMode(), QAbstractItemView::ExtendedSelection);

    QStringList panelTexts;
    for (const QLabel *label : view.fieldListPanel()->findChildren<QLabel *>())
        panelTexts.append(label->text());
    // Comparing the whole list also fails when the panel gains a label or shows the two in another
    // order.
    EXPECT_EQ(panelTexts, (QStringList{"รายการข้อมูล", "ลากรายการไปยังตาราง"}));
    QStringList areas;
    const QComboBox *combo = view.findChild<QComboBox *>();
    for (int i = 0; i < combo->count(); ++i)
        areas.append(combo->itemText(i));
    EXPECT_EQ(areas, (QStringList{"พื้นที่จำแนกตามบรรทัด", "พื้นที่จำแนกตามคอลัมน์", "พื้นที่กรอกข้อมูล", "พื้นที่ข้อมูล"}));
}

TEST(PivotViewTest, ADroppedFieldHeaderMovesTheFieldAndTheTableFollows)
{
    PivotTable table = fixture();
    PivotView view(table);
    // Sized and shown first, because drop() takes its target points from the laid-out lists.
    view.resize(800, 600);
    view.show();
    drop(view.areaList(PivotArea::Row), Class, 0);
    drop(view.areaList(PivotArea::Row), Gender, 1);
    drop(view.areaList(PivotArea::Data), Name, 0);
    // Read from the test's own table, which proves that the drop reached it. The second drop asked
    // for position 1 in a list of one item, so it landed in the free corner and was appended.
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Class, Gender}));
    EXPECT_EQ(itemTexts(view.areaList(PivotArea::Row)), (QStringList{"ชั้น", "เพศ"}));
    // All three fields have left the Filter area: a drop moves a field and does not copy it.
    EXPECT_EQ(itemTexts(view.areaList(PivotArea::Filter)), QStringList());
    // ม.1 over its two genders, its total, ม.2 over one gender and its total, the grand total.
    EXPECT_EQ(view.model()->rowCount(), 2 + 6);
    EXPECT_EQ(view.grid()->rowSpan(2, 0), 2);
    EXPECT_EQ(view.grid()->columnSpan(4, 0), 2);

    // Dropped before the first row field: the order within the area changes.
    drop(view.areaList(PivotArea::Row), Gender, 0);
    // Class was first and Gender second; a drop on the centre of the first item puts the field
    // before it.
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Gender, Class}));

    // A group collapses and expands from its header.
    emit view.grid()->doubleClicked(view.model()->index(2, 0));
    // With Gender outside, ชาย has two classes and a total, หญิง one class and a total, and the
    // grand total makes six. Collapsing ชาย turns its three lines into one, which leaves four.
    EXPECT_EQ(view.model()->rowCount(), 2 + 4);
    // A collapsed group has no inner headings to show, so its own heading takes both columns, as a
    // total does.
    EXPECT_EQ(view.grid()->columnSpan(2, 0), 2);
}

TEST(PivotViewTest, TheValueFilterChecksEveryValueThroughShowAll)
{
    PivotTable table = fixture();
    // The fields are placed before the view exists, so the view has to pick up the arrangement it
    // finds in the table.
    table.moveField(Class, PivotArea::Row);
    table.moveField(Name, PivotArea::Data);
    PivotView view(table);
    // Declared after its parent view, so it is destroyed first and takes itself off the view's
    // children. In the reverse order the view would try to delete an object on the stack.
    PivotValueFilter filter(table, Class, &view);
    QListWidget *list = filter.list();
    // Item 0 is the entry for all values; the values themselves start at item 1, which is why the
    // checks below use item 1 for ม.1.
    EXPECT_EQ(itemTexts(list), (QStringList{"(แสดงทั้งหมด)", "ม.1", "ม.2"}));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);

    // Unchecking a single value must clear the entry for all of them too, while ม.2 stays checked
    // and out of the hidden keys.
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(filter.hiddenKeys(), QSet<QString>{"ม.1"});
    // The filter is not run as a dialog here; its state is handed to the view directly.
    view.applyValueFilter(Class, filter);
    EXPECT_EQ(view.model()->rowCount(), 2 + 2); // ม.2 and the grand total

    // The link works the other way as well: checking the first entry checks ม.1 again, so no key
    // is left hidden.
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(filter.hiddenKeys().isEmpty());

    // Compared as a whole list, so an extra button or a different order fails too.
    const QStringList buttons{"ตกลง", "ยกเลิก"};
    QStringList texts;
    for (const QPushButton *button : filter.findChildren<QPushButton *>())
        texts.append(button->text());
    EXPECT_EQ(texts, buttons);
}

// The field header's right-click menu opens the value filter, as a double click does.
TEST(PivotViewTest, TheFieldMenuOpensTheValueFilter)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Name, PivotArea::Data);
    PivotView view(table);
    PivotAreaList *rows = view.areaList(PivotArea::Row);
    EXPECT_EQ(rows->item(0)->toolTip(), "ดับเบิลคลิกหรือคลิกขวาเพื่อกรองข้อมูล");
    // The test owns the menu and lets the view fill it, so the action can be triggered without
    // popping the menu up.
    QMenu menu;
    view.fillFieldMenu(menu, rows, rows->item(0));
    // value(0) gives a null pointer for an empty list, where at(0) would be out of range; the
    // assertion then ends the test cleanly.
    QAction *filter = menu.actions().value(0);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->text(), "กรองข้อมูล");

    // The handler has to be registered before trigger(), because the dialog is expected to have
    // been dealt with by the time trigger() returns.
    ModalDriver driver;
    driver.on<PivotValueFilter>([](PivotValueFilter *dialog) {
        EXPECT_EQ(itemTexts(dialog->list()), (QStringList{"(แสดงทั้งหมด)", "ม.1", "ม.2"}));
        // Item 1 is ม.1, after the entry for all values. Accepting the dialog is what carries the
        // choice into the table, as checked below.
        dialog->list()->item(1)->setCheckState(Qt::Unchecked);
        dialog->accept();
    });
    filter->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(table.hiddenValues(Class), QSet<QString>{"ม.1"});
    EXPECT_EQ(view.model()->rowCount(), 2 + 2); // ม.2 and the grand total
    // The caption gains a mark while the field hides a value. Code that finds fields by item text
    // has to allow for it.
    EXPECT_EQ(itemTexts(view.areaList(PivotArea::Row)), QStringList{"ชั้น ▾"});
}

// Sixty names down, thirty rooms across: scrolled to the far corner, the heading rows and the
// row-heading column are still drawn in the viewport, each over its own data.
TEST(PivotViewTest, TheHeadingsStayInViewWhileTheValuesScroll)
{
    PivotTable table({{"FirstName", "ชื่อ", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"RoomName", "ห้อง", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"PersonCode", "รหัส", PivotField::Kind::Text, PivotSummary::Count, true}});
    QVector<PivotTable::Row> rows;
    // The step depends on the name: names divisible by 3 take all thirty rooms, the others every
    // second room (15) or every third (10). Twenty names of each kind give 20 * (30 + 15 + 10) =
    // 1100 rows, with gaps in the table but data in each room. Two-digit numbers make text order
    // equal number order.
    for (int name = 1; name <= 60; ++name)
        for (int room = 1; room <= 30; room += (name % 3) + 1)
            rows.append({QStringLiteral("ชื่อ%1").arg(name, 2, 10, QLatin1Char('0')),
                         QStringLiteral("ห้อง%1").arg(room, 2, 10, QLatin1Char('0')),
                         QString::number(rows.size())});
    table.setRows(rows);
    table.moveField(0, PivotArea::Row);
    table.moveField(1, PivotArea::Column);
    table.moveField(2, PivotArea::Data);
    PivotView view(table);
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
    FrozenGrid *grid = view.grid();
    const PivotResult &result = view.model()->result();
    // The loops below tell headings from values by these two counts, so a wrong count ends the
    // test here.
    ASSERT_EQ(result.headerRows, 2);
    ASSERT_EQ(result.headerColumns, 1);
    EXPECT_EQ(grid->frozenRows(), 2);
    EXPECT_EQ(grid->frozenColumns(), 1);
    const int bandHeight = grid->frozenHeight();
    const int bandWidth = grid->frozenWidth();
    ASSERT_GT(bandHeight, 0);
    ASSERT_GT(bandWidth, 0);

    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // Without this, a table that fits the window would pass the rest without having scrolled.
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0);

    const QRect viewport = grid->viewport()->rect();
    const QImage drawn = grid->grab().toImage();
    // The image is of the whole grid, while the rectangles and points below are in viewport
    // coordinates. This offset must be added before a pixel is read.
    const QPoint offset = grid->viewport()->mapTo(grid, QPoint(0, 0));
    const QColor headerColour = Look::fromBgr(0xF7EAE2);
    // Across the top: the heading rows, each above the values of its own column.
    for (int x : {bandWidth + 20, viewport.width() / 2, viewport.width() - 20}) {
        // Two pixels below the top edge lies in the frozen band, so indexAt() has to answer with a
        // heading although the table is scrolled to its end.
        const QModelIndex heading = grid->indexAt(QPoint(x, 2));
        const QModelIndex value = grid->indexAt(QPoint(x, viewport.height() - 5));
        // Has to come first: an invalid index has row -1, which would pass the comparison with
        // headerRows.
        ASSERT_TRUE(heading.isValid()) << x;
        EXPECT_LT(heading.row(), result.headerRows) << x;
        EXPECT_GE(value.row(), result.headerRows) << x;
        EXPECT_EQ(heading.column(), value.column()) << x;
        const QRect cell = grid->visualRect(value);
        // Sampled near the cell's right and top edges, where the heading's background is expected
        // and not its text. A value cell scrolled under the band would show a different colour.
        EXPECT_EQ(drawn.pixelColor(offset + QPoint(cell.right() - 3, 3)), headerColour) << x;
    }
    // Down the left: the row headings, each beside the values of its own row.
    for (int y : {bandHeight + 10, viewport.height() / 2, viewport.height() - 10}) {
        const QModelIndex heading = grid->indexAt(QPoint(2, y));
        const QModelIndex value = grid->indexAt(QPoint(viewport.width() - 5, y));
        ASSERT_TRUE(heading.isValid()) << y;
        EXPECT_EQ(heading.column(), 0) << y;
        EXPECT_GE(value.column(), result.headerColumns) << y;
        EXPECT_EQ(heading.row(), value.row()) << y;
        // With a single row field each body line has a label of its own, so an empty text would
        // mean the heading had been lost.
        EXPECT_FALSE(view.model()->data(heading).toString().isEmpty()) << y;
        EXPECT_EQ(drawn.pixelColor(offset + QPoint(bandWidth - 4, y)), headerColour) << y;
    }
    // The corner keeps the field captions.
    EXPECT_EQ(view.model()->data(grid->indexAt(QPoint(2, bandHeight - 3))).toString(), "ชื่อ");

    // The wheel turned over the table or over its headings scrolls the table, up to its top.
    const auto turnWheel = [grid](const QPoint &at) {
        // Takes whichever widget really lies at that point of the screen, as the window system
        // would. The test therefore holds whether the headings are drawn by the viewport or by
        // widgets laid over it.
        QWidget *under = QApplication::widgetAt(grid->viewport()->mapToGlobal(at));
        ASSERT_NE(under, nullptr);
        const QPoint local = under->mapFromGlobal(grid->viewport()->mapToGlobal(at));
        // An angle of 120 is one notch of an ordinary wheel; the positive sign turns it away from
        // the user, which scrolls up and lowers the bar's value.
        QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
    };
    // The value cells, the column headings and the row headings in turn. The bar starts at its
    // maximum, so there is room for all three upward turns.
    for (const QPoint &at : {QPoint(viewport.width() / 2, viewport.height() / 2),
                             QPoint(viewport.width() / 2, 2), QPoint(2, viewport.height() / 2)}) {
        const int before = grid->verticalScrollBar()->value();
        turnWheel(at);
        EXPECT_LT(grid->verticalScrollBar()->value(), before) << at.x() << "," << at.y();
    }
    // The limit of 100 turns makes a wheel that stops scrolling fail the next check instead of
    // looping for ever.
    for (int turn = 0; turn < 100 && grid->verticalScrollBar()->value() > 0; ++turn)
        turnWheel(QPoint(2, viewport.height() / 2));
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    // No expectation follows; the turn only has to come back when there is nothing left to scroll.
    turnWheel(QPoint(2, viewport.height() / 2)); // at the top already
}

// The dark pixels of a rectangle of a drawn grid: the ink of the text drawn there.
int inkIn(const QImage &drawn, const QRect &rect)
{
    int ink = 0;
    // QRect's bottom() and right() are the last pixels inside it, so <= covers it exactly, and an
    // empty rectangle counts 0. The rectangle must lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(drawn.pixel(x, y)) < 110)
                ++ink;
    return ink;
}

// Two years of sixty classes down, two genders of twenty-four rooms across. Scrolled into the middle of
// the first year and past the start of the first gender, the merged year and gender headings are
// larger than what is in view, their middles out of sight: each still shows its label in the part of
// it that is in view.
TEST(PivotViewTest, AMergedHeadingScrolledPartlyOutOfViewShowsItsLabelInView)
{
    // Hides the Class and Gender of the outer enum, whose numbers are different: Class is 0 there
    // and 1 here. The order follows the field list below.
    enum { Year, Class, Gender, Room, Code };
    PivotTable table({{"AcademicYear", "ปีการศึกษา", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"ClassSName", "ชั้น", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"GenderName", "เพศ", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"RoomName", "ห้อง", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"PersonCode", "รหัส", PivotField::Kind::Text, PivotSummary::Count, true}});
    QVector<PivotTable::Row> rows;
    // Full combinations, 2 * 60 * 2 * 24 = 5760 rows, so each year covers sixty classes and each
    // gender twenty-four rooms. The running number gives each row its own code.
    for (const char *year : {"2566", "2567"})
        for (int level = 1; level <= 60; ++level)
            for (const char *gender : {"ชาย", "หญิง"})
                for (int room = 1; room <= 24; ++room)
                    rows.append({QString::fromUtf8(year),
                                 QStringLiteral("ชั้น%1").arg(level, 2, 10, QLatin1Char('0')),
                                 QString::fromUtf8(gender),
                                 QStringLiteral("ห้อง%1").arg(room, 2, 10, QLatin1Char('0')),
                                 QString::number(rows.size())});
    table.setRows(rows);
    // The order of the moves sets the nesting: years outside classes, genders above rooms. The
    // outer heading is the one that gets merged.
    table.moveField(Year, PivotArea::Row);
    table.moveField(Class, PivotArea::Row);
    table.moveField(Gender, PivotArea::Column);
    table.moveField(Room, PivotArea::Column);
    table.moveField(Code, PivotArea::Data);
    PivotView view(table);
    view.resize(1040, 720);
    view.show();
    QCoreApplication::processEvents();
    FrozenGrid *grid = view.grid();
    PivotModel *model = view.model();
    const PivotResult &result = model->result();
    ASSERT_GT(grid->frozenHeight(), 0);
    ASSERT_GT(grid->frozenWidth(), 0);

    // Looks in the column headings when inHeaderRows is true and in the row headings when it is
    // false; the corner with the captions matches neither. The comparison < binds tighter than !=,
    // so the second condition asks for a column on the other side of headerColumns. The first
    // match by row, then column, is returned, or an invalid index.
    const auto find = [&](const QString &text, bool inHeaderRows) {
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                if ((row < result.headerRows) == inHeaderRows &&
                    column < result.headerColumns != inHeaderRows &&
                    result.cells.cell(row, column).text == text)
                    return model->index(row, column);
        return QModelIndex();
    };
    const QModelIndex year = find(QStringLiteral("2566"), false);
    const QModelIndex gender = find(QStringLiteral("ชาย"), true);
    ASSERT_TRUE(year.isValid());
    ASSERT_EQ(year.column(), 0);
    ASSERT_TRUE(gender.isValid());
    // Guards the setup: a heading covering few lines would fit into the view and there would be
    // nothing to test.
    ASSERT_GT(grid->rowSpan(year.row(), year.column()), 20);
    ASSERT_GT(grid->columnSpan(gender.row(), gender.column()), 10);

    // The heading's start just under the frozen headings, its middle past the viewport's end.
    grid->verticalScrollBar()->setValue(grid->rowViewportPosition(year.row()) + 30 - grid->frozenHeight());
    // Treats the bar's value as pixels, counted from the unscrolled position. The heading's left
    // edge ends up 40 pixels before the end of the frozen columns: with a frozen width of 100 it
    // would stand at 60.
    grid->horizontalScrollBar()->setValue(grid->columnViewportPosition(gender.column()) + 40 -
                                          grid->frozenWidth());
    QCoreApplication::processEvents();
    const QRect viewport = grid->viewport()->rect();
    const QRect yearCell = grid->visualRect(year);
    const QRect genderCell = grid->visualRect(gender);
    // These four assertions fix the situation under test: the start is covered by the frozen band
    // and the centre is past the far edge, so a label simply centred in the cell would be out of
    // sight.
    ASSERT_LT(yearCell.top(), grid->frozenHeight());
    ASSERT_GT(yearCell.center().y(), viewport.bottom());
    ASSERT_LT(genderCell.left(), grid->frozenWidth());
    ASSERT_GT(genderCell.center().x(), viewport.right());

    const QImage drawn = grid->grab().toImage();
    const QPoint offset = grid->viewport()->mapTo(grid, QPoint(0, 0));
    // Heading rows do not scroll vertically, so the heights of those above the gender's row add up
    // to its top in the viewport; for row 0 the sum is 0.
    int headingRowTop = 0;
    for (int row = 0; row < gender.row(); ++row)
        headingRowTop += grid->rowHeight(row);
    // The frozen bands scroll only one way: the year's column stands at the left, the gender's row
    // at its place among the heading rows.
    const QRect yearInView(offset.x() + 2, offset.y() + grid->frozenHeight() + 2,
                           grid->columnWidth(year.column()) - 4,
                           viewport.height() - grid->frozenHeight() - 4);
    // Like the year's rectangle, it is pulled in by 2 pixels on each side so that lines along the
    // cell's edge do not count as ink. As the heading's centre lies past the viewport, the whole
    // strip belongs to this one heading.
    const QRect genderInView(offset.x() + grid->frozenWidth() + 2, offset.y() + headingRowTop + 2,
                             viewport.width() - grid->frozenWidth() - 4, grid->rowHeight(gender.row()) - 4);
    // More than 20 dark pixels stands for a drawn label; the exact number would depend on the
    // font.
    EXPECT_GT(inkIn(drawn, yearInView), 20) << "the year's label";
    EXPECT_GT(inkIn(drawn, genderInView), 20) << "the gender's label";
}

} // namespace
