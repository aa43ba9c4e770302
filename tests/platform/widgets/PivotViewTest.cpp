#include "platform/widgets/PivotView.h"
#include "platform/pivot/PivotModel.h"
#include "platform/pivot/PivotTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{

enum Field { Class, Gender, Name };

PivotTable fixture()
{
    PivotTable table({{"ClassSName", "ชั้น", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"GenderName", "เพศ", PivotField::Kind::Text, PivotSummary::Count, true},
                      {"FirstName", "ชื่อ", PivotField::Kind::Text, PivotSummary::Count, true}});
    table.setRows({{"ม.1", "ชาย", "ก"}, {"ม.1", "หญิง", "ข"}, {"ม.2", "ชาย", ""}});
    return table;
}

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
    QMimeData data;
    data.setData(PivotAreaList::mimeType(), QByteArray::number(field));
    const QPoint at = position < list->count() ? list->visualItemRect(list->item(position)).center()
                                               : list->viewport()->rect().bottomRight() - QPoint(1, 1);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QDropEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &event);
}

TEST(PivotViewTest, StartsWithTheFieldsInTheFilterAreaAndTheAreasNamed)
{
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
    for (const auto &c : cases)
        EXPECT_EQ(view.areaList(c.area)->placeholderText(), c.placeholder);
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_EQ(view.grid()->selectionMode(), QAbstractItemView::ExtendedSelection);

    QStringList panelTexts;
    for (const QLabel *label : view.fieldListPanel()->findChildren<QLabel *>())
        panelTexts.append(label->text());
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
    view.resize(800, 600);
    view.show();
    drop(view.areaList(PivotArea::Row), Class, 0);
    drop(view.areaList(PivotArea::Row), Gender, 1);
    drop(view.areaList(PivotArea::Data), Name, 0);
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Class, Gender}));
    EXPECT_EQ(itemTexts(view.areaList(PivotArea::Row)), (QStringList{"ชั้น", "เพศ"}));
    EXPECT_EQ(itemTexts(view.areaList(PivotArea::Filter)), QStringList());
    // ม.1 over its two genders, its total, ม.2 over one gender and its total, the grand total.
    EXPECT_EQ(view.model()->rowCount(), 2 + 6);
    EXPECT_EQ(view.grid()->rowSpan(2, 0), 2);
    EXPECT_EQ(view.grid()->columnSpan(4, 0), 2);

    // Dropped before the first row field: the order within the area changes.
    drop(view.areaList(PivotArea::Row), Gender, 0);
    EXPECT_EQ(table.fieldsIn(PivotArea::Row), (QVector<int>{Gender, Class}));

    // A group collapses and expands from its header.
    emit view.grid()->doubleClicked(view.model()->index(2, 0));
    EXPECT_EQ(view.model()->rowCount(), 2 + 4);
    EXPECT_EQ(view.grid()->columnSpan(2, 0), 2);
}

TEST(PivotViewTest, TheValueFilterChecksEveryValueThroughShowAll)
{
    PivotTable table = fixture();
    table.moveField(Class, PivotArea::Row);
    table.moveField(Name, PivotArea::Data);
    PivotView view(table);
    PivotValueFilter filter(table, Class, &view);
    QListWidget *list = filter.list();
    EXPECT_EQ(itemTexts(list), (QStringList{"(แสดงทั้งหมด)", "ม.1", "ม.2"}));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);

    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(filter.hiddenKeys(), QSet<QString>{"ม.1"});
    view.applyValueFilter(Class, filter);
    EXPECT_EQ(view.model()->rowCount(), 2 + 2); // ม.2 and the grand total

    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(filter.hiddenKeys().isEmpty());

    const QStringList buttons{"ตกลง", "ยกเลิก"};
    QStringList texts;
    for (const QPushButton *button : filter.findChildren<QPushButton *>())
        texts.append(button->text());
    EXPECT_EQ(texts, buttons);
}

} // namespace
