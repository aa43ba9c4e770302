/*
 * Lets the user pick a kind of data, save an empty import form for it or start a background import
 * of a workbook. The chosen radio button decides the grid's initial rows, the sheet title and the
 * worker's input. A started worker shares a LoadedRows object with the screen, and a timer moves
 * the rows from there into the grid once they are read. That object is also kept outside the
 * screen, so a screen opened later can pick up a run still in progress. setRunning locks the
 * controls for as long as a run lasts.
 */
#include "import_excel/FSystemImportFromXLS.h"

#include "core/data/DataModule.h"
#include "core/ui/ProgressPanel.h"
#include "core/ui/UserPrompts.h"
#include "import_excel/ImportGridModel.h"
#include "import_excel/XlsThread.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/formats/XlsWriter.h"
#include "platform/widgets/Look.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The rows of the last run started from the screen, kept for a screen opened again during it.
std::shared_ptr<LoadedRows> &lastRunRows()
{
    // One pointer for all instances of the screen, null until a first run starts. It keeps the
    // rows alive after the screen that started the run is gone.
    static std::shared_ptr<LoadedRows> rows;
    return rows;
}

const QStringList ExcelFilter = {QStringLiteral("Microsoft Excel Files 2003 (*.xls)")};

} // namespace

TFrameSystemImportFromXLS::TFrameSystemImportFromXLS(QWidget *owner) : TFrameMasterFrame(owner)
{
    setObjectName(QStringLiteral("FrameSystemImportFromXLS"));
    buildLayout();
    // The panel takes the bars, label and log as they are, so buildLayout has to come first.
    m_progress = new ProgressPanel(ProgressBarTotal, ProgressBarProcess, LabelStatus, RichEdit, this);
    Timer1 = m_progress->timer();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each tick checks whether the worker has delivered its rows.
    connect(Timer1, &QTimer::timeout, this, &TFrameSystemImportFromXLS::showLoadedRows);
    // The last look at the rows catches a workbook that was read after the final tick, before the
    // controls are released.
    connect(m_progress, &ProgressPanel::ended, this, [this] {
        showLoadedRows();
        setRunning(false);
    });
    connect(BtnTransfer, &QPushButton::clicked, this, &TFrameSystemImportFromXLS::BtnTransferClick);
    connect(BtnExport, &QPushButton::clicked, this, &TFrameSystemImportFromXLS::BtnExportClick);
    for (QRadioButton *button : kindButtons())
        connect(button, &QRadioButton::clicked, this, &TFrameSystemImportFromXLS::SetupImportGrid);
    // The radio buttons report only clicks, so the kind checked in buildLayout needs this first
    // call.
    SetupImportGrid();
}

TFrameSystemImportFromXLS::~TFrameSystemImportFromXLS() = default;

void TFrameSystemImportFromXLS::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("ถ่ายโอน"), this));
    EditStudent = new QRadioButton(QStringLiteral("นักเรียน"), this);
    EditTeacher = new QRadioButton(QStringLiteral("อาจารย์"), this);
    EditTranscript = new QRadioButton(QStringLiteral("ผลการเรียน"), this);
    EditONet = new QRadioButton(QStringLiteral("ผล O-NET"), this);
    EditBNet = new QRadioButton(QStringLiteral("ผล B-NET"), this);
    const QStringList names = {QStringLiteral("EditStudent"), QStringLiteral("EditTeacher"),
                               QStringLiteral("EditTranscript"), QStringLiteral("EditONet"),
                               QStringLiteral("EditBNet")};
    // The names are matched to the buttons by position, so this list and kindButtons() must keep
    // the same order.
    for (int i = 0; i < kindButtons().size(); ++i) {
        kindButtons()[i]->setObjectName(names[i]);
        kinds->addWidget(kindButtons()[i]);
    }
    EditStudent->setChecked(true);
    kinds->addSpacing(16);
    kinds->addWidget(new QLabel(QStringLiteral("ข้อมูลจากปีการศึกษา"), this));
    EditYear = new QSpinBox(this);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditYear->setRange(2400, 2700);
    // The year is of the Buddhist era. Without a positive AcademicYear it comes from the
    // computer's date: 2024 gives 2024 + 543 = 2567.
    EditYear->setValue(DM && DM->AcademicYear > 0 ? DM->AcademicYear : QDate::currentDate().year() + 543);
    kinds->addWidget(EditYear);
    kinds->addStretch();
    BtnExport = new QPushButton(QStringLiteral("สร้างแบบนำเข้า"), this);
    BtnTransfer = new QPushButton(QStringLiteral("ถ่ายโอนข้อมูล"), this);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnTransfer->setObjectName(QStringLiteral("BtnTransfer"));
    for (QPushButton *button : {BtnExport, BtnTransfer}) {
        button->setStyleSheet(Look::buttonStyle());
        kinds->addWidget(button);
    }
    layout->addLayout(kinds);

    DataGrid = new QTableView(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    GridModel = new ImportGridModel(this);
    DataGrid->setModel(GridModel);
    DataGrid->verticalHeader()->setDefaultSectionSize(19);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DataGrid, 3);

    const QString caption = QStringLiteral("color: %1;").arg(Look::css(Look::captionText()));
    auto *totalLabel = new QLabel(QStringLiteral("สถานะโดยรวม"), this);
    auto *processLabel = new QLabel(QStringLiteral("สถานะเฉพาะ"), this);
    for (QLabel *label : {totalLabel, processLabel})
        label->setStyleSheet(caption);
    ProgressBarTotal = new QProgressBar(this);
    ProgressBarTotal->setObjectName(QStringLiteral("ProgressBarTotal"));
    ProgressBarTotal->setRange(0, 100);
    ProgressBarTotal->setValue(0);
    ProgressBarProcess = new QProgressBar(this);
    ProgressBarProcess->setObjectName(QStringLiteral("ProgressBarProcess"));
    ProgressBarProcess->setValue(0);
    LabelStatus = new QLabel(QStringLiteral("Status"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    layout->addWidget(totalLabel);
    layout->addWidget(ProgressBarTotal);
    layout->addWidget(processLabel);
    layout->addWidget(ProgressBarProcess);
    layout->addWidget(LabelStatus);
    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(RichEdit, 2);
}

QList<QRadioButton *> TFrameSystemImportFromXLS::kindButtons() const
{
    return {EditStudent, EditTeacher, EditTranscript, EditONet, EditBNet};
}

// Permit 1 withdraws the right to import but leaves the export usable. The flag is not set back
// here, so it holds for the life of this screen object.
void TFrameSystemImportFromXLS::OpenFrame(int PermitID)
{
    if (PermitID == 1)
        m_mayImport = false;
    // Applies the permit to the transfer button even when no run is found below.
    setRunning(false);
    // A run started before the screen was left goes on: follow it again.
    if (OpenWorkFrame(PermitID, nullptr) && m_progress->followRunning(TXLSThread::JobName)) {
        setRunning(true);
        // Shows rows that are already read at once instead of at the next tick.
        showLoadedRows();
    }
}

// The buttons share one parent and so exclude each other. Teachers is the answer left when none of
// the other four is checked; a new kind needs its own test before the last line.
XlsImportKind TFrameSystemImportFromXLS::Kind() const
{
    if (EditTranscript->isChecked())
        return XlsImportKind::Transcripts;
    if (EditONet->isChecked())
        return XlsImportKind::ONet;
    if (EditBNet->isChecked())
        return XlsImportKind::BNet;
    return EditStudent->isChecked() ? XlsImportKind::Students : XlsImportKind::Teachers;
}

// Puts the starting rows of the chosen kind in the grid, replacing whatever it showed.
void TFrameSystemImportFromXLS::SetupImportGrid()
{
    GridModel->setRows(std::make_shared<const ImportRows>(XlsImportKinds::setUpRows(Kind())));
}

// Writes the rows the grid holds at that moment to a workbook of the user's choice, titled for the
// checked kind. An empty file name ends it with nothing written.
void TFrameSystemImportFromXLS::BtnExportClick()
{
    const QString file = Prompts().SaveFile(
        FileQuestion(QStringLiteral("สร้างแบบนำเข้า Microsoft Excel"), ExcelFilter, {}, QStringLiteral("xls")));
    if (file.isEmpty())
        return;
    XlsWriter writer(XlsImportKinds::sheetTitle(Kind()));
    writer.setFooter(QStringLiteral("Page &P of &N"));
    const ImportRows &rows = *GridModel->rows();
    for (int r = 0; r < rows.size(); ++r) {
        // The first row holds the column headings and is written in bold.
        if (r == 0) {
            writer.appendTextRow(rows[r], XlsWriter::RowStyle::Bold);
            continue;
        }
        QVector<XlsCell> cells;
        // Empty texts become blank cells rather than cells holding an empty text.
        for (const QString &text : rows[r])
            cells << (text.isEmpty() ? XlsCell::blank() : XlsCell::fromText(text));
        writer.appendRow(cells);
    }
    // An empty message means the file was saved.
    const QString error = writer.save(file);
    if (!error.isEmpty())
        Prompts().Notice(UserPrompts::NoticeKind::Error, {}, error);
}

void TFrameSystemImportFromXLS::BtnTransferClick()
{
    // Asked before the log is cleared, so the messages of a run in progress stay on the screen.
    if (Worker::Busy()) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
        return;
    }
    RichEdit->clear();
    m_progress->restartNumbering();
    const QString file = Prompts().OpenFile(
        FileQuestion(QStringLiteral("เลือกแฟ้มข้อมูล Microsoft Excel"), ExcelFilter, {}, QStringLiteral("xls")));
    if (file.isEmpty())
        return;
    StartXlsThread(file);
}

void TFrameSystemImportFromXLS::StartXlsThread(const QString &file)
{
    // Asked again because another job can have started while the file dialog was open.
    if (Worker::Busy()) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
        return;
    }
    XlsImportInput input;
    input.kind = Kind();
    input.year = EditYear->value();
    input.file = file;
    // The worker gets this same object, which is how its rows reach the grid.
    auto rows = std::make_shared<LoadedRows>();
    auto *worker = new TXLSThread(input, *DM, rows);
    worker->PauseMs = PauseMs;
    // The callback holds a copy of this pointer and not the screen, because the run can outlast
    // the screen.
    TDM *dm = DM;
    worker->FirstRefusal = [dm](const QString &message) {
        if (!dm->DataSetErrorDialog)
            return;
        // The dialog wants a data set along with the error, so an otherwise unused query is made
        // to carry the name and the connection.
        Query dataSet(dm->DBConnection.get());
        dataSet.setObjectName(QStringLiteral("QueryImport"));
        dm->DataSetErrorDialog(dataSet, DatabaseError(message));
    };
    // When the start is refused, the rows of the earlier run, the grid and the controls all stay
    // as they were.
    if (!m_progress->start(worker, TXLSThread::JobName)) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
        return;
    }
    // From here on showLoadedRows looks at this run; it finds no rows until the workbook is read.
    lastRunRows() = rows;
    // the grid shows this run's workbook once it is read, and never the last one's
    SetupImportGrid();
    setRunning(true);
}

void TFrameSystemImportFromXLS::setRunning(bool running)
{
    // Both conditions are needed: the end of a run must not give the button back to a user without
    // the right to import.
    BtnTransfer->setEnabled(m_mayImport && !running);
    BtnExport->setEnabled(!running);
    // Year and kind were copied into the worker's input at the start, so they stay locked to match
    // the run on show.
    EditYear->setEnabled(!running);
    for (QRadioButton *button : kindButtons())
        button->setEnabled(!running);
}

void TFrameSystemImportFromXLS::showLoadedRows()
{
    if (!lastRunRows())
        return;
    // Null while the worker has not yet delivered the workbook; the grid then keeps its starting
    // rows.
    const std::shared_ptr<const ImportRows> rows = lastRunRows()->rows();
    // Comparing the pointers, not the contents, hands each set of rows to the grid once instead of
    // again at every tick.
    if (rows && rows != GridModel->rows())
        GridModel->setRows(rows);
}
