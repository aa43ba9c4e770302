// The unbound date entry as a user types into it: Buddhist years shown and
// read, a text that is no date given back, the arrow keys stepping a part.

#include "platform/widgets/ThaiDateEdit.h"

#include "support/KeyInput.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{

struct ThaiDateEditTest : ::testing::Test {
    ThaiDateEdit edit;

    void SetUp() override
    {
        edit.setDate(QDate(2027, 3, 31));
        edit.show();
        // focused, as a clicked field is
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        QApplication::processEvents();
    }

    // Replaces the text as a user would (select all, type) and leaves the field.
    void type(const QString &text)
    {
        edit.setCursorPosition(0);
        sendKey(&edit, Qt::Key_A, QString(), Qt::ControlModifier);
        typeText(&edit, text);
        sendKey(&edit, Qt::Key_Return);
        focusOut(&edit);
    }
};

TEST_F(ThaiDateEditTest, ShowsTheBuddhistYear)
{
    EXPECT_EQ(edit.text(), "31/03/2570");
    edit.setDate(QDate(2005, 1, 2));
    EXPECT_EQ(edit.text(), "02/01/2548");
}

TEST_F(ThaiDateEditTest, ReadsWhatTheUserTypes)
{
    const struct {
        QString typed;
        QDate date;
        QString shown;
    } cases[] = {
        {"01042570", QDate(2027, 4, 1), "01/04/2570"},
        {"05042571", QDate(2028, 4, 5), "05/04/2571"},
        // a year below 2400 is a Gregorian one
        {"05042027", QDate(2027, 4, 5), "05/04/2570"},
        // the slashes typed too
        {"01/04/2570", QDate(2027, 4, 1), "01/04/2570"},
        {"5/4/2571", QDate(2028, 4, 5), "05/04/2571"},
        {"05/04/2027", QDate(2027, 4, 5), "05/04/2570"},
    };
    for (const auto &c : cases) {
        type(c.typed);
        EXPECT_EQ(edit.date(), c.date) << c.typed.toStdString();
        EXPECT_EQ(edit.text(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(ThaiDateEditTest, ATextThatIsNoDateGivesBackTheDateBefore)
{
    for (const QString typed : {"31022570", "12", "ab", "31/02/2570", "12/2570", ""}) {
        edit.setDate(QDate(2027, 3, 31));
        type(typed);
        EXPECT_EQ(edit.date(), QDate(2027, 3, 31)) << typed.toStdString();
        EXPECT_EQ(edit.text(), "31/03/2570") << typed.toStdString();
    }
}

TEST_F(ThaiDateEditTest, TheArrowKeysStepThePartUnderTheCursor)
{
    edit.setCursorPosition(7); // the year
    sendKey(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.date(), QDate(2028, 3, 31));
    EXPECT_EQ(edit.text(), "31/03/2571");
    edit.setCursorPosition(1); // the day
    sendKey(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.date(), QDate(2028, 3, 30));
    EXPECT_EQ(edit.text(), "30/03/2571");
    edit.setCursorPosition(4); // the month
    sendKey(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.date(), QDate(2028, 4, 30));
}

} // namespace
