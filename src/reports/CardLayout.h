#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class DbConnection;

// The sides of the identity card, as stored in VrkTCardDesignDetail.SideID.
enum class CardSide { Front = 0, Back = 1 };

// One element of the card design: where it goes on its side (card pixels,
// 1/96 inch, origin top left of the side), its print size and whether it is
// printed. `stored` tells whether a detail row exists; without one the
// element carries its default place, size 14 and is shown.
struct CardElement {
    CardSide side = CardSide::Front;
    int number = 0;
    int left = 0;
    int top = 0;
    int width = 0; // the designer's box, for the default layout
    int height = 0;
    int fontSize = 14;
    bool active = true;
    bool stored = false;
    QString caption;      // the designer's label caption
    QString checkCaption; // the caption of its on/off box; empty for front 0, which has none
};

// The placement model of the card design with CardID 1: 21 front elements
// (0-20) and 12 back elements (1-12). The designer shows every element (at
// its default place when it has no row); the print leaves out elements
// without a row (see printed()).
class CardLayout
{
  public:
    static constexpr int SideWidth = 329;
    static constexpr int SideHeight = 208;
    static constexpr int FrontOffset = 328; // the front's left edge in a card pair
    static constexpr int CutWidth = 328;    // from a card's left cut mark to its right one
    // Kept clear between a text and what lies to its right: about one and a
    // half word spaces, so that neighbouring texts do not read as one, and a
    // margin for the cutter at the card's edge.
    static constexpr int TextGap = 6;
    static constexpr int PhotoNumber = 14;
    static constexpr int LogoNumber = 15;

    // The elements at their default places, all shown, size 14.
    static CardLayout defaults();
    // Reads the detail rows of CardID 1 over the defaults.
    static CardLayout read(DbConnection *connection);

    const QList<CardElement> &elements() const { return m_elements; }
    const CardElement *find(CardSide side, int number) const;

    // Whether the print shows the element: a row is needed; front element 0
    // is shown whenever it has one, the others when active.
    static bool printed(const CardElement &element);
    // The element's left edge within a card pair (back left, front right).
    static int pairLeft(const CardElement &element);
    // The room a printed text of the card gets, in card-pair coordinates:
    // from its place to the nearest of `printed` (the boxes of the other
    // elements printed on its side) that starts to its right and whose height
    // overlaps the text's line, or else to its card's edge, keeping TextGap
    // clear before either; never narrower than its designer box, and never
    // past either edge of its card (a text placed left of its card starts at
    // the card's edge). `line` is the text's line: its place and the height
    // of its print size.
    static QRectF textRoom(const CardElement &element, const QRectF &line, const QList<QRectF> &printed);

  private:
    QList<CardElement> m_elements;
};
