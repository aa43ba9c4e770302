/*
 * Restores the database in two stages, one on a worker and one back on the screen's side. The
 * worker extracts and checks a copy through prepare and leaves the result in a shared
 * RestoreCandidate; Apply then swaps that copy in with DatabaseFiles::ReplaceDatabase. Each stage
 * reports a reason as text, empty for success, and the extracted copy is removed whenever it did
 * not become the database.
 */
#include "transfer/FSystemRestore.h"

#include "core/data/DataModule.h"
#include "core/jobs/Worker.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DatabaseError.h"
#include "transfer/DatabaseFiles.h"

#include <QFile>
#include <memory>

namespace
{

// Adds to the restored database, now the program's, the columns start-up
// adds to a database of the current version; empty, or why it could not.
QString AddColumnsOfStartUp()
{
    // The exception is turned into text because ReplaceDatabase puts the original back on a
    // returned reason; one escaping from the check would skip that step.
    try {
        DM->PatchSchema(RequiredDatabaseVersion);
        return {};
    } catch (const DatabaseError &e) {
        return QStringLiteral("ปรับโครงสร้างฐานข้อมูลที่นำกลับไม่ได้ (%1)").arg(QString::fromUtf8(e.what()));
    }
}

const char *const BusyText = "มีการถ่ายโอนข้อมูลทำงานอยู่ จึงนำข้อมูลกลับไม่ได้ กรุณารอให้การถ่ายโอนเสร็จก่อน";

} // namespace

TFrameSystemRestore::TFrameSystemRestore(QWidget *owner)
    : TFrameArchiveScreen(owner, {QStringLiteral("นำข้อมูลกลับเฉพาะกรณีที่ใช้ฐานข้อมูล Microsoft Access เท่านั้น"),
                                  QStringLiteral("กำลังนำข้อมูลกลับอยู่ กรุณารอให้การนำข้อมูลกลับเสร็จสิ้นก่อน"),
                                  QStringLiteral("การนำข้อมูลกลับมายังฐานข้อมูลเสร็จสิ้น"),
                                  QStringLiteral("การนำข้อมูลกลับไม่สำเร็จ ฐานข้อมูลเดิมยังคงอยู่: ")})
{
    setupUi(this);
    adopt(BtnTransfer, ProgressBarTotal, RichEdit, {Label3, Label7});
    prepare = DatabaseArchive::PrepareRestore;
}

TFrameSystemRestore::~TFrameSystemRestore() = default;

QString TFrameSystemRestore::chooseArchive()
{
    return Prompts().OpenFile(DatabaseArchive::ArchiveQuestion());
}

QString TFrameSystemRestore::refusalBeforeChoice() const
{
    return Worker::Busy() ? QString::fromUtf8(BusyText) : QString();
}

void TFrameSystemRestore::startWork(const QString &zipPath)
{
    // Held jointly by the three functions below, so it lives until the last of them is gone,
    // whichever of the two endings comes.
    auto candidate = std::make_shared<DatabaseArchive::RestoreCandidate>();
    // Both paths are read here, before the worker starts, so that its function works on copies and
    // does not reach into DM.
    const QString databaseFile = DM->DatabaseFile;
    const QString templateFile = DatabaseFiles::TemplateFile(*DM);
    runWork(
        [run = prepare, zipPath, databaseFile, templateFile,
         candidate](const ZipArchive::Progress &progress) {
            *candidate = run(zipPath, databaseFile, templateFile, progress);
            return candidate->problem;
        },
        true,
        [this, candidate, templateFile](const QString &) {
            // The text passed in is not needed, as Apply finds the same problem in the candidate.
            const QString why = Apply(*candidate, templateFile);
            if (!candidate->file.isEmpty())
                QFile::remove(candidate->file); // left over only when it did not replace the database
            return why;
        },
        // The program ends before the copy could be put in place: the
        // database stays as it is and the copy goes.
        [candidate] {
            if (!candidate->file.isEmpty())
                QFile::remove(candidate->file);
        });
}

QString TFrameSystemRestore::Apply(const DatabaseArchive::RestoreCandidate &candidate,
                                   const QString &templateFile)
{
    if (!candidate.problem.isEmpty())
        return candidate.problem;
    // Asked again because the answer from before the file choice may be out of date by now.
    if (Worker::Busy())
        return QString::fromUtf8(BusyText);
    return DatabaseFiles::ReplaceDatabase(*DM, candidate.file, [templateFile] {
        // By now DM->DBConnection is open on the restored file, so this examines the database in
        // its final place. A reason returned here makes ReplaceDatabase bring the original back.
        QString problem = DatabaseArchive::LayoutProblem(DM->DBConnection->database(), templateFile);
        // Columns are added only to a layout that passed; a refused file is not patched first.
        if (problem.isEmpty())
            problem = AddColumnsOfStartUp();
        return problem;
    });
}
