/*
 * Tests a table model that shows the rows of a query through a DataSource. The fixture opens a
 * query on Person, puts a model with three columns over it and turns each of four model signals
 * into a short string in one list. The later tests act on the query, or give the source another
 * data set, without telling the model, and then compare the strings, the row count and the cell
 * text. The list is emptied before an action, so that what it holds afterwards belongs to that
 * action alone.
 */
#include "platform/widgets/DataGridModel.h"

#include "platform/dataset/DataSource.h"
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

class DataGridModelTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        q = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
        source = std::make_unique<DataSource>(q.get());
        model = std::make_unique<DataGridModel>(source.get());
        model->addColumn(QStringLiteral("Name"), QStringLiteral("ชื่อ"), 120);
        model->addColumn(QStringLiteral("Score"), QStringLiteral("คะแนน"));
        // The empty caption makes the header fall back to the field's name, which the first test
        // checks in section 2.
        model->addColumn(QStringLiteral("BirthDate"), QString());
        QObject::connect(model.get(), &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int first, int) {
                             // Only the first row is kept, so a signal for a range reads the same
                             // as one for a single row.
                             heard << QStringLiteral("inserted %1").arg(first);
                         });
        QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int) {
                             heard << QStringLiteral("removed %1").arg(first);
                         });
        QObject::connect(
            model.get(), &QAbstractItemModel::dataChanged,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // The text is the row and then the span of columns: "changed 1 0-2" is row 1,
                // columns 0 to 2, the full width of this model.
                heard
                    << QStringLiteral("changed %1 %2-%3").arg(from.row()).arg(from.column()).arg(to.column());
            });
        QObject::connect(model.get(), &QAbstractItemModel::modelReset,
                         [this] { heard << QStringLiteral("reset"); });
    }
    QString text(int row, int column) const { return model->index(row, column).data().toString(); }
    // Hands over the signals heard so far and leaves the list empty in one step.
    QStringList take() { return std::exchange(heard, {}); }

    // Members are destroyed in reverse order, so the model goes before the source and the source
    // before the query that it was given.
    std::unique_ptr<Query> q;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<DataGridModel> model;
    QStringList heard;
};

} // namespace

TEST_F(DataGridModelTest, ShowsTheRowsWithTheFieldsTextRules)
{
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ชื่อ"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("BirthDate")); // no caption
    // The dates cover both shapes of the column: row 0 shows a date alone, row 1 a date with its
    // time.
    const struct {
        int row, column;
        const char *text;
    } cells[] = {
        {0, 0, "สมชาย"},      {1, 0, "O'Neil"},
        {1, 1, "2.75"},       {2, 1, ""}, // null
        {0, 2, "01/03/2015"}, {1, 2, "20/11/2014 07:45:00"},
        {2, 2, ""},
    };
    for (const auto &c : cells)
        EXPECT_EQ(text(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
    // Masking with AlignRight ignores the vertical flags that an alignment may also carry. The
    // number is set to the right, the name is not.
    EXPECT_TRUE(model->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_FALSE(model->index(1, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);

    // A column of a field the query lacks shows nothing rather than failing.
    model->addColumn(QStringLiteral("NoSuchField"), QStringLiteral("x"));
    // Column 3 is the one just added. An invalid QVariant is expected, which differs from the
    // empty string of a null field.
    EXPECT_EQ(model->index(0, 3).data(), QVariant());
}

// The steps share one query and each starts from the rows the last one left, so they can't be
// reordered or removed singly. The count goes from 5 to 6 and back with the cancelled insert, to 4
// with the delete, to 5 with the append, and ends at 4.
TEST_F(DataGridModelTest, FollowsTheRowsOfTheQuery)
{
    const struct {
        const char *name;
        std::function<void()> act;
        QStringList heard;
    } steps[] = {
        {"insert",
         [&] {
             // Record numbers start at 1 and model rows at 0. Record 2 is row 1, and insert puts
             // the new row in its place, hence "inserted 1".
             q->setRecNo(2);
             q->insert();
         },
         {"inserted 1"}},
        {"typing in the new row", [&] { q->fieldByName("Name")->setAsString("ใหม่"); }, {"changed 1 0-2"}},
        {"cancel the insert", [&] { q->cancel(); }, {"removed 1"}},
        {"edit and post",
         [&] {
             // Record 3 is row 2. One change comes from writing the field and one from the post;
             // the edit call adds none.
             q->setRecNo(3);
             q->edit();
             q->fieldByName("Name")->setAsString("มานะ");
             q->post();
         },
         {"changed 2 0-2", "changed 2 0-2"}},
        {"delete",
         [&] {
             q->setRecNo(1);
             q->remove();
         },
         {"removed 0"}},
        {"append",
         [&] {
             // Four rows are left after the delete, so the appended one has index 4.
             q->append();
             q->fieldByName("Name")->setAsString("ท้าย");
             q->post();
         },
         {"inserted 4", "changed 4 0-2", "changed 4 0-2"}},
        {"close", [&] { q->close(); }, {"reset"}},
        {"open", [&] { q->open(); }, {"reset"}},
        {"rows changed while controls are off",
         [&] {
             // Moving and removing are silent while controls are off; enabling them again gives a
             // single reset in place of "removed".
             q->disableControls();
             q->last();
             q->remove();
             q->enableControls();
         },
         {"reset"}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        take();
        s.act();
        EXPECT_EQ(take(), s.heard);
        // A closed query must leave the model with no rows.
        EXPECT_EQ(model->rowCount(), q->isActive() ? q->recordCount() : 0);
    }
    // The row edited as row 2 moved up to 1 when the first row was deleted. It is read after a
    // close and open, so the text comes from the posted record.
    EXPECT_EQ(text(1, 0), QStringLiteral("มานะ"));
    EXPECT_EQ(text(3, 0), QStringLiteral("ชูใจ"));
}

// Columns are tied to fields by name, so they hold whatever the order or number of fields in the
// query.
TEST_F(DataGridModelTest, ColumnsSurviveReopeningAndAnotherQuery)
{
    q->close();
    q->setSql(QStringLiteral("SELECT Name, Score, BirthDate FROM Person WHERE Grade = 1 ORDER BY Name"));
    q->open();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(text(0, 0), QStringLiteral("มานี"));

    Query other(&db);
    // The aliases reuse two of the column names in the opposite order and leave out BirthDate.
    // Column 0 must therefore find Name in second place, and column 2 must be blank.
    other.setSql(QStringLiteral("SELECT ClassID AS Score, ClassName AS Name FROM Class ORDER BY ClassID"));
    other.open();
    take();
    source->setDataSet(&other);
    EXPECT_EQ(take(), QStringList{"reset"});
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(text(1, 0), QStringLiteral("ป.1/2"));
    EXPECT_EQ(text(1, 2), QString());
}
