#include "transfer/FSystemBackup.h"

#include "core/data/DataModule.h"
#include "platform/widgets/Look.h"
#include "transfer/ArchiveJob.h"
#include "transfer/DatabaseArchive.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

namespace
{

// The database file itself or one of its side files.
bool isDatabaseFile(const QString &path, const QString &databaseFile)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString db = QFileInfo(databaseFile).absoluteFilePath();
    return target == db || target == db + QStringLiteral("-wal") || target == db + QStringLiteral("-shm") ||
           target == db + QStringLiteral("-journal");
}

} // namespace

TFrameSystemBackup::TFrameSystemBackup(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    m_job = new ArchiveJob(ProgressBarTotal, this);
    backup = DatabaseArchive::Backup;
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    Label3->setStyleSheet(caption);
    Label7->setStyleSheet(caption);
    connect(BtnTransfer, &QPushButton::clicked, this, &TFrameSystemBackup::BtnTransferClick);
}

TFrameSystemBackup::~TFrameSystemBackup() = default;

void TFrameSystemBackup::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        BtnTransfer->setEnabled(false);
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    LogCount = 0;
}

bool TFrameSystemBackup::Busy() const
{
    return m_job->Running();
}

QString TFrameSystemBackup::LeaveRefusal() const
{
    return Busy() ? QStringLiteral("กำลังสำรองข้อมูลอยู่ กรุณารอให้การสำรองข้อมูลเสร็จสิ้นก่อน") : QString();
}

void TFrameSystemBackup::AddLog(const QString &text)
{
    ++LogCount;
    RichEdit->append(QString::number(LogCount) + QStringLiteral(": ") + text);
    RichEdit->repaint();
}

void TFrameSystemBackup::BtnTransferClick()
{
    if (Busy())
        return;
    ProgressBarTotal->setValue(0);
    if (DM->Provider == ProviderSQLServer) {
        AddLog(QStringLiteral("สำรองเฉพาะกรณีที่ใช้ฐานข้อมูล Microsoft Access เท่านั้น"));
        return;
    }
    const QString zipPath = Prompts().SaveFile(DatabaseArchive::ArchiveQuestion());
    if (zipPath.isEmpty())
        return;
    if (isDatabaseFile(zipPath, DM->DatabaseFile)) {
        AddLog(QStringLiteral("ไม่สามารถเขียนแฟ้มสำรองทับแฟ้มฐานข้อมูลได้ กรุณาเลือกชื่อแฟ้มอื่น"));
        return;
    }

    BtnTransfer->setEnabled(false);
    auto why = std::make_shared<QString>();
    const ConnectionSettings database = DM->DBConnection->settings();
    // The backup cleans up after itself, so a job abandoned when the program
    // ends leaves nothing to do.
    m_job->Start([run = backup, database, zipPath,
                  why](const ZipArchive::Progress &progress) { *why = run(database, zipPath, progress); },
                 [this, why] { Done(*why); }, {});
}

void TFrameSystemBackup::Done(const QString &why)
{
    QApplication::beep();
    BtnTransfer->setEnabled(true);
    if (why.isEmpty())
        AddLog(QStringLiteral("การสำรองฐานข้อมูลเสร็จสิ้น"));
    else
        AddLog(QStringLiteral("การสำรองฐานข้อมูลไม่สำเร็จ: ") + why);
    emit Finished();
}
