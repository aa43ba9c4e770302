/*
 * Checks pivot summaries against five hand-made rows, mostly by comparing the whole table of
 * texts, so that a wrong header, order, blank or total shows up. Typically a test takes a fresh
 * table from fixture(), places fields in the row, column and data areas with moveField, sets
 * filters or collapsed groups, then calls compute(). The result reflects the table as it stands at
 * that call, so layout changes come first and a later change needs another compute(). The last
 * test drives such a table through PivotModel, with refresh() before the first read.
 */
#include "platform/pivot/PivotTable.h"
#include "platform/pivot/PivotModel.h"
#include "platform/pivot/PivotValue.h"

#include <QDate>
#include <QSize>
#include <gtest/gtest.h>

namespace
{

using Kind = PivotField::Kind;
using Texts = QVector<QStringList>;

// Positions in fixtureFields() and in each row of fixtureRows(), so all three must keep the same
// order. Being unscoped, the names can be passed where a plain int field index is wanted.
enum Field { Class, Room, Gender, Name, Age, Active, Score, Birth };

QVector<PivotField> fixtureFields()
{
    // The last flag turns on the whole-number display: an average age of 12.5 shows 13, while
    // ThaiScore, the one field without it, shows 10.5 as it is. ThaiScore is also a text field
    // that is summed, so its values need not be numbers.
    return {
        {"ClassSName", "ชั้น", Kind::Text, PivotSummary::Count, true},
        {"RoomName", "ห้อง", Kind::Number, PivotSummary::Count, true},
        {"GenderName", "เพศ", Kind::Text, PivotSummary::Count, true},
        {"FirstName", "ชื่อ", Kind::Text, PivotSummary::Count, true},
        {"Age", "อายุ", Kind::Number, PivotSummary::Average, true},
        {"ActiveStatus", "คงเรียนอยู่", Kind::Number, PivotSummary::Sum, true},
        {"ThaiScore", "คะแนน", Kind::Text, PivotSummary::Sum, false},
        {"BirthDate", "วันเกิด", Kind::Date, PivotSummary::Count, true},
    };
}

QVector<PivotTable::Row> fixtureRows()
{
    // An invalid QVariant stands for a missing value; the tests expect it to be listed as empty,
    // just like "".
    const QVariant none;
    // The rows cover the awkward inputs: an empty class and name, a missing age and date, scores
    // that are empty, missing or not a number, and one birth date given as text. Rooms 10, 2 and 1
    // tell numeric sorting from text sorting.
    return {
        {"ม.1", 10, "ชาย", "ขวัญ", 12, 1, "10.5", QDate(2012, 5, 1)},
        {"ม.1", 10, "หญิง", "เกด", 13, 1, "x", QDate(2011, 3, 2)},
        {"ม.1", 2, "ชาย", "", 15, 0, "", none},
        {"ม.2", 1, "หญิง", "เกด", none, 0, "4", "2010-01-01"},
        {"", 1, "ชาย", "ก", 11, 0, none, QDate(2012, 5, 1)},
    };
}

PivotTable fixture()
{
    PivotTable table(fixtureFields());
    table.setRows(fixtureRows());
    return table;
}

Texts textsOf(const CellTable &cells)
{
    // A cell covered by a span keeps its place in the row and reads as "", so the expected tables
    // list empty texts beside or below a spanning header.
    Texts texts;
    for (int row = 0; row < cells.rowCount(); ++row)
        texts.append(QStringList(cells.rowTexts(row)));
    return texts;
}

QStringList valueTexts(const PivotTable &table, int field)
{
    QStringList texts;
    for (const PivotValueItem &item : table.values(field))
        texts.append(item.text);
    return texts;
}

TEST(PivotTableTest, StartsWithEveryFieldInTheFilterAreaAndAnEmptyTable)
{
    const PivotTable table = fixture();
    EXPECT_EQ(table.fieldsIn(PivotArea::Filter), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const PivotResult result = table.compute();
    EXPECT_EQ(result.cells.rowCount(), 0);
    EXPECT_EQ(result.cells.columnCount(), 0);
}

TEST(PivotTableTest, CountsRowsByRowAndColumnWithEmptyValuesAndGrandTotals)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Gender, PivotArea::Column);
    table.moveField(Name, PivotArea::Data); // one name is empty: counted all the same
    const PivotResult result = table.compute();
    // A combination without rows stays blank instead of showing 0. ม.1 has two ชาย and one หญิง,
    // which gives 2, 1 and 3, but ม.2 has only หญิง, so its ชาย cell is empty.
    EXPECT_EQ(textsOf(result.cells), (Texts{
                                         {"เพศ", "ชาย", "หญิง", "รวมทั้งสิ้น"},
                                         {"ชั้น", "จำนวนชื่อ", "จำนวนชื่อ", "จำนวนชื่อ"},
                                         {"<ไม่มีข้อมูล>", "1", "", "1"},
                                         {"ม.1", "2", "1", "3"},
                                         {"ม.2", "", "1", "1"},
                                         {"รวมทั้งสิ้น", "3", "2", "5"},
                                     }));
    EXPECT_EQ(result.headerRows, 2);
    EXPECT_EQ(result.headerColumns, 1);
    // The cell keeps the number beside its text; this one is the total of ม.1, 2 + 1.
    EXPECT_TRUE(result.cells.cell(3, 3).isNumber);
    EXPECT_EQ(result.cells.cell(3, 3).number, 3);
}

TEST(PivotTableTest, AveragesWithGroupTotalsOverTheirRows)
{
    PivotTable table = fixture();
    // The order of the next two calls sets the nesting: Class is the outer group and gets the
    // totals, Room the inner one.
    table.moveField(Class, PivotArea::Row);
    table.moveField(Room, PivotArea::Row);
    table.moveField(Age, PivotArea::Data);
    const PivotResult result = table.compute();
    // ม.1: rooms 2 (15) and 10 (12 and 13: 12.5 shows 13); its total is (12 + 13 + 15) / 3 = 13.33,
    // not the average of its rooms' averages (13.75); ม.2's only age is empty.
    EXPECT_EQ(textsOf(result.cells), (Texts{
                                         {"", "", "รวมทั้งสิ้น"},
                                         {"ชั้น", "ห้อง", "เฉลี่ยอายุ"},
                                         {"<ไม่มีข้อมูล>", "1", "11"},
                                         {"รวม<ไม่มีข้อมูล>", "", "11"},
                                         {"ม.1", "2", "15"},
                                         {"", "10", "13"},
                                         {"รวมม.1", "", "13"},
                                         {"ม.2", "1", ""},
                                         {"รวมม.2", "", ""},
                                         {"รวมทั้งสิ้น", "", "13"},
                                     }));
    EXPECT_EQ(result.cells.cell(4, 0).rowSpan, 2);    // ม.1 over its two rooms
    EXPECT_EQ(result.cells.cell(6, 0).columnSpan, 2); // its total across the room column
    EXPECT_EQ(result.cells.cell(9, 0).columnSpan, 2);
    // The exports write the exact average; the whole-number format rounds only what is shown.
    EXPECT_EQ(result.cells.cell(5, 2).number, 12.5);
    // 40 / 3 has no exact binary form and needs a tolerance; 12.5 and 12.75 can be compared
    // exactly.
    EXPECT_NEAR(result.cells.cell(6, 2).number, 40.0 / 3, 1e-12);
    // (12 + 13 + 15 + 11) / 4: the student without an age counts in neither the sum nor the
    // divisor.
    EXPECT_EQ(result.cells.cell(9, 2).number, 12.75); // shown 13
}

TEST(PivotTableTest, SumsShowZeroAndTakeOnlyTheNumbersOfATextField)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Active, PivotArea::Data);
    table.moveField(Score, PivotArea::Data);
    table.moveField(Name, PivotArea::Data);
    // Zero and blank differ. The only ActiveStatus in ม.2 is 0, so its sum shows "0", but the
    // student without a class has no score to add, so that sum is blank. In ม.1 the scores "x" and
    // "" are passed over and 10.5 remains.
    EXPECT_EQ(textsOf(table.compute().cells), (Texts{
                                                  {"", "รวมทั้งสิ้น", "", ""},
                                                  {"ชั้น", "ผลรวมคงเรียนอยู่", "ผลรวมคะแนน", "จำนวนชื่อ"},
                                                  {"<ไม่มีข้อมูล>", "0", "", "1"},
                                                  {"ม.1", "2", "10.5", "3"},
                                                  {"ม.2", "0", "4", "1"},
                                                  {"รวมทั้งสิ้น", "2", "14.5", "5"},
                                              }));
}

TEST(PivotTableTest, ColumnGroupsHaveTotalsToo)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Column);
    table.moveField(Gender, PivotArea::Column);
    table.moveField(Name, PivotArea::Data);
    // A null QString matches the "" class of the fifth row, so four rows remain and the grand
    // total is 4.
    table.setHiddenValues(Class, {QString()});
    // With no row field there is a single line, the grand total. Each class closes with its own
    // total column, even ม.2 with its one gender, and the data captions form a third header row
    // below the two column fields.
    EXPECT_EQ(textsOf(table.compute().cells),
              (Texts{
                  {"ชั้น", "ม.1", "", "รวมม.1", "ม.2", "รวมม.2", "รวมทั้งสิ้น"},
                  {"เพศ", "ชาย", "หญิง", "", "หญิง", "", ""},
                  {"", "จำนวนชื่อ", "จำนวนชื่อ", "จำนวนชื่อ", "จำนวนชื่อ", "จำนวนชื่อ", "จำนวนชื่อ"},
                  {"รวมทั้งสิ้น", "2", "1", "3", "1", "1", "4"},
              }));
}

TEST(PivotTableTest, ValuesAscendWithTheEmptyValueFirst)
{
    const PivotTable table = fixture();
    // Room must sort by number, since as text 10 would come before 2. The birth date given as text
    // sorts and shows like the real dates. Values held by two rows, such as 1/5/2012 and เกด, are
    // listed once.
    const struct {
        Field field;
        QStringList texts;
    } cases[] = {
        {Name, {"<ไม่มีข้อมูล>", "ก", "เกด", "ขวัญ"}}, // Thai order: a leading vowel does not count first
        {Room, {"1", "2", "10"}},
        {Birth, {"<ไม่มีข้อมูล>", "1/1/2010", "2/3/2011", "1/5/2012"}},
        {Age, {"<ไม่มีข้อมูล>", "11", "12", "13", "15"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valueTexts(table, c.field), c.texts) << c.field;
}

TEST(PivotTableTest, AValueFilterLeavesRowsOutWhereverItsFieldLies)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Name, PivotArea::Data);
    table.setHiddenValues(Class, {"ม.1"});
    table.setHiddenValues(Gender, {"หญิง"}); // still in the filter area
    // Both filters apply together: the one on Class takes out the three rows of ม.1, the one on
    // Gender the only row of ม.2, which leaves the student without a class.
    EXPECT_EQ(textsOf(table.compute().cells), (Texts{
                                                  {"", "รวมทั้งสิ้น"},
                                                  {"ชั้น", "จำนวนชื่อ"},
                                                  {"<ไม่มีข้อมูล>", "1"},
                                                  {"รวมทั้งสิ้น", "1"},
                                              }));
    // A call replaces the field's whole hidden set, so ม.1 is named again. With no row left the
    // table shrinks to one cell.
    table.setHiddenValues(Class, {"ม.1", "ม.2", ""});
    EXPECT_EQ(textsOf(table.compute().cells), (Texts{{"<ไม่มีข้อมูล>"}}));
    // An empty set lifts the filter. Row 5 is then the grand total, after two header rows and
    // three classes.
    table.setHiddenValues(Class, {});
    table.setHiddenValues(Gender, {});
    EXPECT_EQ(table.compute().cells.cell(5, 1).text, "5");
}

TEST(PivotTableTest, ACollapsedGroupShowsOnlyItsTotal)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Room, PivotArea::Row);
    table.moveField(Name, PivotArea::Data);
    table.setCollapsed(PivotArea::Row, {"ม.1"}, true);
    // The collapsed group takes one line under its plain name, without the รวม of a total line,
    // and its 3 covers rooms 2 and 10. The other groups keep their room lines and their totals.
    const Texts collapsed{
        {"", "", "รวมทั้งสิ้น"}, {"ชั้น", "ห้อง", "จำนวนชื่อ"}, {"<ไม่มีข้อมูล>", "1", "1"}, {"รวม<ไม่มีข้อมูล>", "", "1"},
        {"ม.1", "", "3"},    {"ม.2", "1", "1"},        {"รวมม.2", "", "1"},     {"รวมทั้งสิ้น", "", "5"},
    };
    const PivotResult result = table.compute();
    EXPECT_EQ(textsOf(result.cells), collapsed);
    EXPECT_EQ(result.cells.cell(4, 0).columnSpan, 2);
    EXPECT_TRUE(result.headerAt(4, 0)->collapsed);

    // The exports write every group expanded.
    EXPECT_EQ(table.compute(PivotTable::Groups::AllExpanded).cells.rowCount(), 10);
    // Collapsed, the table has two header rows, three classes and the grand total, 6 in all.
    // Expanded, the classes take 2, 3 and 2 lines, which makes 10.
    table.collapseAll(PivotArea::Row);
    EXPECT_EQ(table.compute().cells.rowCount(), 6);
    table.expandAll(PivotArea::Row);
    EXPECT_EQ(table.compute().cells.rowCount(), 10);
}

TEST(PivotTableTest, KeepsItsLayoutWhenNewRowsCome)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Room, PivotArea::Row);
    table.moveField(Active, PivotArea::Data);
    // Position 0 puts Name before Active although it is added later; the fieldsIn check below sees
    // that this order outlives setRows.
    table.moveField(Name, PivotArea::Data, 0);
    // The group is named by its value and not by a row number, which is why the setting still
    // finds ม.1 among the new rows.
    table.setCollapsed(PivotArea::Row, {"ม.1"}, true);
    table.setHiddenValues(Gender, {"หญิง"});

    // Another year: ม.1 again, ม.3 new, no student without a class.
    table.setRows({
        {"ม.1", 3, "ชาย", "ดวง", 12, 1, "", QDate(2012, 1, 1)},
        {"ม.1", 4, "ชาย", "ต้น", 12, 1, "", QDate(2012, 1, 1)},
        {"ม.1", 4, "หญิง", "ตาล", 12, 1, "", QDate(2012, 1, 1)},
        {"ม.3", 1, "ชาย", "นก", 14, 0, "", QDate(2010, 1, 1)},
    });
    EXPECT_EQ(table.fieldsIn(PivotArea::Data), (QVector<int>{Name, Active}));
    // ม.1 is still collapsed and หญิง still hidden, so one of its three students is left out and
    // both sums are 2. ม.3, absent when the layout was made, appears expanded.
    EXPECT_EQ(textsOf(table.compute().cells), (Texts{
                                                  {"", "", "รวมทั้งสิ้น", ""},
                                                  {"ชั้น", "ห้อง", "จำนวนชื่อ", "ผลรวมคงเรียนอยู่"},
                                                  {"ม.1", "", "2", "2"},
                                                  {"ม.3", "1", "1", "0"},
                                                  {"รวมม.3", "", "1", "0"},
                                                  {"รวมทั้งสิ้น", "", "3", "2"},
                                              }));
}

TEST(PivotTableTest, MovesFieldsWithinAndBetweenAreas)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Room, PivotArea::Row);
    // Without a position a field goes to the end of its area; with one it lands at that index.
    table.moveField(Gender, PivotArea::Row, 0);
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Gender, Class, Room}));
    // A move within an area takes the field out of its old place first: Room goes from index 2 to
    // 1 and is not listed twice.
    table.moveField(Room, PivotArea::Row, 1);
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Gender, Room, Class}));
    table.moveField(Gender, PivotArea::Filter);
    EXPECT_EQ(table.areaOf(Gender), PivotArea::Filter);
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Room, Class}));
    table.moveField(Class, PivotArea::None); // hidden: out of the table, a filter of it still holds
    table.setHiddenValues(Class, {"ม.1"});
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Room}));
    EXPECT_EQ(table.areaOf(Class), PivotArea::None);
    table.moveField(Name, PivotArea::Data);
    // The two rows left, one of ม.2 and one without a class, are both in room 1. They share a line
    // because Class still filters but no longer splits the rows.
    EXPECT_EQ(textsOf(table.compute().cells),
              (Texts{{"", "รวมทั้งสิ้น"}, {"ห้อง", "จำนวนชื่อ"}, {"1", "2"}, {"รวมทั้งสิ้น", "2"}}));
    // The lookup by name ignores case.
    EXPECT_EQ(table.fieldIndex("agE"), int(Age));
}

TEST(PivotTableTest, FormatsSummariesAsWholeNumbersWithThousands)
{
    // Halves round away from zero: 12.5 gives 13 and -2.5 gives -3. A value that rounds to zero
    // loses its sign, hence "0" for -0.4. Separators follow the rounding, so 1234567.5 becomes
    // 1,234,568. Without the flag the decimals stay.
    const struct {
        double number;
        bool wholeNumbers;
        const char *text;
    } cases[] = {
        {0, true, "0"},
        {12.5, true, "13"},
        {-2.5, true, "-3"},
        {-0.4, true, "0"},
        {1234567.5, true, "1,234,568"},
        {999, true, "999"},
        {10.25, false, "10.25"},
        {0, false, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PivotValue::formatted(c.number, c.wholeNumbers), c.text) << c.number;
}

// The exports give a workbook cell the number format it shows on screen: "1,234" for a field with
// the display format, the plain number for one without.
TEST(PivotTableTest, MarksTheSummariesOfTheDisplayFormatAsGrouped)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Name, PivotArea::Data);
    table.moveField(Score, PivotArea::Data);
    const PivotResult result = table.compute();
    const CellTable &cells = result.cells;
    // Fatal on failure, because the loop below takes column 1 for the count and column 2 for the
    // score sum.
    ASSERT_EQ(textsOf(cells)[result.headerRows - 1], (QStringList{"ชั้น", "จำนวนชื่อ", "ผลรวมคะแนน"}));
    // Counts the number cells of each column, so that a table without any number cannot pass by
    // skipping every check in the loop.
    int numbers[3] = {};
    for (int row = result.headerRows; row < cells.rowCount(); ++row)
        for (int column = 1; column < 3; ++column) {
            const TableCell &cell = cells.cell(row, column);
            if (!cell.isNumber)
                continue;
            ++numbers[column];
            EXPECT_EQ(cell.grouped, column == 1) << row << "," << column;
        }
    EXPECT_GT(numbers[1], 0);
    EXPECT_GT(numbers[2], 0);
}

TEST(PivotModelTest, ShowsTheCellsAndTogglesAGroupByItsHeader)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Room, PivotArea::Row);
    table.moveField(Name, PivotArea::Data);
    // The model works on the caller's table, as the isCollapsed check below shows, so the table
    // must outlive it.
    PivotModel model(table);
    model.refresh();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.columnCount(), 3);
    const QModelIndex group = model.index(4, 0);
    EXPECT_EQ(model.data(group).toString(), "ม.1");
    // QSize gives width, then height: one column wide and two rows tall, over rooms 2 and 10.
    EXPECT_EQ(model.span(group), QSize(1, 2));
    EXPECT_TRUE(model.data(group, PivotModel::CollapsibleRole).toBool());
    // Row 6 is the total line of ม.1 and row 5 its room 10, so only the first answers as a total.
    EXPECT_TRUE(model.data(model.index(6, 2), PivotModel::TotalRole).toBool());
    EXPECT_FALSE(model.data(model.index(5, 2), PivotModel::TotalRole).toBool());
    EXPECT_EQ(model.data(model.index(5, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // A summary cell is no group header, so the call returns false. Toggling the header turns the
    // three lines of ม.1 into one, from 10 rows to 8.
    EXPECT_FALSE(model.toggleGroup(model.index(5, 2)));
    EXPECT_TRUE(model.toggleGroup(group));
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_TRUE(model.data(model.index(4, 0), PivotModel::CollapsedRole).toBool());
    EXPECT_TRUE(table.isCollapsed(PivotArea::Row, {"ม.1"}));
    // The index is fetched anew because the first toggle changed the rows; the header is still at
    // row 4 and opens the group again.
    EXPECT_TRUE(model.toggleGroup(model.index(4, 0)));
    EXPECT_EQ(model.rowCount(), 10);
}

} // namespace
