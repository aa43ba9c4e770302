// The unbound date editor as a user types into it: Buddhist years shown and
// read, the sections stepped by the arrow keys, a wrong date given back.

#include "platform/widgets/ThaiDateEdit.h"

#include "support/KeyInput.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace
{

struct ThaiDateEditTest : ::testing::Test {
    ThaiDateEdit edit;

    void SetUp() override
    {
        edit.setDate(QDate(2027, 3, 31));
        edit.show();
    }

    QString shown() const { return edit.findChild<QLineEdit *>()->text(); }

    // Replaces the text as a user would and leaves the field.
    void type(const QString &text)
    {
        edit.findChild<QLineEdit *>()->selectAll();
        sendKey(&edit, Qt::Key_Backspace);
        typeText(&edit, text);
        sendKey(&edit, Qt::Key_Return);
        focusOut(&edit);
    }
};

TEST_F(ThaiDateEditTest, ShowsTheBuddhistYear)
{
    EXPECT_EQ(shown(), "31/03/2570");
    edit.setDate(QDate(2005, 1, 2));
    EXPECT_EQ(shown(), "02/01/2548");
}

TEST_F(ThaiDateEditTest, ReadsWhatTheUserTypes)
{
    const struct {
        QString typed;
        QDate date;
        QString shown;
    } cases[] = {
        {"01/04/2570", QDate(2027, 4, 1), "01/04/2570"},
        {"5/4/2571", QDate(2028, 4, 5), "05/04/2571"},
        // a year below 2400 is a Gregorian one
        {"05/04/2027", QDate(2027, 4, 5), "05/04/2570"},
    };
    for (const auto &c : cases) {
        type(c.typed);
        EXPECT_EQ(edit.date(), c.date) << c.typed.toStdString();
        EXPECT_EQ(shown(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(ThaiDateEditTest, ATextThatIsNoDateGivesBackTheDateBefore)
{
    for (const QString typed : {"31/02/2570", "12/2570", ""}) {
        edit.setDate(QDate(2027, 3, 31));
        type(typed);
        EXPECT_EQ(edit.date(), QDate(2027, 3, 31)) << typed.toStdString();
        EXPECT_EQ(shown(), "31/03/2570") << typed.toStdString();
    }
    // letters are not taken at all
    edit.findChild<QLineEdit *>()->selectAll();
    typeText(&edit, "ab");
    EXPECT_EQ(edit.date(), QDate(2027, 3, 31));
}

TEST_F(ThaiDateEditTest, TheArrowKeysStepTheSectionUnderTheCursor)
{
    edit.setCurrentSection(QDateTimeEdit::YearSection);
    sendKey(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.date(), QDate(2028, 3, 31));
    EXPECT_EQ(shown(), "31/03/2571");
    edit.setCurrentSection(QDateTimeEdit::DaySection);
    sendKey(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.date(), QDate(2028, 3, 30));
    EXPECT_EQ(shown(), "30/03/2571");
}

} // namespace
