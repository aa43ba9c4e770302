/*
 * Checks which signals a DataSource passes on when its query moves, changes or is replaced. The
 * fixture opens a query on Person, binds a source to it and writes each signal as a short text
 * into one list. A test acts on the query and then calls take(), which returns the texts in order
 * and empties the list, so both the choice of signals and their order are checked.
 */
#include "platform/dataset/DataSource.h"

#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

// What a grid or editor bound to a data source hears.
class DataSetSourceTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        q = open(QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
        source = std::make_unique<DataSource>(q.get());
        // Connected after the query is open and bound, so the list starts without the signals of
        // the setup.
        listen(source.get());
    }
    void listen(DataSource *s)
    {
        QObject::connect(s, &DataSource::rowInserted,
                         [this](int row) { heard << QStringLiteral("inserted %1").arg(row); });
        QObject::connect(s, &DataSource::rowRemoved,
                         [this](int row) { heard << QStringLiteral("removed %1").arg(row); });
        QObject::connect(s, &DataSource::rowChanged,
                         [this](int row) { heard << QStringLiteral("changed %1").arg(row); });
        QObject::connect(s, &DataSource::fieldChanged,
                         [this](Field *f) { heard << QStringLiteral("field ") + f->fieldName(); });
        QObject::connect(s, &DataSource::stateChanged, [this] { heard << QStringLiteral("state"); });
        QObject::connect(s, &DataSource::currentChanged, [this] { heard << QStringLiteral("current"); });
        QObject::connect(s, &DataSource::dataSetChanged, [this] { heard << QStringLiteral("data"); });
        QObject::connect(s, &DataSource::dataSetReplaced, [this] { heard << QStringLiteral("replaced"); });
    }
    QStringList take() { return std::exchange(heard, {}); }

    // Members are destroyed in reverse order, so the source goes before the query it is bound to.
    std::unique_ptr<Query> q;
    std::unique_ptr<DataSource> source;
    QStringList heard;
};

TEST_F(DataSetSourceTest, RowPositionsReachTheGrid)
{
    // Record numbers start at 1 and the rows in the signals at 0, so record 3 is row 2 below.
    q->setRecNo(3);
    take();
    q->insert();
    EXPECT_EQ(take(), (QStringList{"inserted 2", "state", "current"}));
    q->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("ใหม่"));
    EXPECT_EQ(take(), (QStringList{"field Name", "changed 2"}));
    q->cancel();
    EXPECT_EQ(take(), (QStringList{"removed 2", "state", "current"}));

    // The cancelled insert has made the old third record current again; removing it moves person 4
    // up into row 2.
    q->remove();
    EXPECT_EQ(take(), (QStringList{"removed 2", "state", "current"}));
    EXPECT_EQ(q->fieldByName(QStringLiteral("PersonID"))->asInteger(), 4);

    q->edit();
    q->fieldByName(QStringLiteral("Room"))->setAsInteger(1);
    // Drops the signals of edit() and of the assignment, which leaves those of post() alone.
    take();
    q->post();
    EXPECT_EQ(take(), (QStringList{"changed 2", "state"}));
}

TEST_F(DataSetSourceTest, ReplacingTheDataSetStopsTheOldOne)
{
    auto other = open(QStringLiteral("SELECT * FROM Class"));
    source->setDataSet(other.get());
    EXPECT_EQ(take(), QStringList{"replaced"});
    // The old query is still open and moves, but the source must no longer listen to it.
    q->next();
    EXPECT_TRUE(take().isEmpty());
    other->next();
    EXPECT_EQ(take(), QStringList{"current"});
    other.reset();
    EXPECT_EQ(source->dataSet(), nullptr) << "a destroyed query is forgotten";
}

} // namespace
