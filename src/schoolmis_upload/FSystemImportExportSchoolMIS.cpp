/*
 * Lets the user choose one of four exchanges and a set of CSV files, hands both to a worker and
 * shows how the run goes. StartThread copies the choices into a MisOptions, so later changes on
 * the screen do not reach the worker. Progress comes back through m_progress, which is given the
 * bars, the status label and the log built here; tables come back by signal to ShowTable. A run is
 * known by TMISThread::JobName, which lets a reopened screen find it again.
 */
#include "schoolmis_upload/FSystemImportExportSchoolMIS.h"

#include "core/data/DataModule.h"
#include "core/ui/ProgressPanel.h"
#include "core/ui/UserPrompts.h"
#include "platform/widgets/Look.h"
#include "schoolmis_upload/MisThread.h"

#include "platform/widgets/ThaiDateEdit.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

// The order matters: buildWidgets fills pointers that have no initial value in the class, and
// ProgressPanel takes four of them.
TFrameSystemImportExportSchoolMIS::TFrameSystemImportExportSchoolMIS(QWidget *owner)
    : TFrameMasterFrame(owner)
{
    setObjectName(QStringLiteral("FrameSystemImportExportSchoolMIS"));
    buildWidgets();
    m_progress = new ProgressPanel(ProgressBarTotal, ProgressBarProcess, LabelStatus, RichEdit, this);
    Timer1 = m_progress->timer();
    connect(BtnTransfer, &QPushButton::clicked, this, &TFrameSystemImportExportSchoolMIS::BtnTransferClick);
    for (QRadioButton *choice : {EditStudent, EditRegister, EditTranscriptInport, EditTranscriptExport})
        connect(choice, &QRadioButton::clicked, this, &TFrameSystemImportExportSchoolMIS::EditStudentClick);
    // Checking EditStudent from code does not emit clicked, so the first visibility is set by a
    // direct call.
    EditStudentClick();
}

TFrameSystemImportExportSchoolMIS::~TFrameSystemImportExportSchoolMIS() = default;

// Lays the screen out in two columns: the bars across row 0, the button beside the options in rows
// 1 and 2, and the table above the log in row 3, which takes the spare height.
void TFrameSystemImportExportSchoolMIS::buildWidgets()
{
    auto *layout = new QGridLayout(this);
    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    const auto label = [&](const QString &text) {
        auto *made = new QLabel(text, this);
        made->setStyleSheet(caption);
        return made;
    };

    auto *bars = new QGridLayout;
    bars->addWidget(label(QStringLiteral("สถานะโดยรวม")), 0, 0);
    ProgressBarTotal = new QProgressBar(this);
    bars->addWidget(ProgressBarTotal, 1, 0, 1, 2);
    bars->addWidget(label(QStringLiteral("สถานะเฉพาะ")), 2, 0);
    LabelStatus = new QLabel(QStringLiteral("Status"), this);
    bars->addWidget(LabelStatus, 2, 1);
    ProgressBarProcess = new QProgressBar(this);
    bars->addWidget(ProgressBarProcess, 3, 0, 1, 2);
    layout->addLayout(bars, 0, 0, 1, 2);

    BtnTransfer = new QPushButton(QStringLiteral("ถ่ายโอนข้อมูล"), this);
    BtnTransfer->setStyleSheet(Look::buttonStyle());
    layout->addWidget(BtnTransfer, 1, 0, 2, 1);

    auto *options = new QGridLayout;
    options->addWidget(label(QStringLiteral("ถ่ายโอน")), 0, 0);
    EditStudent = new QRadioButton(QStringLiteral("นำเข้าประวัติ"), this);
    EditRegister = new QRadioButton(QStringLiteral("นำเข้าข้อมูลการลงทะเบียน"), this);
    EditTranscriptInport = new QRadioButton(QStringLiteral("นำเข้าข้อมูลผลการเรียน"), this);
    EditTranscriptExport = new QRadioButton(QStringLiteral("ส่งออกข้อมูลผลการเรียน"), this);
    auto *group = new QButtonGroup(this);
    int place = 0;
    for (QRadioButton *choice : {EditStudent, EditRegister, EditTranscriptInport, EditTranscriptExport}) {
        group->addButton(choice);
        // Two buttons to a row, each two columns wide, beside the caption in column 0: place 0
        // gives row 0, column 1, and place 3 gives row 1, column 3.
        options->addWidget(choice, place / 2, 1 + (place % 2) * 2, 1, 2);
        ++place;
    }
    EditStudent->setChecked(true);
    options->addWidget(label(QStringLiteral("สามารถนำเข้าได้หลายไฟล์หร้อมกัน")), 2, 1, 1, 4);

    Label4 = label(QStringLiteral("กำหนดวันที่เข้าเรียน"));
    EditDate = new ThaiDateEdit(this);
    Label2 = label(QStringLiteral("ปีการศึกษา"));
    EditYear = new QSpinBox(this);
    EditYear->setRange(2400, 2700);
    EditZero = new QCheckBox(QStringLiteral("เติม 0 นำหน้ารหัสให้ครบ"), this);
    EditZero->setChecked(true);
    EditZero->setToolTip(QStringLiteral("เติม 0 นำหน้ารหัสให้ครบก่อนโอนเข้า Jux10"));
    EditZeroCnt = new QSpinBox(this);
    EditZeroCnt->setRange(1, 20);
    EditZeroCnt->setValue(5);
    Label5 = label(QStringLiteral("หลัก"));
    options->addWidget(Label4, 3, 0);
    options->addWidget(EditDate, 3, 1);
    options->addWidget(Label2, 3, 2);
    options->addWidget(EditYear, 3, 3);
    options->addWidget(EditZero, 4, 1, 1, 2);
    options->addWidget(EditZeroCnt, 4, 3);
    options->addWidget(Label5, 4, 4);
    options->setColumnStretch(5, 1);
    layout->addLayout(options, 1, 1, 2, 1);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    DataGrid = new QTableWidget(1, 20, splitter);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid->verticalHeader()->setDefaultSectionSize(19);
    DataGrid->horizontalHeader()->setDefaultSectionSize(64);
    DataGrid->horizontalHeader()->hide();
    DataGrid->verticalHeader()->hide();
    RichEdit = new QTextEdit(splitter);
    RichEdit->setReadOnly(true);
    layout->addWidget(splitter, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
}

void TFrameSystemImportExportSchoolMIS::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        BtnTransfer->setEnabled(false);
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    EditYear->setValue(DM->AcademicYear);
    EditDate->setDate(QDate::currentDate());
    EditDate->setFocus();
    m_progress->restartNumbering();
    // a run started before the screen was left goes on: follow it again
    m_progress->followRunning(TMISThread::JobName);
}

// Asks the registry by job name instead of keeping a flag, so a run started before the screen was
// left and reopened also counts. An empty string means no objection to leaving.
QString TFrameSystemImportExportSchoolMIS::LeaveRefusal() const
{
    const std::shared_ptr<JobProgress> run = JobRegistry::find(TMISThread::JobName);
    if (run && run->snapshot().running())
        return QStringLiteral("กำลังถ่ายโอนข้อมูล SchoolMIS อยู่ กรุณารอให้เสร็จก่อน");
    return QString();
}

// Serves the four buttons alike by reading the state of EditStudent rather than the sender. Hidden
// options keep their values, and StartThread passes them on for the other jobs too.
void TFrameSystemImportExportSchoolMIS::EditStudentClick()
{
    const bool students = EditStudent->isChecked();
    for (QWidget *option :
         std::initializer_list<QWidget *>{EditZero, EditZeroCnt, Label5, Label4, EditDate, Label2, EditYear})
        option->setVisible(students);
}

void TFrameSystemImportExportSchoolMIS::BtnTransferClick()
{
    // a run going on keeps its log and its count
    if (Worker::Busy()) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
        return;
    }
    // The log is emptied before the question, so cancelling the file choice leaves it empty.
    RichEdit->clear();
    m_progress->restartNumbering();
    const QStringList files = Prompts().OpenFiles(
        FileQuestion(QStringLiteral("เลือกแฟ้มข้อมูล Comma-Separated Value"),
                     {QStringLiteral("Comma-Separated Value (*.csv)")}, {}, QStringLiteral("csv")));
    if (files.isEmpty())
        return;
    StartThread(files);
}

void TFrameSystemImportExportSchoolMIS::StartThread(const QStringList &files)
{
    MisOptions options;
    // The buttons are exclusive and one is checked from the start, so the last branch stands for
    // EditTranscriptExport.
    options.job = EditStudent->isChecked()            ? MisJob::Students
                  : EditRegister->isChecked()         ? MisJob::Registrations
                  : EditTranscriptInport->isChecked() ? MisJob::Results
                                                      : MisJob::ResultsExport;
    options.year = EditYear->value();
    options.entryDate = EditDate->date();
    options.zeroFill = EditZero->isChecked();
    options.zeroCount = EditZeroCnt->value();
    options.files = files;
    options.defaultYear = DM->AcademicYear;
    options.userId = DM->UserID;
    auto *worker = new TMISThread(options);
    // Set before PrepareWorker runs, so that the hook can still replace the pause.
    worker->PauseMs = PauseMs;
    if (PrepareWorker)
        PrepareWorker(*worker);
    // The signal comes from the worker's thread and widgets may be touched only in the GUI thread,
    // so the call is queued. Connecting before the start keeps the first table from being missed.
    connect(worker, &TMISThread::tableLoaded, this, &TFrameSystemImportExportSchoolMIS::ShowTable,
            Qt::QueuedConnection);
    // The busy check in BtnTransferClick came before the file dialog, so the start can still be
    // refused here.
    if (!m_progress->start(worker, TMISThread::JobName))
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
}

// Sizes the grid to the longest row and at least one cell: rows of 3, 5 and 0 cells give 3 rows
// and 5 columns, and an empty table gives a blank grid of 1 by 1.
void TFrameSystemImportExportSchoolMIS::ShowTable(const QVector<QStringList> &rows)
{
    int columns = 1;
    for (const QStringList &row : rows)
        columns = qMax(columns, int(row.size()));
    // Empty cells are skipped below, so without this clearing they would go on showing the text of
    // the previous table.
    DataGrid->clearContents();
    DataGrid->setColumnCount(columns);
    DataGrid->setRowCount(qMax(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                DataGrid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}
