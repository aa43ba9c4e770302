/*
 * Tests the loading of a picture file into a blob field: the file is read and fitted, an optional
 * callback runs, and the row is posted. The fixture adds a table with one row, writes good and bad
 * files to a temporary directory and collects the reported messages. Successful loads are compared
 * with the bytes PictureFile gives for the same file and side. Failed ones must return false and
 * leave the stored bytes as they were.
 */
#include "platform/widgets/PictureField.h"

#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/PictureFile.h"
#include "support/LayerFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

// A table of pictures, one row a person, and picture files of several kinds.
class PictureFieldTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        // Only person 1 has a row. Its two bytes are no picture; they just have to be recognised
        // later as unchanged.
        layer_test::runPlain(path, {QStringLiteral("CREATE TABLE Picture (PersonID INTEGER PRIMARY KEY, "
                                                   "Caption VARCHAR(20), Picture BLOB)"),
                                    QStringLiteral("INSERT INTO Picture VALUES (1, 'เดิม', x'0102')")});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // files.
        ASSERT_TRUE(files.isValid());
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(QColor(20, 120, 40));
        ASSERT_TRUE(image.save(file("large.jpg"), "JPEG"));
        ASSERT_TRUE(image.save(file("other.png"), "PNG"));
        // The file is closed, and so flushed, when this object leaves scope at the end of SetUp.
        QFile broken(file("broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
    }
    // The presenter holds a pointer to this fixture, so it is taken away before the fixture is
    // destroyed.
    void TearDown() override { ExceptionReport::setPresenter({}); }

    QString file(const char *name) const { return QDir(files.path()).filePath(QLatin1String(name)); }
    // What the picture file gives when it is fitted into a side.
    QByteArray loaded(const char *name, int side) const { return PictureFile::load(file(name), side).jpeg; }
    std::unique_ptr<Query> pictureOf(int personId)
    {
        return open(QStringLiteral("SELECT * FROM Picture WHERE PersonID = %1").arg(personId));
    }
    // Reads the blob with a SELECT of its own and not from the query under test. The bytes travel
    // as hex text, since the helper's result is used as a string.
    QByteArray stored(int personId) const
    {
        return QByteArray::fromHex(
            one(QStringLiteral("SELECT hex(Picture) FROM Picture WHERE PersonID = %1").arg(personId))
                .toLatin1());
    }

    QTemporaryDir files;
    QStringList reported;
};

} // namespace

TEST_F(PictureFieldTest, StoresTheFittedPictureInTheRowOrANewOne)
{
    // If the picture could not be loaded, the comparisons below would set one empty array against
    // another and prove nothing.
    ASSERT_FALSE(loaded("large.jpg", 300).isEmpty());
    // The existing row of person 1.
    auto one1 = pictureOf(1);
    EXPECT_TRUE(PictureField::load(file("large.jpg"), 300, *one1, QStringLiteral("Picture")));
    EXPECT_EQ(stored(1), loaded("large.jpg", 300));
    // Back in Browse means that the load posted the row itself and left no edit open.
    EXPECT_EQ(one1->state(), DataSetState::Browse);
    EXPECT_EQ(one1->fieldByName(QStringLiteral("Picture"))->asBytes(), loaded("large.jpg", 300));

    // A typed change in progress is saved with the picture.
    one1->edit();
    // The caption is written but not posted, so the load has to go on with the open edit and post
    // both fields together.
    one1->fieldByName(QStringLiteral("Caption"))->setAsString(QStringLiteral("ใหม่"));
    EXPECT_TRUE(PictureField::load(file("large.jpg"), 100, *one1, QStringLiteral("Picture")));
    EXPECT_EQ(this->one(QStringLiteral("SELECT Caption FROM Picture WHERE PersonID = 1")),
              QStringLiteral("ใหม่"));
    // The side of 100 gives other bytes than the 300 stored before, so this shows that the second
    // picture replaced the first.
    EXPECT_EQ(stored(1), loaded("large.jpg", 100));

    // No row yet: one is added; beforeStore runs first.
    auto none = pictureOf(2);
    ASSERT_TRUE(none->isEmpty());
    int before = 0;
    EXPECT_TRUE(PictureField::load(file("large.jpg"), 300, *none, QStringLiteral("Picture"), [&] {
        ++before;
        EXPECT_TRUE(none->isEmpty()) << "the data set is not touched yet";
    }));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(count(QStringLiteral("Picture")), 2);
    // The test sets no PersonID, so this also checks that the added row got key 2.
    EXPECT_EQ(stored(2), loaded("large.jpg", 300));
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
}

TEST_F(PictureFieldTest, NothingIsStoredWhenTheFileOrTheStoreFails)
{
    struct Case {
        const char *name;
        QString file;
        std::function<void(Query &)> prepare; // before the load
        std::function<void()> beforeStore;
        // Messages expected from the presenter; a cancelled choice and an abort must stay silent.
        int reports;
        bool beforeStoreRuns; // it runs once the file is loaded
    };
    // The first four cases stop at the file, so the callback must not run. The other four load
    // large.jpg and fail later: in the callback, or when the row is written. An empty file name
    // stands for a cancelled choice.
    const Case cases[] = {
        {"cancelled", QString(), {}, {}, 0, false},
        {"another kind of picture", file("other.png"), {}, {}, 1, false},
        {"a file that does not decode", file("broken.jpg"), {}, {}, 1, false},
        {"a missing file", file("missing.jpg"), {}, {}, 1, false},
        {"a read-only data set", file("large.jpg"), [](Query &q) { q.setReadOnly(true); }, {}, 1, true},
        {"a refused post",
         file("large.jpg"),
         [](Query &q) { q.beforePost = [](Query &) { throw DatabaseError(QStringLiteral("ห้ามบันทึก")); }; },
         {},
         1,
         true},
        {"an aborted post",
         file("large.jpg"),
         [](Query &q) { q.beforePost = [](Query &) { throw AbortError(); }; },
         {},
         0,
         true},
        {"beforeStore fails",
         file("large.jpg"),
         {},
         [] { throw DatabaseError(QStringLiteral("ไม่มีรหัส")); },
         1,
         true},
    };
    // All cases work on the same row, so each is compared with the bytes from before the first.
    const QByteArray original = stored(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        // A new query for each case keeps a read-only flag or a beforePost hook from reaching the
        // next one.
        auto q = pictureOf(1);
        if (c.prepare)
            c.prepare(*q);
        bool ran = false;
        // The wrapper records the run even for cases without a callback, and tests for one first
        // because calling an empty std::function throws.
        const std::function<void()> beforeStore = [&] {
            ran = true;
            if (c.beforeStore)
                c.beforeStore();
        };
        EXPECT_FALSE(PictureField::load(c.file, 300, *q, QStringLiteral("Picture"), beforeStore));
        EXPECT_EQ(reported.size(), c.reports) << reported.join("; ").toStdString();
        EXPECT_EQ(ran, c.beforeStoreRuns);
        EXPECT_EQ(stored(1), original);
    }
}
