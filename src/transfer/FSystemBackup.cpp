#include "transfer/FSystemBackup.h"

#include "core/data/DataModule.h"
#include "platform/widgets/Look.h"
#include "transfer/DatabaseArchive.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <memory>

namespace
{

QString askArchiveToWrite(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("แฟ้มข้อมูลสำรอง"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Zip Archive Format (*.zip)"));
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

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
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    Label3->setStyleSheet(caption);
    Label7->setStyleSheet(caption);
    chooseFile = [this] { return askArchiveToWrite(this); };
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

void TFrameSystemBackup::AddLog(const QString &text)
{
    ++LogCount;
    RichEdit->append(QString::number(LogCount) + QStringLiteral(": ") + text);
    RichEdit->repaint();
}

void TFrameSystemBackup::BtnTransferClick()
{
    if (m_busy)
        return;
    ProgressBarTotal->setValue(0);
    if (DM->Provider == ProviderSQLServer) {
        AddLog(QStringLiteral("สำรองเฉพาะกรณีที่ใช้ฐานข้อมูล Microsoft Access เท่านั้น"));
        return;
    }
    const QString zipPath = chooseFile ? chooseFile() : QString();
    if (zipPath.isEmpty())
        return;
    if (isDatabaseFile(zipPath, DM->DatabaseFile)) {
        AddLog(QStringLiteral("ไม่สามารถเขียนแฟ้มสำรองทับแฟ้มฐานข้อมูลได้ กรุณาเลือกชื่อแฟ้มอื่น"));
        return;
    }

    m_busy = true;
    BtnTransfer->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto percent = std::make_shared<std::atomic<int>>(0);
    auto why = std::make_shared<QString>();
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, percent] { ProgressBarTotal->setValue(percent->load()); });
    poll->start(100);
    const ConnectionSettings database = DM->DBConnection->settings();
    DatabaseArchive::RunInBackground(
        this,
        [database, zipPath, percent, why] {
            *why = DatabaseArchive::Backup(database, zipPath, [percent](int p) { percent->store(p); });
        },
        [this, poll, percent, why] {
            delete poll;
            ProgressBarTotal->setValue(percent->load());
            Done(*why);
        });
}

void TFrameSystemBackup::Done(const QString &why)
{
    QApplication::restoreOverrideCursor();
    QApplication::beep();
    m_busy = false;
    BtnTransfer->setEnabled(true);
    if (why.isEmpty())
        AddLog(QStringLiteral("การสำรองฐานข้อมูลเสร็จสิ้น"));
    else
        AddLog(QStringLiteral("การสำรองฐานข้อมูลไม่สำเร็จ: ") + why);
    emit Finished();
}
