#include "transfer/FSystemRestore.h"

#include "core/data/DataModule.h"
#include "platform/widgets/Look.h"
#include "transfer/DatabaseFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <atomic>
#include <memory>

namespace
{

QString askArchiveToRead(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("แฟ้มข้อมูลสำรอง"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Zip Archive Format (*.zip)"));
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

const char *const BusyText = "มีการถ่ายโอนข้อมูลทำงานอยู่ จึงนำข้อมูลกลับไม่ได้ กรุณารอให้การถ่ายโอนเสร็จก่อน";

} // namespace

TFrameSystemRestore::TFrameSystemRestore(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    Label3->setStyleSheet(caption);
    Label7->setStyleSheet(caption);
    chooseFile = [this] { return askArchiveToRead(this); };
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

void TFrameSystemRestore::AddLog(const QString &text)
{
    ++LogCount;
    RichEdit->append(QString::number(LogCount) + QStringLiteral(": ") + text);
    RichEdit->repaint();
}

void TFrameSystemRestore::BtnTransferClick()
{
    if (m_busy)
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
    const QString zipPath = chooseFile ? chooseFile() : QString();
    if (zipPath.isEmpty())
        return;

    m_busy = true;
    BtnTransfer->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto percent = std::make_shared<std::atomic<int>>(0);
    auto candidate = std::make_shared<DatabaseArchive::RestoreCandidate>();
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, percent] { ProgressBarTotal->setValue(percent->load()); });
    poll->start(100);
    const QString databaseFile = DM->DatabaseFile;
    const QStringList tables = DatabaseArchive::LayoutTables(*DM->DBConnection);
    DatabaseArchive::RunInBackground(
        this,
        [zipPath, databaseFile, tables, percent, candidate] {
            *candidate = DatabaseArchive::PrepareRestore(zipPath, databaseFile, tables,
                                                         [percent](int p) { percent->store(p); });
        },
        [this, poll, percent, candidate] {
            delete poll;
            ProgressBarTotal->setValue(percent->load());
            Done(*candidate);
        });
}

void TFrameSystemRestore::Done(const DatabaseArchive::RestoreCandidate &candidate)
{
    QString why = candidate.problem;
    if (why.isEmpty())
        why = DM->ThreadRunning.load() ? QString::fromUtf8(BusyText)
                                       : DatabaseFiles::ReplaceDatabase(*DM, candidate.file);
    if (!candidate.file.isEmpty())
        QFile::remove(candidate.file); // left over only when it did not replace the database
    QApplication::restoreOverrideCursor();
    QApplication::beep();
    m_busy = false;
    BtnTransfer->setEnabled(true);
    if (why.isEmpty())
        AddLog(QStringLiteral("การนำข้อมูลกลับมายังฐานข้อมูลเสร็จสิ้น"));
    else
        AddLog(QStringLiteral("การนำข้อมูลกลับไม่สำเร็จ ฐานข้อมูลเดิมยังคงอยู่: ") + why);
    emit Finished();
}
