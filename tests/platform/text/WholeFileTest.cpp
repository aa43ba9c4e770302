/*
 * Checks that writing a file either replaces it completely or leaves the old one untouched. The
 * content comes as bytes or from a writer function that is handed a device and returns an error
 * text, empty for success. WholeFile::write returns such a text too, and the tests make it fail
 * through the writer, through a limit on file size that acts as a full disk, through an exception
 * and through a missing folder. After a failure the old content must still be there, with no other
 * file beside it.
 */
#include "platform/text/WholeFile.h"

#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

namespace
{

const QByteArray OldContent = "the file as it was\r\n";
// The start of each error message, with the path in place of %1; the reason follows it.
const QString Failed = QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: ");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

class WholeFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("export.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(OldContent), OldContent.size());
        f.close();
        // Set explicitly so that a replacement made with default permissions would be noticed:
        // with the common umask of 022 a new file gets 0644.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }

    // The names in the folder: a failed write leaves no temporary file behind.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString path;
};

// Writes a quarter of a megabyte, more than any buffer holds, in pieces; returns the device's
// error when a piece could not be written.
QString writeMuch(QIODevice &device)
{
    // 64 pieces of 4096 bytes make 262144, well past the 102400 that the cases below allow.
    const QByteArray piece(4096, 'x');
    for (int i = 0; i < 64; ++i) {
        if (device.write(piece) != piece.size())
            return device.errorString();
    }
    return {};
}

mode_t modeOf(const QString &path)
{
    struct stat info {
    };
    // The mask leaves the permission bits and drops the file type. A failed stat gives 0, which
    // cannot pass for the expected 0640.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(WholeFileTest, AFailurePartWayLeavesTheOldFileAndSaysWhy)
{
    // The disk fills (the process may not write a file past a size) part-way through the writing.
    struct Case {
        const char *name;
        rlim_t diskBytes;
        WholeFile::Writer writer;
        QString reason; // empty: the system's, whatever it says
    };
    // Turns a writer into one that claims success whatever happened, so the failed write has to be
    // found from the device and not from the writer's answer.
    const auto ignoring = [](WholeFile::Writer writer) {
        return [writer](QIODevice &device) {
            writer(device);
            return QString();
        };
    };
    const auto oneBigWrite = [](QIODevice &device) {
        return device.write(QByteArray(256 * 1024, 'x')) == 256 * 1024 ? QString() : device.errorString();
    };
    // 200 bytes fit into the buffer, so write itself succeeds, and the limit of 100 is met when
    // the buffer is emptied, after the writer has returned.
    const auto aFewBytes = [](QIODevice &device) {
        return device.write(QByteArray(200, 'x')) == 200 ? QString() : device.errorString();
    };
    const std::vector<Case> cases = {
        {"the writer gives up after writing some bytes", 1024 * 1024,
         [](QIODevice &device) {
             // The limit of 1 MiB is not reached here: the returned text alone makes this a
             // failure, and the message must end with it.
             device.write("half of the new");
             return QStringLiteral("ข้อมูลไม่ครบ");
         },
         QStringLiteral("ข้อมูลไม่ครบ")},
        {"many small writes, the writer reports", 100 * 1024, writeMuch, {}},
        {"many small writes, the writer does not look", 100 * 1024, ignoring(writeMuch), {}},
        {"one write larger than any buffer, the writer reports", 100 * 1024, oneBigWrite, {}},
        {"one write larger than any buffer, the writer does not look", 100 * 1024, ignoring(oneBigWrite), {}},
        {"a few bytes, the disk fills when they leave the buffer", 100, aFewBytes, {}},
    };
    for (const Case &c : cases) {
        QString error;
        {
            // Confined to this block so that the limit covers the write and not the checks that
            // follow.
            FileSizeLimit limit(c.diskBytes);
            ASSERT_TRUE(limit.isSet());
            error = WholeFile::write(path, c.writer);
        }
        EXPECT_TRUE(error.startsWith(Failed.arg(path))) << c.name << ": " << error.toStdString();
        // The system's wording is not fixed, so the check asks merely for some text after the
        // prefix.
        EXPECT_GT(error.size(), Failed.arg(path).size()) << c.name << ": a reason is given";
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(error.endsWith(c.reason)) << c.name << ": " << error.toStdString();
        }
        EXPECT_EQ(readAll(path), OldContent) << c.name;
        EXPECT_EQ(modeOf(path), mode_t(0640)) << c.name;
        EXPECT_EQ(files(), QStringList{QStringLiteral("export.csv")}) << c.name;
    }
}

TEST_F(WholeFileTest, AnExceptionFromTheWriterLeavesTheOldFileAndPassesOn)
{
    // The exception reaches the caller as it is and is not turned into an error text, yet the
    // clean-up must be the same as after a reported failure.
    EXPECT_THROW(WholeFile::write(path,
                                  [](QIODevice &device) -> QString {
                                      device.write("half of the new");
                                      throw std::runtime_error("stopped");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(readAll(path), OldContent);
    EXPECT_EQ(files(), QStringList{QStringLiteral("export.csv")});
}

TEST_F(WholeFileTest, ASuccessReplacesTheFileAndKeepsItsPermissions)
{
    // Empty text means success.
    EXPECT_EQ(WholeFile::write(path, QByteArray("new content")), QString());
    EXPECT_EQ(readAll(path), QByteArray("new content"));
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_EQ(files(), QStringList{QStringLiteral("export.csv")});
}

TEST_F(WholeFileTest, ANewFileIsCreatedAndAMissingFolderIsReported)
{
    const QString fresh = dir.filePath(QStringLiteral("new.csv"));
    EXPECT_EQ(WholeFile::write(fresh, QByteArray("first")), QString());
    EXPECT_EQ(readAll(fresh), QByteArray("first"));

    // A missing folder is reported in the returned text and is not created.
    const QString nowhere = dir.filePath(QStringLiteral("no such folder/new.csv"));
    EXPECT_TRUE(WholeFile::write(nowhere, QByteArray("first")).startsWith(Failed.arg(nowhere)));
    EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
