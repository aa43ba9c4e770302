#include "transfer/FSystemImportFromJux10.h"

#include "core/data/DataModule.h"
#include "core/settings/FDialogSQLConfig.h"
#include "core/ui/ProgressPanel.h"
#include "platform/widgets/Look.h"

#include <QFileDialog>
#include <QMessageBox>

namespace
{

QString askSourceFile(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("เลือกแฟ้มข้อมูล Microsoft Access"));
    dialog.setObjectName(QStringLiteral("OpenDialogDB"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Microsoft Access Files 2003 (*.mdb)"),
                           QStringLiteral("Microsoft Access Files 2007 (*.accdb)")});
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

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

    chooseFile = [this] { return askSourceFile(this); };
    askSqlServer = [this](QString &server, QString &database, QString &user, QString &password) {
        return (new TFormDialogSQLConfig(this))->Execute(server, database, user, password);
    };
    notice = [this](const QString &text) {
        QMessageBox::information(this, QString(), text, QMessageBox::Ok);
    };
}

TFrameSystemImportFromJux10::~TFrameSystemImportFromJux10() = default;

void TFrameSystemImportFromJux10::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        BtnTransfer->setEnabled(false);
    // A run started before the screen was left goes on: follow it again.
    if (OpenWorkFrame(PermitID, nullptr))
        m_progress->followRunning(TImportThread::JobName);
}

void TFrameSystemImportFromJux10::BtnTransferClick()
{
    if (Worker::Busy()) {
        notice(TImportThread::BusyMessage());
        return;
    }
    RichEdit->clear();
    m_choice.basic = EditBasic->isChecked();
    m_choice.students = EditStudent->isChecked();
    m_choice.teachers = EditCheacher->isChecked();
    m_choice.school = EditSchool->isChecked();

    if (EditAccess->isChecked()) {
        const QString file = chooseFile();
        if (file.isEmpty()) {
            LabelStatus->setText(QStringLiteral("ไม่พบแฟ้มข้อมูลดังกล่าว"));
            return;
        }
        DM->oldDBConnection->setSettings(TImportThread::FileSource(file));
    } else {
        QString server, database, user, password;
        if (!askSqlServer(server, database, user, password)) {
            LabelStatus->setText(QStringLiteral("ไม่สามารถติดต่อฐานข้อมูลดังกล่าวได้"));
            return;
        }
        DM->oldDBConnection->setSettings(TImportThread::SqlServerSource(server, database, user, password));
    }
    StartImportThread();
}

void TFrameSystemImportFromJux10::StartImportThread()
{
    const std::shared_ptr<JobProgress> progress = TImportThread::Start(*DM, m_choice, PauseMs);
    if (!progress) {
        notice(TImportThread::BusyMessage());
        return;
    }
    m_progress->follow(progress);
}

void TFrameSystemImportFromJux10::Timer1Timer()
{
    m_progress->tick();
}
