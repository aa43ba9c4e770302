// The tables a split front end links to its back end, followed on files
// written by Access itself and read through the converter.

#include "grade_programs/GpaLinkedTables.h"
#include "platform/dataset/DbConnection.h"
#include "platform/formats/AccessCopy.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// VORN_TESTDATA_DIR must be a string literal supplied by the build, because it is joined to
// "/access/" at compile time.
QString accessFile(const QString &name)
{
    return QStringLiteral(VORN_TESTDATA_DIR "/access/") + name;
}

class GpaLinkedTablesTest : public ::testing::Test
{
  protected:
    // A skip or a failed ASSERT here keeps the test body from running. Only the front end is
    // placed in the chosen folder, so a test that needs the link to resolve must copy linkee there
    // itself.
    void SetUp() override
    {
        for (const QString &name : {linker, linkee})
            if (!QFile::exists(accessFile(name)))
                GTEST_SKIP() << "the Access test files are missing";
        ASSERT_TRUE(QDir().mkpath(chosenFolder()));
        ASSERT_TRUE(QDir().mkpath(copyFolder()));
        ASSERT_TRUE(QFile::copy(accessFile(linker), chosenFile()));
    }

    QString chosenFolder() const { return dir.filePath(QStringLiteral("gpa")); }
    QString copyFolder() const { return dir.filePath(QStringLiteral("copies")); }
    QString chosenFile() const { return QDir(chosenFolder()).filePath(linker); }

    // The chosen file's copy, as the import opens it.
    std::unique_ptr<DbConnection> openCopy()
    {
        const QString copy = QDir(copyFolder()).filePath(QStringLiteral("gpa.db"));
        const AccessCopy::Result result = AccessCopy::toSqliteWithObjects(chosenFile(), copy);
        // This is an EXPECT because a fatal ASSERT can't be used in a function that returns a
        // value; after a failed conversion the code still goes on to open the file.
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        ConnectionSettings settings;
        settings.kind = DatabaseKind::SQLite;
        settings.databaseFile = copy;
        auto connection = std::make_unique<DbConnection>(settings);
        connection->open();
        return connection;
    }

    // Follows the links for the named tables with the same converter openCopy uses, so linked
    // files and the chosen file are read alike. Messages gather in log, which the tests compare in
    // full.
    bool take(DbConnection &source, const QStringList &tables)
    {
        GpaLinkedTables linked(
            source, chosenFile(), copyFolder(),
            [](const QString &file, const QString &copy) {
                return AccessCopy::toSqliteWithObjects(file, copy);
            },
            [this](const QString &line) { log << line; });
        return linked.take(tables);
    }

    // Reads exactly three columns a row and joins them with "|", so a query must yield at least
    // three. That is why the count query below pads itself with two zeros: one row in Table1 gives
    // "1|0|0".
    static QStringList rows(DbConnection &source, const QString &sql)
    {
        QStringList result;
        QSqlQuery q = source.exec(sql, {});
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 3; ++i)
                values << q.value(i).toString();
            result << values.join(u'|');
        }
        return result;
    }

    const QString linker = QStringLiteral("linkerTestV2007.accdb");
    const QString linkee = QStringLiteral("linkeeTest.accdb");
    // The connection is a local of the test body, so it is closed before this folder and the
    // databases in it are removed with the fixture.
    QTemporaryDir dir;
    QStringList log;
};

// Table2 of the chosen file is a link to Table1 of "Z:\...\linkeeTest.accdb":
// the file of that name beside the chosen one gives it.
TEST_F(GpaLinkedTablesTest, ALinkOfARealFrontEndIsFollowedToTheFileBesideIt)
{
    ASSERT_TRUE(QFile::copy(accessFile(linkee), QDir(chosenFolder()).filePath(linkee)));
    auto source = openCopy();
    // The conversion alone doesn't bring the linked table into the copy. Without this check the
    // test could pass although take did nothing.
    ASSERT_FALSE(source->tableInfo(QStringLiteral("Table2")));

    EXPECT_TRUE(take(*source, {QStringLiteral("Table2")}));
    EXPECT_EQ(log, QStringList());
    ASSERT_TRUE(source->tableInfo(QStringLiteral("Table2")));

    // The same rows as Table1 of the linked file.
    const QString linkeeCopy = dir.filePath(QStringLiteral("linkee.db"));
    // Converts the linked file a second time, apart from take, to have an independent source for
    // the expected rows.
    ASSERT_TRUE(AccessCopy::toSqlite(accessFile(linkee), linkeeCopy).ok);
    // Attaching under a name of its own lets one connection read both databases, and keeps
    // linkee.Table1 apart from the chosen file's Table1.
    source->exec(QStringLiteral("ATTACH DATABASE :file AS linkee"), {{QStringLiteral("file"), linkeeCopy}});
    const QStringList expected = rows(*source, QStringLiteral("SELECT * FROM linkee.Table1"));
    // Two empty lists would compare equal, so the expected rows must be shown to exist first.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(rows(*source, QStringLiteral("SELECT * FROM Table2")), expected);
    // The chosen file's own table is left as it is.
    EXPECT_EQ(rows(*source, QStringLiteral("SELECT count(*), 0, 0 FROM Table1")), QStringList{"1|0|0"});
}

TEST_F(GpaLinkedTablesTest, ARealLinkWithoutItsFileSaysWhichFileIsMissing)
{
    auto source = openCopy();
    EXPECT_FALSE(take(*source, {QStringLiteral("Table2")}));
    ASSERT_EQ(log.size(), 1);
    // The message names the path as stored in the link, drive letter included, while the folder
    // searched is the chosen file's own, with native separators.
    EXPECT_EQ(log.first(), QStringLiteral("ตาราง Table2 เชื่อมโยงกับแฟ้ม Z:\\jackcess_test\\linkeeTest.accdb "
                                          "ซึ่งไม่พบในโฟลเดอร์ ") +
                               QDir::toNativeSeparators(chosenFolder()));
    // A link that can't be followed must not leave an empty table behind.
    EXPECT_FALSE(source->tableInfo(QStringLiteral("Table2")));
}

} // namespace
