#include "transfer/FSystemRestore.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/widgets/Look.h"
#include "transfer/ArchiveJob.h"
#include "transfer/DatabaseFiles.h"

#include <QApplication>
#include <QFile>
#include <memory>

namespace
{

// Adds to the restored database, now the program's, the columns start-up
// adds to a database of the current version; empty, or why it could not.
QString AddColumnsOfStartUp()
{
    try {
        DM->PatchSchema(RequiredDatabaseVersion);
        return {};
    } catch (const DatabaseError &e) {
        return QStringLiteral("ปรับโครงสร้างฐานข้อมูลที่นำกลับไม่ได้ (%1)").arg(QString::fromUtf8(e.what()));
    }
}

const char *const BusyText = "มีการถ่ายโอนข้อมูลทำงานอยู่ จึงนำข้อมูลกลับไม่ได้ กรุณารอให้การถ่ายโอนเสร็จก่อน";

} // namespace

TFrameSystemRestore::TFrameSystemRestore(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    m_job = new ArchiveJob(ProgressBarTotal, this);
    prepare = DatabaseArchive::PrepareRestore;
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    Label3->setStyleSheet(caption);
    Label7->setStyleSheet(caption);
    connect(BtnTransfer, &QPushButton::clicked, this, &TFrameSystemRestore::BtnTransferClick);
}

TFrameSystemRestore::~TFrameSystemRestore() = default;

void TFrameSystemRestore::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        BtnTransfer->setEnabled(false);
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    LogCount = 0;
}

bool TFrameSystemRestore::Busy() const
{
    return m_job->Running();
}

QString TFrameSystemRestore::LeaveRefusal() const
{
    return Busy() ? QStringLiteral("กำลังนำข้อมูลกลับอยู่ กรุณารอให้การนำข้อมูลกลับเสร็จสิ้นก่อน") : QString();
}

void TFrameSystemRestore::AddLog(const QString &text)
{
    ++LogCount;
    RichEdit->append(QString::number(LogCount) + QStringLiteral(": ") + text);
    RichEdit->repaint();
}

void TFrameSystemRestore::BtnTransferClick()
{
    if (Busy())
        return;
    ProgressBarTotal->setValue(0);
    if (DM->Provider == ProviderSQLServer) {
        AddLog(QStringLiteral("นำข้อมูลกลับเฉพาะกรณีที่ใช้ฐานข้อมูล Microsoft Access เท่านั้น"));
        return;
    }
    if (DM->ThreadRunning.load()) {
        AddLog(QString::fromUtf8(BusyText));
        return;
    }
    const QString zipPath = Prompts().OpenFile(DatabaseArchive::ArchiveQuestion());
    if (zipPath.isEmpty())
        return;

    BtnTransfer->setEnabled(false);
    auto candidate = std::make_shared<DatabaseArchive::RestoreCandidate>();
    const QString databaseFile = DM->DatabaseFile;
    const QString templateFile = DatabaseFiles::TemplateFile(*DM);
    m_job->Start(
        [run = prepare, zipPath, databaseFile, templateFile,
         candidate](const ZipArchive::Progress &progress) {
            *candidate = run(zipPath, databaseFile, templateFile, progress);
        },
        [this, candidate, templateFile] { Done(*candidate, templateFile); },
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
    if (DM->ThreadRunning.load())
        return QString::fromUtf8(BusyText);
    return DatabaseFiles::ReplaceDatabase(*DM, candidate.file, [templateFile] {
        QString problem = DatabaseArchive::LayoutProblem(DM->DBConnection->database(), templateFile);
        if (problem.isEmpty())
            problem = AddColumnsOfStartUp();
        return problem;
    });
}

void TFrameSystemRestore::Done(const DatabaseArchive::RestoreCandidate &candidate,
                               const QString &templateFile)
{
    const QString why = Apply(candidate, templateFile);
    if (!candidate.file.isEmpty())
        QFile::remove(candidate.file); // left over only when it did not replace the database
    QApplication::beep();
    BtnTransfer->setEnabled(true);
    if (why.isEmpty())
        AddLog(QStringLiteral("การนำข้อมูลกลับมายังฐานข้อมูลเสร็จสิ้น"));
    else
        AddLog(QStringLiteral("การนำข้อมูลกลับไม่สำเร็จ ฐานข้อมูลเดิมยังคงอยู่: ") + why);
    emit Finished();
}
