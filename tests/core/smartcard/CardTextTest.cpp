/*
 * Checks SplitCardField and CopyCardBytes, which take parts out of a card's text, against tables
 * of literal inputs. Positions count from 1. SplitCardField returns how far it read, so the next
 * part begins at position + reach + 1: in the first text 1 + 3 + 1 = 5, where the second part
 * starts. Both functions write to their first argument, which the loops preset so that an empty
 * result has to be written and not merely left alone.
 */
#include "core/smartcard/CardReader.h"

#include <gtest/gtest.h>

namespace
{

// A string of length one holding the zero character, not an empty string; put between "ab" and
// "cd" it makes a text of five characters.
const QString Zero(QChar(0));

TEST(CardText, SplitCardFieldEndsEachPartAtItsMarkAndReportsWhereTheNextBegins)
{
    // Sixty characters meet a room of 50: the part keeps 49, yet the reach is the full 60, so
    // cutting the text does not shift the start of the next part.
    const QString sixty(60, QChar(u'ก'));
    struct Case {
        const char *what;
        QString source;
        int position;
        // One more than the part may hold: a room of 5 leaves the four characters "มณี ", whose
        // closing blank is then dropped.
        int room;
        QString part;
        int reach;
    };
    const Case cases[] = {
        {"first part", QStringLiteral("นาย#สมชาย##ใจดี"), 1, 20, QStringLiteral("นาย"), 3},
        {"part behind a #", QStringLiteral("นาย#สมชาย##ใจดี"), 5, 50, QStringLiteral("สมชาย"), 5},
        {"empty part between two #", QStringLiteral("นาย#สมชาย##ใจดี"), 11, 20, QString(), 0},
        {"last part ends at the end", QStringLiteral("นาย#สมชาย##ใจดี"), 12, 50, QStringLiteral("ใจดี"), 4},
        {"blank padding at the end", QStringLiteral("ใจดี      "), 1, 50, QStringLiteral("ใจดี"), 10},
        {"one blank stays in the part", QStringLiteral("มณี รัตน์#ศรี"), 1, 50, QStringLiteral("มณี รัตน์"), 9},
        {"padding before the # is passed over", QStringLiteral("มณี รัตน์   #ศรี"), 1, 50,
         QStringLiteral("มณี รัตน์"), 12},
        {"two blanks inside stay in the part", QStringLiteral("ด.ญ.#มาลี  วรรณ##สุขสันต์"), 6, 50,
         QStringLiteral("มาลี  วรรณ"), 10},
        {"the part behind two blanks starts after the #", QStringLiteral("ด.ญ.#มาลี  วรรณ##สุขสันต์"), 18, 50,
         QStringLiteral("สุขสันต์"), 8},
        {"two blanks and padding before the #", QStringLiteral("มณี  รัตน์    #ศรี"), 1, 50,
         QStringLiteral("มณี  รัตน์"), 14},
        {"a part of blanks only is empty", QStringLiteral("นาย#   #ใจดี"), 5, 20, QString(), 3},
        {"longer than its room", sixty + QStringLiteral("#ใจดี"), 1, 50, sixty.left(49), 60},
        {"cut by its room just behind a blank", QStringLiteral("มณี รัตน์#ศรี"), 1, 5, QStringLiteral("มณี"), 9},
        {"a zero ends the text", QStringLiteral("ab") + Zero + QStringLiteral("cd"), 1, 20,
         QStringLiteral("ab"), 2},
        {"position behind the end", QStringLiteral("abc"), 5, 20, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString part = QStringLiteral("left over");
        EXPECT_EQ(SplitCardField(part, c.room, c.source, c.position), c.reach);
        EXPECT_EQ(part, c.part);
    }
}

TEST(CardText, CopyCardBytesStopsAtTheEndAndAtAZero)
{
    struct Case {
        const char *what;
        QString source;
        int position;
        // An upper limit: 5 from position 2 of "abc" gives the two characters that are left.
        int count;
        QString copy;
    };
    const Case cases[] = {
        {"whole field", QStringLiteral("1100700456781ด.ญ."), 1, 13, QStringLiteral("1100700456781")},
        {"from a later position", QStringLiteral("25560315"), 5, 2, QStringLiteral("03")},
        {"count beyond the end", QStringLiteral("abc"), 2, 5, QStringLiteral("bc")},
        {"position beyond the end", QStringLiteral("abc"), 5, 2, QString()},
        {"zero count", QStringLiteral("abc"), 1, 0, QString()},
        {"a zero ends the copy", QStringLiteral("ab") + Zero + QStringLiteral("cd"), 1, 5,
         QStringLiteral("ab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString copy = QStringLiteral("left over");
        CopyCardBytes(copy, c.source, c.position, c.count);
        EXPECT_EQ(copy, c.copy);
    }
}

} // namespace
