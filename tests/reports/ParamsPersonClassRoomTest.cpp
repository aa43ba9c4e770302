/*
 * Drives the parameter panel that prints for either one student or a class and room. A student is
 * reached by typing a code and pressing Enter or through the find dialog; both routes end in
 * PersonID and the name label, and a failed lookup leaves PersonID at -1 and gives the not-found
 * notice. The scripted prompts take the place of the dialogs: an answer is queued before the click
 * that uses it, and what was asked is counted afterwards.
 */
#include "reports/FParamsPersonClassRoom.h"

#include "support/DataModuleFixture.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>

namespace
{

// The panel over the template's classes and rooms, with three people: two
// students and a teacher, the find dialog and the not-found notice scripted.
struct ParamsPersonClassRoomTest : DataModuleFixture {
    ScriptedPrompts prompts;
    std::unique_ptr<TFrameParamsPersonClassRoom> panel;

    // Counts the notices since Asked was last cleared, so a test that checks several lookups has
    // to clear the list between them.
    int notFound() const { return prompts.Count(Prompt::DataNotFound); }

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // PersonTypeID 0 marks a student and 1 a teacher. The teacher has a valid code of his own,
        // so a lookup that ignored the type would find him. The last student's name is long enough
        // to need a second line.
        exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName) VALUES "
             "(11, 0, '1001', 'สมชาย', 'ใจดี'), (12, 0, '1002', 'สมหญิง', 'รักเรียน'), "
             "(13, 1, '1003', 'ครูสมศรี', 'สอนดี'), "
             "(14, 0, '1004', 'ศุภวิชญ์ธนาธิปพงศ์', 'ศรีสุวรรณวงศ์ไพบูลย์กุล')");
        dm.AcademicYear = 2566;
        panel = std::make_unique<TFrameParamsPersonClassRoom>();
        // The prompts are set before the panel is used, so that a lookup or a find reaches the
        // script and no real dialog waits for input.
        panel->SetPrompts(&prompts);
        panel->ShowPanel();
    }

    // Replaces the whole text and sends Return straight to the field. sendEvent delivers before it
    // returns, so the outcome of the lookup can be read on the next line, without an event loop or
    // keyboard focus.
    void typeCode(const QString &code)
    {
        panel->EditPerson->setText(code);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(panel->EditPerson, &enter);
    }
};

TEST_F(ParamsPersonClassRoomTest, ShowingStartsWithNoStudentTheYearAndTheFirstClassAndRoom)
{
    // Student, report, year and class are all given other values first; the year changes in the
    // data module, which shows that ShowPanel reads it afresh.
    panel->PersonID = 12;
    panel->SetReportIndex(2);
    dm.AcademicYear = 2567;
    panel->EditClass->setKeyValue(4);
    panel->ShowPanel();
    EXPECT_EQ(panel->PersonID, -1);
    EXPECT_EQ(panel->GetReportIndex(), 0);
    EXPECT_EQ(panel->EditYear->value(), 2567);
    EXPECT_EQ(panel->EditClass->keyValue().toInt(), 0);
    EXPECT_EQ(panel->EditRoom->keyValue().toInt(), 0);
    // The class list carries the curriculum as a hidden column.
    EXPECT_EQ(panel->EditClass->textForKey(4), QStringLiteral("ป.1"));
    // locate also moves the query to the row it finds, and the curriculum is read from that row,
    // so a failed search has to end the test here.
    ASSERT_TRUE(panel->QueryBClass->locate(QStringLiteral("ClassID"), 4));
    EXPECT_EQ(panel->QueryBClass->fieldByName(QStringLiteral("CurriculumID"))->asInteger(), 1);
    EXPECT_EQ(panel->EditRoom->textForKey(2), QStringLiteral("2"));
}

TEST_F(ParamsPersonClassRoomTest, TheScopeEnablesEitherTheStudentOrTheClassRoomControls)
{
    const QList<QWidget *> person = {panel->LabelPersonCode, panel->EditPerson, panel->LabelPersonName,
                                     panel->BtnFind};
    const QList<QWidget *> room = {panel->LabelYear, panel->EditYear,  panel->LabelClass,
                                   panel->EditClass, panel->LabelRoom, panel->EditRoom};
    // Takes the enabled state of each control in list order, so one comparison covers the whole
    // group and a failure shows which position differs.
    auto enabled = [](const QList<QWidget *> &controls) {
        QList<bool> states;
        for (QWidget *w : controls)
            states << w->isEnabled();
        return states;
    };
    // The parentheses matter: they build a list of that many equal values, while braces would make
    // a list of the two values given.
    const QList<bool> allPerson(person.size(), true), noPerson(person.size(), false);
    const QList<bool> allRoom(room.size(), true), noRoom(room.size(), false);

    EXPECT_TRUE(panel->EditPrintPerson->isChecked());
    EXPECT_EQ(enabled(person), allPerson);
    EXPECT_EQ(enabled(room), noRoom);

    panel->EditPrintRoom->click();
    EXPECT_TRUE(!panel->EditPrintPerson->isChecked());
    EXPECT_EQ(enabled(person), noPerson);
    EXPECT_EQ(enabled(room), allRoom);

    panel->EditPrintPerson->click();
    EXPECT_EQ(enabled(person), allPerson);
    EXPECT_EQ(enabled(room), noRoom);
    EXPECT_EQ(panel->GetReportIndex(), 0);
}

TEST_F(ParamsPersonClassRoomTest, EnterLooksTheStudentCodeUp)
{
    struct Case {
        QString code;
        int personId;
        QString name;
        int notices;
    };
    // The order carries meaning: 1002 succeeds first, so the teacher's code after it must clear a
    // student already chosen, and 1001 at the end shows that a lookup works again after failures.
    // The name is first and last name with two spaces between.
    const Case cases[] = {
        {"1002", 12, "สมหญิง  รักเรียน", 0},
        {"1003", -1, "", 1}, // a teacher's code is no student's
        {"9999", -1, "", 1},
        {"", -1, "", 1},
        {"1001", 11, "สมชาย  ใจดี", 0},
    };
    for (const Case &c : cases) {
        prompts.Asked.clear();
        typeCode(c.code);
        EXPECT_EQ(panel->PersonID, c.personId) << c.code.toStdString();
        EXPECT_EQ(panel->LabelPersonName->text(), c.name) << c.code.toStdString();
        // A code that finds nobody stays in the field as typed; only the name and PersonID are
        // cleared.
        EXPECT_EQ(panel->EditPerson->text(), c.code);
        EXPECT_EQ(notFound(), c.notices) << c.code.toStdString();
    }
}

TEST_F(ParamsPersonClassRoomTest, KeysOtherThanEnterLookNothingUp)
{
    panel->EditPerson->setText(QStringLiteral("1001"));
    // Calls the key handler directly with a digit, so nothing but the handler's own check for
    // Enter is tested. The label must still hold its starting caption.
    panel->EditPersonKeyPress(QLatin1Char('1'));
    EXPECT_EQ(panel->PersonID, -1);
    EXPECT_EQ(panel->LabelPersonName->text(), QStringLiteral("ชื่อ - สกุล"));
    EXPECT_EQ(notFound(), 0);
}

TEST_F(ParamsPersonClassRoomTest, FindChoosesAStudentAndACancelKeepsThePreviousOne)
{
    prompts.Queue(Prompt::FindPerson, 12);
    panel->BtnFind->click();
    ASSERT_EQ(prompts.Count(Prompt::FindPerson), 1);
    // The dialog is asked for person type 0, the type the students were inserted with.
    EXPECT_EQ(prompts.Asked.last().personType, 0);
    EXPECT_EQ(panel->PersonID, 12);
    EXPECT_EQ(panel->EditPerson->text(), QStringLiteral("1002"));
    EXPECT_EQ(panel->LabelPersonName->text(), QStringLiteral("สมหญิง  รักเรียน"));

    // An answer of -1 stands for a cancelled dialog.
    prompts.Queue(Prompt::FindPerson, -1);
    panel->BtnFind->click();
    EXPECT_EQ(panel->PersonID, 12);
    EXPECT_EQ(panel->EditPerson->text(), QStringLiteral("1002"));
    EXPECT_EQ(panel->LabelPersonName->text(), QStringLiteral("สมหญิง  รักเรียน"));
    EXPECT_EQ(notFound(), 0);
}

TEST_F(ParamsPersonClassRoomTest, FindingSomeoneWhoIsNoStudentClearsTheChoice)
{
    // A real student is chosen first, so that there is a choice to be cleared. Here the code field
    // is emptied too.
    prompts.Queue(Prompt::FindPerson, 11);
    panel->BtnFind->click();
    prompts.Queue(Prompt::FindPerson, 13); // a teacher
    panel->BtnFind->click();
    EXPECT_EQ(panel->PersonID, -1);
    EXPECT_EQ(panel->EditPerson->text(), QString());
    EXPECT_EQ(panel->LabelPersonName->text(), QString());
    EXPECT_EQ(notFound(), 1);
}

} // namespace

// A long name is shown whole, over two lines, inside the label.
TEST_F(ParamsPersonClassRoomTest, ALongNameIsShownWhole)
{
    typeCode(QStringLiteral("1004"));
    QLabel *label = panel->LabelPersonName;
    const QString name = QStringLiteral("ศุภวิชญ์ธนาธิปพงศ์  ศรีสุวรรณวงศ์ไพบูลย์กุล");
    ASSERT_EQ(label->text(), name);
    // The style may still change the label's font until it is polished, and the measurements below
    // must use the final one.
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    // If the name fitted on one line, the checks on wrapping below would prove nothing.
    ASSERT_GT(metrics.horizontalAdvance(name), label->width()) << "longer than one line";
    // The rectangle is as wide as the label but far taller than needed, so the result gives the
    // height the wrapped name really takes, to be held against the label's own.
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 1000),
                                              int(label->alignment()) | Qt::TextWordWrap, name);
    EXPECT_LE(needed.width(), label->width());
    EXPECT_LE(needed.height(), label->contentsRect().height());
    // The class-room group below starts after it.
    EXPECT_LE(panel->PanelPerson->geometry().bottom(), panel->PanelClassRoom->geometry().top());
    EXPECT_LE(label->geometry().bottom(), panel->ShapePersonInner->geometry().bottom());
}
