/*
 * Packs, lists and unpacks real zip files in a temporary directory and compares the bytes and
 * error codes that come back. A test writes its sources, packs them with
 * ZipArchive::writeSingleFile or, where it needs odd names, links or a false size, with
 * writeTestZip, then reads the result through list and extract. An empty error string stands for
 * success, while a failed extract also tells whether the archive, the destination or a full disk
 * was the cause. After failures the tests also look at the disk, since neither partial output nor
 * a changed older file may remain.
 */
#include "platform/formats/ZipArchive.h"
#include "support/SmallDisk.h"
#include "support/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
// QTemporaryDir removes again at the end. Fixed names such as x.zip therefore cannot clash between
// tests.
struct ZipArchiveTest : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // A failed ASSERT_TRUE here leaves only this helper; the calling test is marked as failed but
    // goes on. The file is flushed and closed when out goes out of scope, so it can be read as
    // soon as the call returns.
    static void writeFile(const QString &file, const QByteArray &content)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // A file that cannot be opened reads as empty, so a missing file fails a comparison with
    // non-empty content instead of needing its own check.
    static QByteArray readFile(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Text that compresses, with random bytes between, 300 KB.
    static QByteArray sample()
    {
        QByteArray data;
        // The fixed seed gives the same bytes on each run and each call.
        QRandomGenerator random(7);
        // Each round adds 16 fixed bytes and one random byte, so the loop ends after 18071 rounds
        // with 307207 bytes, slightly over 300 KB.
        while (data.size() < 300 * 1024) {
            data += "SQLite format 3 ";
            data += char(random.bounded(256));
        }
        return data;
    }
};

TEST_F(ZipArchiveTest, OneFileRoundTripsUnderItsEntryName)
{
    const QByteArray content = sample();
    writeFile(path("Jux10DB.mdb"), content);
    QVector<int> percents;
    ASSERT_EQ(ZipArchive::writeSingleFile(path("b.zip"), path("Jux10DB.mdb"), "Jux10DB.mdb",
                                          [&](int p) { percents << p; }),
              QString());
    // last() must not be called on an empty vector, so this check has to stop the test.
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);

    QVector<ZipArchive::Entry> entries;
    QString error;
    ASSERT_TRUE(ZipArchive::list(path("b.zip"), entries, error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "Jux10DB.mdb");
    EXPECT_EQ(entries[0].size, content.size());
    EXPECT_FALSE(entries[0].symlink);
    EXPECT_LT(QFileInfo(path("b.zip")).size(), content.size()); // deflated

    // Without clearing, the 100 left from writing would satisfy the check on the progress of
    // extracting.
    percents.clear();
    ASSERT_EQ(ZipArchive::extract(path("b.zip"), 0, path("out.mdb"), [&](int p) { percents << p; }).error,
              QString());
    EXPECT_EQ(readFile(path("out.mdb")), content);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
}

TEST_F(ZipArchiveTest, WriteOverAnArchiveReplacesItWholeOnlyWhenComplete)
{
    writeFile(path("a.mdb"), "first");
    writeFile(path("b.mdb"), "second");
    ASSERT_EQ(ZipArchive::writeSingleFile(path("x.zip"), path("a.mdb"), "a.mdb"), QString());
    const QByteArray before = readFile(path("x.zip"));

    // A source that cannot be read fails while the archive is written.
    QDir(dir.path()).mkdir("folder");
    EXPECT_NE(ZipArchive::writeSingleFile(path("x.zip"), path("folder"), "folder"), QString());
    EXPECT_EQ(readFile(path("x.zip")), before);
    // QDir::Files leaves out the folder made above and the names come sorted, so a temporary file
    // left beside the archive would show up as a fourth name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.mdb", "b.mdb", "x.zip"}));

    // The same target again, now with a readable source: the new entry takes the place of a.mdb
    // and is not added to it.
    ASSERT_EQ(ZipArchive::writeSingleFile(path("x.zip"), path("b.mdb"), "b.mdb"), QString());
    QVector<ZipArchive::Entry> entries;
    QString error;
    ASSERT_TRUE(ZipArchive::list(path("x.zip"), entries, error));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "b.mdb");
}

TEST_F(ZipArchiveTest, ListShowsNamesLinksAndFoldersAsStored)
{
    // The second field is the content, which for the link is its target. The names reach the list
    // exactly as stored, with "../" and a leading slash kept, so whoever uses a name as a path has
    // to check it first.
    ASSERT_TRUE(writeTestZip(
        path("h.zip"),
        {{"../x", "a"}, {"/tmp/x", "b"}, {"lnk", "/etc/passwd", true}, {"dir/", ""}, {"ไทย.mdb", "c"}}));
    QVector<ZipArchive::Entry> entries;
    QString error;
    ASSERT_TRUE(ZipArchive::list(path("h.zip"), entries, error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 5);
    struct Expected {
        QString name;
        bool symlink, directory;
    } expected[] = {{"../x", false, false},
                    {"/tmp/x", false, false},
                    {"lnk", true, false},
                    {"dir/", false, true},
                    {"ไทย.mdb", false, false}};
    for (int i = 0; i < 5; ++i) {
        // The index follows the order in the archive.
        EXPECT_EQ(entries[i].index, i);
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].symlink, expected[i].symlink) << i;
        EXPECT_EQ(entries[i].directory, expected[i].directory) << i;
    }
}

TEST_F(ZipArchiveTest, DamagedOrForeignFilesFailWithoutLeavingOutput)
{
    const QByteArray content = sample();
    writeFile(path("d.mdb"), content);
    ASSERT_EQ(ZipArchive::writeSingleFile(path("d.zip"), path("d.mdb"), "d.mdb"), QString());
    QByteArray damaged = readFile(path("d.zip"));
    // XOR with a value other than zero is sure to change the byte.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a); // inside the deflated data
    writeFile(path("damaged.zip"), damaged);
    EXPECT_EQ(ZipArchive::extract(path("damaged.zip"), 0, path("out.mdb")).failure,
              ZipArchive::Failure::Archive);
    // This also prepares the next extract to the same path: a file left here would make that one
    // fail as Destination instead of Archive.
    EXPECT_FALSE(QFile::exists(path("out.mdb")));

    writeFile(path("plain.zip"), "this is no archive");
    QVector<ZipArchive::Entry> entries;
    QString error;
    EXPECT_FALSE(ZipArchive::list(path("plain.zip"), entries, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ZipArchive::extract(path("plain.zip"), 0, path("out.mdb")).failure,
              ZipArchive::Failure::Archive);
    EXPECT_FALSE(QFile::exists(path("out.mdb")));
}

TEST_F(ZipArchiveTest, ExtractNeverWritesOverAnExistingFile)
{
    writeFile(path("d.mdb"), "new");
    ASSERT_EQ(ZipArchive::writeSingleFile(path("d.zip"), path("d.mdb"), "d.mdb"), QString());
    // The two contents differ, so the last check shows whose bytes the file holds.
    writeFile(path("there.mdb"), "old");
    EXPECT_EQ(ZipArchive::extract(path("d.zip"), 0, path("there.mdb")).failure,
              ZipArchive::Failure::Destination);
    EXPECT_EQ(readFile(path("there.mdb")), "old");
}

// On a disk with 1 MiB: an entry whose true content does not fit fails as a
// full disk; an entry that inflates far beyond its declared size stops at
// that size (an archive failure, long before the disk fills). Nothing is left.
TEST_F(ZipArchiveTest, AFullDiskAndAnEntryLargerThanDeclared)
{
    SmallDisk disk(1 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // 4194304 bytes, four times what the disk holds. Zeros deflate to very little, and both
    // archives lie in the temporary directory, so they take no room on the small disk.
    const QByteArray zeros(4 << 20, '\0');
    ASSERT_TRUE(writeTestZip(path("big.zip"), {{"big.mdb", zeros}}));
    // The last field is the declared size: 65536 bytes, a 64th of what the entry inflates to. That
    // amount would fit on the disk, so only the size check can end this case as an archive
    // failure.
    ASSERT_TRUE(writeTestZip(path("bomb.zip"), {{"bomb.mdb", zeros, false, 64 * 1024}}));
    struct Case {
        const char *zip;
        ZipArchive::Failure failure;
    } cases[] = {{"big.zip", ZipArchive::Failure::DiskFull}, {"bomb.zip", ZipArchive::Failure::Archive}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zip);
        const ZipArchive::Extraction result = ZipArchive::extract(path(c.zip), 0, disk.filePath("out.mdb"));
        EXPECT_EQ(result.failure, c.failure) << result.error.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        // Both cases write to the same out.mdb, so the disk must be empty again before the second
        // one, or it would meet an existing file.
        EXPECT_TRUE(QDir(disk.path()).isEmpty());
    }
}

} // namespace
