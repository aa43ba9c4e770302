#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

// The columns of a grid fill its width in proportion to their preferred
// widths, leaving out hidden columns and never cutting a caption short.
TEST(DBGridFitTest, ShownColumnsFillTheWidthWithTheirCaptionsWhole)
{
    const struct {
        int width;
        bool hideFirst;
    } cases[] = {{700, false}, {700, true}, {330, false}, {330, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.hideFirst ? " without the first column" : ""));
        DBGrid grid;
        grid.addColumn(QStringLiteral("OrderNumber"), QStringLiteral("เลขที่"), 40);
        grid.addColumn(QStringLiteral("PersonCode"), QStringLiteral("รหัส"), 84);
        grid.addColumn(QStringLiteral("FirstName"), QStringLiteral("ชื่อ"), 110);
        grid.addColumn(QStringLiteral("LastName"), QStringLiteral("สกุล"), 110);
        grid.addCheckColumn(QStringLiteral("ActiveStatus"), QStringLiteral("พักการเรียน"), 0, 1, 40);
        grid.resize(c.width, 200);
        grid.show();
        QApplication::processEvents();
        grid.setColumnHidden(0, c.hideFirst);
        grid.fitColumns();

        QHeaderView *header = grid.horizontalHeader();
        int shown = 0;
        for (int i = c.hideFirst ? 1 : 0; i < header->count(); ++i) {
            EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << i;
            shown += header->sectionSize(i);
        }
        EXPECT_EQ(shown, grid.viewport()->width());
        // The first and last names keep equal shares (but for the rounding left over).
        EXPECT_NEAR(header->sectionSize(2), header->sectionSize(3), 4);
    }
}
