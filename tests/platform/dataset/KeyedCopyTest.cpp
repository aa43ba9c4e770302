/*
 * Checks how a KeyedCopier run moves rows from a RowSource into a table of the fixture's database,
 * appending a row whose key is new and updating one whose key is already there. A test describes
 * the table, its key and any looked-up ids in a KeyedCopy, runs it with the source, then checks
 * the table. RecordingHost receives the copier's reports, so the tests also compare what was said
 * about refused and merged rows. The copier lives as long as the test, and what it learned of
 * refused rows in one run is used in the next.
 */
#include "platform/dataset/KeyedCopier.h"
#include "platform/dataset/RowSource.h"
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

// Keeps what a copy reports.
struct RecordingHost : KeyedCopyHost {
    void log(const QString &text) override { lines << text; }
    // Goes into the same list as the log, so a selection that fails also breaks any test that
    // expects exact lines or none.
    void selectionFailed(const QString &sql) override { lines << QStringLiteral("selection failed: ") + sql; }
    QString statusText() override { return status; }
    void setStatusText(const QString &text) override { status = text; }
    void setStepMax(int max) override { stepMax = max; }
    void setStepPosition(int position) override { positions << position; }
    void beforeRow(const QString &, int) override {}
    void countFailure() override { ++failures; }

    QStringList lines;
    QString status = QStringLiteral("กำลังโอนคะแนน");
    // Starts at -1 so that a reported maximum of 0 would differ from no report at all.
    int stepMax = -1;
    QList<int> positions;
    int failures = 0;
};

class KeyedCopyTest : public LayerFixture
{
  protected:
    // The marks of rows in memory into Mark, found by person and subject;
    // the person's id is looked up by name.
    KeyedCopy marks(const RowSource &rows) const
    {
        KeyedCopy copy;
        copy.table = QStringLiteral("Mark");
        copy.key = {QStringLiteral("PersonID"), QStringLiteral("Subject")};
        // The Name of a source row is bound to the ? and the PersonID found becomes part of the
        // key: สมชาย gives 1, so his EN101 row is looked for as (1, EN101).
        copy.remaps = {{QStringLiteral("PersonID"),
                        QStringLiteral("PersonID"),
                        QStringLiteral("SELECT PersonID FROM Person WHERE Name = ?"),
                        {QStringLiteral("Name")},
                        Remap::SkipWhenEmpty,
                        {},
                        {}}};
        // Name feeds the lookup only. It is a column of the source and of Person, not one to be
        // written to Mark.
        copy.notCopied = {QStringLiteral("Name")};
        copy.logStatus = false;
        // The lambda holds the source by reference and reads Name when it is called, which gives
        // the name of the row being handled. The source must therefore outlive the returned
        // KeyedCopy.
        copy.failedLine = [&rows] { return QStringLiteral("รหัส ") + rows.text(QStringLiteral("Name")); };
        return copy;
    }

    QStringList markRows() const
    {
        return rows(QStringLiteral("SELECT MarkID, PersonID, Subject, Mark FROM Mark ORDER BY MarkID"));
    }

    // The copier is built from writer and host, so both must be declared before it; members are
    // initialised in the order of declaration.
    RecordingHost host;
    TargetWriter writer{db};
    KeyedCopier copier{writer, host};
};

TEST_F(KeyedCopyTest, RowsInMemoryAreAppendedThenUpdatedByTheirNaturalKey)
{
    const QStringList columns = {QStringLiteral("Name"), QStringLiteral("Subject"), QStringLiteral("Mark")};
    // One row for each outcome: two plain appends, a subject of blanks only, a name that Person
    // lacks, and a repeat of the first row's key with another mark.
    MemoryRowSource first(columns, {
                                       {QStringLiteral("สมชาย"), QStringLiteral("EN101"), 70},
                                       {QStringLiteral("มานี"), QStringLiteral("MA101"), 60},
                                       {QStringLiteral("ปิติ"), QStringLiteral("  "), 50},
                                       {QStringLiteral("ไม่มีชื่อนี้"), QStringLiteral("TH101"), 10},
                                       {QStringLiteral("สมชาย"), QStringLiteral("EN101"), 72},
                                   });
    copier.run(marks(first), first);

    // The fifth row has the key of the first, (1, EN101), so it replaces 70 by 72 in MarkID 4
    // instead of taking a new id.
    EXPECT_EQ(markRows(),
              (QStringList{"1|1|TH101|80", "2|1|MA101|75", "3|3|TH101|90", "4|1|EN101|72", "5|3|MA101|60"}))
        << "appended with the person's id looked up; an unknown person skipped";
    // A key of blanks counts as missing and is reported with its row number, followed by the text
    // of failedLine. The unknown person leaves no line here, because this remap names no table in
    // refersTo.
    EXPECT_EQ(host.lines, (QStringList{QStringLiteral("แถวที่ 3 ของ Mark ไม่มีค่าใน Subject ซึ่งใช้เป็นรหัส"),
                                       QStringLiteral("รหัส ปิติ จัดเก็บไม่ได้"),
                                       QStringLiteral("รหัส สมชาย ซ้ำกับรายการก่อนหน้า จึงบันทึกทับรายการนั้น")}));
    EXPECT_EQ(host.failures, 2);
    EXPECT_EQ(host.stepMax, 5);
    // The position moves on for refused and skipped rows too, so it ends at the maximum of 5.
    EXPECT_EQ(host.positions, (QList<int>{1, 2, 3, 4, 5}));

    host.lines.clear();
    MemoryRowSource second(columns, {
                                        {QStringLiteral("สมชาย"), QStringLiteral("EN101"), 85},
                                        {QStringLiteral("มานี"), QStringLiteral("MA101"), 65},
                                    });
    copier.run(marks(second), second);
    EXPECT_EQ(markRows(),
              (QStringList{"1|1|TH101|80", "2|1|MA101|75", "3|3|TH101|90", "4|1|EN101|85", "5|3|MA101|65"}))
        << "the same rows updated in place";
    // Overwriting a row of an earlier run is the normal update and is not reported; only a key
    // repeated within one run is.
    EXPECT_TRUE(host.lines.isEmpty()) << host.lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KeyedCopyTest, ARowReferringToARefusedRowSaysWhyItIsSkipped)
{
    // A person refused earlier: the marks that refer to him say so.
    KeyedCopy persons;
    persons.table = QStringLiteral("Person");
    persons.key = {QStringLiteral("Name")};
    persons.failedLine = [] { return QStringLiteral("บุคคล"); };
    // The text in Grade is no number, which gets this person refused and leaves the name unknown
    // to the later lookup.
    MemoryRowSource people({QStringLiteral("Name"), QStringLiteral("Grade")},
                           {{QStringLiteral("ใหม่"), QStringLiteral("ไม่ใช่ตัวเลข")}});
    copier.run(persons, people);
    ASSERT_EQ(host.failures, 1) << host.lines.join(QLatin1Char('\n')).toStdString();

    host.lines.clear();
    KeyedCopy copy;
    MemoryRowSource marksOfNew({QStringLiteral("Name"), QStringLiteral("Subject"), QStringLiteral("Mark")},
                               {{QStringLiteral("ใหม่"), QStringLiteral("TH101"), 50}});
    // Assigned only once marksOfNew exists, since failedLine refers to that source.
    copy = marks(marksOfNew);
    // Ties the failed lookup to the Person copy made before by the same copier. This turns the
    // silent skip of an unknown name into a line that gives the cause.
    copy.remaps[0].refersTo = QStringLiteral("Person");
    copier.run(copy, marksOfNew);
    EXPECT_EQ(host.lines, (QStringList{QStringLiteral("ไม่ได้โอน เพราะข้อมูล Person ที่อ้างถึงโอนไม่ได้"),
                                       QStringLiteral("รหัส ใหม่ จัดเก็บไม่ได้")}));
    EXPECT_EQ(count(QStringLiteral("Mark")), 3);
}

TEST_F(KeyedCopyTest, AStatementSourceReadsTheSameWay)
{
    // the fixture's own marks, copied onto themselves through a statement
    SqlRowSource source(db,
                        QStringLiteral("SELECT Name, Subject, Mark + :Bonus AS Mark FROM Mark "
                                       "JOIN Person ON Person.PersonID = Mark.PersonID ORDER BY MarkID"),
                        {{QStringLiteral("Bonus"), 5}});
    // Name and Subject lead each row back to the mark it came from, so the three ids stay and only
    // the marks rise by the bonus: 80 to 85, 75 to 80, 90 to 95.
    copier.run(marks(source), source);
    EXPECT_EQ(markRows(), (QStringList{"1|1|TH101|85", "2|1|MA101|80", "3|3|TH101|95"}));
    EXPECT_EQ(source.rowNumber(), 3);
    EXPECT_TRUE(host.lines.isEmpty()) << host.lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A step into an empty table looks a row up only when it has appended one of
// the same key; a key the database compares as equal (a code in another
// case, a year as text or as a decimal) must still be found and merged.
TEST_F(KeyedCopyTest, IntoAnEmptyTableTheRowsOfOneKeyAreMergedHoweverTheKeyIsWritten)
{
    // NOCASE makes the database treat TH101 and th101 as equal, although the two strings differ in
    // memory.
    db.execute(
        QStringLiteral("CREATE TABLE Grade (GradeID INTEGER PRIMARY KEY, Code VARCHAR(8) COLLATE NOCASE, "
                       "Year SMALLINT, Mark SMALLINT)"));
    const struct {
        const char *name;
        QVariant code, year; // of the second row; the first is TH101 of 2566
        QStringList stored;
    } cases[] = {
        {"the same key", QStringLiteral("TH101"), 2566, {"1|TH101|2566|2"}},
        {"the code in another case", QStringLiteral("th101"), 2566, {"1|th101|2566|2"}},
        {"the year as text", QStringLiteral("TH101"), QStringLiteral("2566"), {"1|TH101|2566|2"}},
        {"the year as a decimal", QStringLiteral("TH101"), 2566.0, {"1|TH101|2566|2"}},
        {"another code", QStringLiteral("TH102"), 2566, {"1|TH101|2566|1", "2|TH102|2566|2"}},
        {"another year", QStringLiteral("TH101"), 2565, {"1|TH101|2566|1", "2|TH101|2565|2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With an INTEGER PRIMARY KEY and no AUTOINCREMENT, SQLite numbers an emptied table from 1
        // again, so every case can expect GradeID 1.
        db.execute(QStringLiteral("DELETE FROM Grade"));
        host.lines.clear();
        MemoryRowSource source({QStringLiteral("Code"), QStringLiteral("Year"), QStringLiteral("Mark")},
                               {{QStringLiteral("TH101"), 2566, 1}, {c.code, c.year, 2}});
        KeyedCopy copy;
        copy.table = QStringLiteral("Grade");
        copy.key = {QStringLiteral("Code"), QStringLiteral("Year")};
        copy.keyOnAppend = true;
        copy.logStatus = false;
        copy.failedLine = [] { return QStringLiteral("รหัส"); };
        copier.run(copy, source);
        // A merge writes the key columns as well: after th101 the stored code is th101, not the
        // TH101 of the first row.
        EXPECT_EQ(rows(QStringLiteral("SELECT GradeID, Code, Year, Mark FROM Grade ORDER BY GradeID")),
                  c.stored);
        // One stored row means that the second was merged into the first, which is reported once.
        // Two stored rows are two plain appends and leave no line.
        EXPECT_EQ(host.lines.size(), c.stored.size() == 1 ? 1 : 0)
            << host.lines.join(QLatin1Char('\n')).toStdString();
    }
}
