#include "transfer/FSystemImportFromJux10.h"

#include "core/data/DataModule.h"
#include "core/settings/FDatabaseConfig.h"
#include "core/ui/UserPrompts.h"
#include "platform/widgets/Look.h"
#include "transfer/ImportThread.h"
#include "transfer/TransferProgressView.h"

#include <QMutexLocker>

TFrameSystemImportFromJux10::TFrameSystemImportFromJux10(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    for (QLabel *label : {Label1, Label3, Label6, Label7})
        label->setStyleSheet(caption);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrameSystemImportFromJux10::Timer1Timer);
    connect(BtnTransfer, &QPushButton::clicked, this, &TFrameSystemImportFromJux10::BtnTransferClick);
}

TFrameSystemImportFromJux10::~TFrameSystemImportFromJux10() = default;

void TFrameSystemImportFromJux10::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        BtnTransfer->setEnabled(false);
    // A run started before the screen was left goes on: follow it again.
    if (OpenWorkFrame(PermitID, nullptr) && DM->ThreadRunning.load())
        Timer1->start();
}

void TFrameSystemImportFromJux10::BtnTransferClick()
{
    if (DM->ThreadRunning.load()) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, TImportThread::BusyMessage());
        return;
    }
    {
        QMutexLocker lock(&DM->ProgressLock);
        DM->LogCount = 0;
        DM->Log.clear();
    }
    RichEdit->clear();
    DM->TransferBasic = EditBasic->isChecked();
    DM->TransferStudents = EditStudent->isChecked();
    DM->TransferTeachers = EditCheacher->isChecked();
    DM->TransferSchool = EditSchool->isChecked();

    if (EditAccess->isChecked()) {
        const QString file = Prompts().OpenFile(DatabaseConfig::DatabaseFileQuestion());
        if (file.isEmpty()) {
            LabelStatus->setText(QStringLiteral("ไม่พบแฟ้มข้อมูลดังกล่าว"));
            return;
        }
        DM->oldDBConnection->setSettings(TImportThread::FileSource(file));
    } else {
        SqlServerLogin login;
        if (!Prompts().AskSqlServer(login)) {
            LabelStatus->setText(QStringLiteral("ไม่สามารถติดต่อฐานข้อมูลดังกล่าวได้"));
            return;
        }
        DM->oldDBConnection->setSettings(
            TImportThread::SqlServerSource(login.server, login.database, login.user, login.password));
    }
    StartImportThread();
}

void TFrameSystemImportFromJux10::StartImportThread()
{
    if (!TImportThread::Start(*DM, PauseMs)) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, TImportThread::BusyMessage());
        return;
    }
    Timer1->start();
}

void TFrameSystemImportFromJux10::Timer1Timer()
{
    if (!ShowTransferProgress(*DM, ProgressBarTotal, ProgressBarProcess, LabelStatus, RichEdit))
        Timer1->stop();
}
