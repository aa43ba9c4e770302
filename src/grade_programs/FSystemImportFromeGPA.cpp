/*
 * Lays out the import screen and hands the chosen database file to a background worker. A click on
 * the button clears the log, asks for the file and passes its path to StartThread, which offers a
 * new TGPAThread to Worker::Start. Once the start succeeds, the ProgressPanel takes over and
 * follows the worker's shared JobProgress through the widgets. OpenFrame attaches the same panel
 * to a run that is already going, found by TGPAThread::JobName, so a start has to use that name
 * too.
 */
#include "grade_programs/FSystemImportFromeGPA.h"

#include "core/data/DataModule.h"
#include "core/ui/ProgressPanel.h"
#include "core/ui/UserPrompts.h"
#include "platform/widgets/Look.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

TFrameSystemImportFromeGPA::TFrameSystemImportFromeGPA(QWidget *owner) : TFrameMasterFrame(owner)
{
    setObjectName(QStringLiteral("FrameSystemImportFromeGPA"));
    auto *layout = new QGridLayout(this);
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    auto label = [&](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setStyleSheet(caption);
        return l;
    };
    BtnTransfer = new QPushButton(QStringLiteral("ถ่ายโอนข้อมูล"), this);
    BtnTransfer->setObjectName(QStringLiteral("BtnTransfer"));
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    ProgressBarTotal = new QProgressBar(this);
    ProgressBarTotal->setObjectName(QStringLiteral("ProgressBarTotal"));
    ProgressBarTotal->setRange(0, 200);
    ProgressBarProcess = new QProgressBar(this);
    ProgressBarProcess->setObjectName(QStringLiteral("ProgressBarProcess"));
    LabelStatus = new QLabel(QStringLiteral("Status"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    layout->addWidget(BtnTransfer, 0, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(label(QStringLiteral("สถานะโดยรวม")), 1, 0, 1, 2);
    layout->addWidget(ProgressBarTotal, 2, 0, 1, 2);
    layout->addWidget(label(QStringLiteral("สถานะเฉพาะ")), 3, 0);
    layout->addWidget(LabelStatus, 3, 1);
    layout->addWidget(ProgressBarProcess, 4, 0, 1, 2);
    layout->addWidget(label(QStringLiteral("ข้อผิดพลาด")), 5, 0, 1, 2);
    layout->addWidget(RichEdit, 6, 0, 1, 2);
    layout->setRowStretch(6, 1);
    layout->setColumnStretch(1, 1);

    // The panel gets the pointers of both bars, the status line and the log, so it must be built
    // after them. Timer1 is the panel's own timer and exists only from here on.
    m_progress = new ProgressPanel(ProgressBarTotal, ProgressBarProcess, LabelStatus, RichEdit, this);
    Timer1 = m_progress->timer();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(BtnTransfer, &QPushButton::clicked, this, &TFrameSystemImportFromeGPA::BtnTransferClick);
}

TFrameSystemImportFromeGPA::~TFrameSystemImportFromeGPA() = default;

void TFrameSystemImportFromeGPA::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        BtnTransfer->setEnabled(false);
    // A run started before the screen was left goes on: follow it again.
    if (OpenWorkFrame(PermitID, nullptr))
        m_progress->followRunning(TGPAThread::JobName);
}

void TFrameSystemImportFromeGPA::BtnTransferClick()
{
    RichEdit->clear();
    m_progress->restartNumbering();
    const QString file = Prompts().OpenFile(
        FileQuestion(QStringLiteral("เลือกแฟ้ม Microsoft Access Executable Files"),
                     {QStringLiteral("Microsoft Access Executable Files (*.[mM][dD][eEbB])"),
                      QStringLiteral("All files (*)")},
                     {}, QStringLiteral("mdb")));
    // An empty path means no file was chosen: the status line says so and no worker is created.
    if (file.isEmpty()) {
        LabelStatus->setText(QStringLiteral("ไม่พบแฟ้มข้อมูลดังกล่าว"));
        return;
    }
    StartThread(file);
}

bool TFrameSystemImportFromeGPA::StartThread(const QString &file)
{
    auto *worker = new TGPAThread(*DM, file);
    // The pause and the optional reader are set before the start, since the worker may already be
    // running once Worker::Start returns.
    worker->PauseMs = PauseMs;
    if (SourceReader)
        worker->ReadSource = SourceReader;
    // Taken before the start, so the panel gets its progress without using the worker pointer
    // again afterwards.
    std::shared_ptr<JobProgress> progress = worker->progress();
    // When the start is refused, the user gets the busy message and the panel is not pointed at
    // the new progress.
    if (!Worker::Start(worker, TGPAThread::JobName)) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
        return false;
    }
    m_progress->follow(progress);
    return true;
}
