#include "reports/CardLayout.h"

#include "support/DataModuleFixture.h"

#include <QPoint>
#include <QRect>

namespace
{

struct CardLayoutTest : DataModuleFixture {
    CardLayout read() { return CardLayout::read(dm.DBConnection.get()); }
};

TEST(CardLayoutDefaults, HoldsEveryElementAtItsDesignerPlace)
{
    const CardLayout layout = CardLayout::defaults();
    EXPECT_EQ(layout.elements().size(), 33);
    const CardElement *photo = layout.find(CardSide::Front, CardLayout::PhotoNumber);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(QRect(photo->left, photo->top, photo->width, photo->height), QRect(236, 3, 86, 102));
    const CardElement *backBarcode = layout.find(CardSide::Back, 5);
    ASSERT_NE(backBarcode, nullptr);
    EXPECT_EQ(QPoint(backBarcode->left, backBarcode->top), QPoint(7, 187));
    EXPECT_EQ(layout.find(CardSide::Back, 0), nullptr);
    for (const CardElement &e : layout.elements()) {
        EXPECT_FALSE(e.stored);
        EXPECT_FALSE(CardLayout::printed(e)) << e.number;
    }
}

// Which elements print and where they land in the card pair.
TEST_F(CardLayoutTest, PlacesStoredElementsAndLeavesOutTheRest)
{
    exec("DELETE FROM VrkTCardDesignDetail"); // the template holds the default layout
    exec("INSERT INTO VrkTCardDesignDetail (CardID, SideID, LabelIndex, PostLeft, PostTop, FontSize, "
         "ActiveStatus) VALUES "
         "(1, 0, 0, 10, 4, 16, 0), " // front 0 prints even when inactive
         "(1, 0, 2, 10, 30, 12, 1), "
         "(1, 0, 3, 20, 40, 14, 0), " // inactive
         "(1, 1, 2, 10, 50, 18, 1), "
         "(1, 1, 3, -5, 60, 14, 1), "
         "(2, 1, 4, 1, 1, 14, 1)"); // another design: ignored
    const CardLayout layout = read();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("\n").toStdString();

    struct Case {
        CardSide side;
        int number;
        bool printed;
        int pairLeft, top, fontSize;
    };
    const Case cases[] = {
        {CardSide::Front, 0, true, 338, 4, 16},   {CardSide::Front, 2, true, 338, 30, 12},
        {CardSide::Front, 3, false, 348, 40, 14}, {CardSide::Front, 1, false, 328 + 66, 28, 14},
        {CardSide::Back, 2, true, 10, 50, 18},    {CardSide::Back, 3, true, -5, 60, 14},
        {CardSide::Back, 4, false, 7, 165, 14},
    };
    for (const Case &c : cases) {
        const CardElement *e = layout.find(c.side, c.number);
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(QStringLiteral("side %1 number %2").arg(int(c.side)).arg(c.number).toStdString());
        EXPECT_EQ(CardLayout::printed(*e), c.printed);
        EXPECT_EQ(CardLayout::pairLeft(*e), c.pairLeft);
        EXPECT_EQ(e->top, c.top);
        EXPECT_EQ(e->fontSize, c.fontSize);
    }
}

} // namespace
