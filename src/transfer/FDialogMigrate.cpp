/*
 * Runs the upgrade dialog as a chain of events on the GUI thread. BtnOkClick moves the database to
 * UpgradeCopy, makes that file the source on DM->oldDBConnection and starts the transfer, which
 * the progress panel then follows. The panel's ended signal leads to RunEnded, which either
 * finishes at once or first probes the old file for a password and may put it back. Timer1 and
 * m_probing together decide whether the dialog may close, and m_takenOver carries the outcome back
 * to ExecuteTakeover.
 */
#include "transfer/FDialogMigrate.h"

#include "core/data/DataModule.h"
#include "core/ui/ProgressPanel.h"
#include "platform/formats/AccessCopy.h"
#include "platform/widgets/Look.h"
#include "transfer/DatabaseFiles.h"
#include "transfer/ImportThread.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <memory>

TFormDialogMigrate::TFormDialogMigrate(QWidget *owner) : TFormMasterDialog(owner)
{
    Ui::TFormDialogMigrate::setupUi(Content());
    setWindowTitle(QStringLiteral("ปรับปรุงรุ่นของฐานข้อมูล"));
    resize(547, 367);
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    for (QLabel *label : {Label1, Label3, Label6})
        label->setStyleSheet(caption);
    const QString number = caption + QStringLiteral(" font-weight: bold;");
    LabelCur->setStyleSheet(number);
    LabelReq->setStyleSheet(number);
    for (QPushButton *button : {BtnOk, BtnCancel, BtnExit})
        button->setStyleSheet(Look::buttonStyle());
    m_progress = new ProgressPanel(ProgressBarTotal, ProgressBarProcess, LabelStatus, RichEdit, this);
    m_progress->setCompleteScale(10);
    // The timer belongs to the panel; Running reads its activity as the sign that a transfer is
    // being followed.
    Timer1 = m_progress->timer();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_progress, &ProgressPanel::ended, this, &TFormDialogMigrate::RunEnded);
    connect(BtnOk, &QPushButton::clicked, this, &TFormDialogMigrate::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
    connect(BtnExit, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogMigrate::~TFormDialogMigrate() = default;

void TFormDialogMigrate::Execute(int current, int required)
{
    LabelCur->setNum(current);
    LabelReq->setNum(required);
    ShowCentred();
}

bool TFormDialogMigrate::ExecuteTakeover(const QString &accessFile)
{
    Label1->setText(QStringLiteral("นำข้อมูลจากแฟ้ม Microsoft Access เข้าสู่โปรแกรม"));
    Label2->setText(QStringLiteral("แฟ้มฐานข้อมูลที่พบคือแฟ้ม Microsoft Access"));
    LabelCur->setText(QFileInfo(accessFile).fileName());
    LabelReq->setNum(RequiredDatabaseVersion);
    LabelMsg->setText(QStringLiteral("ท่านต้องการนำข้อมูลจากแฟ้มนี้เข้าสู่ฐานข้อมูลใหม่หรือไม่ ?"));
    ShowCentred();
    return m_takenOver;
}

void TFormDialogMigrate::ShowCentred()
{
    // In the middle of the screen: it comes at start-up, before the main window.
    if (QScreen *screen = this->screen()) {
        // Pending layout changes are applied first, so that width and height are final when the
        // position is computed.
        if (layout())
            layout()->activate();
        // At 547 by 367 in an available area of 1920 by 1040 from the origin, the centre is (959,
        // 519) and half the size (273, 183), so the dialog moves to (686, 336).
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    ShowModal();
}

bool TFormDialogMigrate::Running() const
{
    // The probe starts only after the followed run has ended, so m_probing has to keep the dialog
    // open for that stretch.
    return Timer1->isActive() || m_probing;
}

void TFormDialogMigrate::reject()
{
    if (!Running())
        TFormMasterDialog::reject();
}

void TFormDialogMigrate::closeEvent(QCloseEvent *event)
{
    if (Running())
        event->ignore();
    else
        TFormMasterDialog::closeEvent(event);
}

void TFormDialogMigrate::ShowProblem(const QString &text)
{
    LabelStatus->setText(text);
    RichEdit->append(text);
}

void TFormDialogMigrate::BtnOkClick()
{
    // These are not shown again, so a dialog makes one attempt. After a failed move BtnCancel is
    // still enabled and m_takenOver still false.
    BtnExit->hide();
    BtnOk->hide();
    LabelMsg->hide();
    UpgradeCopy = DatabaseFiles::UpgradeCopyName(DM->AppDir, now());
    const QString why = DatabaseFiles::MoveAside(*DM, UpgradeCopy);
    if (!why.isEmpty()) {
        UpgradeCopy.clear();
        ShowProblem(why);
        return;
    }
    RichEdit->clear();
    DM->oldDBConnection->setSettings(TImportThread::FileSource(UpgradeCopy));
    StartImportThread();
}

void TFormDialogMigrate::StartImportThread()
{
    // All four flags are set, as an upgrade offers no choice of parts, unlike the import screen.
    const std::shared_ptr<JobProgress> progress =
        TImportThread::Start(*DM, TransferChoice{true, true, true, true}, PauseMs);
    if (!progress) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, TImportThread::BusyMessage());
        return;
    }
    // Disabled only once a run exists; after a refused start the user can still leave.
    BtnCancel->setEnabled(false);
    BtnClose->setEnabled(false);
    m_progress->follow(progress);
}

void TFormDialogMigrate::Timer1Timer()
{
    m_progress->tick();
}

void TFormDialogMigrate::RunEnded()
{
    // The outcome is recognised by the text the run left in the status label, so nothing may
    // overwrite that label before this comparison. Only a real Access file that failed to open is
    // worth probing.
    if (LabelStatus->text() == TImportThread::OpenFailedText() && AccessCopy::isAccessFile(UpgradeCopy))
        ProbeEncrypted();
    else
        Finish(false);
}

void TFormDialogMigrate::ProbeEncrypted()
{
    m_probing = true;
    // Shared by the worker, which writes it, and the finished handler, which reads it after the
    // worker's function has returned, so no lock is needed. The path is copied too, which keeps
    // the worker away from the dialog's fields.
    auto encrypted = std::make_shared<bool>(false);
    const QString file = UpgradeCopy;
    auto *probe = new FunctionWorker(
        [file, encrypted](FunctionWorker &) { *encrypted = AccessCopy::isPasswordEncrypted(file); });
    probe->Exclusive = false;
    connect(probe, &QThread::finished, this, [this, encrypted] {
        m_probing = false;
        // PutBackEncrypted runs only when the probe found a password; otherwise Finish gets false
        // and the fresh database stays in place.
        Finish(*encrypted && PutBackEncrypted());
    });
    Worker::Start(probe);
}

void TFormDialogMigrate::Finish(bool putBack)
{
    // Set only here, so a dialog cancelled before a run reports false.
    m_takenOver = !putBack;
    BtnCancel->setEnabled(true);
    BtnClose->setEnabled(true);
}

bool TFormDialogMigrate::PutBackEncrypted()
{
    const QString original = DM->DatabaseFile;
    const QString why = DatabaseFiles::PutBack(*DM, UpgradeCopy);
    ShowProblem(QStringLiteral("แฟ้ม %1 เป็นแฟ้ม Microsoft Access ที่ตั้งรหัสผ่านไว้ โปรแกรมจึงอ่านข้อมูลไม่ได้ "
                               "ให้เปิดแฟ้มด้วย Microsoft Access ยกเลิกรหัสผ่านของฐานข้อมูลแล้วบันทึก "
                               "จากนั้นเริ่มโปรแกรมใหม่")
                    .arg(QFileInfo(original).fileName()));
    if (why.isEmpty())
        ShowProblem(QStringLiteral("แฟ้มเดิมถูกนำกลับไว้ที่เดิมแล้ว"));
    else
        ShowProblem(why);
    UpgradeCopy.clear();
    // True even when PutBack gave a reason: the data was not taken over in either case, and the
    // reason has been shown.
    return true;
}
