// The data-aware editors against a small school database: what the user does
// in an editor reaches the row (and the file after a post), and what happens
// to the row shows in the editor.

#include "support/KeyInput.h"
#include "support/LayerFixture.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/widgets/DBCheckBox.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBImage.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBMaskEdit.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DBSpinEdit.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/FieldDataLink.h"

#include <QApplication>
#include <QBuffer>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

using namespace layer_test;

namespace
{

// Encodes a plain green picture in memory. The tests look at the pixel size and at whether a
// picture is there, not at the colours, so the loss in JPEG encoding does not matter to them.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The query and its data source are shared by the tests, while the editors are locals of each test
// body and so are destroyed before the fixture's members. Tests move, post and close this one
// query and look at the editors bound to it. GoogleTest builds a new fixture for each test, so
// hooks set on the query do not carry over to the next one.
class DataControlsTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        // Changed with the program's connection closed: SQLite's driver
        // does not survive a table changing under a connection's feet.
        db.close();
        // The order counts. The INSERT gives three values by position, so Level has to exist
        // already, and the UPDATE comes first so that it sets Level 1 on the classes present
        // before it. The popup filter test relies on the result: classes 1 and 2 have level 1,
        // classes 3 and 4 have level 2.
        runPlain(path, {QStringLiteral("ALTER TABLE Class ADD COLUMN Level INT"),
                        QStringLiteral("UPDATE Class SET Level = 1"),
                        QStringLiteral("INSERT INTO Class VALUES (3, 'ป.2/1', 2), (4, 'ป.2/2', 2)"),
                        QStringLiteral("ALTER TABLE Person ADD COLUMN Term VARCHAR(5)")});
        db.open();
        // Messages are gathered in a list instead of being shown, so a test can count them or
        // require that there were none. The lambda holds a pointer to this fixture, which is why
        // TearDown puts an empty presenter in its place before the fixture goes.
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
        // Opened after the columns were added, so that SELECT * includes Term. The ordering makes
        // record numbers equal PersonID for the five people, and the tests use one number for
        // both, as in setRecNo(row) followed by stored(column, row).
        q = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
        source = std::make_unique<DataSource>(q.get());
    }
    void TearDown() override { ExceptionReport::setPresenter({}); }

    // Looks the field up by name on each call, so no test holds a field pointer across a close and
    // reopen of the query.
    Field *f(const char *name) const { return q->fieldByName(QString::fromLatin1(name)); }
    // Reads the value from the table, not from the open query, so it shows what a post really
    // wrote. A NULL comes back as the word "NULL" and an empty text as an empty string, which lets
    // the tests tell the two apart. The column name goes into the SQL unquoted.
    QString stored(const QString &column, int personId) const
    {
        return one(QStringLiteral("SELECT %1 FROM Person WHERE PersonID = %2").arg(column).arg(personId));
    }

    // The order of declaration matters: members are destroyed in reverse, so the data source goes
    // before the query it was given a plain pointer to.
    std::unique_ptr<Query> q;
    std::unique_ptr<DataSource> source;
    QStringList reported;
};

// ---------------------------------------------------------------- DBEdit

TEST_F(DataControlsTest, TypingIntoAnEditPutsTheQueryIntoEditAndThePostStoresTheText)
{
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Name"));
    ASSERT_EQ(edit.text(), QStringLiteral("สมชาย"));
    EXPECT_FALSE(edit.isReadOnly());

    // The cursor goes to the end so that the typed letters follow the name already there.
    sendKey(&edit, Qt::Key_End);
    typeText(&edit, QStringLiteral("ดี"));
    EXPECT_EQ(q->state(), DataSetState::Edit) << "the first change starts the edit";
    EXPECT_EQ(edit.text(), QStringLiteral("สมชายดี")) << "the typed text survives the edit starting";
    EXPECT_EQ(f("Name")->asString(), QStringLiteral("สมชาย")) << "written only when typing ends";

    // No Return and no loss of focus came before this, so the text is still held by the editor
    // alone. The post has to collect it first, otherwise the old name would stay in the file.
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Name"), 1), QStringLiteral("สมชายดี"));
    EXPECT_EQ(edit.text(), QStringLiteral("สมชายดี"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DataControlsTest, ReturnWritesTheTextIntoTheRowAndMovingOffPostsIt)
{
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Name"));
    edit.selectAll();
    typeText(&edit, QStringLiteral("Ann"));
    // Return carries the text from the editor to the field, but posts nothing. The second half of
    // the test skips this key and leaves the collecting to the move.
    sendKey(&edit, Qt::Key_Return);
    EXPECT_EQ(f("Name")->asString(), QStringLiteral("Ann"));
    EXPECT_EQ(edit.text(), QStringLiteral("Ann"));

    edit.selectAll();
    typeText(&edit, QStringLiteral("Bob"));
    q->next(); // the query asks its editors for what they hold, then posts
    EXPECT_EQ(stored(QStringLiteral("Name"), 1), QStringLiteral("Bob"));
    // The editor has moved on to row 2, so the typed text went into the row being left and not
    // into the one arrived at.
    EXPECT_EQ(edit.text(), QStringLiteral("O'Neil"));
}

TEST_F(DataControlsTest, AnEditLimitsTypingToTheSizeOfItsTextField)
{
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Name"));
    // The limit comes from the declared column size. A field without a size gets 32767, which is
    // QLineEdit's own default, and going back to Name must bring the limit of 10 back.
    EXPECT_EQ(edit.maxLength(), 10);
    edit.setDataField(QStringLiteral("Note")); // TEXT: no size
    EXPECT_EQ(edit.maxLength(), 32767);
    edit.setDataField(QStringLiteral("Name"));

    edit.selectAll();
    // Fourteen letters are typed and the first ten stay, so the text is cut while typing and the
    // post has nothing too long to store.
    typeText(&edit, QStringLiteral("abcdefghijklmn"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefghij"));
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Name"), 1), QStringLiteral("abcdefghij"));
}

TEST_F(DataControlsTest, AnEditFollowsTheRowAndChangesMadeElsewhere)
{
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Name"));
    q->next();
    EXPECT_EQ(edit.text(), QStringLiteral("O'Neil"));
    q->last();
    EXPECT_EQ(edit.text(), QStringLiteral("ชูใจ"));

    q->edit();
    // The write goes straight to the field, past the editor. The editor has to hear of it through
    // its data source, and cancel then brings back the value the row had before.
    f("Name")->setAsString(QStringLiteral("จากที่อื่น"));
    EXPECT_EQ(edit.text(), QStringLiteral("จากที่อื่น"));
    q->cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("ชูใจ"));

    // A closed query has no row, so the editor goes empty and read-only. Opening it again starts
    // on the first row, which is why the name of person 1 shows and not that of the last row seen.
    q->close();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_TRUE(edit.isReadOnly());
    q->open();
    EXPECT_EQ(edit.text(), QStringLiteral("สมชาย"));
    EXPECT_FALSE(edit.isReadOnly());

    // Another query put behind the data source.
    auto other = open(QStringLiteral("SELECT * FROM Person WHERE PersonID = 3"));
    source->setDataSet(other.get());
    EXPECT_EQ(edit.text(), QStringLiteral("มานี"));
    // Put back while the other query still exists. That query is a local declared after the
    // editor, so it is destroyed before the editor and before the fixture's data source.
    source->setDataSet(q.get());
}

TEST_F(DataControlsTest, TypingIntoAnEmptySetAppendsARowAndKeepsWhatWasTyped)
{
    // Nobody has the number 0, so the set opens with no rows. Typing must then lead to Insert and
    // not to Edit, and the fresh blank record must not wipe the letter that started it.
    auto empty = open(QStringLiteral("SELECT * FROM Person WHERE PersonID = 0"));
    DataSource emptySource(empty.get());
    DBEdit edit;
    edit.setDataSource(&emptySource);
    edit.setDataField(QStringLiteral("Name"));
    typeText(&edit, QStringLiteral("New"));
    EXPECT_EQ(empty->state(), DataSetState::Insert);
    EXPECT_EQ(edit.text(), QStringLiteral("New"));
    empty->post();
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Name = 'New'")), QStringLiteral("1"));
}

TEST_F(DataControlsTest, AnEmptiedEditWritesNullToNumbersAndTextAsTyped)
{
    // One pass for each field: empty the editor, press Return, see whether the row counts as
    // changed, then post and read the file.
    struct Case {
        const char *field;
        int row; // 1-based
        bool expectModified;
        QString expectStored; // after the post; "NULL" for none
    };
    const Case cases[] = {
        {"Room", 1, true, QStringLiteral("NULL")},  // a number: NULL
        {"Score", 2, true, QStringLiteral("NULL")}, // a float: NULL
        {"Note", 1, true, QString()},               // a text: the empty text
        {"Note", 2, false, QStringLiteral("NULL")}, // NULL shown empty, left empty: no change
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        q->setRecNo(c.row);
        // Made anew on each pass and after the move, so it is bound to the row of this case. The
        // post at the end of the pass also leaves nothing pending for the next move.
        DBEdit edit;
        edit.setDataSource(source.get());
        edit.setDataField(QString::fromLatin1(c.field));
        if (!edit.text().isEmpty()) {
            edit.selectAll();
            sendKey(&edit, Qt::Key_Backspace);
        } else {
            // A NULL note shows no text, so there is nothing to delete. Typing a character and
            // removing it makes the editor start an edit and still end up empty. Without this the
            // case would say nothing about how an untouched NULL is kept.
            typeText(&edit, QStringLiteral("1"));
            sendKey(&edit, Qt::Key_Backspace);
        }
        sendKey(&edit, Qt::Key_Return);
        // Checked between Return and the post, since Return has written the text by now and the
        // post would end the edit. For the NULL note the empty text equals what was shown, so the
        // row must still count as unmodified.
        EXPECT_EQ(q->isModified(), c.expectModified);
        q->post();
        EXPECT_EQ(stored(QString::fromLatin1(c.field), c.row), c.expectStored);
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DataControlsTest, ANumberThatIsNoNumberIsRefusedAndTheFieldShownAgain)
{
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Room"));
    edit.selectAll();
    typeText(&edit, QStringLiteral("abc"));
    sendKey(&edit, Qt::Key_Return);
    // The conversion error does not leave the key press as an exception. It becomes one message,
    // the text goes back to 101 and the field keeps its number.
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("101"));
    EXPECT_EQ(f("Room")->asInteger(), 101);
}

TEST_F(DataControlsTest, EscapeDropsWhatWasTyped)
{
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Name"));
    typeText(&edit, QStringLiteral("xyz"));
    sendKey(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("สมชาย"));
    // A post collects pending text, as the tests above show. If Escape had only changed what is
    // displayed and left the editor marked as modified, "xyz" could still reach the file here.
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Name"), 1), QStringLiteral("สมชาย"));
}

TEST_F(DataControlsTest, AnEditThatCannotStartEditingRestoresTheField)
{
    // A silent stop shows nothing; a failure shows its message. Either way the
    // editor shows the field again and the row stays as it was.
    struct Case {
        const char *name;
        // Runs when the query is about to enter Edit. An exception thrown from it stops the change
        // of state.
        std::function<void(Query &)> beforeEdit;
        int messages;
    };
    const Case cases[] = {
        {"abort", [](Query &) { throw AbortError(); }, 0},
        {"failure", [](Query &) { throw DatabaseError(QStringLiteral("ห้ามแก้ไข")); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and is shared by both passes, so it is emptied to count
        // the messages of this case alone.
        reported.clear();
        q->beforeEdit = c.beforeEdit;
        DBEdit edit;
        edit.setDataSource(source.get());
        edit.setDataField(QStringLiteral("Name"));
        typeText(&edit, QStringLiteral("x"));
        // The exception from the hook was caught on the way, as typeText returned normally. The
        // query stayed in Browse, and the letter that set it off is gone from the editor.
        EXPECT_EQ(q->state(), DataSetState::Browse);
        EXPECT_EQ(edit.text(), QStringLiteral("สมชาย"));
        EXPECT_EQ(reported.size(), c.messages);
    }
}

// ---------------------------------------------------------------- read-only

TEST_F(DataControlsTest, AReadOnlyQueryMakesEveryEditorReadOnlyAndNothingIsWritten)
{
    auto classes = open(QStringLiteral("SELECT * FROM Class ORDER BY ClassID"));
    DataSource classSource(classes.get());
    // The picture is stored while the query still accepts changes. Without it the Delete key sent
    // to the image further down would have nothing to remove, and the check on the picture could
    // not hold.
    q->edit();
    f("Photo")->setAsBytes(jpeg(20, 10));
    q->post();

    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Name"));
    DBMemo memo;
    memo.setDataSource(source.get());
    memo.setDataField(QStringLiteral("Note"));
    DBSpinEdit spin;
    // Set before the field is bound, so that room 101 already lies within the range when the
    // editor first shows it.
    spin.setValueRange(0, 999);
    spin.setDataSource(source.get());
    spin.setDataField(QStringLiteral("Room"));
    DBDateEdit date;
    date.setDataSource(source.get());
    date.setDataField(QStringLiteral("BirthDate"));
    DBCheckBox check;
    check.setDataSource(source.get());
    check.setDataField(QStringLiteral("Active"));
    DBRadioGroup radio;
    // Captions and values pair up by position. Grade 1 selects index 0, and button 2, clicked
    // below, stands for the value 3.
    radio.setItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, {1, 2, 3});
    radio.setDataSource(source.get());
    radio.setDataField(QStringLiteral("Grade"));
    DBLookupCombo combo;
    combo.setListSource(&classSource);
    combo.setKeyField(QStringLiteral("ClassID"));
    combo.setListFields({QStringLiteral("ClassName")});
    // With immediate posting an accepted choice would reach the field at once. The unchanged key
    // below therefore shows that the choice was refused, not merely held back by the combo.
    combo.setImmediatePost(true);
    combo.setDataSource(source.get());
    combo.setDataField(QStringLiteral("ClassID"));
    DBImage image;
    image.setDataSource(source.get());
    image.setDataField(QStringLiteral("Photo"));

    // Switched after the editors were bound, so each of them has to follow the change on its own.
    // For the date editor both the widget and its inner line edit are checked, because typing goes
    // to the inner one.
    q->setReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_TRUE(spin.isReadOnly());
    EXPECT_TRUE(date.isReadOnly());
    EXPECT_TRUE(date.lineEdit()->isReadOnly());
    EXPECT_TRUE(check.isReadOnly());
    EXPECT_TRUE(radio.isReadOnly());
    // The same state is also published as a Qt property and has to follow in both directions. It
    // is read again after the query becomes writable.
    EXPECT_TRUE(check.property("dataReadOnly").toBool());

    // Each kind of input is tried once: typing, a click on a box or button, a choice made in code,
    // the Delete key and a date set in code. A single one getting through would put the query into
    // Edit.
    typeText(&edit, QStringLiteral("x"));
    check.click();
    radio.button(2)->click();
    combo.selectKey(2);
    sendKey(&combo, Qt::Key_Delete);
    sendKey(&image, Qt::Key_Delete);
    date.setDate(QDate(2020, 1, 1));

    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(edit.text(), QStringLiteral("สมชาย"));
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(radio.itemIndex(), 0);
    EXPECT_EQ(combo.keyValue().toInt(), 1);
    EXPECT_FALSE(image.picture().isNull());
    // The refused date is also taken off the display: the editor shows 1 March 2015 again, in the
    // Buddhist year 2015 + 543 = 2558.
    EXPECT_EQ(date.text(), QStringLiteral("01/03/2558"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();

    q->setReadOnly(false);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_FALSE(check.isReadOnly());
    EXPECT_FALSE(check.property("dataReadOnly").toBool());
    check.click();
    EXPECT_EQ(q->state(), DataSetState::Edit);
}

TEST_F(DataControlsTest, AReadOnlyFieldMakesItsEditorReadOnly)
{
    // Here the query itself stays writable, so the flag must reach the editor of this one field
    // and leave the editor of Room alone.
    f("Name")->setReadOnly(true);
    DBEdit name;
    name.setDataSource(source.get());
    name.setDataField(QStringLiteral("Name"));
    DBEdit room;
    room.setDataSource(source.get());
    room.setDataField(QStringLiteral("Room"));
    EXPECT_TRUE(name.isReadOnly());
    EXPECT_FALSE(room.isReadOnly());

    // An unknown field name raises nothing. The link simply has no field, and the editor without
    // one is read-only, as it is when the query is closed.
    DBEdit missing;
    missing.setDataSource(source.get());
    missing.setDataField(QStringLiteral("NoSuchField"));
    EXPECT_TRUE(missing.isReadOnly());
    EXPECT_EQ(missing.dataLink()->field(), nullptr);
}

// ---------------------------------------------------------------- DBMaskEdit

TEST_F(DataControlsTest, AMaskEditStoresTheTextAsShown)
{
    DBMaskEdit edit;
    // The mask is in place before the field is bound, so the NULL term is shown through it as
    // blanks with the slash between them.
    edit.setEditMask(QStringLiteral("##/##"));
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Term"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("__/__"));

    // In a masked editor the cursor position decides which blank a digit fills, so typing starts
    // from the first one. The four digits 0106 then step over the slash and read 01/06, five
    // characters, just what the column holds.
    sendKey(&edit, Qt::Key_Home);
    typeText(&edit, QStringLiteral("0106"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("01/06"));
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Term"), 1), QStringLiteral("01/06"));

    // Shown again from the stored text on coming back to the row.
    q->next();
    EXPECT_EQ(edit.displayText(), QStringLiteral("__/__"));
    q->prior();
    EXPECT_EQ(edit.displayText(), QStringLiteral("01/06"));

    // Emptied: an empty text, not "/".
    edit.selectAll();
    sendKey(&edit, Qt::Key_Backspace);
    sendKey(&edit, Qt::Key_Return);
    q->post();
    // An empty text is stored here, not NULL, which is how an emptied DBEdit treats a text field
    // too.
    EXPECT_EQ(stored(QStringLiteral("Term"), 1), QString());
}

TEST_F(DataControlsTest, AMaskWithoutItsFixedCharactersStoresOnlyWhatWasTyped)
{
    DBMaskEdit edit;
    // The 0 in the second part keeps the fixed characters out of the stored value. The same keys
    // as in the test before give 0106 instead of 01/06, and the slash is put in again only for
    // display.
    edit.setEditMask(QStringLiteral("##/##;0;_"));
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("Term"));
    sendKey(&edit, Qt::Key_Home);
    typeText(&edit, QStringLiteral("0106"));
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Term"), 1), QStringLiteral("0106"));
    q->next();
    q->prior();
    EXPECT_EQ(edit.displayText(), QStringLiteral("01/06"));
}

TEST(DataControlMaskTest, ClassicMasksBecomeQtInputMasks)
{
    // The two notations use some letters the other way round: the classic 9 turns into Qt's 0 and
    // the classic 0 into Qt's 9, so 99/99/0000 gives 00/00/9999. A leading ! is dropped, and the
    // blank is _ unless the third part names another. A plain d means a digit to Qt and needs a
    // backslash, while an escaped 0 keeps the one it has. An empty mask stays empty, with no blank
    // added, as a blank alone would make it a mask.
    const std::pair<const char *, const char *> cases[] = {
        {"##/##", "##/##;_"},     {"!99/99/0000;1;_", "00/00/9999;_"},
        {"0000;0; ", "9999; "},   {"LL-aa", "AA-nn;_"},
        {">LL<ll", ">AA<aa;_"},   {"\\0#-C", "\\0#-X;_"},
        {"(99) d", "(00) \\d;_"}, {"", ""},
    };
    for (const auto &[classic, qt] : cases)
        EXPECT_EQ(DBMaskEdit::toInputMask(QString::fromUtf8(classic)), QString::fromUtf8(qt)) << classic;
}

// ---------------------------------------------------------------- DBDateEdit

TEST_F(DataControlsTest, ADateEditShowsAndTakesTheBuddhistYear)
{
    DBDateEdit date;
    date.setDataSource(source.get());
    date.setDataField(QStringLiteral("BirthDate"));
    EXPECT_EQ(date.text(), QStringLiteral("01/03/2558"));
    EXPECT_EQ(date.date(), QDate(2015, 3, 1));

    // Home drops the selection and puts the cursor on the first digit. The eight digits then
    // overwrite the old date in place and step over the slashes, giving 15/08/2560.
    date.lineEdit()->selectAll();
    sendKey(date.lineEdit(), Qt::Key_Home);
    typeText(date.lineEdit(), QStringLiteral("15082560"));
    // Typing has started the edit, but the date is written to the field by Return. 2560 - 543 =
    // 2017 is what the field and the file hold, so the Buddhist year exists in the editor alone.
    EXPECT_EQ(q->state(), DataSetState::Edit);
    sendKey(date.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f("BirthDate")->asDateTime(), QDateTime(QDate(2017, 8, 15), QTime(0, 0)));
    q->post();
    EXPECT_EQ(stored(QStringLiteral("BirthDate"), 1), QStringLiteral("2017-08-15 00:00:00"));

    // A row without a date shows an empty editor.
    q->setRecNo(3);
    // The blanks of the mask are left out of the text but its slashes are not, so an empty date
    // editor reads "//". Code that wants to know whether a date is there should look at the date,
    // not test the text for being empty.
    EXPECT_EQ(date.text(), QStringLiteral("//"));
    EXPECT_FALSE(date.date().isValid());
}

TEST_F(DataControlsTest, AnEmptiedDateEditWritesNull)
{
    DBDateEdit date;
    date.setDataSource(source.get());
    date.setDataField(QStringLiteral("BirthDate"));
    date.lineEdit()->selectAll();
    sendKey(date.lineEdit(), Qt::Key_Backspace);
    // Losing the focus has to write the value just as Return does. The leftover slashes count as
    // no date and give NULL, without the message an unreadable date would bring.
    focusOut(date.lineEdit());
    EXPECT_TRUE(f("BirthDate")->isNull());
    q->post();
    EXPECT_EQ(stored(QStringLiteral("BirthDate"), 1), QStringLiteral("NULL"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DataControlsTest, ATextThatIsNoDateIsRefusedAndTheOldDateShownAgain)
{
    DBDateEdit date;
    date.setDataSource(source.get());
    date.setDataField(QStringLiteral("BirthDate"));
    sendKey(date.lineEdit(), Qt::Key_Home);
    // 31 February 2017 has the right form and still is no date. The message quotes the text as
    // typed, so the user sees what was refused even though the editor is back on the old date.
    typeText(date.lineEdit(), QStringLiteral("31022560"));
    sendKey(date.lineEdit(), Qt::Key_Return);
    // An assertion that ends the test, since first() on an empty list is not allowed.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("31/02/2560"))) << reported.first().toStdString();
    EXPECT_EQ(date.text(), QStringLiteral("01/03/2558"));
    EXPECT_EQ(f("BirthDate")->asDateTime().date(), QDate(2015, 3, 1));
}

TEST_F(DataControlsTest, ADateChosenFromTheCalendarIsWrittenAtMidnight)
{
    DBDateEdit date;
    date.setDataSource(source.get());
    date.setDataField(QStringLiteral("BirthDate"));
    q->setRecNo(2); // 2014-11-20 07:45
    date.setDate(QDate(2014, 11, 21));
    // The old time of 07:45 is not carried over to the new day. The date is in the field without
    // Return or a post, because setDate writes it directly.
    EXPECT_EQ(f("BirthDate")->asDateTime(), QDateTime(QDate(2014, 11, 21), QTime(0, 0)));
    EXPECT_EQ(date.text(), QStringLiteral("21/11/2557"));
}

TEST(DataControlDateTextTest, ThaiDateTextsReadBothWays)
{
    // The flag and the date are separate results. An empty text is fine and gives an invalid date,
    // while an unreadable text gives an invalid date and a false flag, so a caller needs the flag
    // to tell NULL from an error.
    struct Case {
        const char *text;
        QDate date;
        bool ok;
    };
    // Buddhist years lose 543, so 2563 becomes 2020 and 29 February exists, while 2562 becomes
    // 2019 and it does not. The year 2017 is taken as it stands instead of ending up in 1474. A
    // month 13 and a year of two digits are refused, but a day or month of one digit is accepted.
    const Case cases[] = {
        {"01/03/2558", QDate(2015, 3, 1), true},
        {"29/02/2563", QDate(2020, 2, 29), true}, // leap year 2020
        {"29/02/2562", QDate(), false},           // 2019 is not one
        {"15/08/2017", QDate(2017, 8, 15), true}, // a Gregorian year typed by habit
        {"1/6/2560", QDate(2017, 6, 1), true},
        {"//", QDate(), true},         // empty
        {"__/__/____", QDate(), true}, // empty, with the blanks
        {"12/13/2560", QDate(), false},
        {"12/06/25", QDate(), false},
        {"ab/cd/efgh", QDate(), false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected flag, so a function that forgot to set it would
        // fail on every row.
        bool ok = !c.ok;
        EXPECT_EQ(DBDateEdit::fromThaiText(QString::fromUtf8(c.text), &ok), c.date) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(DBDateEdit::toThaiText(QDate(2017, 8, 5)), QStringLiteral("05/08/2560"));
    EXPECT_EQ(DBDateEdit::toThaiText(QDate()), QString());
}

// ---------------------------------------------------------------- DBLookupCombo

class DataControlsLookupTest : public DataControlsTest
{
  protected:
    void SetUp() override
    {
        // The base class comes first: it opens the database with the extra classes and makes the
        // query and data source that the combo is bound to below.
        DataControlsTest::SetUp();
        classes = open(QStringLiteral("SELECT * FROM Class ORDER BY ClassID"));
        classSource = std::make_unique<DataSource>(classes.get());
        combo.setListSource(classSource.get());
        combo.setKeyField(QStringLiteral("ClassID"));
        combo.setListFields({QStringLiteral("ClassName")});
        combo.setDataSource(source.get());
        combo.setDataField(QStringLiteral("ClassID"));
    }

    // Destroyed in reverse order and before the members of the base class: first the combo, then
    // the list's data source, then the list query. Each one goes before what it points to.
    std::unique_ptr<Query> classes;
    std::unique_ptr<DataSource> classSource;
    DBLookupCombo combo;
};

TEST_F(DataControlsLookupTest, ShowsTheNameForTheKeyOfEachRow)
{
    EXPECT_FALSE(combo.isEditable());
    QStringList shown;
    for (q->first(); !q->eof(); q->next())
        shown << combo.displayText();
    // The keys of the five rows are 1, 1, 2, 1, 2. The text changes with the row without the list
    // being opened.
    EXPECT_EQ(shown, (QStringList{"ป.1/1", "ป.1/1", "ป.1/2", "ป.1/1", "ป.1/2"}));

    // With several list fields the values are joined by a space in the order given, so class 1
    // reads as its number followed by its name.
    combo.setListFields({QStringLiteral("ClassID"), QStringLiteral("ClassName")});
    q->first();
    EXPECT_EQ(combo.displayText(), QStringLiteral("1 ป.1/1"));
    combo.refreshList();
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(2), QStringLiteral("3 ป.2/1"));
    // Positions count from 0 in ClassID order, so the row's class 1 is entry 0 and entry 2 is
    // class 3.
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(DataControlsLookupTest, AChoiceIsWrittenAtOnceWithImmediatePostOtherwiseBeforeThePost)
{
    combo.setImmediatePost(true);
    combo.selectKey(3);
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_EQ(f("ClassID")->asInteger(), 3);
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.2/1"));
    q->post();
    EXPECT_EQ(stored(QStringLiteral("ClassID"), 1), QStringLiteral("3"));

    combo.setImmediatePost(false);
    // Both modes put the query into Edit at once and show the chosen name. They differ in the
    // field, which still holds 3 until the post asks the combo for its key.
    combo.selectKey(4);
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_EQ(f("ClassID")->asInteger(), 3) << "held by the combo until the post";
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.2/2"));
    q->post();
    EXPECT_EQ(stored(QStringLiteral("ClassID"), 1), QStringLiteral("4"));
}

TEST_F(DataControlsLookupTest, AChoiceRunsTheFieldsChangeHandlerOnce)
{
    // A screen clears a dependent field when the key changes; the combo shows
    // its own choice, not a reload in between.
    int changes = 0;
    // Clearing Room inside the handler sends a second change through the same data source while
    // the combo is still writing its key. If the combo reloaded at that moment it could show the
    // old class, and if it wrote again the handler would run twice.
    f("ClassID")->onChange = [&](Field &) {
        ++changes;
        f("Room")->clear();
    };
    DBEdit room;
    room.setDataSource(source.get());
    room.setDataField(QStringLiteral("Room"));
    combo.setImmediatePost(true);
    combo.selectKey(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(room.text(), QString());
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.1/2"));
}

TEST_F(DataControlsLookupTest, DeleteClearsTheKeyToNull)
{
    combo.setImmediatePost(true);
    sendKey(&combo, Qt::Key_Delete);
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_TRUE(f("ClassID")->isNull());
    EXPECT_EQ(combo.displayText(), QString());
    q->post();
    EXPECT_EQ(stored(QStringLiteral("ClassID"), 1), QStringLiteral("NULL"));

    q->next();
    // With clearing switched off the key must not even start an edit. Row 2 keeps its class 1 and
    // the query stays in Browse.
    combo.setClearOnDelete(false);
    sendKey(&combo, Qt::Key_Delete);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(f("ClassID")->asInteger(), 1);
}

TEST_F(DataControlsLookupTest, APopupFilterLimitsTheListAndTheCurrentNameStillShows)
{
    int popups = 0, closeUps = 0;
    // The handler has to run before the list is filled, since the list opened below already holds
    // just the two classes of level 2.
    combo.onPopup = [&] {
        ++popups;
        classes->setFilter(QStringLiteral("Level"), 2);
        classes->setFiltered(true);
    };
    combo.onCloseUp = [&] {
        ++closeUps;
        // left filtered on purpose: the text must not depend on it
    };
    combo.resize(200, 30);
    combo.showPopup();
    EXPECT_EQ(popups, 1);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("ป.2/1"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("ป.2/2"));
    // The row's class 1 has level 1 and is not in the filtered list, so no entry is selected. The
    // text comes from elsewhere than the selected entry, as the check after closing shows.
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.hidePopup();
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.1/1")) << "left out of the filtered list";

    q->setRecNo(3); // class 2, also filtered out
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.1/2"));

    // A choice from the filtered list.
    combo.setImmediatePost(true);
    // Stands for a user picking the second entry. The index counts the filtered list of classes 3
    // and 4, so 1 means class 4, whereas in the full list it would mean class 2.
    emit combo.activated(1);
    EXPECT_EQ(f("ClassID")->asInteger(), 4);
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.2/2"));

    // The list query renamed and read again while unfiltered.
    classes->setFiltered(false);
    runPlain(path, {QStringLiteral("UPDATE Class SET ClassName = 'ป.1/1 ใหม่' WHERE ClassID = 1")});
    classes->refresh();
    // Drops the choice of class 4, which is in row 3 but not posted, so that moving to the first
    // row does not store it. The new name must then show, which a name remembered from before the
    // refresh would not do.
    q->cancel();
    q->first();
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.1/1 ใหม่"));
}

TEST_F(DataControlsLookupTest, AnUnboundComboHoldsItsKeyAndReportsChoices)
{
    // With no data source and no field there is no row to follow. The combo keeps the key itself,
    // and unlike an editor whose field is missing it stays open to the user.
    DBLookupCombo box;
    box.setListSource(classSource.get());
    box.setKeyField(QStringLiteral("ClassID"));
    box.setListFields({QStringLiteral("ClassName")});
    QVariantList chosen;
    QObject::connect(&box, &DBLookupCombo::keyValueChanged, [&](const QVariant &key) { chosen << key; });
    EXPECT_FALSE(box.isBound());
    EXPECT_FALSE(box.isReadOnly());

    box.setKeyValue(2);
    EXPECT_EQ(box.displayText(), QStringLiteral("ป.1/2"));
    EXPECT_TRUE(chosen.isEmpty()) << "set by the screen, not chosen";
    box.setKeyValue(99);
    EXPECT_EQ(box.displayText(), QString()) << "a key not in the list shows no text";

    box.selectKey(3);
    sendKey(&box, Qt::Key_Delete);
    // The two entries come from selectKey and from Delete, which reports a null key. The calls to
    // setKeyValue add nothing, so a screen can set a key without setting off its own handler.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.at(0).toInt(), 3);
    EXPECT_TRUE(chosen.at(1).isNull());
    EXPECT_TRUE(box.keyValue().isNull());
    EXPECT_EQ(q->state(), DataSetState::Browse);
}

TEST_F(DataControlsLookupTest, TheListOpenedAfterTheRowStillShowsTheName)
{
    classes->close();
    q->first();
    EXPECT_EQ(combo.displayText(), QString());
    classes->open();
    // The person query has not moved since its name came up empty. Opening the list alone has to
    // make the combo look the name up again.
    EXPECT_EQ(combo.displayText(), QStringLiteral("ป.1/1"));
}

// ---------------------------------------------------------------- DBCheckBox, DBRadioGroup, DBSpinEdit

TEST_F(DataControlsTest, ACheckBoxShowsAndStoresItsValues)
{
    runPlain(path, {QStringLiteral("UPDATE Person SET Term = 'Y' WHERE PersonID = 1"),
                    QStringLiteral("UPDATE Person SET Term = 'N' WHERE PersonID = 2"),
                    QStringLiteral("UPDATE Person SET Active = 0 WHERE PersonID = 2")});
    // The values were changed in the file behind the open query, which goes on showing the old
    // ones until it is read again.
    q->refresh();
    struct Case {
        const char *field;
        QVariant checked, unchecked;
        bool expected[3]; // rows 1-3 (row 3: Term NULL)
        QString afterClick[3];
    };
    // A value that equals neither side, such as the NULL term in row 3, shows as unchecked. The
    // click then writes the checked value Y, just as it does for the N in row 2.
    const Case cases[] = {
        {"Term", QStringLiteral("Y"), QStringLiteral("N"), {true, false, false}, {"N", "Y", "Y"}},
        {"Active", 1, 0, {true, false, true}, {"0", "1", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        DBCheckBox check;
        check.setDisplayChecked(QStringLiteral("ใช่"));
        check.setDisplayUnchecked(QStringLiteral("ไม่ใช่"));
        check.setValueChecked(c.checked);
        check.setValueUnchecked(c.unchecked);
        check.setImmediatePost(true);
        check.setDataSource(source.get());
        check.setDataField(QString::fromLatin1(c.field));
        for (int row = 1; row <= 3; ++row) {
            q->setRecNo(row);
            EXPECT_EQ(check.isChecked(), c.expected[row - 1]) << row;
            EXPECT_EQ(check.displayText(),
                      c.expected[row - 1] ? QStringLiteral("ใช่") : QStringLiteral("ไม่ใช่"));
            check.click();
            // Immediate posting writes to the field and not to the file, so the field is checked
            // before the post and the file after it.
            EXPECT_EQ(f(c.field)->asString(), c.afterClick[row - 1]) << row;
            q->post();
            EXPECT_EQ(stored(QString::fromLatin1(c.field), row), c.afterClick[row - 1]) << row;
        }
    }
}

TEST_F(DataControlsTest, ACheckBoxWithoutImmediatePostWritesBeforeThePost)
{
    DBCheckBox check;
    check.setDataSource(source.get());
    check.setDataField(QStringLiteral("Active"));
    check.click();
    EXPECT_EQ(q->state(), DataSetState::Edit);
    // The click has started the edit, but the field keeps its 1 while the box holds the new state.
    // The post collects it and stores 0.
    EXPECT_EQ(f("Active")->asInteger(), 1);
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Active"), 1), QStringLiteral("0"));
}

TEST_F(DataControlsTest, ARadioGroupSelectsTheButtonOfTheValueAndNoneForNull)
{
    DBRadioGroup radio;
    radio.setColumns(2);
    radio.setItems({QStringLiteral("ดี"), QStringLiteral("ดีมาก")}, {2.75, 4});
    radio.setDataSource(source.get());
    radio.setDataField(QStringLiteral("Score"));
    // A value without a button, such as 3.5 or 1.5, selects nothing, exactly as NULL does. Index
    // -1 therefore does not prove that the field is NULL.
    const int expected[] = {-1, 0, -1, 1, -1}; // 3.5, 2.75, NULL, 4, 1.5
    for (int row = 1; row <= 5; ++row) {
        q->setRecNo(row);
        EXPECT_EQ(radio.itemIndex(), expected[row - 1]) << row;
    }
    q->setRecNo(3);
    radio.button(1)->click();
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_EQ(f("Score")->asFloat(), 4.0);
    // Setting -1 in code is an edit as well and writes NULL. Picking index 0 afterwards replaces
    // it, so the post stores 2.75.
    radio.setItemIndex(-1);
    EXPECT_TRUE(f("Score")->isNull());
    EXPECT_EQ(radio.itemIndex(), -1);
    radio.setItemIndex(0);
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Score"), 3), QStringLiteral("2.75"));
}

TEST_F(DataControlsTest, ASpinEditShowsNullEmptyAndWritesIt)
{
    DBSpinEdit spin;
    // The usable values are 1 to 500. minimum() lies below them and stands for NULL, so a screen
    // that sets the spin to its minimum empties the field instead of storing 1.
    spin.setValueRange(1, 500);
    spin.setDataSource(source.get());
    spin.setDataField(QStringLiteral("Room"));
    EXPECT_EQ(spin.value(), 101);
    EXPECT_FALSE(spin.isNull());

    spin.stepBy(1);
    EXPECT_EQ(q->state(), DataSetState::Edit);
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Room"), 1), QStringLiteral("102"));

    spin.setValue(spin.minimum()); // the blank below the minimum
    EXPECT_TRUE(spin.isNull());
    // Trimmed so that a blank made of spaces counts as empty too.
    EXPECT_EQ(spin.text().trimmed(), QString());
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Room"), 1), QStringLiteral("NULL"));

    q->next();
    // This 102 is the room of row 2 itself. The spin was blank just before, so the number cannot
    // be left over from the step above.
    EXPECT_EQ(spin.value(), 102);
    q->prior();
    EXPECT_TRUE(spin.isNull());
}

// ---------------------------------------------------------------- DBMemo, DBText, DBImage

TEST_F(DataControlsTest, AMemoWritesItsTextBeforeThePost)
{
    DBMemo memo;
    memo.setDataSource(source.get());
    memo.setDataField(QStringLiteral("Note"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("มาเรียนทุกวัน"));
    // Setting the text in code counts as a change, the same as typing. The field keeps its old
    // note until the post collects the new one.
    memo.setPlainText(QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง"));
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_TRUE(f("Note")->asString().startsWith(QStringLiteral("มาเรียน")));
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Note"), 1), QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง"));

    // NULL stays NULL when the memo is only looked at and left empty.
    q->next();
    EXPECT_EQ(memo.toPlainText(), QString());
    // The text is put in and taken out again, so the memo has been changed but ends as it began.
    // Leaving it must not turn the NULL into an empty text.
    memo.setPlainText(QStringLiteral("x"));
    memo.clear();
    focusOut(&memo);
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Note"), 2), QStringLiteral("NULL"));
}

TEST_F(DataControlsTest, ADataTextShowsALookupFieldThatFollowsItsKey)
{
    auto classes = open(QStringLiteral("SELECT * FROM Class"));
    auto people = std::make_unique<Query>(&db);
    people->setSql(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    // The lookup field is added before the query opens. It takes ClassID from the person, finds
    // the row of classes with the same ClassID and shows that row's ClassName.
    people->addLookupField(QStringLiteral("ClassName"), QStringLiteral("ClassID"), classes.get(),
                           QStringLiteral("ClassID"), QStringLiteral("ClassName"));
    people->open();
    DataSource peopleSource(people.get());
    DBText text;
    text.setDataSource(&peopleSource);
    text.setDataField(QStringLiteral("ClassName"));
    EXPECT_EQ(text.text(), QStringLiteral("ป.1/1"));
    people->setRecNo(3);
    EXPECT_EQ(text.text(), QStringLiteral("ป.1/2"));
    people->edit();
    // The key changes in the unposted row, and the name follows at once, without a post or a move.
    people->fieldByName(QStringLiteral("ClassID"))->setAsInteger(3);
    EXPECT_EQ(text.text(), QStringLiteral("ป.2/1"));
    people->close();
    EXPECT_EQ(text.text(), QString());
}

TEST_F(DataControlsTest, AnImageShowsItsPictureScaledToFitAndDeleteClearsIt)
{
    q->edit();
    f("Photo")->setAsBytes(jpeg(200, 100));
    q->post();

    DBImage image;
    // Sized before the picture arrives, as the scaled copy depends on it. 200 x 100 goes into 60 x
    // 60 with the smaller factor, 60 / 200 = 0.3, which gives 60 x 30, while picture() keeps the
    // full size.
    image.resize(60, 60);
    image.setDataSource(source.get());
    image.setDataField(QStringLiteral("Photo"));
    ASSERT_FALSE(image.picture().isNull());
    EXPECT_EQ(image.picture().size(), QSize(200, 100));
    EXPECT_EQ(image.pixmap().size(), QSize(60, 30)) << "proportional";

    int doubleClicks = 0;
    QObject::connect(&image, &DBImage::doubleClicked, [&] { ++doubleClicks; });
    // Built by hand and sent directly. sendEvent delivers before it returns, so the counter can be
    // checked on the next line.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&image, &dbl);
    EXPECT_EQ(doubleClicks, 1);

    q->next();
    EXPECT_TRUE(image.picture().isNull());
    q->prior();
    EXPECT_FALSE(image.picture().isNull());

    sendKey(&image, Qt::Key_Delete);
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_TRUE(f("Photo")->isNull());
    EXPECT_TRUE(image.picture().isNull());
    q->post();
    EXPECT_EQ(stored(QStringLiteral("Photo"), 1), QStringLiteral("NULL"));
}

// ---------------------------------------------------------------- FieldDataLink

TEST_F(DataControlsTest, TheLinkAsksOnlyModifiedEditorsForTheirValues)
{
    // The link is used here without a widget. The test plays the editor: it marks the link as
    // modified and hands over its value when updateData is called.
    FieldDataLink link;
    link.setDataSource(source.get());
    link.setFieldName(QStringLiteral("Name"));
    int calls = 0;
    link.updateData = [&] {
        ++calls;
        link.writeValue(QStringLiteral("จากลิงก์"));
    };
    int reloads = 0;
    QObject::connect(&link, &FieldDataLink::dataChanged, [&] { ++reloads; });

    q->edit();
    q->post(); // nothing pending
    EXPECT_EQ(calls, 0);

    q->edit();
    // What an editor does when the user changes something. The mark decides whether a post calls
    // updateData at all, and a successful post has to take it away again.
    link.setModified();
    q->post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stored(QStringLiteral("Name"), 1), QStringLiteral("จากลิงก์"));
    EXPECT_FALSE(link.isModified());

    // The edits and posts above may have raised the counter, so it starts again from zero for the
    // writes that follow.
    reloads = 0;
    // An editor that was reloaded by its own write would have its text reset while it is in use. A
    // change made by other code, as in the next step, has to reload it.
    EXPECT_TRUE(link.writeValue(QStringLiteral("เอง")));
    EXPECT_EQ(reloads, 0) << "its own write is not reloaded";
    f("Name")->setAsString(QStringLiteral("อื่น"));
    EXPECT_EQ(reloads, 1) << "a write from elsewhere is";
    f("Room")->setAsInteger(5);
    EXPECT_EQ(reloads, 1) << "another field is not";

    link.setModified();
    q->next(); // a move reloads and drops the pending change
    EXPECT_FALSE(link.isModified());
}

TEST_F(DataControlsTest, TheLinkReportsWhatItCannotWrite)
{
    FieldDataLink link;
    link.setDataSource(source.get());
    link.setFieldName(QStringLiteral("Room"));
    // The failure is turned into one message and a false result, so an editor can call this from
    // an event handler without catching anything.
    EXPECT_FALSE(link.writeValue(QStringLiteral("ไม่ใช่ตัวเลข")));
    EXPECT_EQ(reported.size(), 1);

    link.setModified();
    link.updateData = [&] { link.writeValue(QStringLiteral("x")); };
    // The callback returns nothing, so the link itself has to remember that the write inside it
    // failed and report that here.
    EXPECT_FALSE(link.updateRecord());
    link.updateData = [&] { link.writeValue(7); };
    // Marked again so that the second callback is asked, whatever the failed attempt did to the
    // mark.
    link.setModified();
    EXPECT_TRUE(link.updateRecord());

    // Closing takes the field away from the link. From then on edit() answers false and raises
    // nothing.
    q->close();
    EXPECT_EQ(link.field(), nullptr);
    EXPECT_FALSE(link.canModify());
    EXPECT_FALSE(link.edit());
}

} // namespace
