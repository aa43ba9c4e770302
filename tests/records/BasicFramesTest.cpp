/*
 * Runs the reference-table editors through one set of checks against the test database.
 * `allFrames` describes each editor as data (module, table, key, grid columns), and the tests loop
 * over these cases or pick one with `findCase`. The fixture opens a frame in the host screen,
 * drives it through the navigator's buttons, key events and the grid model, and compares the
 * result with what plain SQL reads from the table. Database errors are collected in
 * `dialogErrors`, while `reported` is expected to stay empty. Each frame is closed before the next
 * one is opened, and the tables are shared by the steps of a test, so the order of steps matters.
 */
#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridLookupEditor.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/RecordNavigator.h"
#include "records/FBasicComBlood.h"
#include "records/FBasicComDirectorPost.h"
#include "records/FBasicComDistrict.h"
#include "records/FBasicComGender.h"
#include "records/FBasicComLineage.h"
#include "records/FBasicComNation.h"
#include "records/FBasicComPrefix.h"
#include "records/FBasicComProvince.h"
#include "records/FBasicComReligion.h"
#include "records/FBasicComTambon.h"
#include "records/FBasicRegClass.h"
#include "records/FBasicRegCurriculum.h"
#include "records/FBasicRegMajor.h"
#include "records/FBasicRegRoom.h"
#include "records/FBasicRegTerm.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

using Kind = DataGridModel::ColumnKind;

// What one grid column is expected to be; a column counts as plain text unless the case says
// otherwise.
struct ColumnDef {
    QString caption;
    QString field;
    Kind kind = Kind::Text;
};

// One reference-table editor as the Basic menu opens it.
struct FrameCase {
    const char *name;
    int moduleId;
    int classModuleId; // the frame class's own constant
    // Builds the concrete frame behind its base class, so that the tests can treat the different
    // editors alike.
    std::function<TFrameMasterBasic *(QWidget *)> create;
    QString table;
    QString key;
    QList<ColumnDef> columns; // in grid order, "ใช้งาน" included
    bool hidesZero;           // row 0 is in the table but never listed
    QVariant newKey;          // a key the table does not hold
    QString nameField;        // a text column typed into
};

// Builds the case for one frame class. The template argument supplies both the class's own
// `ModuleId`, which a test compares with the number written in the case, and the function that
// creates the frame.
template <class Frame>
FrameCase frameCase(const char *name, int moduleId, const QString &table, const QString &key,
                    QList<ColumnDef> columns, bool hidesZero, const QVariant &newKey,
                    const QString &nameField)
{
    // The active flag is expected as the last column of each grid, so it is added here rather than
    // repeated in every case. `columns` is a copy, so the caller's list is not changed.
    columns.append({QStringLiteral("ใช้งาน"), QStringLiteral("ActiveStatus"), Kind::CheckBox});
    return {name,
            moduleId,
            Frame::ModuleId,
            [](QWidget *owner) -> TFrameMasterBasic * { return new Frame(owner); },
            table,
            key,
            columns,
            hidesZero,
            newKey,
            nameField};
}

// The expected screens, written out by hand so that a change to a frame's caption, field or column
// order shows up as a failure. The new key must be free in the fixture's table: 200 does for most,
// while districts use 9999 and tambons 999999. Only rooms and classes hide their row 0. A new
// editor needs a case here to be covered by the tests that loop over the list.
QList<FrameCase> allFrames()
{
    const QString key = QStringLiteral("รหัส");
    return {
        frameCase<TFrameBasicComPrefix>(
            "prefix", 4102, "ComBPrefix", "PrefixID",
            {{key, "PrefixID"}, {"คำนำหน้า", "PrefixName"}, {"คำนำหน้า (ย่อ)", "PrefixSName"}}, false, 200,
            "PrefixName"),
        frameCase<TFrameBasicComGender>(
            "gender", 4103, "ComBGender", "GenderID",
            {{key, "GenderID"}, {"เพศ", "GenderName"}, {"เพศ (Eng)", "GenderNameEng"}}, false, 200,
            "GenderName"),
        frameCase<TFrameBasicComNation>(
            "nation", 4104, "ComBNation", "NationID",
            {{key, "NationID"}, {"สัญชาติ", "NationName"}, {"สัญชาติ (Eng)", "NationNameEng"}}, false, 200,
            "NationName"),
        frameCase<TFrameBasicComLineage>("lineage", 4105, "ComBLineage", "LineageID",
                                         {{key, "LineageID"}, {"เชื้อชาติ", "LineageName"}}, false, 200,
                                         "LineageName"),
        frameCase<TFrameBasicComReligion>(
            "religion", 4106, "ComBReligion", "ReligionID",
            {{key, "ReligionID"}, {"ศาสนา", "ReligionName"}, {"ศาสนา (Eng)", "ReligionNameEng"}}, false, 200,
            "ReligionName"),
        frameCase<TFrameBasicComBlood>(
            "blood", 4107, "ComBBlood", "BloodID",
            {{key, "BloodID"}, {"หมู่เลือด", "BloodName"}, {"หมู่เลือด (Eng)", "BloodNameEng"}}, false, 200,
            "BloodName"),
        frameCase<TFrameBasicRegMajor>("major", 4201, "RegBMajor", "MajorID",
                                       {{key, "MajorID"},
                                        {"แผนการเรียน", "MajorName"},
                                        {"แผนการเรียน (ย่อ)", "MajorSName"},
                                        {"แผนการเรียน (ภาษาอังกฤษ)", "MajorNameEng"},
                                        {"สายวิทย์", "ScienceStatus", Kind::CheckBox}},
                                       false, 200, "MajorName"),
        frameCase<TFrameBasicRegTerm>("term", 4202, "RegBTerm", "TermID",
                                      {{key, "TermID"}, {"ภาคเรียน", "TermName"}}, false, 200, "TermName"),
        frameCase<TFrameBasicRegRoom>("room", 4203, "RegBRoom", "RoomID",
                                      {{key, "RoomID"}, {"ห้อง", "RoomName"}}, true, 200, "RoomName"),
        frameCase<TFrameBasicRegCurriculum>("curriculum", 4204, "RegBCurriculum", "CurriculumID",
                                            {{key, "CurriculumID"}, {"หลักสูตร", "CurriculumName"}}, false, 200,
                                            "CurriculumName"),
        frameCase<TFrameBasicRegClass>("class", 4205, "RegBClass", "ClassID",
                                       {{key, "ClassID"},
                                        {"ระดับการศึกษา", "ClassName"},
                                        {"ระดับการศึกษา (ย่อ)", "ClassSName"},
                                        {"ระดับการศึกษา (Eng)", "ClassNameEng"},
                                        {"หลักสูตร", "CurriculumID", Kind::LookupCombo},
                                        {"หมายเลขลำดับ", "ClassNo"},
                                        {"ลำดับในช่วงชั้น", "ClassLevel"}},
                                       true, 200, "ClassName"),
        frameCase<TFrameBasicComProvince>(
            "province", 4502, "ComBProvince", "ProvinceID",
            {{key, "ProvinceID"}, {"จังหวัด", "ProvinceName"}, {"จังหวัด (Eng)", "ProvinceNameEng"}}, false, 200,
            "ProvinceName"),
        frameCase<TFrameBasicComDistrict>(
            "district", 4503, "ComBDistrict", "DistrictID",
            {{key, "DistrictID"}, {"จังหวัด", "ProvinceID", Kind::LookupCombo}, {"อำเภอ", "DistrictName"}},
            false, 9999, "DistrictName"),
        frameCase<TFrameBasicComTambon>("tambon", 4504, "ComBTambon", "TambonID",
                                        {{key, "TambonID"},
                                         {"จังหวัด", "ProvinceID", Kind::LookupCombo},
                                         {"อำเภอ", "DistrictID", Kind::LookupCombo},
                                         {"ตำบล", "TambonName"}},
                                        false, 999999, "TambonName"),
        frameCase<TFrameBasicComDirectorPost>("director post", 4505, "ComBDirectorPost", "DirectorPostID",
                                              {{key, "DirectorPostID"},
                                               {"ตำแหน่งผู้บริหาร", "DirectorPostName"},
                                               {"ตำแหน่งผู้บริหาร (Eng)", "DirectorPostNameEng"}},
                                              false, 200, "DirectorPostName"),
    };
}

// Returns a reference into `cases`, so the list must outlive its use. A caller that passes a
// temporary list has to finish with the result within the same statement or copy it. An unknown
// name throws, which fails the test at once.
const FrameCase &findCase(const QList<FrameCase> &cases, const char *name)
{
    for (const FrameCase &c : cases)
        if (qstrcmp(c.name, name) == 0)
            return c;
    throw std::logic_error(name);
}

struct BasicFramesFixture : ScreenFixture {
    // What reached the shared database-error dialog, each with its data set's name.
    QStringList &dialogErrors = dbErrors;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // Takes the place of the error dialog, so that a failed write is recorded as "name:
        // message" instead of being shown to a user. The tests count these entries to tell how
        // often a write was tried and refused.
        dm.DataSetErrorDialog = [this](Query &dataSet, const DatabaseError &error) {
            dialogErrors << dataSet.objectName() + QStringLiteral(": ") + error.message();
        };
    }

    // Chooses the frame's item in a menu frame, as a click on the Basic menu does.
    TFrameMasterBasic *open(const FrameCase &c)
    {
        // The cast gives null when no frame was opened or it is of another class; the tests assert
        // on that before they use the frame.
        return qobject_cast<TFrameMasterBasic *>(openItem(QString::fromUtf8(c.name), c.moduleId, c.create));
    }

    // Runs one statement on the program's own connection, binding `values` to the question marks
    // in order. A failure is recorded but does not stop the test, so the returned query may have
    // no rows. Table and column names cannot be bound, which is why callers put them into the text
    // with `arg`.
    QSqlQuery run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    }
    // First column of the first row. Without a row the result is an invalid QVariant, which
    // `toInt()` turns into 0, so an expected 0 does not prove that the row exists.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q = run(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    // The stored keys in ascending order, including a row 0 that the frame hides. They are read
    // straight from the table, so they are independent of the frame's own query.
    QList<qlonglong> keys(const FrameCase &c)
    {
        QList<qlonglong> result;
        QSqlQuery q = run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(c.key, c.table));
        while (q.next())
            result << q.value(0).toLongLong();
        return result;
    }
    // Every row of the table as text, to see that nothing was written.
    QString dump(const FrameCase &c)
    {
        QString text;
        QSqlQuery q = run(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(c.table, c.key));
        while (q.next()) {
            // The separator keeps neighbouring values apart: 1 and 23 give "1|23|", but 12 and 3
            // give "12|3|".
            for (int i = 0; i < q.record().count(); ++i)
                text += q.value(i).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
        return text;
    }
    // Goes through the real button, so a disabled one does nothing, just as for a user.
    void click(NavigatorButton button) { host->Navigator->button(button)->click(); }
    // Delivers the key press straight to `target` and returns once it has been handled. No release
    // follows, and the target gets the event whether or not it has the focus.
    void key(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }
};

} // namespace

// Takes each frame through one life: open, compare columns and rows, move, post a new row, have a
// duplicate refused, cancel, close. The steps build on each other; the row posted first stays in
// the table, so from then on the expected count is n + 1 rather than n.
TEST_F(BasicFramesFixture, EveryFrameListsStampsAndRefusesADuplicateKey)
{
    // Taken before any row is written. It has the form of the version stamp, with the largest unit
    // first and a fixed width, so comparing the texts compares the times.
    const QString started = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (const FrameCase &c : allFrames()) {
        SCOPED_TRACE(c.name);
        dialogErrors.clear();
        reported.clear();
        EXPECT_EQ(c.classModuleId, c.moduleId);
        const QList<qlonglong> stored = keys(c);
        QList<qlonglong> listed = stored;
        if (c.hidesZero) {
            ASSERT_TRUE(stored.contains(0)); // the fixture holds the row that must stay hidden
            listed.removeAll(0);
        }
        const int n = int(listed.size());
        // With a single row the first and the last would be the same, and the move further down
        // would not change the counter.
        ASSERT_GE(n, 2);

        TFrameMasterBasic *frame = open(c);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(frame->QueryBasic->isActive());
        EXPECT_EQ(host->Navigator->dataSource(), frame->DSBasic);
        DataGridModel *model = frame->GridBasic->gridModel();
        EXPECT_EQ(model->dataSource(), frame->DSBasic);

        // the columns in order, each bound to a field of the open query
        ASSERT_EQ(model->columnCount(), c.columns.size());
        // The sizes were asserted equal just above, so one index is valid in both lists.
        for (int i = 0; i < c.columns.size(); ++i) {
            const DataGridModel::Column &column = model->columns()[i];
            EXPECT_EQ(column.caption, c.columns[i].caption) << i;
            EXPECT_EQ(column.fieldName, c.columns[i].field) << i;
            EXPECT_EQ(column.kind, c.columns[i].kind) << i;
            EXPECT_NE(model->fieldAt(i), nullptr) << c.columns[i].field.toStdString();
            if (column.kind == Kind::CheckBox) {
                EXPECT_EQ(column.checkedValue, QVariant(1));
                EXPECT_EQ(column.uncheckedValue, QVariant(0));
            }
        }
        // The fields stamped on posting must not appear in the grid; `columnOf` gives -1 for a
        // field without a column.
        for (const QString hidden : {"Version", "UserID"})
            EXPECT_EQ(model->columnOf(hidden), -1);

        // the rows, in key order, without row 0 where it is hidden
        ASSERT_EQ(model->rowCount(), n);
        QList<qlonglong> shown;
        // Column 0 is the key column in each case, so this reads the keys in the order shown.
        for (int row = 0; row < n; ++row)
            shown << model->index(row, 0).data(Qt::EditRole).toLongLong();
        EXPECT_EQ(shown, listed);

        // the counter follows the open and each move
        EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("1/%1").arg(n));
        // Model rows count from 0 and `recNo()` from 1, so choosing row n - 1 must make the query
        // stand on record n.
        frame->GridBasic->setCurrentIndex(model->index(n - 1, 1));
        EXPECT_EQ(frame->QueryBasic->recNo(), n);
        EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("%1/%1").arg(n));

        // a new row: first cell, ticked as active (the science flag unticked), stamped when posted
        const int nameColumn = model->columnOf(c.nameField);
        click(NavigatorButton::Insert);
        ASSERT_EQ(frame->QueryBasic->state(), DataSetState::Insert);
        // The new row need not be the last one, so its place is taken from the query: record 3,
        // for example, is model row 2.
        int row = frame->QueryBasic->recNo() - 1;
        EXPECT_EQ(frame->GridBasic->currentIndex(), model->index(row, 0));
        for (int i = 0; i < c.columns.size(); ++i) {
            if (c.columns[i].kind == Kind::CheckBox) {
                EXPECT_EQ(model->index(row, i).data(Qt::CheckStateRole).toInt(),
                          c.columns[i].field == "ActiveStatus" ? Qt::Checked : Qt::Unchecked)
                    << c.columns[i].field.toStdString();
            }
        }
        // The key is given as text, as a cell editor would deliver it.
        ASSERT_TRUE(model->setData(model->index(row, 0), c.newKey.toString()));
        ASSERT_TRUE(model->setData(model->index(row, nameColumn), QStringLiteral("แถวใหม่")));
        click(NavigatorButton::Post);
        EXPECT_EQ(frame->QueryBasic->state(), DataSetState::Browse);
        EXPECT_EQ(frame->LabeRecordCoun->text(),
                  QStringLiteral("%1/%2").arg(frame->QueryBasic->recNo()).arg(n + 1));
        {
            QSqlQuery q = run(QStringLiteral("SELECT Version, UserID, ActiveStatus, %1 FROM %2 WHERE %3 = ?")
                                  .arg(c.nameField, c.table, c.key),
                              {c.newKey});
            // `next()` also places the query on the row; the values below can be read only after
            // it.
            ASSERT_TRUE(q.next());
            const QString version = q.value(0).toString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(version).hasMatch())
                << version.toStdString();
            // Together with the next check this sets the stamp between the start of the test and
            // now, both ends included because the stamps are only exact to the second.
            EXPECT_GE(version, started);
            EXPECT_LE(version, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
            EXPECT_EQ(q.value(1).toInt(), 1);
            EXPECT_EQ(q.value(2).toInt(), 1);
            EXPECT_EQ(q.value(3).toString(), QStringLiteral("แถวใหม่"));
        }
        // This table has a second check box, which must be stored as 0 when it was left alone,
        // unlike the active flag, which starts as 1.
        if (c.table == "RegBMajor") {
            EXPECT_EQ(scalar("SELECT ScienceStatus FROM RegBMajor WHERE MajorID = ?", {c.newKey}).toInt(), 0);
        }

        // a key already taken: the error dialog once, the row stays new, nothing written
        const QString before = dump(c);
        click(NavigatorButton::Insert);
        row = frame->QueryBasic->recNo() - 1;
        // Uses the first listed key rather than the first stored one, so for rooms and classes the
        // duplicate is a row the user can see, not the hidden 0.
        ASSERT_TRUE(model->setData(model->index(row, 0), QString::number(listed.first())));
        ASSERT_TRUE(model->setData(model->index(row, nameColumn), QStringLiteral("ซ้ำ")));
        click(NavigatorButton::Post);
        // Asserted, since the next line reads entry 0.
        ASSERT_EQ(dialogErrors.size(), 1);
        EXPECT_TRUE(dialogErrors[0].startsWith(QStringLiteral("QueryBasic: ")));
        EXPECT_EQ(frame->QueryBasic->state(), DataSetState::Insert);
        EXPECT_EQ(frame->QueryBasic->fieldByName(c.nameField)->asString(), QStringLiteral("ซ้ำ"));
        // The same refusal when `post()` is called directly: the dialog handler runs a second
        // time, and the caller gets an AbortError that keeps the row in its insert state. After
        // the click above nothing had reached the test as an exception.
        EXPECT_THROW(frame->QueryBasic->post(), AbortError);
        EXPECT_EQ(dialogErrors.size(), 2);
        EXPECT_EQ(frame->QueryBasic->state(), DataSetState::Insert);
        EXPECT_EQ(dump(c), before);
        // The failed posts must be announced by the database-error dialog alone and not a second
        // time as a general exception.
        EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        // cancelling the row drops it without another attempt to write it
        click(NavigatorButton::Cancel);
        EXPECT_EQ(frame->QueryBasic->state(), DataSetState::Browse);
        EXPECT_EQ(dialogErrors.size(), 2) << dialogErrors.join('\n').toStdString();
        // The refused row is gone, while the row posted earlier with `newKey` remains.
        EXPECT_EQ(model->rowCount(), n + 1);
        EXPECT_EQ(frame->LabeRecordCoun->text(),
                  QStringLiteral("%1/%2").arg(frame->QueryBasic->recNo()).arg(n + 1));
        host->CloseFrame();
    }
}

TEST_F(BasicFramesFixture, EmptyTablesCountZeroAndTheirFirstRowCountsOne)
{
    const QList<FrameCase> cases = allFrames();
    // the room table keeps only its hidden row 0
    run("DELETE FROM ComBBlood");
    // Leaves a row that the frame must not count: the table holds one record, yet the counter has
    // to show "0/0".
    run("DELETE FROM RegBRoom WHERE RoomID <> ?", {0});
    for (const char *name : {"blood", "room"}) {
        SCOPED_TRACE(name);
        const FrameCase &c = findCase(cases, name);
        TFrameMasterBasic *frame = open(c);
        ASSERT_NE(frame, nullptr);
        // Nothing is listed at this point, so the row appended below becomes model row 0.
        EXPECT_EQ(frame->GridBasic->gridModel()->rowCount(), 0);
        EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("0/0"));
        // moving down in the empty grid appends a row
        frame->GridBasic->setFocus();
        key(frame->GridBasic, Qt::Key_Down);
        ASSERT_EQ(frame->QueryBasic->state(), DataSetState::Insert);
        DataGridModel *model = frame->GridBasic->gridModel();
        // Only the key is filled in. The active flag read back further down must therefore come
        // from the new row's defaults.
        ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("5")));
        click(NavigatorButton::Post);
        EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("1/1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT ActiveStatus FROM %1 WHERE %2 = ?").arg(c.table, c.key), {5})
                      .toInt(),
                  1);
        host->CloseFrame();
    }
}

TEST_F(BasicFramesFixture, TambonDistrictListFollowsTheRowProvinceOnlyWhileDroppedDown)
{
    // inactive provinces and districts are still offered by the editors' own lists
    run("UPDATE ComBProvince SET ActiveStatus = ? WHERE ProvinceID = ?", {0, 10});
    // District 1001 belongs to the province whose list is compared below, so a list that left out
    // inactive districts would come out one short.
    run("UPDATE ComBDistrict SET ActiveStatus = ? WHERE DistrictID = ?", {0, 1001});
    QStringList province10;
    {
        QSqlQuery q =
            run("SELECT DistrictName FROM ComBDistrict WHERE ProvinceID = ? ORDER BY DistrictID", {10});
        // The expected names in DistrictID order; the comparison with the popup covers this order
        // as well as the names.
        while (q.next())
            province10 << q.value(0).toString();
    }
    const int allDistricts = scalar("SELECT COUNT(*) FROM ComBDistrict").toInt();
    // These two checks give the comparison its meaning: province 10 has several districts, but not
    // all of them, so a filtered list cannot be mistaken for a full one.
    ASSERT_GT(province10.size(), 1);
    ASSERT_GT(allDistricts, province10.size());

    // The list of cases is a temporary that lives until the end of this statement, which is long
    // enough for `open` to use the reference.
    auto *frame = qobject_cast<TFrameBasicComTambon *>(open(findCase(allFrames(), "tambon")));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->QueryBProvince->isActive());
    EXPECT_TRUE(frame->QueryBDistrict->isActive());
    EXPECT_TRUE(frame->QueryBProvince->readOnly());
    EXPECT_TRUE(frame->QueryBDistrict->readOnly());
    DBGrid *grid = frame->GridBasic;
    DataGridModel *model = grid->gridModel();
    const int provinceColumn = model->columnOf("ProvinceID");
    const int districtColumn = model->columnOf("DistrictID");
    bool listsProvince10 = false;
    for (const auto &item : model->lookupItems(provinceColumn))
        listsProvince10 = listsProvince10 || item.first.toInt() == 10;
    EXPECT_TRUE(listsProvince10);
    // The first drop-down below relies on row 0 belonging to province 10.
    ASSERT_EQ(model->index(0, provinceColumn).data(Qt::EditRole).toInt(), 10);

    // Opens the district editor on a row, reads the names it offers and closes it again. On the
    // way it checks that the district query is filtered only while the popup is open, and only if
    // the row has a province. It leaves the grid without an editor, so it can be called for one
    // row after another.
    const auto dropDown = [&](int row) -> QStringList {
        const QModelIndex cell = model->index(row, districtColumn);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = grid->findChild<DBGridLookupEditor *>();
        // Without an editor a marker text is returned, which makes the caller's comparison fail
        // instead of dereferencing null.
        if (!editor)
            return {QStringLiteral("no editor")};
        editor->showPopup();
        QStringList names;
        for (int i = 0; i < editor->count(); ++i)
            names << editor->itemText(i);
        // Must be read before the popup is hidden, since hiding it takes the filter away.
        EXPECT_EQ(frame->QueryBDistrict->filtered(),
                  !model->index(row, provinceColumn).data(Qt::EditRole).isNull());
        editor->hidePopup();
        EXPECT_FALSE(frame->QueryBDistrict->filtered());
        // The full count shows that the rows are back, not just that the flag was cleared.
        EXPECT_EQ(frame->QueryBDistrict->recordCount(), allDistricts);
        key(editor, Qt::Key_Escape);
        // Qt deletes a closed editor later, through a posted event. Running that event now keeps
        // the next call's `findChild` from finding the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return names;
    };

    // a row of province 10: only its districts, the inactive one among them
    EXPECT_EQ(dropDown(0), province10);
    // a new row without a province: every district
    click(NavigatorButton::Insert);
    const int row = frame->QueryBasic->recNo() - 1;
    ASSERT_TRUE(model->index(row, provinceColumn).data(Qt::EditRole).isNull());
    EXPECT_EQ(dropDown(row).size(), allDistricts);
    // Drops the unfinished row; otherwise closing the frame would find unsaved changes.
    click(NavigatorButton::Cancel);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    host->CloseFrame();
}

TEST_F(BasicFramesFixture, LeavingWithAnUnsavedRowAsksToSave)
{
    // Copied, not bound to a reference, because the list returned by `allFrames()` is gone after
    // this statement.
    const FrameCase c = findCase(allFrames(), "gender");
    // Each case is one way of leaving the screen. The expected values follow from two rows at the
    // start: posting key 7 gives 3 rows, while key 0 is taken, so answering yes causes one
    // database error and the count stays at 2.
    const struct {
        const char *what;
        const char
            *newKey;    // null: the first row's name is changed; otherwise a row is inserted with this key
        bool untouched; // leave without any change
        bool answer;
        int asked;
        QString firstName; // afterwards in the table
        int rows;
        int dialogErrors;
    } cases[] = {
        {"no change: no question", nullptr, true, true, 0, "ชาย", 2, 0},
        {"yes posts the edit", nullptr, false, true, 1, "บันทึก", 2, 0},
        {"no cancels the edit", nullptr, false, false, 1, "ชาย", 2, 0},
        {"yes posts the new row", "7", false, true, 1, "ชาย", 3, 0},
        {"no drops the new row", "8", false, false, 1, "ชาย", 2, 0},
        {"yes on a taken key: its error, then the screen closes without it", "0", false, true, 1, "ชาย", 2,
         1},
        {"no on a taken key: dropped without an error", "0", false, false, 1, "ชาย", 2, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        // Brings the table back to rows 0 and 1 with the first name restored, because an earlier
        // case may have posted a row or an edit. It has to happen before the frame opens and reads
        // the table.
        run("DELETE FROM ComBGender WHERE GenderID > ?", {1});
        run("UPDATE ComBGender SET GenderName = ? WHERE GenderID = ?", {QStringLiteral("ชาย"), 0});
        dialogErrors.clear();
        TFrameMasterBasic *frame = open(c);
        ASSERT_NE(frame, nullptr);
        DataGridModel *model = frame->GridBasic->gridModel();
        // A null `newKey` means that the existing first row is edited; setting the cell is enough
        // to put the query into its edit state.
        if (!t.untouched && !t.newKey) {
            ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("บันทึก")));
            ASSERT_EQ(frame->QueryBasic->state(), DataSetState::Edit);
        } else if (!t.untouched) {
            click(NavigatorButton::Insert);
            const int row = frame->QueryBasic->recNo() - 1;
            ASSERT_TRUE(model->setData(model->index(row, 0), QString::fromUtf8(t.newKey)));
            ASSERT_TRUE(model->setData(model->index(row, 1), QStringLiteral("ใหม่")));
        }
        // Forgets earlier questions, so that the count below covers only this closing. The answer
        // must be in place before `CloseFrame`, which asks during the call.
        host->Scripted.Asked.clear();
        host->Scripted.Answer(Prompt::Save, t.answer);
        host->CloseFrame(); // another top button
        QApplication::processEvents();
        EXPECT_EQ(host->Scripted.Count(Prompt::Save), t.asked);
        // The frame has to be gone in every case, even when saving the row failed.
        EXPECT_EQ(host->CurrentFrame, nullptr);
        EXPECT_EQ(scalar("SELECT GenderName FROM ComBGender WHERE GenderID = ?", {0}).toString(),
                  t.firstName);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ComBGender").toInt(), t.rows);
        EXPECT_EQ(dialogErrors.size(), t.dialogErrors) << dialogErrors.join('\n').toStdString();
        EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    }
}

// Opens each frame twice, first as a user with a read permit and then as one who is given none.
// The permit is inserted for the case's own module, and the user is switched before `open`, since
// the frame's state is checked as soon as it has opened. The table is dumped beforehand to show
// that the refused changes left no trace.
TEST_F(BasicFramesFixture, ReadPermitShowsRowsButRefusesEveryChangeAndNoPermitShowsNothing)
{
    for (const FrameCase &c : allFrames()) {
        SCOPED_TRACE(c.name);
        const QString before = dump(c);

        // user 2 may only read this screen
        run("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (?, ?, ?)", {2, c.moduleId, 1});
        dm.UserID = 2;
        dialogErrors.clear();
        TFrameMasterBasic *frame = open(c);
        ASSERT_NE(frame, nullptr);
        Query *query = frame->QueryBasic;
        EXPECT_TRUE(frame->isVisible());
        ASSERT_TRUE(query->isActive());
        // A listed row is needed, both for the cell flags read below and to show that reading does
        // work.
        EXPECT_GT(query->recordCount(), 0);
        EXPECT_TRUE(query->readOnly());
        for (NavigatorButton b : {NavigatorButton::Insert, NavigatorButton::Edit, NavigatorButton::Delete})
            EXPECT_FALSE(host->Navigator->button(b)->isEnabled());
        DataGridModel *model = frame->GridBasic->gridModel();
        // Covers both ways to change a cell: typing into it and ticking its check box.
        for (int i = 0; i < model->columnCount(); ++i)
            EXPECT_FALSE(model->flags(model->index(0, i)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
                << i;
        // moving below the last row appends nothing
        frame->GridBasic->setCurrentIndex(model->index(model->rowCount() - 1, 0));
        // In a grid that may be edited this key appends a row, as the test with the empty tables
        // shows; here the query has to stay in its browse state.
        key(frame->GridBasic, Qt::Key_Down);
        EXPECT_EQ(query->state(), DataSetState::Browse);
        // the query itself refuses, with an error for the exception dialog rather than the database-error one
        EXPECT_THROW(query->insert(), DatabaseError);
        EXPECT_THROW(query->edit(), DatabaseError);
        EXPECT_THROW(query->remove(), DatabaseError);
        // The refused calls must not leave the query half way into an insert or an edit.
        EXPECT_EQ(query->state(), DataSetState::Browse);
        EXPECT_TRUE(dialogErrors.isEmpty()) << dialogErrors.join('\n').toStdString();
        host->CloseFrame();
        EXPECT_EQ(dump(c), before);

        // user 3 has no right to it
        dm.UserID = 3;
        // A frame object is still created for this user, but it stays hidden and its queries stay
        // closed; the refusal is shown in the host's caption.
        frame = open(c);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(host->Caption->text(), QStringLiteral("ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ"));
        EXPECT_FALSE(frame->isVisible());
        EXPECT_FALSE(frame->QueryBasic->isActive());
        // Includes the lookup queries of frames such as the tambon one, so no list is read for a
        // user without the right.
        for (Query *list : frame->findChildren<Query *>())
            EXPECT_FALSE(list->isActive()) << list->objectName().toStdString();
        EXPECT_EQ(host->Navigator->dataSource(), nullptr);
        host->CloseFrame();
        // Puts back the user the other tests work as.
        dm.UserID = 1;
    }
}

TEST_F(BasicFramesFixture, TambonFrameOpensAndReachesItsLastRowQuickly)
{
    const int rows = scalar("SELECT COUNT(*) FROM ComBTambon").toInt();
    // The test only means something with a large table, so it stops if the fixture holds too few
    // rows.
    ASSERT_GT(rows, 7000);
    TFrameMasterBasic *frame = open(findCase(allFrames(), "tambon"));
    ASSERT_NE(frame, nullptr);
    frame->GridBasic->setFocus();
    // Ctrl+End jumps to the last cell in one step, so the query has to get from the first record
    // to the last at once.
    key(frame->GridBasic, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // Paints immediately instead of waiting for a paint event, so that drawing the last rows is
    // part of the test.
    frame->GridBasic->repaint();
    EXPECT_EQ(frame->QueryBasic->recNo(), rows);
    EXPECT_EQ(frame->LabeRecordCoun->text(), QStringLiteral("%1/%1").arg(rows));
    host->CloseFrame();
}
