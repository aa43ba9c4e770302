/*
 * Exercises the card layout designer through its widgets and compares what it shows with the rows
 * it stores in the test database. A test sets special rows first where it needs them, then opens
 * the screen, sends mouse, key and button events, and reads labels, dataset state and detail rows
 * back. The free functions make the input events, while the fixture opens the screen and turns
 * stored rows into short texts for comparison. Row changes have to come before the opening, since
 * the screen takes its layout then. In the stored rows the front is side 0 and the back side 1.
 */
#include "reports/FSystemDesignCard.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DbConnection.h"
#include "platform/report/ReportItems.h"
#include "platform/widgets/RecordNavigator.h"
#include "reports/FParamsPersonClassRoom.h"
#include "reports/ReportCard.h"
#include "reports/ReportScreens.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

constexpr CardSide F = CardSide::Front;
constexpr CardSide B = CardSide::Back;

// Sends one left-button event straight to the widget, so its handler has finished when the call
// returns and no event loop is needed. The point is in the widget's own coordinates; the global
// one follows from where the widget is at that moment.
void mouse(QWidget *widget, QEvent::Type type, QPoint at)
{
    // The held buttons describe the state after the event: a release leaves none down, while a
    // press and a move have the left button down.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A click without movement.
void click(QWidget *widget)
{
    mouse(widget, QEvent::MouseButtonPress, {5, 5});
    mouse(widget, QEvent::MouseButtonRelease, {5, 5});
}

// Drags a widget by an offset: the mouse keeps its point on the widget.
void drag(QWidget *widget, QPoint by)
{
    mouse(widget, QEvent::MouseButtonPress, {5, 5});
    // The move is reported while the widget is still in its old place. Once the widget has
    // followed, the pointer is at 5,5 on it again, which is why the release uses that point. With
    // {20, -7} the move arrives at 25,-2, and a label at 66,51 ends at 86,44.
    mouse(widget, QEvent::MouseMove, QPoint(5, 5) + by);
    mouse(widget, QEvent::MouseButtonRelease, {5, 5});
}

// Types into an editor as the keyboard does, replacing what it shows.
void typeInto(QLineEdit *editor, const QString &text)
{
    editor->setFocus();
    // With everything selected, the first character replaces the old text and the others are
    // appended. An empty text sends no key and so leaves the old content in place.
    editor->selectAll();
    for (QChar c : text) {
        // The editor takes the character from the event's text, so the key code does not matter
        // and Thai letters and marks go in one QChar at a time.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
    }
}

// Decodes the picture itself instead of asking for the size in its header; data that does not
// decode gives 0 by 0.
QSize jpegSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Without this the reader would recognise other formats by their content, and a picture stored
    // as BMP or PNG would pass for a JPEG.
    reader.setAutoDetectImageFormat(false);
    return reader.read().size();
}

struct SystemDesignCardTest : ScreenFixture {
    // Belongs to the fixture, so each test writes its pictures into a new folder that is removed
    // with the test.
    QTemporaryDir files;

    // Opens the designer as its Data-menu item does.
    TFrameSystemDesignCard *open(int permit = 2)
    {
        // Registers the screens on each call, so a test needs no earlier step before opening. The
        // default permit 2 lets the screen edit; the read-only test passes 1. The cast gives null
        // if the host returns anything but this designer.
        RegisterReportScreens();
        return qobject_cast<TFrameSystemDesignCard *>(
            host->Open(QStringLiteral("ออกแบบบัตรนักเรียน"),
                       ScreenRegistry::Find(TFrameSystemDesignCard::ModuleId), permit));
    }
    // Leaves the screen (answering the save prompt no) and opens it again.
    TFrameSystemDesignCard *reopen()
    {
        // The answer is set first because the close is what asks. No drops whatever was not
        // posted, so what the new screen shows has to come from the database.
        host->Scripted.Answer(Prompt::Save, false);
        host->CloseFrame();
        return open();
    }
    QToolButton *nav(NavigatorButton which) const { return host->Navigator->button(which); }

    QVariant value(const QString &sql)
    {
        // Without a row the result is an invalid QVariant, which reads as 0, as empty text and as
        // null, so a missing row and a NULL look the same to the caller.
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // The detail rows as "side/number:left,top,size,active", in key order.
    QStringList details()
    {
        // Each text also starts with the card: front element 2 of card 1 reads "1:0/2:86,44,14,1".
        // The fixed order lets two lists be compared as they are.
        QStringList rows;
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec("SELECT CardID, SideID, LabelIndex, PostLeft, PostTop, FontSize, ActiveStatus "
                           "FROM VrkTCardDesignDetail ORDER BY CardID, SideID, LabelIndex"));
        while (q.next())
            rows << QStringLiteral("%1:%2/%3:%4,%5,%6,%7")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toInt())
                        .arg(q.value(5).toInt())
                        .arg(q.value(6).toInt());
        return rows;
    }
    QString detail(int side, int number)
    {
        // The colon after the number keeps element 1 from matching 11 as well. From
        // "1:0/2:86,44,14,1" the sections after the second colon leave "86,44,14,1". A missing row
        // gives an empty text, which equals no expected row.
        return details().filter(QStringLiteral("1:%1/%2:").arg(side).arg(number)).value(0).section(':', 2);
    }
    QString picture(int width, int height, const char *name, const char *format = "JPEG")
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 200));
        // The name gives only the extension and the format only the content, so a test can choose
        // each on its own.
        const QString path = files.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

QPoint at(const TFrameSystemDesignCard *frame, CardSide side, int number)
{
    // Relative to the label's parent, in the same units as PostLeft and PostTop.
    return frame->CardLabel(side, number)->pos();
}

} // namespace

TEST_F(SystemDesignCardTest, OpensWithTheStoredLayoutAndNothingSelected)
{
    // Left -12 and top 230 lie outside the side of 329 by 208, so this shows that stored places
    // are not pulled back in.
    exec("UPDATE VrkTCardDesignDetail SET PostLeft = -12, PostTop = 230, FontSize = 16 "
         "WHERE SideID = 1 AND LabelIndex = 3");
    // Both rows are stored as off. Front 0 has no box and must stay visible all the same, while
    // front 7 must be hidden and unticked.
    exec("UPDATE VrkTCardDesignDetail SET ActiveStatus = 0 WHERE SideID = 0 AND LabelIndex IN (0, 7)");
    exec("DELETE FROM VrkTCardDesignDetail WHERE SideID = 0 AND LabelIndex = 9");
    TFrameSystemDesignCard *frame = open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->PanelCardF->size(), QSize(329, 208));
    EXPECT_EQ(frame->PanelCardB->size(), QSize(329, 208));
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Browse) << "loading the boxes is no change";
    EXPECT_FALSE(nav(NavigatorButton::Insert)->isEnabled());
    EXPECT_FALSE(nav(NavigatorButton::Delete)->isEnabled());

    EXPECT_EQ(frame->CardLabel(F, 0)->objectName(), "LF0");
    EXPECT_EQ(frame->CardCheck(F, 0), nullptr) << "front 0 has no box";
    EXPECT_EQ(frame->CardCheck(B, 12)->objectName(), "DBEB12");
    EXPECT_EQ(frame->CardLabel(F, 14)->size(), QSize(86, 102));
    EXPECT_EQ(at(frame, B, 3), QPoint(-12, 230)) << "a place off the side is kept";
    EXPECT_EQ(frame->CaptionColour(B, 3), QColor(0, 0, 255));
    EXPECT_FALSE(frame->CardCheck(F, 7)->isChecked());
    EXPECT_TRUE(frame->CardLabel(F, 7)->isHidden());
    EXPECT_FALSE(frame->CardLabel(F, 0)->isHidden()) << "front 0 is always shown";
    EXPECT_EQ(at(frame, F, 9), QPoint(8, 187)) << "no row: the default place";
    EXPECT_TRUE(frame->CardCheck(F, 9)->isChecked());
    for (int n = 0; n <= 20; ++n)
        EXPECT_FALSE(frame->IsSelected(F, n)) << n;
}

TEST_F(SystemDesignCardTest, SizesShowAsCaptionColours)
{
    // The sizes 20 and 0 have no colour of their own: they show red like 18 and become 18 with the
    // next post.
    const struct {
        int stored;
        QColor shown;
        int saved;
    } cases[] = {
        {12, QColor(0, 128, 0), 12}, {14, Qt::black, 14},         {16, QColor(0, 0, 255), 16},
        {18, QColor(255, 0, 0), 18}, {20, QColor(255, 0, 0), 18}, {0, QColor(255, 0, 0), 18},
    };
    // Case i goes to front element i + 1, so one screen covers all six sizes.
    for (int i = 0; i < int(std::size(cases)); ++i)
        exec(QStringLiteral(
                 "UPDATE VrkTCardDesignDetail SET FontSize = %1 WHERE SideID = 0 AND LabelIndex = %2")
                 .arg(cases[i].stored)
                 .arg(i + 1));
    TFrameSystemDesignCard *frame = open();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(frame->CaptionColour(F, i + 1), cases[i].shown) << cases[i].stored;
    frame->DBESchoolName->setFocus();
    // Nothing on the card changes; the edit is only there to give Post something to do. Post also
    // writes the rows of untouched elements, which is how 20 and 0 turn into 18.
    frame->QueryCard->edit();
    nav(NavigatorButton::Post)->click();
    // Field 2 of "left,top,size,active" is the size.
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(detail(0, i + 1).section(',', 2, 2).toInt(), cases[i].saved) << cases[i].stored;
}

TEST_F(SystemDesignCardTest, FirstPostOfAnEmptyDesignWritesEveryElement)
{
    exec("DELETE FROM VrkTCardDesignDetail");
    exec("DELETE FROM VrkMCardDesign");
    TFrameSystemDesignCard *frame = open();
    EXPECT_TRUE(frame->DBESchoolName->text().isEmpty());
    EXPECT_EQ(at(frame, F, 15), QPoint(3, 5));
    EXPECT_EQ(frame->CaptionColour(F, 15), Qt::black);

    frame->CardCheck(F, 5)->click(); // off, then on again: the row is being added
    frame->CardCheck(F, 5)->click();
    // There is no design row yet, so the first change adds one and the state is Insert, not Edit.
    // The two clicks leave the box ticked, so front 5 is still stored as active.
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Insert);
    nav(NavigatorButton::Post)->click();

    EXPECT_EQ(value("SELECT COUNT(*) FROM VrkMCardDesign").toInt(), 1);
    EXPECT_EQ(value("SELECT UserID FROM VrkMCardDesign").toInt(), 1);
    const QStringList rows = details();
    // 21 front elements, numbered 0 to 20, and 12 back elements, numbered 1 to 12.
    ASSERT_EQ(rows.size(), 33);
    const CardLayout defaults = CardLayout::defaults();
    for (const CardElement &e : defaults.elements())
        EXPECT_TRUE(rows.contains(
            QStringLiteral("1:%1/%2:%3,%4,14,1").arg(int(e.side)).arg(e.number).arg(e.left).arg(e.top)))
            << int(e.side) << "/" << e.number;
}

TEST_F(SystemDesignCardTest, ADesignIsStoredAndReopenedAsLeft)
{
    TFrameSystemDesignCard *frame = open();
    drag(frame->CardLabel(F, 2), {20, -7});
    EXPECT_EQ(at(frame, F, 2), QPoint(86, 44));
    EXPECT_FALSE(frame->IsSelected(F, 2)) << "a drag does not select";
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Edit);

    // The selection spans both sides, so the arrows and the size label below act on back 3 and
    // front 15 together.
    click(frame->CardLabel(B, 3));
    click(frame->CardLabel(F, 15));
    ASSERT_TRUE(frame->IsSelected(B, 3));
    // Each arrow click moves the selected labels by one: back 3 goes from 7,142 to 6,143 and front
    // 15 from 3,5 to 2,6.
    click(frame->BtnLeft);
    click(frame->BtnDown);
    EXPECT_EQ(at(frame, B, 3), QPoint(6, 143));
    EXPECT_EQ(at(frame, F, 15), QPoint(2, 6));
    click(frame->LabelFont18);
    EXPECT_EQ(frame->CaptionColour(F, 15), QColor(255, 0, 0));
    // This is the designer's own button, not the navigator's Cancel: it clears the selection.
    // Otherwise size 12 would also go to back 3 and front 15, which have to keep 18.
    frame->BtnCancel->click();
    click(frame->CardLabel(F, 11));
    click(frame->LabelFont12);
    EXPECT_FALSE(frame->IsSelected(B, 3));

    frame->CardCheck(F, 4)->click();
    frame->CardCheck(B, 10)->click();
    EXPECT_TRUE(frame->CardLabel(F, 4)->isHidden());
    typeInto(frame->DBESchoolName, QStringLiteral("โรงเรียนบ้านทดสอบ"));
    typeInto(frame->findChild<DBEdit *>("DBELFT17"), QStringLiteral("ข้อความหน้า"));
    frame->DBEIssueDate->setDate(QDate(2023, 5, 16));
    // An invalid date empties the editor and has to be stored as NULL.
    frame->DBEExpiryDate->setDate(QDate());
    frame->DBECardFrontStatus->click();
    nav(NavigatorButton::Post)->click();
    ASSERT_EQ(frame->QueryCard->state(), DataSetState::Browse) << dbErrors.join('\n').toStdString();

    EXPECT_EQ(detail(0, 2), "86,44,14,1");
    EXPECT_EQ(detail(1, 3), "6,143,18,1");
    EXPECT_EQ(detail(0, 15), "2,6,18,1");
    EXPECT_EQ(detail(0, 11), "236,141,12,1");
    EXPECT_EQ(detail(0, 4), "7,97,14,0") << "an element off keeps its place";
    EXPECT_EQ(detail(1, 10), "7,51,14,0");
    // The first ten characters are the date, so a time part behind it plays no role.
    EXPECT_EQ(value("SELECT IssueDate FROM VrkMCardDesign").toString().left(10), "2023-05-16");
    EXPECT_TRUE(value("SELECT ExpiryDate FROM VrkMCardDesign").isNull());
    EXPECT_EQ(value("SELECT CardFrontStatus FROM VrkMCardDesign").toInt(), 1);

    frame = reopen();
    EXPECT_EQ(at(frame, F, 2), QPoint(86, 44));
    EXPECT_EQ(at(frame, B, 3), QPoint(6, 143));
    EXPECT_EQ(frame->CaptionColour(F, 15), QColor(255, 0, 0));
    EXPECT_EQ(frame->CaptionColour(F, 11), QColor(0, 128, 0));
    EXPECT_FALSE(frame->CardCheck(F, 4)->isChecked());
    EXPECT_TRUE(frame->CardLabel(F, 4)->isHidden());
    EXPECT_FALSE(frame->CardCheck(B, 10)->isChecked());
    EXPECT_EQ(frame->DBESchoolName->text(), QStringLiteral("โรงเรียนบ้านทดสอบ"));
    EXPECT_EQ(frame->findChild<DBEdit *>("DBELFT17")->text(), QStringLiteral("ข้อความหน้า"));
    EXPECT_EQ(frame->DBEIssueDate->date(), QDate(2023, 5, 16));
    EXPECT_TRUE(frame->DBECardFrontStatus->isChecked());
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Browse);

    // Switched on again, the element shows where it was.
    frame->CardCheck(F, 4)->click();
    EXPECT_FALSE(frame->CardLabel(F, 4)->isHidden());
    EXPECT_EQ(at(frame, F, 4), QPoint(7, 97));
}

TEST_F(SystemDesignCardTest, ClickSelectsAndASecondClickDeselects)
{
    TFrameSystemDesignCard *frame = open();
    QLabel *label = frame->CardLabel(B, 7);
    const struct {
        void (*act)(QWidget *);
        bool selected;
    } steps[] = {{click, true}, {[](QWidget *w) { drag(w, {3, 0}); }, true}, {click, false}, {click, true}};
    // The steps build on one another: the drag must leave the label selected, or the click after
    // it would select instead of deselect.
    for (const auto &step : steps) {
        step.act(label);
        EXPECT_EQ(frame->IsSelected(B, 7), step.selected);
        EXPECT_EQ(label->palette().color(QPalette::Window),
                  step.selected ? QColor(0xA6, 0xCA, 0xF0) : QColor(0xC0, 0xC0, 0xC0));
    }
}

TEST_F(SystemDesignCardTest, AnArrowHeldMovesAfterItsDelay)
{
    TFrameSystemDesignCard *frame = open();
    click(frame->CardLabel(F, 6));
    // The press itself moves by one, the first six ticks add nothing and each later tick adds one:
    // 20 ticks give 1 + 14 = 15. At 50 ms a tick the repeat begins after 350 ms.
    const struct {
        int ticks;
        int moved;
    } cases[] = {{0, 1}, {6, 1}, {7, 2}, {20, 15}};
    for (const auto &c : cases) {
        // Each case starts from where the last one ended and with a new press, so it also shows
        // that the tick count begins again: 7 ticks right after a case of 6 move by 2 only.
        const QPoint before = at(frame, F, 6);
        mouse(frame->BtnRight, QEvent::MouseButtonPress, {5, 5});
        EXPECT_TRUE(frame->Timer1->isActive());
        EXPECT_EQ(frame->Timer1->interval(), 50);
        // The handler is called directly, so the test does not wait. No event loop runs between
        // press and release, so the real timer adds no tick of its own.
        for (int i = 0; i < c.ticks; ++i)
            frame->Timer1Timer();
        mouse(frame->BtnRight, QEvent::MouseButtonRelease, {5, 5});
        EXPECT_FALSE(frame->Timer1->isActive());
        EXPECT_EQ(at(frame, F, 6) - before, QPoint(c.moved, 0)) << c.ticks << " ticks";
    }
}

TEST_F(SystemDesignCardTest, AnArrowWithNothingSelectedStillStartsAnEdit)
{
    TFrameSystemDesignCard *frame = open();
    const QPoint before = at(frame, F, 1);
    // Nothing moves, yet the record goes into Edit. The cancel test below uses this to make a post
    // possible without touching the layout.
    click(frame->BtnUp);
    EXPECT_EQ(at(frame, F, 1), before);
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Edit);
}

TEST_F(SystemDesignCardTest, TheDefaultLayoutEditsOnlyWhenABoxTurnsOn)
{
    exec("UPDATE VrkTCardDesignDetail SET PostLeft = 40, PostTop = 40, FontSize = 16 WHERE SideID = 1");
    TFrameSystemDesignCard *frame = open();
    click(frame->CardLabel(B, 1));
    // Places and sizes change on the screen only. All boxes are on already, so none turns on, the
    // record stays in Browse, and the close neither asks nor stores.
    frame->BtnDefault->click();
    EXPECT_EQ(at(frame, B, 1), QPoint(7, 121));
    EXPECT_EQ(at(frame, B, 12), QPoint(7, 96));
    EXPECT_EQ(frame->CaptionColour(B, 12), Qt::black);
    EXPECT_TRUE(frame->IsSelected(B, 1)) << "the selection stays";
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Browse);
    // The counts below must cover only the closes of this test. Yes is the answer that would store
    // the layout if the question came.
    host->Scripted.Asked.clear();
    host->Scripted.Answer(Prompt::Save, true);
    host->CloseFrame();
    EXPECT_EQ(host->Scripted.Count(Prompt::Save), 0);
    EXPECT_EQ(detail(1, 12), "40,40,16,1") << "the old layout stays stored";

    // With one box off, the default layout has to turn it on, which starts an edit. The save that
    // follows stores the whole layout, back 12 included, not only back 6.
    exec("UPDATE VrkTCardDesignDetail SET ActiveStatus = 0 WHERE SideID = 1 AND LabelIndex = 6");
    frame = open();
    frame->BtnDefault->click();
    EXPECT_FALSE(frame->CardLabel(B, 6)->isHidden());
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Edit);
    host->CloseFrame(); // the prompt answers yes
    EXPECT_EQ(host->Scripted.Count(Prompt::Save), 1);
    EXPECT_EQ(detail(1, 6), "234,163,14,1");
    EXPECT_EQ(detail(1, 12), "7,96,14,1");
}

TEST_F(SystemDesignCardTest, AFailingElementRowStoresNothing)
{
    // Fires for the row of back 5 only, so the post fails midway, after rows such as front 0 have
    // been written.
    exec("CREATE TRIGGER RefuseBack5 BEFORE UPDATE ON VrkTCardDesignDetail "
         "WHEN NEW.SideID = 1 AND NEW.LabelIndex = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList before = details();
    TFrameSystemDesignCard *frame = open();
    drag(frame->CardLabel(F, 0), {10, 10}); // written before the refused row
    drag(frame->CardLabel(B, 5), {1, 0});
    typeInto(frame->DBESchoolName, QStringLiteral("ใหม่"));
    nav(NavigatorButton::Post)->click();

    ASSERT_EQ(dbErrors.size(), 1);
    EXPECT_TRUE(dbErrors[0].contains("refused")) << dbErrors[0].toStdString();
    // The rows written before the error have to be undone with it, and so does the school name.
    EXPECT_EQ(details(), before);
    EXPECT_EQ(value("SELECT SchoolName FROM VrkMCardDesign").toString(), "");
    EXPECT_FALSE(dm.DBConnection->inTransaction());
    // The edit and its values survive the failure, so the second Post below succeeds without any
    // input being repeated.
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Edit);
    EXPECT_EQ(frame->DBESchoolName->text(), QStringLiteral("ใหม่"));
    EXPECT_EQ(at(frame, F, 0), QPoint(76, 15));

    exec("DROP TRIGGER RefuseBack5");
    nav(NavigatorButton::Post)->click();
    EXPECT_EQ(value("SELECT SchoolName FROM VrkMCardDesign").toString(), QStringLiteral("ใหม่"));
    EXPECT_EQ(detail(0, 0), "76,15,14,1");
    EXPECT_EQ(detail(1, 5), "8,187,14,1");
}

TEST_F(SystemDesignCardTest, ReadOnlyStoresNothing)
{
    const QStringList before = details();
    const QString logo = picture(40, 40, "logo.jpg");
    TFrameSystemDesignCard *frame = open(1);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->QueryCard->readOnly());
    // A valid file is ready, so a double click that got as far as the file question could store a
    // logo, and the NULL check at the end would fail.
    host->Scripted.Answer(Prompt::OpenFile, logo);

    drag(frame->CardLabel(F, 3), {4, 4});
    click(frame->CardLabel(F, 3));
    click(frame->BtnUp);
    click(frame->LabelFont16);
    frame->CardCheck(B, 2)->click();
    emit frame->DBICardLogoPicture->doubleClicked();
    // Each refusal but the selecting click's, which changes nothing stored.
    EXPECT_EQ(reported.size(), 5) << reported.join('\n').toStdString();
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Browse);
    EXPECT_FALSE(nav(NavigatorButton::Post)->isEnabled());
    host->CloseFrame();
    EXPECT_EQ(details(), before);
    EXPECT_TRUE(value("SELECT CardLogoPicture FROM VrkMCardDesign").isNull());
}

TEST_F(SystemDesignCardTest, PicturesAreFittedStoredAndPostedAtOnce)
{
    TFrameSystemDesignCard *frame = open();
    drag(frame->CardLabel(F, 1), {0, 2}); // goes with the first picture's post
    struct Case {
        DBImage *editor;
        const char *column;
        QString file;
        QSize stored;
    };
    // The logo shrinks by 0.3 so that its longer side becomes 300, the back picture by 0.5 to 600
    // by 400. The front picture keeps its 500 by 300 but goes from BMP to JPEG. The names also
    // cover an extension in mixed case and the longer spelling "jpeg".
    const Case cases[] = {
        {frame->DBICardLogoPicture, "CardLogoPicture", picture(400, 1000, "logo.Jpg"), {120, 300}},
        {frame->DBICardBackPicture, "CardBackPicture", picture(1200, 800, "back.jpeg"), {600, 400}},
        {frame->DBICardFrontPicture, "CardFrontPicture", picture(500, 300, "front.bmp", "BMP"), {500, 300}},
    };
    for (const Case &c : cases) {
        host->Scripted.Answer(Prompt::OpenFile, c.file);
        emit c.editor->doubleClicked();
        // Browse right after the double click means that loading a picture posts the record,
        // together with pending changes such as the drag above.
        EXPECT_EQ(frame->QueryCard->state(), DataSetState::Browse) << c.column;
        const QByteArray stored =
            value(QStringLiteral("SELECT %1 FROM VrkMCardDesign").arg(c.column)).toByteArray();
        EXPECT_EQ(jpegSize(stored), c.stored) << c.column;
        EXPECT_EQ(c.editor->picture().size(), c.stored) << c.column;
    }
    EXPECT_EQ(detail(0, 1), "66,30,14,1");
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    // A file that does not decode, or of another kind, keeps the stored logo.
    const QByteArray logo = value("SELECT CardLogoPicture FROM VrkMCardDesign").toByteArray();
    QFile broken(files.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed first, so that the text is on disk when the designer reads the file.
    broken.close();
    for (const QString &file : {broken.fileName(), picture(50, 50, "other.png", "PNG")}) {
        // Cleared for each file, so that a count of one belongs to this file alone.
        reported.clear();
        host->Scripted.Answer(Prompt::OpenFile, file);
        frame->LoadCardPicture("CardLogoPicture", TFrameSystemDesignCard::LogoSide);
        EXPECT_EQ(reported.size(), 1) << file.toStdString();
        EXPECT_EQ(value("SELECT CardLogoPicture FROM VrkMCardDesign").toByteArray(), logo);
        EXPECT_EQ(frame->QueryCard->state(), DataSetState::Browse);
    }
}

TEST_F(SystemDesignCardTest, ThePrintPlacesElementsWhereTheDesignerLeftThem)
{
    exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, GenderID) "
         "VALUES (31, 0, '102', 'ก', 'หนึ่ง', 1)");
    exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
         "VALUES (31, 2566, 4, 1, 1)");
    // The year of the class-room row inserted above.
    dm.AcademicYear = 2566;
    TFrameSystemDesignCard *frame = open();
    drag(frame->CardLabel(F, 0), {30, 12});
    click(frame->CardLabel(B, 4));
    click(frame->BtnRight);
    frame->CardCheck(B, 3)->click();
    nav(NavigatorButton::Post)->click();
    host->CloseFrame();

    TFrameParamsPersonClassRoom panel;
    panel.SetPrompts(&host->Scripted);
    panel.ShowPanel();
    // Queued first, because the find button is what asks for the person.
    host->Scripted.Queue(Prompt::FindPerson, 31);
    panel.BtnFindClick();
    TReportCard report;
    report.PrepareReport(&panel, nullptr);
    report.Prepare();
    // The print puts the front 328 to the right of its designer place and the back at its own
    // place. Front 0 was dragged from 66,5 to 96,17 and prints at 424,17; back 4 moved from 7,165
    // to 8,165 and prints there.
    EXPECT_EQ(report.QLFT[0]->box().topLeft(), QPointF(66 + 30 + 328, 5 + 12));
    EXPECT_EQ(report.QLBT[4]->box().topLeft(), QPointF(8, 165));
    EXPECT_FALSE(report.QLBT[3]->isVisible());
}

TEST_F(SystemDesignCardTest, ACancelKeepsTheSurfacesForTheNextPost)
{
    exec("UPDATE VrkTCardDesignDetail SET ActiveStatus = 0 WHERE SideID = 0 AND LabelIndex = 7");
    TFrameSystemDesignCard *frame = open();
    drag(frame->CardLabel(F, 1), {-70, 0});
    // Cancel resets the record but not the labels: 66 - 70 leaves front 1 at -4 on the screen,
    // while its row still holds 66.
    nav(NavigatorButton::Cancel)->click();
    EXPECT_EQ(frame->QueryCard->state(), DataSetState::Browse);
    EXPECT_EQ(at(frame, F, 1), QPoint(-4, 28)) << "off the side, and kept";
    EXPECT_EQ(detail(0, 1), "66,28,14,1");

    click(frame->BtnUp); // nothing selected: only starts an edit
    // The post writes what the labels and boxes show, so the move made before the cancel is stored
    // now, and front 7 keeps its 0.
    nav(NavigatorButton::Post)->click();
    EXPECT_EQ(detail(0, 1), "-4,28,14,1");
    EXPECT_EQ(detail(0, 7), "8,142,14,0") << "a stored off stays off";
}
