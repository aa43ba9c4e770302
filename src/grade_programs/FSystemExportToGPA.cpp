/*
 * Lets the user pick one of five export targets, set its options and start the grade export on a
 * worker. The checked target radio button drives everything: its click handler shows a page and
 * switches the shared options, and the start handler reads it again to validate the choices, ask
 * for a folder or file and build the worker's options. While a run lasts, the start buttons and
 * options are locked, and the progress panel's ended signal unlocks them. OpenFrame has to come
 * before a start, because it stores the permit, fills the lists and picks up a run that is still
 * going.
 */
#include "grade_programs/FSystemExportToGPA.h"

#include "core/data/DataModule.h"
#include "core/ui/ProgressPanel.h"
#include "core/ui/UserPrompts.h"
#include "grade_programs/GradeExportThread.h"
#include "platform/dataset/SqlRows.h"
#include "platform/widgets/Look.h"

#include "platform/widgets/ThaiDateEdit.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The values are indexes into PageControl, so their order has to match the order in which
// buildLayout adds the pages.
enum Page { TabDepartment, TabGPA, TabPP3 };

// Names the widget and hands back the same pointer with its own type, so a control can be created,
// named and stored in one expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    return label;
}

// Day, month and year in digits, as the program's other date editors show them, whatever language
// the system is set to (without one, Qt names the month in English).
const QString PerformingArtsInstitute = QStringLiteral("สถาบันบัณฑิตพัฒนศิลป์");

} // namespace

TFrameSystemExportToGPA::TFrameSystemExportToGPA(QWidget *owner) : TFrameMasterFrame(owner)
{
    setObjectName(QStringLiteral("FrameSystemExportToGPA"));
    // Must come before the panel is made: ProgressPanel is handed the progress bar, status label
    // and log that buildLayout creates.
    buildLayout();
    m_progress = new ProgressPanel(ProgressBarProcess, nullptr, LabelStatus, RichLoad, this);
    Timer1 = m_progress->timer();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_progress, &ProgressPanel::ended, this, &TFrameSystemExportToGPA::runEnded);
}

TFrameSystemExportToGPA::~TFrameSystemExportToGPA() = default;

void TFrameSystemExportToGPA::buildLayout()
{
    auto *top = new QGridLayout;
    top->addWidget(caption(QStringLiteral("สถานะการถ่ายโอนข้อมูล"), this), 0, 0);
    LabelStatus = named(new QLabel(QStringLiteral("-"), this), "LabelStatus");
    top->addWidget(LabelStatus, 0, 1, 1, 3);
    ProgressBarProcess = named(new QProgressBar(this), "ProgressBarProcess");
    top->addWidget(ProgressBarProcess, 1, 0, 1, 4);

    Label4 = named(caption(QStringLiteral("ปีการศึกษา"), this), "Label4");
    EditYear = named(new QSpinBox(this), "EditYear");
    // QSpinBox clamps to this range, so an academic year outside it set by fillLists would be
    // moved to the nearest bound without notice.
    EditYear->setRange(2400, 2700);
    Label6 = named(caption(QStringLiteral("ชั้น"), this), "Label6");
    EditClass = named(new QComboBox(this), "EditClass");
    Label1 = named(caption(QStringLiteral("หลักสูตร"), this), "Label1");
    EditCourseID = named(new QComboBox(this), "EditCourseID");
    // The order of the entries is data: choices() sends the index plus one as coursePosition, and
    // fillLists picks the second entry by its index.
    EditCourseID->addItems({QStringLiteral("แกนกลางการศึกษาขั้นพื้นฐาน"), QStringLiteral("วิทยาลัยนาฎศิลป์"),
                            QStringLiteral("พระปริยัติธรรมแผนกสามัญศึกษา"), QStringLiteral("อิสลามศึกษา")});
    top->addWidget(Label4, 2, 0);
    top->addWidget(EditYear, 2, 1);
    top->addWidget(Label6, 2, 2);
    top->addWidget(EditClass, 2, 3);
    top->addWidget(Label1, 3, 0);
    top->addWidget(EditCourseID, 3, 1, 1, 3);

    auto *targets = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    EditDepartment = named(new QRadioButton(QStringLiteral("ส่งต้นสังกัด"), this), "EditDepartment");
    EditGPA = named(new QRadioButton(QStringLiteral("ส่งออกโปรแกรม GPA"), this), "EditGPA");
    EditOBEC = named(new QRadioButton(QStringLiteral("ส่ง ทปอ."), this), "EditOBEC");
    EditOPEC = named(new QRadioButton(QStringLiteral("ส่ง สช."), this), "EditOPEC");
    EditPP3 = named(new QRadioButton(QStringLiteral("ส่ง ปพ.3"), this), "EditPP3");
    for (QRadioButton *radio : {EditDepartment, EditGPA, EditOBEC, EditOPEC, EditPP3}) {
        group->addButton(radio);
        targets->addWidget(radio);
    }
    // clicked is used rather than toggled, so a handler runs for the button the user pressed and
    // not also for the one that lost its check. It does not run for setChecked().
    connect(EditDepartment, &QRadioButton::clicked, this, &TFrameSystemExportToGPA::EditDepartmentClick);
    connect(EditGPA, &QRadioButton::clicked, this, &TFrameSystemExportToGPA::EditGPAClick);
    connect(EditOBEC, &QRadioButton::clicked, this, &TFrameSystemExportToGPA::EditOBECClick);
    connect(EditOPEC, &QRadioButton::clicked, this, &TFrameSystemExportToGPA::EditOPECClick);
    connect(EditPP3, &QRadioButton::clicked, this, &TFrameSystemExportToGPA::EditPP3Click);

    PageControl = named(new QStackedWidget(this), "PageControl");
    // TabDepartment
    auto *department = new QWidget(PageControl);
    auto *dl = new QGridLayout(department);
    BtnDepartment = named(new QPushButton(QStringLiteral("ส่ง ทปอ."), department), "BtnDepartment");
    // No button group is needed for this pair: Qt makes radio buttons with the same parent
    // exclusive, and the page widget keeps them apart from the target buttons above.
    Edit5Term = named(new QRadioButton(QStringLiteral("5 ภาค"), department), "Edit5Term");
    Edit6Term = named(new QRadioButton(QStringLiteral("6 ภาค"), department), "Edit6Term");
    Edit5Term->setChecked(true);
    LabelPermit = named(caption(QStringLiteral("อนุมัติจบ ณ วันที่"), department), "LabelPermit");
    EditDate = named(new ThaiDateEdit(department), "EditDate");
    LabelFlag = named(caption(QStringLiteral("การจบ"), department), "LabelFlag");
    EditFlag = named(new QComboBox(department), "EditFlag");
    // The index of the chosen entry is passed on as graduation, counted from 0, so entries must
    // not be reordered without changing what reads it.
    EditFlag->addItems({QStringLiteral("จบปกติ"), QStringLiteral("จบภาคฤดูร้อน"), QStringLiteral("จบไม่พร้อมรุ่น")});
    // Edit5Term was checked before its toggled signal is connected below, so the starting state
    // has to be set by hand here.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelPermit, EditDate, LabelFlag, EditFlag})
        w->setEnabled(false);
    dl->addWidget(BtnDepartment, 0, 0);
    dl->addWidget(Edit5Term, 0, 1);
    dl->addWidget(Edit6Term, 0, 2);
    dl->addWidget(LabelPermit, 1, 0);
    dl->addWidget(EditDate, 1, 1);
    dl->addWidget(LabelFlag, 1, 2);
    dl->addWidget(EditFlag, 1, 3);
    dl->addWidget(caption(QStringLiteral("*กรณึ 6 ภาค ต้องกำหนดวันอนุมัติจบ"), department), 2, 0, 1, 4);
    // Listening to one button of the pair is enough: checking Edit6Term unchecks Edit5Term, which
    // arrives here as five == false and enables the permit date and graduation controls.
    connect(Edit5Term, &QRadioButton::toggled, this, [this](bool five) {
        for (QWidget *w : std::initializer_list<QWidget *>{LabelPermit, EditDate, LabelFlag, EditFlag})
            w->setEnabled(!five);
    });
    // TabGPA
    auto *gpa = new QWidget(PageControl);
    auto *gl = new QHBoxLayout(gpa);
    BtnGPA = named(new QPushButton(QStringLiteral("ส่งออกโปรแกรม GPA57"), gpa), "BtnGPA");
    EditExportM6 = named(new QCheckBox(QStringLiteral("ส่งออกเฉพาะชั้น"), gpa), "EditExportM6");
    EditExportM6->setToolTip(QStringLiteral("ส่งออกเฉพาะชั้นที่ระบุเท่านั้น"));
    EditExportM6->setChecked(true);
    EditClassEx = named(new QComboBox(gpa), "EditClassEx");
    connect(EditExportM6, &QCheckBox::toggled, EditClassEx, &QWidget::setEnabled);
    gl->addWidget(BtnGPA);
    gl->addWidget(EditExportM6);
    gl->addWidget(EditClassEx);
    // TabPP3
    auto *pp3 = new QWidget(PageControl);
    auto *pl = new QHBoxLayout(pp3);
    BtnPP3 = named(new QPushButton(QStringLiteral("ส่งออก ปพ.3"), pp3), "BtnPP3");
    EditCurriculumID = named(new QComboBox(pp3), "EditCurriculumID");
    EditPP3Date = named(new ThaiDateEdit(pp3), "EditPP3Date");
    pl->addWidget(BtnPP3);
    pl->addWidget(caption(QStringLiteral("หลักสูตร"), pp3));
    pl->addWidget(EditCurriculumID);
    pl->addWidget(caption(QStringLiteral("อนุมัติจบ ณ วันที่"), pp3));
    pl->addWidget(EditPP3Date);
    // The first page added becomes the current one, so the screen opens on TabDepartment.
    PageControl->addWidget(department);
    PageControl->addWidget(gpa);
    PageControl->addWidget(pp3);
    // All three buttons lead to the same slot, which does not look at the sender; target() decides
    // from the radio buttons what is exported.
    for (QPushButton *button : {BtnDepartment, BtnGPA, BtnPP3}) {
        button->setStyleSheet(Look::buttonStyle());
        connect(button, &QPushButton::clicked, this, &TFrameSystemExportToGPA::BtnGPAClick);
    }

    RichLoad = named(new QTextEdit(this), "RichLoad");
    RichLoad->setReadOnly(true);
    RichLoad->setLineWrapMode(QTextEdit::NoWrap);
    RichLoad->setAcceptRichText(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(targets);
    layout->addWidget(PageControl);
    layout->addWidget(caption(QStringLiteral("ข้อมูลส่งออก"), this));
    layout->addWidget(RichLoad, 1);

    // setChecked() emits no clicked signal, so EditOBECClick does not run here. The first page and
    // the caption given to BtnDepartment above already belong to this target.
    EditOBEC->setChecked(true);
}

void TFrameSystemExportToGPA::OpenFrame(int PermitID)
{
    // Kept because runEnded needs it later: with permit 1 the start buttons stay disabled after a
    // run as well.
    m_permit = PermitID;
    if (PermitID == 1)
        setStartButtons(false);
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    // The lists are filled by appending, without clearing them first, so each call adds to what
    // the boxes already hold.
    fillLists();
    // A run started before the screen was left goes on: follow it again.
    if (m_progress->followRunning(TiGPAThread::JobName)) {
        // Locking comes after fillLists, which sets this screen's defaults. The options the
        // running export was started with are not restored into the controls; runEnded lifts the
        // lock when the panel reports the end.
        setStartButtons(false);
        setOptionsEnabled(false);
    }
}

void TFrameSystemExportToGPA::fillLists()
{
    DbConnection &db = *DM->DBConnection;
    QSqlQuery school = db.exec(QStringLiteral("SELECT Department FROM VRegExportSchool"), {});
    // Just the first row is looked at. Without a row, or with any other department, the box keeps
    // its first entry, so coursePosition is 1 instead of 2.
    if (nextRow(school) && school.value(0).toString() == PerformingArtsInstitute)
        EditCourseID->setCurrentIndex(1);

    QSqlQuery classes =
        db.exec(QStringLiteral("SELECT c.ClassID, c.ClassSName, c.CurriculumID, u.CurriculumName"
                               " FROM RegBClass c"
                               " INNER JOIN RegBCurriculum u ON u.CurriculumID = c.CurriculumID"
                               " WHERE c.ActiveStatus = 1 ORDER BY c.ClassID"),
                {});
    while (nextRow(classes)) {
        // Each entry carries the pair class ID, curriculum ID. choices() reads them back by
        // position, 0 and 1, so the two places have to change together.
        const QVariantList row = {classes.value(0), classes.value(2)};
        EditClass->addItem(classes.value(1).toString(), row);
        EditClassEx->addItem(classes.value(1).toString(), row);
    }
    // Selects the class with the highest ID, since the query sorts by it: with six classes the
    // index is 5. With none it becomes -1, no selection, which refusal() tests for.
    EditClass->setCurrentIndex(EditClass->count() - 1);
    EditClassEx->setCurrentIndex(EditClassEx->count() - 1);

    QSqlQuery curricula = db.exec(QStringLiteral("SELECT CurriculumID, CurriculumName FROM RegBCurriculum"
                                                 " WHERE ActiveStatus = 1 ORDER BY CurriculumID"),
                                  {});
    while (nextRow(curricula))
        EditCurriculumID->addItem(curricula.value(1).toString(), curricula.value(0));
    EditCurriculumID->setCurrentIndex(EditCurriculumID->count() > 0 ? 0 : -1);

    EditDate->setDate(DM->PermitDate.date());
    // Both permit dates start out equal but are edited separately, and choices() passes each in a
    // field of its own.
    EditPP3Date->setDate(EditDate->date());
    EditYear->setValue(DM->AcademicYear);
    EditYear->setFocus();
}

// Switches each editor together with its caption. A disabled editor keeps its value, and choices()
// still reads it. The target buttons that lead here are locked during a run, so the states saved
// by setOptionsEnabled cannot go stale.
void TFrameSystemExportToGPA::setTopOptions(bool classOn, bool yearOn, bool courseOn)
{
    Label6->setEnabled(classOn);
    EditClass->setEnabled(classOn);
    Label4->setEnabled(yearOn);
    EditYear->setEnabled(yearOn);
    Label1->setEnabled(courseOn);
    EditCourseID->setEnabled(courseOn);
}

void TFrameSystemExportToGPA::EditDepartmentClick()
{
    PageControl->setCurrentIndex(TabDepartment);
    // This page also serves EditOBECClick, so both handlers have to set the button's text;
    // otherwise it would keep the one of the target chosen before.
    BtnDepartment->setText(QStringLiteral("ส่งต้นสังกัด"));
    setTopOptions(true, true, true);
}

void TFrameSystemExportToGPA::EditGPAClick()
{
    PageControl->setCurrentIndex(TabGPA);
    // The page is shared with EditOPECClick, which puts its own text on the same button.
    BtnGPA->setText(QStringLiteral("ส่งออกโปรแกรม GPA57"));
    setTopOptions(false, true, true);
}

void TFrameSystemExportToGPA::EditOBECClick()
{
    PageControl->setCurrentIndex(TabDepartment);
    BtnDepartment->setText(QStringLiteral("ส่ง ทปอ."));
    setTopOptions(false, true, true);
}

void TFrameSystemExportToGPA::EditOPECClick()
{
    PageControl->setCurrentIndex(TabGPA);
    BtnGPA->setText(QStringLiteral("ส่งออก สช."));
    setTopOptions(false, true, true);
}

void TFrameSystemExportToGPA::EditPP3Click()
{
    PageControl->setCurrentIndex(TabPP3);
    // This target has a page and button to itself, with its own curriculum and date, so none of
    // the shared options apply and the button's text never changes.
    setTopOptions(false, false, false);
}

GradeExportTarget TFrameSystemExportToGPA::target() const
{
    if (EditGPA->isChecked())
        return GradeExportTarget::GpaProgram;
    if (EditDepartment->isChecked())
        return GradeExportTarget::ParentAgency;
    if (EditOBEC->isChecked())
        return GradeExportTarget::Gpax;
    if (EditOPEC->isChecked())
        return GradeExportTarget::Opec;
    // The target buttons are exclusive and one is checked from the start, so what remains here is
    // EditPP3.
    return GradeExportTarget::Pp3;
}

// Copies the controls into a plain value before the run, so the worker does not need to read
// widgets from its thread. Every field is filled whatever the target is.
GradeExportChoices TFrameSystemExportToGPA::choices(const QString &exportPath) const
{
    GradeExportChoices c;
    c.target = target();
    c.exportPath = exportPath;
    c.academicYear = EditYear->value();
    // With nothing selected the data is an invalid QVariant, the list is empty and value() yields
    // a default, so both IDs become 0 instead of reading out of range.
    const QVariantList classRow = EditClass->currentData().toList();
    c.classId = classRow.value(0).toInt();
    c.classCurriculumId = classRow.value(1).toInt();
    // Counted from 1, unlike graduation below: the second course, index 1, is sent as 2.
    c.coursePosition = EditCourseID->currentIndex() + 1;
    c.fiveTerms = Edit5Term->isChecked();
    c.permitDate = EditDate->date();
    c.graduation = EditFlag->currentIndex();
    c.oneClassOnly = EditExportM6->isChecked();
    const QVariantList exportClassRow = EditClassEx->currentData().toList();
    c.exportClassId = exportClassRow.value(0).toInt();
    c.exportCurriculumId = exportClassRow.value(1).toInt();
    c.pp3CurriculumId = EditCurriculumID->currentData().toInt();
    c.pp3PermitDate = EditPP3Date->date();
    c.schoolCode = DM->SchoolCode;
    return c;
}

// Returns the message for the first choice that is missing, or an empty text when the run may
// start. Each check is limited to the targets that use the control, so a gap on another page does
// not block the export.
QString TFrameSystemExportToGPA::refusal() const
{
    const GradeExportTarget t = target();
    const bool usesTerms = t == GradeExportTarget::ParentAgency || t == GradeExportTarget::Gpax;
    // The index is -1 when there is no active class, and then both of these targets stop here.
    if (usesTerms && EditClass->currentIndex() < 0)
        return QStringLiteral("กรุณาเลือกชั้น");
    if (usesTerms && Edit6Term->isChecked() && !EditDate->date().isValid())
        return QStringLiteral("กรณี 6 ภาค ต้องกำหนดวันอนุมัติจบ");
    const bool usesClassEx = t == GradeExportTarget::GpaProgram || t == GradeExportTarget::Opec;
    // The class matters just when the export is limited to one; with the box unticked an empty
    // selection is accepted.
    if (usesClassEx && EditExportM6->isChecked() && EditClassEx->currentIndex() < 0)
        return QStringLiteral("กรุณาเลือกชั้นที่จะส่งออก");
    if (t == GradeExportTarget::Pp3 && EditCurriculumID->currentIndex() < 0)
        return QStringLiteral("กรุณาเลือกหลักสูตร");
    return QString();
}

// Two targets ask for a folder, the others for one file: text for ParentAgency, a workbook for
// Gpax and Pp3. The caller takes an empty result as no choice made.
QString TFrameSystemExportToGPA::askOutput()
{
    const GradeExportTarget t = target();
    if (t == GradeExportTarget::GpaProgram || t == GradeExportTarget::Opec)
        return Prompts().ChooseFolder();
    // The dialog proposes the school code as the file's name. It does not ask before taking an
    // existing file: a workbook is updated (its header row and other sheets kept), not replaced.
    const QString proposed = DM->SchoolCode.isEmpty() ? QStringLiteral("0000000000") : DM->SchoolCode;
    FileQuestion question =
        t == GradeExportTarget::ParentAgency
            ? FileQuestion(QStringLiteral("เลือกแฟ้มข้อมูลส่งออก GPA"), {QStringLiteral("Text Documents (*.txt)")},
                           proposed, QStringLiteral("txt"))
            : FileQuestion(QStringLiteral("เลือกแฟ้มข้อมูลส่งออก สพฐ."),
                           {QStringLiteral("Excel Workbook (*.xlsx)")}, proposed, QStringLiteral("xlsx"));
    question.confirmOverwrite = false;
    return Prompts().SaveFile(question);
}

void TFrameSystemExportToGPA::BtnGPAClick()
{
    // Tested before anything is changed, so a refused click leaves the log and the last path as
    // they were.
    if (Worker::Busy()) {
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
        return;
    }
    const QString why = refusal();
    if (!why.isEmpty()) {
        Prompts().Notice(UserPrompts::NoticeKind::Warning, {}, why);
        return;
    }
    RichLoad->clear();
    ExportPath = askOutput();
    if (ExportPath.isEmpty()) {
        LabelStatus->setText(QStringLiteral("ไม่พบแฟ้มข้อมูลดังกล่าว"));
        return;
    }
    auto *worker = new TiGPAThread(choices(ExportPath), *DM->DBConnection);
    worker->PauseMs = PauseMs;
    // Locked before the start, so that runEnded finds the saved states even if the run ends at
    // once.
    setStartButtons(false);
    setOptionsEnabled(false);
    // The earlier Busy() test is not enough, because dialogs were open in between and another job
    // may have started. When the start is refused, runEnded is called directly to undo the lock.
    if (!m_progress->start(worker, TiGPAThread::JobName)) {
        runEnded();
        Prompts().Notice(UserPrompts::NoticeKind::Information, {}, Worker::BusyMessage());
    }
}

void TFrameSystemExportToGPA::runEnded()
{
    setOptionsEnabled(true);
    // The permit decides, not the state before the run: a frame opened with permit 1 keeps its
    // start buttons off.
    setStartButtons(m_permit != 1);
}

// These buttons are kept out of the states setOptionsEnabled saves, because their state depends on
// the permit and a run, not on the chosen target.
void TFrameSystemExportToGPA::setStartButtons(bool enabled)
{
    for (QPushButton *button : {BtnDepartment, BtnGPA, BtnPP3})
        button->setEnabled(enabled);
}

void TFrameSystemExportToGPA::setOptionsEnabled(bool enabled)
{
    // The run took its options at the start; the controls are locked until it ends, then each
    // gets back the state its target gave it.
    if (!enabled) {
        // A second lock would record every control as disabled, and the unlock would then leave
        // them all that way. A filled map therefore means already locked.
        if (!m_lockedOptions.isEmpty())
            return;
        for (QWidget *w : std::initializer_list<QWidget *>{EditYear, EditClass, EditCourseID, EditDepartment,
                                                           EditGPA, EditOBEC, EditOPEC, EditPP3, Edit5Term,
                                                           Edit6Term, EditDate, EditFlag, EditExportM6,
                                                           EditClassEx, EditCurriculumID, EditPP3Date}) {
            // The state is saved before it is changed. After EditOBECClick, for example, EditClass
            // is stored as false and EditYear as true, so the unlock brings back the year alone.
            // isEnabled() is also false under a disabled parent, so the frame itself must be
            // enabled when this runs.
            m_lockedOptions.insert(w, w->isEnabled());
            w->setEnabled(false);
        }
        return;
    }
    // With nothing locked the map is empty and this does nothing, so an extra unlock is harmless.
    for (auto it = m_lockedOptions.cbegin(); it != m_lockedOptions.cend(); ++it)
        it.key()->setEnabled(it.value());
    // Emptying the map lets the next lock record fresh states instead of returning early.
    m_lockedOptions.clear();
}
