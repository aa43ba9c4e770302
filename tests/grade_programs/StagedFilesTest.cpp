// The GPA program's eight files put in place together: a rename that fails while the old files
// are moved aside, or while the new ones are put in place, leaves the folder as it was.

#include "grade_programs/StagedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QStringList Names = {"TEACHER57.txt", "GRADE57.txt",   "SSBRANCH57.txt", "TYPE57.txt",
                           "SCHOOL57.txt",  "STUDENT57.txt", "SUBJECT57.txt",  "MASTER57.txt"};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(StagedFiles, EitherAllEightNewFilesOrTheOldOnesStayWhenARenameFails)
{
    const struct {
        const char *name;
        QString failingTarget; // the rename onto this path fails; empty: none
        bool placed;           // the new files are in place
    } cases[] = {
        {"every rename works", {}, true},
        {"moving the fifth old file aside fails", "SCHOOL57.txt.old", false},
        {"placing the last new file fails", "MASTER57.txt", false},
        {"placing the first new file fails", "TEACHER57.txt", false},
        {"placing a file the folder did not hold fails", "SUBJECT57.txt", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // last year's files, but for SUBJECT57.txt
        for (const QString &name : Names) {
            if (name == "SUBJECT57.txt")
                continue;
            QFile old(dir.filePath(name));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old " + name.toUtf8());
        }
        QString error;
        {
            StagedFiles files(dir.path());
            const StagedFiles::Rename system = files.rename;
            bool failed = false; // the first rename onto the path fails, the one putting it back works
            files.rename = [&](const QString &from, const QString &to) {
                if (!failed && to == dir.filePath(c.failingTarget)) {
                    failed = true;
                    return false;
                }
                return system(from, to);
            };
            for (const QString &name : Names)
                files.write(name, "new " + name.toUtf8());
            try {
                files.commit();
            } catch (const std::runtime_error &e) {
                error = QString::fromUtf8(e.what());
            }
        }
        for (const QString &name : Names) {
            const QByteArray expected = c.placed                  ? "new " + name.toUtf8()
                                        : name == "SUBJECT57.txt" ? QByteArray("<missing>")
                                                                  : "old " + name.toUtf8();
            EXPECT_EQ(contents(dir.filePath(name)), expected) << name.toStdString();
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.placed ? 8 : 7)
            << "no .part or .old left";
        if (c.placed)
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_EQ(error, "บันทึกแฟ้ม " + dir.filePath(QString(c.failingTarget).remove(".old")) + " ไม่ได้");
    }
}

} // namespace
