/*
 * Drives the edit screen for the single ComMSchool row through key events, clicks and scripted
 * dialog answers, then reads the table back with separate queries, so a check proves what was
 * stored and not just what the widgets show. Rows that a test depends on are seeded before the
 * frame opens, and a dialog answer is queued before the action that raises the dialog. Failures
 * gather in dbErrors and reported, so the looping tests that count them clear them for each case.
 * Time stamps are checked by bracketing the action between two readings of the clock.
 */
#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/RecordNavigator.h"
#include "records/FBasicSchool.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Makes a one-colour picture, since the emblem tests compare only sizes and never pixels.
QImage solid(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 40));
    return image;
}

// Decodes a stored blob and returns its pixel size. Bytes that cannot be decoded give a null image
// and so a size of 0 x 0, which matches none of the sizes the tests expect.
QSize jpegSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // With detection off only the JPEG decoder is tried, so a blob stored in its source format,
    // such as BMP, fails here instead of passing on its size.
    reader.setAutoDetectImageFormat(false);
    return reader.read().size();
}

// Adds to the base fixture the ways to open this screen, type into it and read the database behind
// it. The query helpers run on the connection held by dm.
struct BasicSchoolFixture : ScreenFixture {
    // Opens the school frame from a menu item of its module, as the Basic menu does.
    TFrameBasicSchool *openSchool() { return openFrame<TFrameBasicSchool>(QStringLiteral("สถานศึกษา")); }

    // Returns the one school row and records a failure if there is none or more than one. It uses
    // EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    QSqlRecord storedSchool()
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.exec("SELECT * FROM ComMSchool"));
        EXPECT_TRUE(q.next());
        // The record is taken before the second next(), which moves the query off the row.
        QSqlRecord row = q.record();
        EXPECT_FALSE(q.next()) << "one school row";
        return row;
    }

    // Returns the first column of each result row, in the order the SQL gives. The values fill the
    // ? placeholders from left to right. A failed statement is recorded as a test failure and
    // yields an empty list.
    QList<QVariant> column(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.prepare(sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<QVariant> result;
        while (q.next())
            result << q.value(0);
        return result;
    }

    // Types into an editor as the keyboard does, replacing what it shows.
    static void typeInto(QLineEdit *editor, const QString &text)
    {
        // Selecting the whole text makes the first character replace it, and later ones are added
        // after it.
        editor->setFocus();
        editor->selectAll();
        for (QChar c : text) {
            // ASCII letters and digits get their real key code: 'a' becomes 65, which is
            // Qt::Key_A, and '7' becomes 55, which is Qt::Key_7. Thai letters and signs such as
            // '-' or '@' have no code here and go as Key_unknown, with the character carried in
            // the event's text.
            const int key =
                c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            // sendEvent delivers the key before it returns, so callers can check the state of the
            // query straight afterwards.
            QApplication::sendEvent(editor, &press);
        }
    }

    QToolButton *nav(NavigatorButton which) const { return host->Navigator->button(which); }

    // Collects the key behind each entry of the drop-down list, not the text shown, so a list can
    // be compared with the IDs returned by column().
    static QList<QVariant> entries(const QComboBox *combo)
    {
        QList<QVariant> keys;
        for (int i = 0; i < combo->count(); ++i)
            keys << combo->itemData(i);
        return keys;
    }
};

// Gives the local time as 14 digits with the largest unit first. The width is fixed, so comparing
// two stamps as strings also compares them in time.
QString stampNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

// Fills in one screen's worth of fields, posts once with the navigator and compares the row with
// what was typed, including the stamp columns that the user never enters.
TEST_F(BasicSchoolFixture, EditedFieldsArePostedAndStamped)
{
    // Gives two columns that are not edited here known values, so that a post which overwrites
    // them would be noticed below.
    exec("UPDATE ComMSchool SET PP4Name = ?, HomeCode = ?", {QStringLiteral("ผู้ลงนาม ปพ.4"), "12345678901"});
    TFrameBasicSchool *frame = openSchool();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), frame->DBESchoolCode);

    // Keeps the typed and the stored form apart because they can differ: the date editors take
    // four digits and supply the slash, so "3003" is stored as "30/03".
    struct Typed {
        QLineEdit *editor;
        const char *column;
        QString typed;
        QVariant stored;
    };
    const QList<Typed> typed = {
        {frame->DBESchoolCode, "SchoolCode", "1010720001", "1010720001"},
        {frame->DBESchoolName, "SchoolName", QStringLiteral("บ้านหนองบัว"), QStringLiteral("บ้านหนองบัว")},
        {frame->DBEAcademicArea, "AcademicArea", QStringLiteral("ประถมศึกษาขอนแก่น เขต 1"),
         QStringLiteral("ประถมศึกษาขอนแก่น เขต 1")},
        {frame->DBEPermitDate, "PermitDate", "3003", "30/03"},
        {frame->DBETerm1Date, "Term1Date", "1605", "16/05"},
        {frame->DBETerm2Date, "Term2Date", "0211", "02/11"},
        {frame->DBESpliter, "Spliter", "-", "-"},
        {frame->DBEGroupNo, "GroupNo", "7", 7},
        {frame->DBEPostCode, "PostCode", "40000", "40000"},
        {frame->DBEEmail, "Email", "school@example.org", "school@example.org"},
        {frame->DBEAcademicPostName, "AcademicPostName", QStringLiteral("ครูชำนาญการ"),
         QStringLiteral("ครูชำนาญการ")},
    };
    // All the fields are typed in one run, with the focus moving from editor to editor, and they
    // must end up in a single edit that is still open afterwards.
    for (const Typed &t : typed)
        typeInto(t.editor, t.typed);
    EXPECT_EQ(frame->QuerySchool->state(), DataSetState::Edit);
    frame->DBEDirectorPostID->selectKey(3);
    frame->DBEGenderSorting->click();
    EXPECT_EQ(frame->DBEDirectorPostID->displayText(), QStringLiteral("รักษาการในตำแหน่งผู้อำนวยการโรงเรียน"));

    // The two readings enclose the post. Stamps have a resolution of one second, so all three may
    // be equal, which is why the checks below allow equality.
    const QString before = stampNow();
    nav(NavigatorButton::Post)->click();
    const QString after = stampNow();
    EXPECT_EQ(frame->QuerySchool->state(), DataSetState::Browse);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();

    const QSqlRecord row = storedSchool();
    // Both sides are compared as text, so the number 7 for GroupNo matches whatever numeric type
    // the driver returns.
    for (const Typed &t : typed)
        EXPECT_EQ(row.value(t.column).toString(), t.stored.toString()) << t.column;
    EXPECT_EQ(row.value("DirectorPostID").toInt(), 3);
    EXPECT_EQ(row.value("GenderSorting").toInt(), 1);
    EXPECT_GE(row.value("Version").toString(), before);
    EXPECT_LE(row.value("Version").toString(), after);
    EXPECT_EQ(row.value("UserID").toInt(), 1);
    // columns that are not on the screen keep their values
    EXPECT_EQ(row.value("PP4Name").toString(), QStringLiteral("ผู้ลงนาม ปพ.4"));
    EXPECT_EQ(row.value("HomeCode").toString(), "12345678901");
    // the program's own copies are read at start only
    EXPECT_NE(dm.Spliter, "-");
}

TEST_F(BasicSchoolFixture, LookUpBoxesClearWithDeleteAndTheCheckBoxUnticksToZero)
{
    // Starts with both fields set, so that clearing them is a visible change.
    exec("UPDATE ComMSchool SET ProvinceID = 10, GenderSorting = 1");
    TFrameBasicSchool *frame = openSchool();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->DBEGenderSorting->isChecked());
    EXPECT_EQ(frame->DBEGenderSorting->displayText(), QStringLiteral("เรียงข้อมูลตามเพศ"));
    EXPECT_FALSE(frame->DBEProvinceID->displayText().isEmpty());

    frame->DBEProvinceID->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key goes straight to the look-up box, which must set the field to null and not just
    // blank its display.
    QApplication::sendEvent(frame->DBEProvinceID, &del);
    frame->DBEGenderSorting->click();
    nav(NavigatorButton::Post)->click();

    const QSqlRecord row = storedSchool();
    EXPECT_TRUE(row.value("ProvinceID").isNull());
    EXPECT_EQ(row.value("GenderSorting").toInt(), 0);
    // displayText() follows the state of the box, while text() is the fixed caption. The two agree
    // only while the box is ticked, as checked at the start of the test.
    EXPECT_EQ(frame->DBEGenderSorting->displayText(), QStringLiteral("ไม่เรียงข้อมูลตามเพศ"));
    EXPECT_EQ(frame->DBEGenderSorting->text(), QStringLiteral("เรียงข้อมูลตามเพศ")) << "the caption stays";
    EXPECT_TRUE(frame->DBEProvinceID->displayText().isEmpty());
}

// Checks that opening a list narrows it to the parent chosen at that moment, and that closing it
// makes the underlying query whole again.
TEST_F(BasicSchoolFixture, DistrictAndTambonListsFollowTheChosenProvinceAndDistrictWhileDroppedDown)
{
    // A retired district and tambon are never offered.
    exec("UPDATE ComBDistrict SET ActiveStatus = 0 WHERE DistrictID = (SELECT MIN(DistrictID) FROM "
         "ComBDistrict "
         "WHERE ProvinceID = ?)",
         {10});
    // The retired tambon lies in the highest district of province 11. The loop below picks the
    // last district offered, so while that district is active the province 11 case opens the very
    // tambon list that must leave the retired one out.
    exec("UPDATE ComBTambon SET ActiveStatus = 0 WHERE TambonID = (SELECT MAX(TambonID) FROM ComBTambon "
         "WHERE DistrictID = (SELECT MAX(DistrictID) FROM ComBDistrict WHERE ProvinceID = ?))",
         {11});
    TFrameBasicSchool *frame = openSchool();
    ASSERT_NE(frame, nullptr);
    const QList<QVariant> allDistricts =
        column("SELECT DistrictID FROM ComBDistrict WHERE ActiveStatus = 1 ORDER BY DistrictID");
    const QList<QVariant> allTambons =
        column("SELECT TambonID FROM ComBTambon WHERE ActiveStatus = 1 ORDER BY TambonID");
    // Makes sure that at least one district really is retired. Without one, the checks on the
    // lists could not show that inactive rows are left out.
    ASSERT_LT(allDistricts.size(), column("SELECT DistrictID FROM ComBDistrict").size());

    struct Case {
        QVariant province; // null: no province chosen
        QList<QVariant> districts;
    };
    const QList<Case> cases = {
        {QVariant(), allDistricts},
        {10, column("SELECT DistrictID FROM ComBDistrict WHERE ActiveStatus = 1 AND ProvinceID = ? "
                    "ORDER BY DistrictID",
                    {10})},
        {11, column("SELECT DistrictID FROM ComBDistrict WHERE ActiveStatus = 1 AND ProvinceID = ? "
                    "ORDER BY DistrictID",
                    {11})},
    };
    // The same frame serves all the cases, so the district of the previous case is still chosen
    // when the province changes. The district list must follow the new province regardless of that
    // older choice.
    for (const Case &c : cases) {
        const std::string label = c.province.isNull() ? "no province" : c.province.toString().toStdString();
        frame->DBEProvinceID->selectKey(c.province);
        ASSERT_EQ(frame->DBEProvinceID->keyValue().isNull(), c.province.isNull()) << label;
        ASSERT_FALSE(c.districts.isEmpty()) << label;

        frame->DBEDistrictID->showPopup();
        EXPECT_EQ(entries(frame->DBEDistrictID), c.districts) << label;
        // choosing from the list shows the name, also once the list is whole again
        const QVariant district = c.districts.last();
        // The choice is made while the list is still narrowed, and the checks after hidePopup()
        // show that it outlives the return to the full list.
        frame->DBEDistrictID->selectKey(district);
        frame->DBEDistrictID->hidePopup();
        EXPECT_EQ(frame->QuerySchool->fieldByName("DistrictID")->value().toInt(), district.toInt()) << label;
        // The narrowing may last only while the list is open. If it stayed, the query would lack
        // the rows of other provinces.
        EXPECT_FALSE(frame->QueryBDistrict->filtered()) << label;
        EXPECT_EQ(frame->QueryBDistrict->recordCount(), allDistricts.size()) << label;
        EXPECT_EQ(frame->DBEDistrictID->displayText(),
                  column("SELECT DistrictName FROM ComBDistrict WHERE DistrictID = ?", {district}).value(0))
            << label;

        // The tambon list depends on the district just chosen. The first case shows that this also
        // works when no province is set.
        frame->DBETambonID->showPopup();
        EXPECT_EQ(entries(frame->DBETambonID),
                  column("SELECT TambonID FROM ComBTambon WHERE ActiveStatus = 1 AND DistrictID = ? "
                         "ORDER BY TambonID",
                         {district}))
            << label;
        frame->DBETambonID->hidePopup();
        EXPECT_FALSE(frame->QueryBTambon->filtered()) << label;
        EXPECT_EQ(frame->QueryBTambon->recordCount(), allTambons.size()) << label;
    }

    // with neither province nor district the lists stay whole
    frame->DBEProvinceID->selectKey(QVariant());
    frame->DBEDistrictID->selectKey(QVariant());
    frame->DBEDistrictID->showPopup();
    EXPECT_EQ(entries(frame->DBEDistrictID), allDistricts);
    frame->DBEDistrictID->hidePopup();
    frame->DBETambonID->showPopup();
    EXPECT_EQ(frame->DBETambonID->count(), allTambons.size());
    frame->DBETambonID->hidePopup();
}

// Loads pictures by double-clicking the emblem and checks that accepted ones are fitted and stored
// at once, while a refused or cancelled one leaves the row as it was.
TEST_F(BasicSchoolFixture, EmblemIsStoredFittedAndUnreadableFilesKeepTheOldOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char *name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    ASSERT_TRUE(solid(1200, 900).save(path("emblem.jpg"), "JPEG"));
    ASSERT_TRUE(solid(149, 100).save(path("EMBLEM.BMP"), "BMP"));
    ASSERT_TRUE(solid(1000, 1).save(path("thin.jpeg"), "JPEG"));
    ASSERT_TRUE(solid(40, 40).save(path("emblem.png"), "PNG"));
    {
        // The inner scope destroys the QFile, which flushes and closes it before the screen reads
        // it.
        QFile broken(path("broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture at all");
    }

    TFrameBasicSchool *frame = openSchool();
    ASSERT_NE(frame, nullptr);

    struct Case {
        const char *file; // empty: the dialog is cancelled
        QSize stored;     // empty: nothing is stored, the emblem stays
    };
    // Larger pictures are scaled to a width of 300: 1200 x 900 is a factor of 0.25 and gives 300 x
    // 225. The 149 x 100 one is not enlarged. For 1000 x 1 the height would be 0.3, yet one pixel
    // must remain. The PNG comes after a success, so there is an emblem to keep when it is
    // refused.
    const Case cases[] = {
        {"emblem.jpg", {300, 225}}, {"emblem.png", {}}, {"EMBLEM.BMP", {149, 100}},
        {"broken.jpg", {}},         {"", {}},           {"thin.jpeg", {300, 1}},
    };
    for (const Case &c : cases) {
        // An empty file name stands for a cancelled dialog and is answered with a null string. The
        // other names are turned into full paths in the temporary directory.
        host->Scripted.Answer(Prompt::OpenFile, *c.file ? path(c.file) : QString());
        reported.clear();
        const QByteArray previous = storedSchool().value("Picture").toByteArray();
        const QString before = stampNow();
        host->Scripted.Asked.clear();
        emit frame->DBIPicture->doubleClicked();
        EXPECT_EQ(host->Scripted.Count(Prompt::OpenFile), 1) << c.file;
        // The navigator is not touched in this loop, so Browse means that the double click
        // finished its own edit and left nothing to post.
        EXPECT_EQ(frame->QuerySchool->state(), DataSetState::Browse) << c.file;
        const QSqlRecord row = storedSchool();
        if (c.stored.isEmpty()) {
            EXPECT_EQ(row.value("Picture").toByteArray(), previous) << c.file;
            // A file that cannot be used gives exactly one report, while cancelling the dialog is
            // not an error and gives none.
            EXPECT_EQ(reported.size(), *c.file ? 1 : 0) << c.file;
            continue;
        }
        EXPECT_TRUE(reported.isEmpty()) << c.file << ": " << reported.join("; ").toStdString();
        EXPECT_EQ(jpegSize(row.value("Picture").toByteArray()), c.stored) << c.file;
        EXPECT_GE(row.value("Version").toString(), before) << c.file;
        EXPECT_EQ(row.value("UserID").toInt(), 1) << c.file;
        // the screen shows the stored picture
        EXPECT_EQ(frame->DBIPicture->picture().size(), c.stored) << c.file;
    }
    EXPECT_TRUE(dbErrors.isEmpty());
}

// The emblem is loaded while a typed name is still unposted. Saving the picture posts the whole
// record, so both changes are stored together. The 600 x 400 picture is halved to 300 x 200.
TEST_F(BasicSchoolFixture, EmblemLoadedDuringAnEditIsSavedWithTheTypedChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath("emblem.jpg");
    ASSERT_TRUE(solid(600, 400).save(file, "JPEG"));
    TFrameBasicSchool *frame = openSchool();
    ASSERT_NE(frame, nullptr);
    typeInto(frame->DBESchoolName, QStringLiteral("วัดป่าประดู่"));
    host->Scripted.Answer(Prompt::OpenFile, file);
    frame->DBIPictureDblClick();
    const QSqlRecord row = storedSchool();
    EXPECT_EQ(row.value("SchoolName").toString(), QStringLiteral("วัดป่าประดู่"));
    EXPECT_EQ(jpegSize(row.value("Picture").toByteArray()), QSize(300, 200));
    EXPECT_EQ(frame->QuerySchool->state(), DataSetState::Browse);
}

// Walks one frame through a chain of states and checks all five buttons after each step. The steps
// depend on their order, since cancel and the posts end the edit that an earlier step began.
TEST_F(BasicSchoolFixture, NavigatorInsertAndDeleteStayOffWhileTheOtherButtonsWork)
{
    TFrameBasicSchool *frame = openSchool();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(host->Navigator->dataSource(), frame->DSSchool);
    struct Step {
        const char *what;
        std::function<void()> act;
        bool editing;
    };
    const QList<Step> steps = {
        {"opened", [] {}, false},
        {"typing starts an edit", [&] { typeInto(frame->DBESchoolName, QStringLiteral("ก")); }, true},
        {"more typing", [&] { typeInto(frame->DBERoad, QStringLiteral("มิตรภาพ")); }, true},
        {"navigator cancel", [&] { nav(NavigatorButton::Cancel)->click(); }, false},
        {"navigator edit", [&] { nav(NavigatorButton::Edit)->click(); }, true},
        {"a look-up choice", [&] { frame->DBEProvinceID->selectKey(12); }, true},
        {"navigator post", [&] { nav(NavigatorButton::Post)->click(); }, false},
        {"check box", [&] { frame->DBEGenderSorting->click(); }, true},
        {"post from the query", [&] { frame->QuerySchool->post(); }, false},
        {"refresh", [&] { frame->QuerySchool->refresh(); }, false},
        {"reopened",
         [&] {
             frame->QuerySchool->close();
             frame->QuerySchool->open();
         },
         false},
    };
    for (const Step &s : steps) {
        s.act();
        // Lets pending events run first, so that a button update which was queued is seen by the
        // checks.
        QApplication::processEvents();
        EXPECT_EQ(frame->QuerySchool->isEditing(), s.editing) << s.what;
        EXPECT_FALSE(nav(NavigatorButton::Insert)->isEnabled()) << s.what;
        EXPECT_FALSE(nav(NavigatorButton::Delete)->isEnabled()) << s.what;
        EXPECT_EQ(nav(NavigatorButton::Post)->isEnabled(), s.editing) << s.what;
        EXPECT_EQ(nav(NavigatorButton::Cancel)->isEnabled(), s.editing) << s.what;
        EXPECT_EQ(nav(NavigatorButton::Edit)->isEnabled(), !s.editing) << s.what;
    }
    // The two values come from different posts: 12 was saved with the navigator button and 1 by
    // calling post() on the query.
    EXPECT_EQ(storedSchool().value("ProvinceID").toInt(), 12);
    EXPECT_EQ(storedSchool().value("GenderSorting").toInt(), 1);

    // Another screen on the navigator gets its buttons back.
    host->CloseFrame();
    // The query is declared before the data source that points to it, so it is destroyed after it.
    Query other(dm.DBConnection.get());
    other.setSql("SELECT * FROM ComBBlood ORDER BY BloodID");
    other.open();
    DataSource source(&other);
    host->BindNavigator(&source);
    EXPECT_TRUE(nav(NavigatorButton::Insert)->isEnabled());
    EXPECT_TRUE(nav(NavigatorButton::Delete)->isEnabled());
    // Unbinds the navigator before the local source and query go out of scope, so that it is not
    // left pointing at them.
    host->BindNavigator(nullptr);
}

// Leaves the frame with an unposted name and checks the question asked, the errors raised and the
// name that remains stored.
TEST_F(BasicSchoolFixture, LeavingWithAChangeAsksAndSavesOrRestores)
{
    const QString stored = storedSchool().value("SchoolName").toString();
    struct Case {
        const char *what;
        bool answer;
        bool refuseWrite; // the database refuses the post
        QString expected;
        int errors;
    };
    const QList<Case> cases = {
        {"yes", true, false, QStringLiteral("โรงเรียนใหม่"), 0},
        {"no", false, false, QStringLiteral("โรงเรียนใหม่"), 0},
        {"yes, refused", true, true, QStringLiteral("โรงเรียนใหม่"), 1},
    };
    for (const Case &c : cases) {
        // The trigger makes SQLite abort any update of the table. It is dropped again before the
        // name is reset at the end of the case, because that update would be refused as well.
        if (c.refuseWrite)
            exec("CREATE TRIGGER RefuseSchool BEFORE UPDATE ON ComMSchool "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        TFrameBasicSchool *frame = openSchool();
        ASSERT_NE(frame, nullptr) << c.what;
        const QString before = storedSchool().value("SchoolName").toString();
        typeInto(frame->DBESchoolName, c.expected);
        host->Scripted.Asked.clear();
        host->Scripted.Answer(Prompt::Save, c.answer);
        dbErrors.clear();
        host->CloseFrame(); // another menu: the frame is left
        EXPECT_EQ(host->Scripted.Count(Prompt::Save), 1) << c.what;
        EXPECT_EQ(dbErrors.size(), c.errors) << c.what;
        EXPECT_TRUE(reported.isEmpty()) << c.what << ": " << reported.join("; ").toStdString();
        const QString now = storedSchool().value("SchoolName").toString();
        // The new name is expected only if the user said yes and the database accepted it. In the
        // other cases the name read before typing must still be there.
        EXPECT_EQ(now, c.answer && !c.refuseWrite ? c.expected : before) << c.what;
        if (c.refuseWrite)
            exec("DROP TRIGGER RefuseSchool");
        // opened again, the screen shows what is stored
        frame = openSchool();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->DBESchoolName->text(), now) << c.what;
        // Puts the original name back. Otherwise the "no" case would start with the very name it
        // types, and a discarded change would look the same as a saved one.
        exec("UPDATE ComMSchool SET SchoolName = ?", {stored});
    }

    // Without a change nothing is asked.
    openSchool();
    host->Scripted.Asked.clear();
    host->Scripted.Answer(Prompt::Save, true);
    host->CloseFrame();
    EXPECT_EQ(host->Scripted.Count(Prompt::Save), 0);
}

// Opens the screen as three users: one without a permit row from this test, one with permit 1 and
// one with permit 2. They get, in turn, no screen, a read-only one and a writable one.
TEST_F(BasicSchoolFixture, PermitsDecideWhetherTheRecordCanBeChanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath("emblem.jpg");
    ASSERT_TRUE(solid(400, 400).save(file, "JPEG"));
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (?, ?, ?)", {5, 4501, 1});
    exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (?, ?, ?)", {6, 4501, 2});
    const QString stored = storedSchool().value("SchoolName").toString();

    struct Case {
        int user;
        bool shown;
        bool writable;
    };
    const Case cases[] = {{7, false, false}, {5, true, false}, {6, true, true}};
    for (const Case &c : cases) {
        // The user is switched before the frame opens, so each case opens its screen under its own
        // permits.
        dm.UserID = c.user;
        dbErrors.clear();
        reported.clear();
        TFrameBasicSchool *frame = openSchool();
        ASSERT_NE(frame, nullptr) << c.user;
        EXPECT_EQ(frame->isVisible(), c.shown) << c.user;
        // Without access the frame object still exists but stays hidden and its query is never
        // opened, so the checks on editing below do not apply.
        if (!c.shown) {
            EXPECT_EQ(host->Caption->text(), QStringLiteral("ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ"));
            EXPECT_FALSE(frame->QuerySchool->isActive());
            continue;
        }
        EXPECT_EQ(frame->QuerySchool->readOnly(), !c.writable) << c.user;
        EXPECT_EQ(frame->DBESchoolName->isReadOnly(), !c.writable) << c.user;
        EXPECT_EQ(nav(NavigatorButton::Edit)->isEnabled(), c.writable) << c.user;
        EXPECT_FALSE(nav(NavigatorButton::Insert)->isEnabled()) << c.user;
        EXPECT_FALSE(nav(NavigatorButton::Delete)->isEnabled()) << c.user;

        typeInto(frame->DBESchoolName, QStringLiteral("แก้ไข"));
        EXPECT_EQ(frame->QuerySchool->isEditing(), c.writable) << c.user;
        // The typed name has to be dropped first, since storing an emblem also posts whatever else
        // is being edited, and the name is expected to be unchanged below.
        if (c.writable)
            frame->QuerySchool->cancel();

        host->Scripted.Answer(Prompt::OpenFile, file);
        frame->DBIPictureDblClick();
        const QSqlRecord row = storedSchool();
        // The same double click must store the picture for the writable user and leave the column
        // null for the read-only one.
        EXPECT_EQ(row.value("Picture").isNull(), !c.writable) << c.user;
        EXPECT_EQ(row.value("SchoolName").toString(), stored) << c.user;
        EXPECT_EQ(frame->QuerySchool->state(), DataSetState::Browse) << c.user;
        // a refusal is shown to the user, by whichever dialog
        EXPECT_EQ(dbErrors.isEmpty() && reported.isEmpty(), c.writable)
            << c.user << ": " << (dbErrors + reported).join("; ").toStdString();
        exec("UPDATE ComMSchool SET Picture = NULL");
    }
}

// Starts from an empty table. Typing must open an insert by itself, although the Insert button
// stays off.
TEST_F(BasicSchoolFixture, WithoutASchoolRowTypingStartsTheRowThatIsStored)
{
    exec("DELETE FROM ComMSchool");
    TFrameBasicSchool *frame = openSchool();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->QuerySchool->isEmpty());
    typeInto(frame->DBESchoolName, QStringLiteral("โรงเรียนแรก"));
    EXPECT_EQ(frame->QuerySchool->state(), DataSetState::Insert);
    EXPECT_FALSE(nav(NavigatorButton::Insert)->isEnabled());
    EXPECT_FALSE(nav(NavigatorButton::Delete)->isEnabled());
    nav(NavigatorButton::Post)->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join("; ").toStdString();
    // storedSchool() also checks that there is exactly one row, so a post that inserted twice
    // would fail here. The user and time stamps are expected on an insert just as on an update.
    const QSqlRecord row = storedSchool();
    EXPECT_EQ(row.value("SchoolName").toString(), QStringLiteral("โรงเรียนแรก"));
    EXPECT_EQ(row.value("UserID").toInt(), 1);
    EXPECT_FALSE(row.value("Version").toString().isEmpty());
}
