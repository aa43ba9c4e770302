/*
 * GoogleTest cases that open the school, student and teacher export screens on a fixture database
 * and compare three views of one list: the grid's text, the workbook written from it and the
 * record navigator's position. Rows go into the database before openFrame, because the list is
 * already there when the screen opens; on the student screen a change of EditYear loads it again.
 * The save dialog's answer is queued before BtnExportClick asks for it. Written workbooks are read
 * back by xlrd, and in one case by FreeXL too, and held against DisplayText. Messages raised on
 * the way collect in reported, which several tests expect to stay empty.
 */
#include "analysis/AnalysisScreens.h"
#include "analysis/FSystemExportSchool.h"
#include "analysis/FSystemExportStudent.h"
#include "analysis/FSystemExportTeacher.h"
#include "core/ui/ScreenRegistry.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/RecordNavigator.h"
#include "support/ScreenFixture.h"
#include "support/TestHost.h"

#include "../platform/formats/XlsTestSupport.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <freexl.h>
#include <gtest/gtest.h>

namespace
{

// Every cell of the workbook as its type (xlrd: 0 empty, 1 text, 2 number, 3 date) and its text as
// the grid shows it: numbers plain, dates d/M/yyyy.
QJsonArray readBack(const QString &path)
{
    return xlrdRead(path, R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
def text(cell):
    if cell.ctype == 2:
        return ('%.15g' % cell.value)
    if cell.ctype == 3:
        y, m, d = xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]
        return '%d/%d/%d' % (d, m, y)
    return cell.value
print(json.dumps([[[c.ctype, text(c)] for c in sheet.row(r)] for r in range(sheet.nrows)], ensure_ascii=False))
)")
        .array();
}

// The captions as the header row, then every cell as the grid shows it.
void expectAsShown(const TFrameMasterExport *frame, const QJsonArray &sheet)
{
    // The header takes one extra row, so two listed students make three sheet rows. A failed
    // ASSERT leaves only this helper; the calling test carries on after it.
    ASSERT_EQ(sheet.size(), frame->Rows().size() + 1);
    for (int column = 0; column < frame->Columns().size(); ++column) {
        EXPECT_EQ(sheet[0].toArray()[column].toArray()[1].toString(),
                  QString::fromUtf8(frame->Columns()[column].caption))
            << column;
        // ASSERT rather than EXPECT, so the first wrong cell ends the comparison: 3000 rows of 102
        // columns could otherwise print some 306,000 failures.
        for (int row = 0; row < frame->Rows().size(); ++row)
            ASSERT_EQ(sheet[row + 1].toArray()[column].toArray()[1].toString(),
                      frame->DisplayText(row, column))
                << row << " " << column;
    }
}

// GoogleTest builds a new fixture object for each test, so every test writes its workbooks into
// its own directory, which is deleted along with the object.
struct GridExportsTest : ScreenFixture {
    QTemporaryDir dir;

    void SetUp() override
    {
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked
        // about here before dm is used.
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        // This installation's code and name differ on purpose of comparison from those of school 1
        // below: 1099 in a row can only come from dm, 0101 only from ComMSchool.
        dm.AcademicYear = 2566;
        dm.SchoolCode = QStringLiteral("1099");
        dm.FullSchoolName = QStringLiteral("โรงเรียนบ้านเรา");
        // An UPDATE changes nothing when no row matches, so this relies on the base fixture having
        // created school 1.
        exec(QStringLiteral(
            "UPDATE ComMSchool SET SchoolCode = '0101', SchoolName = 'บ้านหนองบัว' WHERE SchoolID = 1"));
    }

    // The calculated and plain values of a row of the list, by column name.
    static QString value(const TFrameMasterExport *frame, int row, const char *column)
    {
        for (int i = 0; i < frame->Columns().size(); ++i)
            if (qstrcmp(frame->Columns()[i].name, column) == 0)
                return frame->DisplayText(row, i);
        // A misspelt column name must fail by itself, since the empty string returned here would
        // satisfy a check that expects an empty value.
        ADD_FAILURE() << column;
        return {};
    }
};

TEST_F(GridExportsTest, TheSystemMenuItemsOpenTheRegisteredScreens)
{
    // The lookup by module id comes after registration. The test only asks whether each id is
    // found; it opens no screen.
    RegisterAnalysisScreens();
    for (int module : {TFrameSystemExportSchool::ModuleId, TFrameSystemExportStudent::ModuleId,
                       TFrameSystemExportTeacher::ModuleId})
        EXPECT_TRUE(ScreenRegistry::Find(module)) << module;
}

TEST_F(GridExportsTest, SchoolDetailColumnsJoinTheFirstFiveRowsKeepingEmptyValuesInPlace)
{
    // Seven buildings for a list whose last building column checked is the fifth. The second has a
    // NULL quantity, to show that a missing value keeps its place between the commas.
    for (int i = 1; i <= 7; ++i)
        exec(QStringLiteral(
                 "INSERT INTO SchTBuilding (SchoolID, BuildingType, BuildingQuantity) VALUES (1, ?, ?)"),
             {QStringLiteral("อาคาร%1").arg(i), i == 2 ? QVariant() : QVariant(i)});
    exec(QStringLiteral(
        "INSERT OR REPLACE INTO SchBAreaType (AreaTypeID, AreaTypeName) VALUES (91, 'A'), (92, 'B')"));
    // SQLite stores the text 'x' even in a numeric column, so the second area has one unreadable
    // number and one NULL.
    exec(QStringLiteral(
        "INSERT INTO SchTArea (SchoolID, AreaTypeID, Rai, Ngan, Va) VALUES (1, 91, 2, 1, 50.5), "
        "(1, 92, 'x', 3, NULL)"));
    exec(QStringLiteral("INSERT INTO SchTReward (SchoolID, RewardYear, RewardName, RewardSource) "
                        "VALUES (1, 2565, 'ดีเด่น', '')"));
    auto *frame = openFrame<TFrameSystemExportSchool>(QStringLiteral("ส่งออกข้อมูลสถานศึกษา"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Rows().size(), 1);
    EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("1/1"));
    // Empty values are not treated alike. Building 2's NULL quantity stays empty, giving
    // "อาคาร2,", while the area numbers fall back to 0: 'x', 3, NULL with type 92 becomes
    // "0,3,0,B", the type's name coming last. Where there is no detail row at all, as for Area3
    // and Room1, the column is empty without commas.
    const struct {
        const char *column;
        const char *expected;
    } cases[] = {{"SchoolCode", "0101"},
                 {"Building1", "อาคาร1,1"},
                 {"Building2", "อาคาร2,"},
                 {"Building5", "อาคาร5,5"},
                 {"Area1", "2,1,50.5,A"},
                 {"Area2", "0,3,0,B"},
                 {"Area3", ""},
                 {"Reward1", "2565,ดีเด่น,"},
                 {"Room1", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(value(frame, 0, c.column), QString::fromUtf8(c.expected)) << c.column;
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(GridExportsTest, AFailingDetailStatementIsReportedOnceForTheWholeList)
{
    exec(QStringLiteral("INSERT INTO ComMSchool (SchoolID, SchoolCode) VALUES (2, '0202'), (3, '0303')"));
    // The table goes before the screen opens, so the room lookup fails while the list is built.
    // Three schools still give three rows, and one message instead of three.
    exec(QStringLiteral("DROP TABLE SchTRoom"));
    auto *frame = openFrame<TFrameSystemExportSchool>(QStringLiteral("ส่งออกข้อมูลสถานศึกษา"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Rows().size(), 3);
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(GridExportsTest, TeacherRowsTakeTheirSchoolOrThisInstallationsAndTheirEducation)
{
    // Teacher 502 points at school 77, which this test never creates, so the second row has to
    // take its code and name from dm; teacher 501 takes them from school 1.
    exec(QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, SchoolID) "
                        "VALUES (501, 1, 'T1', 'ครู', 1), (502, 1, 'T2', 'ครู', 77)"));
    exec(QStringLiteral(
        "INSERT OR REPLACE INTO PsnBGraduate (GraduateID, GraduateName) VALUES (91, 'ปริญญาตรี')"));
    exec(QStringLiteral("INSERT INTO PsnTGraduate (PersonID, GraduateID, DegreeName, MajorName, MinorName) "
                        "VALUES (501, 91, 'วท.บ.', 'คณิตศาสตร์', NULL)"));
    auto *frame = openFrame<TFrameSystemExportTeacher>(QStringLiteral("ส่งออกข้อมูลอาจารย์"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Rows().size(), 2);
    EXPECT_EQ(value(frame, 0, "SchoolCodeN"), QStringLiteral("0101"));
    EXPECT_EQ(value(frame, 0, "SchoolNameN"), QStringLiteral("บ้านหนองบัว"));
    EXPECT_EQ(value(frame, 1, "SchoolCodeN"), QStringLiteral("1099"));
    EXPECT_EQ(value(frame, 1, "SchoolNameN"), QStringLiteral("โรงเรียนบ้านเรา"));
    // GraduateID 91 is shown by its name, and the NULL MinorName leaves the closing comma.
    EXPECT_EQ(value(frame, 0, "Graduate1"), QStringLiteral("ปริญญาตรี,วท.บ.,คณิตศาสตร์,"));
    // A null QString compares equal to an empty one, so this accepts either.
    for (const char *column : {"Graduate2", "Knowledge1", "Knowledge5"})
        EXPECT_EQ(value(frame, 0, column), QString()) << column;
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(GridExportsTest, StudentWorkbookHoldsTheCaptionsAndEveryCellAsTheGridShowsItTyped)
{
    // Codes and PID begin with zeros, which a numeric cell would lose. Student 602 has NULLs and
    // an unknown school, and 603 is enrolled only in 2565, so the list for 2566 has two rows.
    exec(QStringLiteral(
        "INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, PID, BirthDate, "
        "SchoolID) VALUES (601, 0, '00123', 'สมชาย', '0012345678901', '2010-03-05', 1), "
        "(602, 0, '00124', 'สมหญิง', NULL, NULL, 77), (603, 0, '00125', 'ก', NULL, NULL, 1)"));
    exec(QStringLiteral(
        "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) VALUES "
        "(601, 2566, 10, 1, 1), (602, 2566, 10, 1, 2), (603, 2565, 10, 1, 1)"));
    auto *frame = openFrame<TFrameSystemExportStudent>(QStringLiteral("ส่งออกข้อมูลนักเรียน"));
    ASSERT_NE(frame, nullptr);
    // The year starts from the dm.AcademicYear given in SetUp.
    EXPECT_EQ(frame->EditYear->value(), 2566);
    ASSERT_EQ(frame->Rows().size(), 2);
    EXPECT_EQ(frame->Columns().size(), 102);
    EXPECT_EQ(value(frame, 1, "SchoolCodeN"), QStringLiteral("1099"));

    // The scripted answer ends in .txt, yet the export must land in list.xls: the extension is
    // replaced, not appended, and no list.txt appears.
    host->Scripted.Queue(Prompt::SaveFile, dir.filePath("list.txt"));
    frame->BtnExportClick();
    const QString path = dir.filePath("list.xls");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(dir.filePath("list.txt")));
    EXPECT_EQ(host->Scripted.Asked.last().file.filters, QStringList{"Microsoft Excel (*.xls)"});
    EXPECT_EQ(host->Scripted.Asked.last().file.fileName, QStringLiteral("export1.xls"));

    const QJsonArray sheet = readBack(path);
    ASSERT_EQ(sheet.size(), 3);
    expectAsShown(frame, sheet);
    // The captions the ministry's readers know, misspellings included.
    const QJsonArray header = sheet[0].toArray();
    // Column numbers count from 0 and pin the order of the columns as well as their wording.
    for (const auto &[column, caption] :
         {std::pair{13, "หมูเลือด"}, std::pair{15, "บ้านเลขที(ปัจจุบัน)"}, std::pair{64, "น้ำนัก"},
          std::pair{89, "หวัดสถานศึกษาเดิม"}, std::pair{92, "หน่วยกิจที่ได้จากสถานศึกษาเดิม"}})
        EXPECT_EQ(header[column].toArray()[1].toString(), QString::fromUtf8(caption)) << column;
    const auto typeOf = [&sheet, frame](int row, const char *column) {
        for (int i = 0; i < frame->Columns().size(); ++i)
            if (qstrcmp(frame->Columns()[i].name, column) == 0)
                return sheet[row + 1].toArray()[i].toArray()[0].toInt();
        // No xlrd cell type is -1, so an unknown column name fails the comparison.
        return -1;
    };
    // The types as xlrd numbers them: the year is a number, code and PID are text, the birth date
    // is a real date, and HomeCode, never filled in, is an empty cell.
    const struct {
        const char *column;
        int type;
    } types[] = {{"AcademicYear", 2}, {"PersonCode", 1}, {"PID", 1}, {"BirthDate", 3}, {"HomeCode", 0}};
    for (const auto &t : types)
        EXPECT_EQ(typeOf(0, t.column), t.type) << t.column;
    EXPECT_EQ(value(frame, 0, "PID"), QStringLiteral("0012345678901"));

    // Setting the value reloads the list before the call returns, leaving only student 603.
    frame->EditYear->setValue(2565);
    ASSERT_EQ(frame->Rows().size(), 1);
    EXPECT_EQ(value(frame, 0, "PersonCode"), QStringLiteral("00125"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(GridExportsTest, AWholeSchoolOfStudentsIsReadBackByXlrdAndFreeXlAsTheGridShowsIt)
{
    // Names, code and PID all contain i, so a cell written to the wrong row shows up as a
    // mismatch. Student 1 gets PID 0000000000001; birth dates repeat after 1500 students.
    exec(QStringLiteral(
        "INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, PID, BirthDate, "
        "SchoolID) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "SELECT 1000 + i, 0, printf('%05d', i), 'ชื่อนักเรียนคนที่' || i, 'นามสกุลยาวมากของนักเรียน' || i, "
        "printf('0%012d', i), date('2008-01-01', '+' || (i % 1500) || ' days'), 1 FROM n"));
    // PersonID % 6 spreads the students over classes 10 to 15: person 1001 leaves 5 and goes to
    // class 15.
    exec(QStringLiteral(
        "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
        "SELECT PersonID, 2566, 10 + PersonID % 6, 1, 1 FROM ComMPerson WHERE PersonTypeID = 0"));
    auto *frame = openFrame<TFrameSystemExportStudent>(QStringLiteral("ส่งออกข้อมูลนักเรียน"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Rows().size(), 3000);
    host->Scripted.Queue(Prompt::SaveFile, dir.filePath("students.xls"));
    frame->BtnExportClick();
    const QString path = dir.filePath("students.xls");
    expectAsShown(frame, readBack(path));

    // FreeXL, the reader of other programs, finds the same texts in every text column.
    const void *handle = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    // FreeXL reads cells from the active worksheet, so one must be selected first.
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    for (int column = 0; column < frame->Columns().size(); ++column) {
        if (frame->Columns()[column].type != ExportColumn::Type::Text)
            continue;
        for (int row = 0; row < frame->Rows().size(); ++row) {
            FreeXL_CellValue cell;
            ASSERT_EQ(freexl_get_cell_value(handle, row + 1, column, &cell), FREEXL_OK);
            // The cell value is a union, so text_value may be read only when the type says text.
            // Any other type counts as an empty string, which fails wherever the grid shows
            // something.
            const bool text = cell.type == FREEXL_CELL_SST_TEXT || cell.type == FREEXL_CELL_TEXT;
            ASSERT_EQ(text ? QString::fromUtf8(cell.value.text_value) : QString(),
                      frame->DisplayText(row, column))
                << row << " " << column;
        }
    }
    // The text pointers belong to the handle; fromUtf8 has copied them by now.
    freexl_close(handle);
}

// The main window's navigator moves through the list: each button moves the grid's current row and
// the counter; a row chosen in the grid moves the query. A new year's list starts at its first row.
TEST_F(GridExportsTest, TheNavigatorMovesTheGridsCurrentRow)
{
    exec(QStringLiteral(
        "INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, SchoolID) "
        "VALUES (601, 0, '00123', 'ก', 1), (602, 0, '00124', 'ข', 1), (603, 0, '00125', 'ค', 1), "
        "(604, 0, '00126', 'ง', 1)"));
    // Three students in 2566 and one in 2565, so the later change of year shrinks the list.
    exec(QStringLiteral(
        "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) VALUES "
        "(601, 2566, 10, 1, 1), (602, 2566, 10, 1, 2), (603, 2566, 10, 1, 3), (604, 2565, 10, 1, 1)"));
    auto *frame = openFrame<TFrameSystemExportStudent>(QStringLiteral("ส่งออกข้อมูลนักเรียน"));
    ASSERT_NE(frame, nullptr);
    RecordNavigator *navigator = host->Navigator;
    // The buttons reach the list through a chain: navigator, DSExport, QueryExport. Both links are
    // asserted before anything is clicked.
    ASSERT_EQ(navigator->dataSource(), frame->DSExport);
    ASSERT_EQ(frame->DSExport->dataSet(), frame->QueryExport);
    EXPECT_EQ(frame->GridExport->currentIndex().row(), 0);
    EXPECT_FALSE(navigator->button(NavigatorButton::Insert)->isEnabled());
    EXPECT_FALSE(navigator->button(NavigatorButton::Delete)->isEnabled());

    // Each step starts where the previous one stopped, so their order matters: 0 to 1, to the last
    // row 2, back to 1, then to 0.
    const struct {
        NavigatorButton button;
        int row;
    } steps[] = {{NavigatorButton::Next, 1},
                 {NavigatorButton::Last, 2},
                 {NavigatorButton::Prior, 1},
                 {NavigatorButton::First, 0}};
    for (const auto &step : steps) {
        navigator->button(step.button)->click();
        EXPECT_EQ(frame->GridExport->currentIndex().row(), step.row) << int(step.button);
        // The grid's row and the query's current record must name the same student, not merely
        // move together.
        EXPECT_EQ(value(frame, frame->GridExport->currentIndex().row(), "PersonCode"),
                  frame->QueryExport->fieldByName("PersonCode")->asString());
        EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("%1/3").arg(step.row + 1));
    }

    // Grid rows count from 0 and recNo from 1, so row 2 is record 3. As it is the last one, Next
    // must be disabled.
    frame->GridExport->setCurrentIndex(frame->GridExport->model()->index(2, 5));
    EXPECT_EQ(frame->QueryExport->recNo(), 3);
    EXPECT_FALSE(navigator->button(NavigatorButton::Next)->isEnabled());
    EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("3/3"));

    // The change is made from the third row, which the new one-row list doesn't have, so the
    // position has to return to the first.
    frame->EditYear->setValue(2565);
    EXPECT_EQ(navigator->dataSource(), frame->DSExport);
    EXPECT_EQ(frame->QueryExport->recordCount(), 1);
    EXPECT_EQ(frame->GridExport->currentIndex().row(), 0);
    EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("1/1"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

// Every export screen hands its list to the navigator, and its columns show their whole captions.
TEST_F(GridExportsTest, EachScreenBindsTheNavigatorAndShowsItsWholeCaptions)
{
    const auto check = [this](TFrameMasterExport *frame) {
        ASSERT_NE(frame, nullptr);
        // Checked straight after opening, as the next screen opened takes over the same navigator.
        EXPECT_EQ(host->Navigator->dataSource(), frame->DSExport);
        const QHeaderView *header = frame->GridExport->horizontalHeader();
        for (int column = 0; column < frame->Columns().size(); ++column) {
            const QString caption = QString::fromUtf8(frame->Columns()[column].caption);
            // Strictly wider than the text itself, measured in the header's own font, since a
            // header section also needs room for its margins.
            EXPECT_GT(frame->GridExport->columnWidth(column),
                      header->fontMetrics().horizontalAdvance(caption))
                << caption.toStdString();
        }
    };
    check(openFrame<TFrameSystemExportSchool>(QStringLiteral("ส่งออกข้อมูลสถานศึกษา")));
    check(openFrame<TFrameSystemExportStudent>(QStringLiteral("ส่งออกข้อมูลนักเรียน")));
    check(openFrame<TFrameSystemExportTeacher>(QStringLiteral("ส่งออกข้อมูลอาจารย์")));
}

} // namespace
