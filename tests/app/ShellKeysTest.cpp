#include "ShellFixture.h"
#include "records/FDataStudent.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace
{

// Keys that the main window hands to the screen it shows.
struct ShellKeysTest : ShellFixture {
};

} // namespace

TEST_F(ShellKeysTest, F5OpensTheStudentFindDialogOnceEachTime)
{
    exec("INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName, LastName, ActiveStatus) "
         "VALUES (0, '00001', 'หนึ่ง', 'ใจดี', 1)");
    window->BtnMenu1Click();
    auto *frame = qobject_cast<TFrameDataStudent *>(chooseItem(QStringLiteral("นักเรียน")));
    ASSERT_NE(frame, nullptr);
    window->show();
    QApplication::setActiveWindow(window.get());
    prompts.OnQuestion = [](const ScriptedPrompts::Question &) {
        // A closing dialog may leave the window without a focused control for a moment.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    };
    for (int i = 1; i <= 5; ++i) {
        frame->DBEFirstName->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        EXPECT_EQ(prompts.Count(Prompt::FindPerson), i);
    }
}
