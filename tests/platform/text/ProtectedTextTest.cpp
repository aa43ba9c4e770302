/*
 * Checks the protection of secrets that are stored as text and bound to the machine they were made
 * on. Files in a temporary folder stand for the machine ids of two computers, and pointing
 * ProtectedText at one or the other plays a move between them. Text without the enc1: prefix
 * passes through unchanged, while a protected value that is damaged or comes from another machine
 * gives empty text and no error.
 */
#include "platform/text/ProtectedText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Starts each test as machine A, with the id of machine B ready to switch to.
class ProtectedTextTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        machineA = writeId(QStringLiteral("a"), "0123456789abcdef0123456789abcdef\n");
        machineB = writeId(QStringLiteral("b"), "fedcba9876543210fedcba9876543210\n");
        ProtectedText::setMachineIdPathForTesting(machineA);
    }
    // The path is set on the class and not on an object, so it would outlive this fixture and
    // point into a folder that is about to be deleted.
    void TearDown() override { ProtectedText::setMachineIdPathForTesting(QString()); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file is
    // closed on return, so the id is on disk before it is read.
    QString writeId(const QString &name, const QByteArray &id)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(id);
        return path;
    }

    QTemporaryDir dir;
    QString machineA;
    QString machineB;
};

TEST_F(ProtectedTextTest, RoundTrip)
{
    const QString secrets[] = {
        QStringLiteral("tuk71"),        QString(),
        QStringLiteral("รหัสผ่านลับ"),     QStringLiteral("p@ss=w,o\\rd \"x\""),
        QString(500, QLatin1Char('z')),
    };
    for (const QString &clear : secrets) {
        // The trace shows the length, which is enough to tell the cases apart.
        SCOPED_TRACE(clear.size());
        const QString stored = ProtectedText::protect(clear);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("enc1:")));
        EXPECT_TRUE(ProtectedText::isProtected(stored));
        EXPECT_EQ(ProtectedText::unprotect(stored), clear);
        // fits on one INI line
        EXPECT_FALSE(stored.contains(QLatin1Char('\n')));
    }
}

TEST_F(ProtectedTextTest, StoredFormHidesTheSecretAndChangesEachTime)
{
    const QString clear = QStringLiteral("tuk71secret");
    const QString first = ProtectedText::protect(clear);
    const QString second = ProtectedText::protect(clear);
    // Protecting the same text twice gives different results, so stored forms cannot be compared
    // to find out whether a secret has changed.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(clear));
    // The first five characters are the prefix enc1:. The rest is decoded because Base64 alone
    // would already hide the text from the check above.
    EXPECT_FALSE(QByteArray::fromBase64(first.mid(5).toLatin1()).contains(clear.toUtf8()));
    EXPECT_EQ(ProtectedText::unprotect(second), clear);
}

TEST_F(ProtectedTextTest, ClearValueFromAnOlderFilePassesThrough)
{
    // The prefix is matched with regard to case, so ENC1:upper counts as clear text.
    for (const QString &clear : {QStringLiteral("tuk71"), QString(), QStringLiteral("ENC1:upper")}) {
        EXPECT_FALSE(ProtectedText::isProtected(clear));
        EXPECT_EQ(ProtectedText::unprotect(clear), clear);
    }
}

TEST_F(ProtectedTextTest, AnotherMachineCannotDecrypt)
{
    const QString stored = ProtectedText::protect(QStringLiteral("tuk71"));
    ProtectedText::setMachineIdPathForTesting(machineB);
    EXPECT_EQ(ProtectedText::unprotect(stored), QString());
    // Going back to the first id shows that the value itself was intact, and that the id is not
    // fixed by its first use.
    ProtectedText::setMachineIdPathForTesting(machineA);
    EXPECT_EQ(ProtectedText::unprotect(stored), QStringLiteral("tuk71"));
}

TEST_F(ProtectedTextTest, DamagedValueGivesEmptyText)
{
    const QString stored = ProtectedText::protect(QStringLiteral("tuk71"));
    QString flipped = stored;
    // The middle lies beyond the prefix, and swapping in A or B keeps the text valid Base64, so
    // the damage has to be noticed in the decoded bytes.
    const qsizetype at = stored.size() / 2;
    flipped[at] = flipped[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // Cutting four characters takes off one whole Base64 group, which leaves the rest well formed
    // but short. AAAA decodes to just three bytes.
    const QString damaged[] = {
        flipped,
        stored.left(stored.size() - 4),
        QStringLiteral("enc1:"),
        QStringLiteral("enc1:not base64 at all!"),
        QStringLiteral("enc1:AAAA"),
        stored + QStringLiteral("ก"),
    };
    for (const QString &value : damaged) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(ProtectedText::unprotect(value), QString());
    }
}

TEST_F(ProtectedTextTest, MissingMachineIdFileFallsBackToHostName)
{
    ProtectedText::setMachineIdPathForTesting(dir.filePath(QStringLiteral("missing")));
    const QString stored = ProtectedText::protect(QStringLiteral("tuk71"));
    EXPECT_EQ(ProtectedText::unprotect(stored), QStringLiteral("tuk71"));
    // A value made under the host name does not open once an id file is there, so a machine that
    // gains or loses that file can no longer read what it stored.
    ProtectedText::setMachineIdPathForTesting(machineA);
    EXPECT_EQ(ProtectedText::unprotect(stored), QString());
}

} // namespace
