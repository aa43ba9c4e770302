/*
 * Checks the card layout from three sides: the built-in defaults, the width a text may run to, and
 * the layout as read from VrkTCardDesignDetail. Front and back lie side by side on one horizontal
 * axis, the back starting at 0 and the front at FrontOffset. The first two tests need only
 * defaults(); the last one fills the table and then reads it, so that stored values and defaults
 * can be told apart within one result.
 */
#include "reports/CardLayout.h"

#include "support/DataModuleFixture.h"

#include <QPoint>
#include <QRect>

namespace
{

struct CardLayoutTest : DataModuleFixture {
    // Reads through the fixture's connection at the moment of the call, so a test has to put its
    // rows in place first.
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
    // A number the side does not have gives a null pointer, which is why the lookups above are
    // asserted before use.
    EXPECT_EQ(layout.find(CardSide::Back, 0), nullptr);
    // With no row read, no element is marked as stored and none prints, though each has its place.
    for (const CardElement &e : layout.elements()) {
        EXPECT_FALSE(e.stored);
        EXPECT_FALSE(CardLayout::printed(e)) << e.number;
    }
}

// The room of a text: to the nearest printed element on its right whose
// height meets its line, else to its card's edge, a gap short of either; at
// least its designer box, never past either edge of its card.
TEST(CardLayoutRoom, RunsToTheNextElementOnItsLineOrTheCardEdge)
{
    const CardLayout layout = CardLayout::defaults();
    const CardElement &frontClass = *layout.find(CardSide::Front, 5); // 97 wide
    const CardElement &backIssue = *layout.find(CardSide::Back, 1);   // 89 wide
    const double front = CardLayout::FrontOffset;
    const double gap = CardLayout::TextGap;
    // Each expected width is the bound minus the line's left, less the gap. The front starts at
    // 328 and ends at 656, so a line at 336 gets 320; the back ends at 328, so a line at 7 gets
    // 321. A neighbour at front + 130 leaves 130 - 8 = 122. Of the two neighbours the nearer is
    // listed second, so the order of the list must not matter.
    const struct {
        const char *what;
        const CardElement &element;
        QRectF line;
        QList<QRectF> printed;
        QRectF room;
    } cases[] = {
        {"alone: to the front's right edge",
         frontClass,
         {front + 8, 120, 97, 19},
         {},
         {front + 8, 120, 320 - gap, 19}},
        {"alone on the back: to the cut line", backIssue, {7, 121, 89, 19}, {}, {7, 121, 321 - gap, 19}},
        {"the next text on its line",
         frontClass,
         {front + 8, 120, 97, 19},
         {{front + 130, 119, 90, 19}},
         {front + 8, 120, 122 - gap, 19}},
        {"the nearest of two",
         frontClass,
         {front + 8, 120, 97, 19},
         {{front + 200, 119, 9, 19}, {front + 150, 130, 9, 19}},
         {front + 8, 120, 142 - gap, 19}},
        {"an element above or below its line is no bound",
         frontClass,
         {front + 8, 120, 97, 19},
         {{front + 130, 100, 90, 20}, {front + 130, 139, 90, 19}},
         {front + 8, 120, 320 - gap, 19}},
        {"an element starting at or left of it is no bound",
         frontClass,
         {front + 8, 120, 97, 19},
         {{front + 3, 110, 75, 75}, {front + 8, 120, 97, 19}},
         {front + 8, 120, 320 - gap, 19}},
        {"never narrower than its designer box",
         frontClass,
         {front + 8, 120, 97, 19},
         {{front + 60, 120, 9, 19}},
         {front + 8, 120, 97, 19}},
        {"nor past its card's edge", frontClass, {front + 300, 120, 97, 19}, {}, {front + 300, 120, 28, 19}},
        {"placed left of its card: from the card's edge",
         backIssue,
         {-5, 121, 89, 19},
         {},
         {0, 121, 328 - gap, 19}},
        {"placed beyond its card: no room", backIssue, {340, 121, 89, 19}, {}, {328, 121, 0, 19}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CardLayout::textRoom(c.element, c.line, c.printed), c.room) << c.what;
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

    // pairLeft is the place in the card pair: a front element's left plus 328, so 10 becomes 338,
    // while a back element keeps its own left, even the negative -5.
    struct Case {
        CardSide side;
        int number;
        bool printed;
        int pairLeft, top, fontSize;
    };
    // Front 1 and back 4 have no row in design 1 and keep their default place and size. The
    // inactive front 3 still takes its stored values and is only left out of printing.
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
