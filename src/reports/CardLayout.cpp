/*
 * Holds the built-in places of the card's elements and lays the stored design rows over them.
 * defaults() builds the element list from two tables; read() starts from that list, changes the
 * elements that have a row and marks them stored, and printed() depends on that mark. pairLeft()
 * and textRoom() work in the coordinates of a back-and-front pair, where the front is shifted
 * right by FrontOffset. An element is identified by side and number together, since 1 to 12 occur
 * on both sides.
 */
#include "reports/CardLayout.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <algorithm>

namespace
{

// The captions are UTF-8 literals, which fromDefault() converts; a null checkCaption becomes an
// empty string there.
struct Default {
    int number;
    int left, top, width, height;
    const char *caption;      // the designer's label
    const char *checkCaption; // the designer's check box; none for front 0
};

const Default FrontDefaults[] = {
    {0, 66, 5, 103, 17, "ชื่อ - สกุล นักเรียน", nullptr},
    {1, 66, 28, 103, 17, "วันเกิด", "วันเกิด"},
    {2, 66, 51, 103, 17, "เลขประจำตัวนักเรียน", "เลขนักเรียน"},
    {3, 66, 74, 103, 17, "เลขประจำตัวประชาชน", "เลขประชาชน"},
    {4, 7, 97, 98, 17, "หมู่โลหิต", "หมู่โลหิต"},
    {5, 8, 120, 97, 17, "ชั้นปี", "ชั้นปี"},
    {6, 111, 119, 90, 17, "ห้อง", "ห้อง"},
    {7, 8, 142, 193, 17, "บาร์โค้ด เลขประจำตัวนักเรียน", "บาร์โค้ด"},
    {8, 8, 164, 193, 17, "ชื่อสถานศึกษา", "ชื่อ รร."},
    {9, 8, 187, 193, 17, "ที่อยู่สถานศึกษา", "ที่อยู่ รร."},
    {10, 236, 118, 89, 17, "ผู้อนุมัติ..........", "ผู้อนุมัติ...."},
    {11, 236, 141, 89, 17, "ชื่อผู้อนุมัติ", "ชื่อผู้อนุมัติ"},
    {12, 236, 164, 89, 17, "วันที่ออกบัตร", "วันที่ออกบัตร"},
    {13, 236, 187, 89, 17, "วันที่หมดอายุ", "วันที่หมดอายุ"},
    {14, 236, 3, 86, 102, "รูปถ่าย", "รูปถ่าย"},
    {15, 3, 5, 60, 60, "โลโก้ รร.", "โลโก้ รร."},
    {16, 172, 5, 60, 17, "ข้อความ 1", "ข้อความ 1"},
    {17, 172, 28, 60, 17, "ข้อความ 2", "ข้อความ 2"},
    {18, 172, 51, 60, 17, "ข้อความ 3", "ข้อความ 3"},
    {19, 172, 74, 60, 17, "ข้อความ 4", "ข้อความ 4"},
    {20, 172, 96, 60, 17, "ข้อความ 5", "ข้อความ 5"},
};

// Numbering starts at 1 here, so a lookup of back element 0 finds nothing.
const Default BackDefaults[] = {
    {1, 7, 121, 89, 17, "วันที่ออกบัตร", "วันที่ออกบัตร"},
    {2, 111, 121, 89, 17, "วันที่หมดอายุ", "วันที่หมดอายุ"},
    {3, 7, 142, 193, 17, "ชื่อสถานศึกษา", "ชื่อ รร."},
    {4, 7, 165, 193, 17, "ที่อยู่สถานศึกษา", "ที่อยู่ รร."},
    {5, 7, 187, 193, 17, "บาร์โค้ด เลขประจำตัวนักเรียน", "บาร์โค้ด"},
    {6, 234, 163, 89, 17, "ผู้อนุมัติ..........", "ผู้อนุมัติ...."},
    {7, 234, 186, 89, 17, "ชื่อผู้อนุมัติ", "ชื่อผู้อนุมัติ"},
    {8, 7, 5, 70, 17, "ข้อความ 1", "ข้อความ 1"},
    {9, 7, 28, 70, 17, "ข้อความ 2", "ข้อความ 2"},
    {10, 7, 51, 70, 17, "ข้อความ 3", "ข้อความ 3"},
    {11, 7, 74, 70, 17, "ข้อความ 4", "ข้อความ 4"},
    {12, 7, 96, 70, 17, "ข้อความ 5", "ข้อความ 5"},
};

CardElement fromDefault(CardSide side, const Default &d)
{
    CardElement e;
    e.side = side;
    e.number = d.number;
    e.left = d.left;
    e.top = d.top;
    e.width = d.width;
    e.height = d.height;
    e.caption = QString::fromUtf8(d.caption);
    e.checkCaption = d.checkCaption ? QString::fromUtf8(d.checkCaption) : QString();
    return e;
}

} // namespace

CardLayout CardLayout::defaults()
{
    CardLayout layout;
    for (const Default &d : FrontDefaults)
        layout.m_elements.append(fromDefault(CardSide::Front, d));
    for (const Default &d : BackDefaults)
        layout.m_elements.append(fromDefault(CardSide::Back, d));
    return layout;
}

// A row matching no element is ignored, so the list keeps its length and order. The query sets no
// order: if two rows name the same element, the one fetched last wins.
CardLayout CardLayout::read(DbConnection *connection)
{
    CardLayout layout = defaults();
    Query rows(connection);
    rows.setSql(QStringLiteral("SELECT SideID, LabelIndex, PostLeft, PostTop, FontSize, ActiveStatus "
                               "FROM VrkTCardDesignDetail WHERE CardID = 1"));
    rows.setReadOnly(true);
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        // The enum's underlying type is int, so an unknown SideID converts without trouble and
        // simply equals neither side.
        const auto side = CardSide(rows.fieldByName(QStringLiteral("SideID"))->asInteger());
        const int number = rows.fieldByName(QStringLiteral("LabelIndex"))->asInteger();
        for (CardElement &e : layout.m_elements) {
            if (e.side != side || e.number != number)
                continue;
            e.left = rows.fieldByName(QStringLiteral("PostLeft"))->asIntegerOr(e.left);
            e.top = rows.fieldByName(QStringLiteral("PostTop"))->asIntegerOr(e.top);
            // The size falls back to 14 and the active flag to off, while the place falls back to
            // what the element already holds. An element without a row stays active, but one whose
            // row lacks a status becomes inactive.
            e.fontSize = rows.fieldByName(QStringLiteral("FontSize"))->asIntegerOr(14);
            e.active = rows.fieldByName(QStringLiteral("ActiveStatus"))->asIntegerOr(0) == 1;
            e.stored = true;
        }
    }
    rows.close();
    return layout;
}

// The pointer refers into this layout's own list, so it must not outlive the layout. Null means
// that the side has no such number.
const CardElement *CardLayout::find(CardSide side, int number) const
{
    for (const CardElement &e : m_elements)
        if (e.side == side && e.number == number)
            return &e;
    return nullptr;
}

bool CardLayout::printed(const CardElement &element)
{
    if (!element.stored)
        return false;
    // This element has no check box to switch it off, so its ActiveStatus is disregarded.
    if (element.side == CardSide::Front && element.number == 0)
        return true;
    return element.active;
}

// Front element 1 at its default left of 66 lands at 66 + 328 = 394; back element 1 stays at 7.
int CardLayout::pairLeft(const CardElement &element)
{
    return element.left + (element.side == CardSide::Front ? FrontOffset : 0);
}

QRectF CardLayout::textRoom(const CardElement &element, const QRectF &line, const QList<QRectF> &printed)
{
    const double cardLeft = element.side == CardSide::Front ? FrontOffset : 0;
    const double cardRight = cardLeft + CutWidth;
    double bound = cardRight;
    for (const QRectF &box : printed) {
        // The strict comparison keeps a box with the same left edge, such as the element's own,
        // from limiting the text. Boxes that merely touch the line above or below do not count
        // either.
        const bool toTheRight = box.left() > line.left();
        const bool overlapsLine = box.top() < line.bottom() && line.top() < box.bottom();
        if (toTheRight && overlapsLine)
            bound = std::min(bound, box.left());
    }
    // Front element 1 starts at 394 and is 103 wide. With the photo at 564 as nearest neighbour it
    // ends at 564 - 6 = 558. With text 2 at 500 the gap would give 494, so the designer box wins
    // and it ends at 497.
    const double right = std::min(cardRight, std::max(bound - TextGap, line.left() + element.width));
    const double left = std::clamp(line.left(), cardLeft, cardRight);
    // A text placed beyond the right cut mark has both ends at that mark, and gets width 0 instead
    // of a negative one.
    return QRectF(left, line.top(), std::max(0.0, right - left), line.height());
}
