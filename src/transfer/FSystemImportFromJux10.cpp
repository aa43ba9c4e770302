/*
 * Turns the user's choices into a source on DM->oldDBConnection and a TransferChoice, then starts
 * the transfer engine with both. BtnTransferClick must set the two before StartImportThread, which
 * hands DM and m_choice to the engine. The progress panel follows the run from there, and
 * OpenFrame can attach a new panel to a run already going on.
 */
#include "transfer/FSystemImportFromJux10.h"

#include "core/data/DataModule.h"
#include "core/settings/FDatabaseConfig.h"
#include "core/ui/ProgressPanel.h"
#include "core/ui/UserPrompts.h"
#include "platform/widgets/Look.h"

TFrameSystemImportFromJux10::TFrameSystemImportFromJux10(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    for (QLabel *label : {Label1, Label3, Label6, Label7})
        label->setStyleSheet(caption);
    m_progress = new ProgressPanel(ProgressBarTotal, ProgressBarProcess, LabelStatus, RichEdit, this);
    m_progress->setCompleteScale(10);
    Timer1 = m_progress->timer();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(BtnTransfer, &QPushButton::clicked, this, &TFrameSystemImportFromJux10::BtnTransferClick);
}

TFrameSystemImportFromJux10::~TFrameSystemImportFromJux10() = default;

void TFrameSystemImportFromJux10::OpenFrame(int PermitID)
{
    // With PermitID 1 the screen opens with its transfer button disabled, but it can still follow
    // a run.
    if (PermitID == 1)
        BtnTransfer->setEnabled(false);
    // A run started before the screen was left goes on: follow it again.
    if (OpenWorkFrame(PermitID, nullptr))
        m_progress->followRunning(TImportThread::JobName);
}

void TFrameSystemImportFromJux10::BtnTransferClick()
{
    // Asked before anything changes, because the source connection is shared through DM and the
    // log may belong to the run going on.
    if (Worker::Busy()) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, TImportThread::BusyMessage());
        return;
    }
    RichEdit->clear();
    m_choice.basic = EditBasic->isChecked();
    m_choice.students = EditStudent->isChecked();
    m_choice.teachers = EditCheacher->isChecked();
    m_choice.school = EditSchool->isChecked();

    if (EditAccess->isChecked()) {
        const QString file = Prompts().OpenFile(DatabaseConfig::DatabaseFileQuestion());
        if (file.isEmpty()) {
            // An empty name means no file was chosen. The source settings stay as they were and no
            // run starts.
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
    const std::shared_ptr<JobProgress> progress = TImportThread::Start(*DM, m_choice, PauseMs);
    // Start can still refuse after the check in BtnTransferClick, since a worker may have begun
    // while a prompt was open.
    if (!progress) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, TImportThread::BusyMessage());
        return;
    }
    m_progress->follow(progress);
}

void TFrameSystemImportFromJux10::Timer1Timer()
{
    m_progress->tick();
}
