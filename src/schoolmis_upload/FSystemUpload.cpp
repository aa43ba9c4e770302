/*
 * Sends the listed persons one after another to a web service and logs the outcome of each. The
 * current row of QueryPerson is the place in the run: a call is started for it, CallEnded takes
 * the outcome, and moving to the next row closes the person. Reply, Pending and RetryCount steer
 * the ticks of TimerMain: a filled Reply means the person is done, Pending that an answer is still
 * owed. m_inFlight and ResendWait hold the ticks back during a call or a pause. The run ends past
 * the last row or when SkipCurrent stops it.
 */
#include "schoolmis_upload/FSystemUpload.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/ExceptionReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const QString TFrameSystemUpload::NotBuiltText = QStringLiteral("สร้างข้อมูลที่จะจัดส่งไม่สำเร็จ จึงไม่ได้จัดส่ง");
const QString TFrameSystemUpload::SkipText = QStringLiteral("เกิดข้อมูลที่จัดส่งมีข้อผิดพลาด ตรวจสอบก่อนจัดส่งอีกครั้ง");
const QString TFrameSystemUpload::WithoutPictureText = QStringLiteral(" (ส่งโดยไม่มีรูปภาพ)");
const QString TFrameSystemUpload::DoneText = QStringLiteral("เสร็จสิ้นการจัดส่งข้อมูล");
const QString TFrameSystemUpload::UnreachableText = QStringLiteral("เครื่องแม่ข่ายไม่ตอบ จึงไม่ได้จัดส่ง: ");

// Each arg fills the lowest marker left, so the limit must come before the count.
QString TFrameSystemUpload::StoppedText(int notSent)
{
    return QStringLiteral("หยุดการจัดส่ง: เครื่องแม่ข่ายไม่ตอบติดต่อกัน %1 ราย ยังจัดส่งไม่สำเร็จ %2 ราย")
        .arg(UnreachableLimit)
        .arg(notSent);
}

namespace
{

// The outer join keeps the school's row when its province has no match; ProvinceName is then null.
const QString SchoolSql =
    QStringLiteral("SELECT ComMSchool.SchoolCode, ComMSchool.SchoolName, ComBProvince.ProvinceName\n"
                   "FROM  ComMSchool LEFT OUTER JOIN\n"
                   "      ComBProvince ON ComMSchool.ProvinceID = ComBProvince.ProvinceID");

// The class rooms are tested with IN rather than joined, so a person with two rooms in the year is
// not listed twice.
const QString StudentListSql =
    QStringLiteral("SELECT * FROM VWSPerson WHERE PersonID IN "
                   "(SELECT PersonID FROM RegTClassRoom WHERE AcademicYear = :AcademicYear)\n"
                   "ORDER BY PersonCode");

// The year does not enter here, so changing it while the teachers are shown runs the same
// statement again.
const QString TeacherListSql = QStringLiteral(
    "SELECT *\n"
    "FROM VWSPerson WHERE PersonTypeID = 1 AND PersonID IN (SELECT ComMPerson.PersonID FROM ComMPerson WHERE "
    "ComMPerson.PersonTypeID=1 AND ComMPerson.ActiveStatus=1)\n"
    "ORDER BY PersonCode");

const QString NotVerifiedText = QStringLiteral("ไม่สามารถติดต่อกับคอมพิวเตอร์แม่ข่ายของต้นสังกัดได้");

} // namespace

TFrameSystemUpload::TFrameSystemUpload(QWidget *owner) : TFrameMasterFrame(owner)
{
    setObjectName(QStringLiteral("FrameSystemUpload"));

    QueryPerson = NewQuery(QStringLiteral("QueryPerson"), {}, true);
    DSPerson = NewDataSource(QStringLiteral("DSPerson"), QueryPerson);
    QuerySchool = NewQuery(QStringLiteral("QuerySchool"), {SchoolSql}, true);
    // The counter follows the current row, so it also moves as a run walks through the list.
    QueryPerson->afterOpen = QueryPerson->afterScroll =
        QueryPerson->afterPost = [this](Query &) { QueryPersonAfterOpen(); };
    const auto postError = [](Query &dataSet, const DatabaseError &error, DataAction &action) {
        DM->HandleDataSetError(dataSet, error, action);
    };
    QueryPerson->onPostError = QueryPerson->onDeleteError = postError;
    QuerySchool->onPostError = QuerySchool->onDeleteError = postError;

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ปีการศึกษา"), this));
    EditYear = new QSpinBox(this);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditYear->setRange(0, 9999);
    top->addWidget(EditYear);
    EditStudent = new QRadioButton(QStringLiteral("นักเรียน"), this);
    EditStudent->setChecked(true);
    EditTeacher = new QRadioButton(QStringLiteral("อาจารย์"), this);
    top->addWidget(EditStudent);
    top->addWidget(EditTeacher);
    top->addStretch();

    auto *panel = new QHBoxLayout;
    auto *progress = new QVBoxLayout;
    progress->addWidget(new QLabel(QStringLiteral("สถานะการส่งข้อมูล"), this));
    ProgressBarProcess = new QProgressBar(this);
    ProgressBarProcess->setValue(0);
    progress->addWidget(ProgressBarProcess);
    panel->addLayout(progress, 1);
    LabelWSstatus = new QLabel(QStringLiteral("Status"), this);
    LabelWSstatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->addWidget(LabelWSstatus);
    BtnTransfer = new QToolButton(this);
    BtnTransfer->setText(QStringLiteral("ส่งข้อมูล"));
    BtnTransfer->setAutoRaise(true);
    BtnTransfer->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    panel->addWidget(BtnTransfer);

    GridSend = new DBGrid(this);
    GridSend->setObjectName(QStringLiteral("GridSend"));
    GridSend->setDataSource(DSPerson);
    GridSend->setEditable(false);
    GridSend->setMultiSelect(true);
    GridSend->setColumnAutoWidth(true);
    const struct {
        const char *field;
        const char *caption;
        int width;
    } columns[] = {
        {"PersonCode", "รหัส", 65},     {"PrefixName", "คำนำหน้าชื่อ", 67}, {"FirstName", "ชื่อ", 75},
        {"LastName", "นามสกุล", 85},    {"GenderName", "เพศ", 38},       {"NationName", "สัญชาติ", 68},
        {"LineageName", "เชื้อชาติ", 59}, {"ReligionName", "ศาสนา", 91},   {"PID", "เลขประชาชน", 92},
        {"BirthDate", "วันเกิด", 82},    {"BloodName", "หมู่เลือด", 46}};
    for (const auto &c : columns)
        GridSend->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), c.width);

    RichEdit = new QPlainTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    auto *list = new QWidget(this);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(new QLabel(QStringLiteral("รายการข้อมูลนำส่ง"), list));
    listLayout->addWidget(GridSend);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(list);
    splitter->addWidget(RichEdit);

    auto *status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("จำนวน"), this));
    LabeAllCount = new QLabel(QStringLiteral("0/0"), this);
    LabeAllCount->setAlignment(Qt::AlignCenter);
    status->addWidget(LabeAllCount);
    status->addWidget(new QLabel(QStringLiteral("รายการ"), this));
    status->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(panel);
    layout->addWidget(splitter, 1);
    layout->addLayout(status);

    TimerMain = new QTimer(this);
    ResendWait = new QTimer(this);
    ResendWait->setSingleShot(true);
    connect(TimerMain, &QTimer::timeout, this, &TFrameSystemUpload::TimerMainTimer);
    connect(ResendWait, &QTimer::timeout, this, &TFrameSystemUpload::ResendWaitEnded);
    connect(BtnTransfer, &QToolButton::clicked, this, &TFrameSystemUpload::BtnTransferClick);
    // Connected after the widgets are filled in, so that setting the range and the checked button
    // above does not query a list.
    connect(EditYear, &QSpinBox::valueChanged, this, &TFrameSystemUpload::EditYearPropertiesChange);
    connect(EditStudent, &QRadioButton::clicked, this, &TFrameSystemUpload::EditYearPropertiesChange);
    connect(EditTeacher, &QRadioButton::clicked, this, &TFrameSystemUpload::EditYearPropertiesChange);
}

// Destroying the screen ends the run: neither timer may fire once m_current and m_service, which
// their slots use, are released.
TFrameSystemUpload::~TFrameSystemUpload()
{
    TimerMain->stop();
    ResendWait->stop();
}

void TFrameSystemUpload::OpenFrame(int PermitID)
{
    if (!OpenWorkFrame(PermitID, DSPerson,
                       {NavigatorButton::Insert, NavigatorButton::Edit, NavigatorButton::Delete,
                        NavigatorButton::Post, NavigatorButton::Cancel}))
        return;
    BtnTransfer->setEnabled(PermitID >= 2);
    LogCount = 0;
    {
        // Blocked because valueChanged would load the list here, and RequeryPersons below loads it
        // anyway, also when the year has not changed.
        const QSignalBlocker block(EditYear);
        EditYear->setValue(DM->AcademicYear);
    }
    ExceptionReport::guarded([&] {
        RequeryPersons();
        // The school statement has no parameters, so a query still open from an earlier visit is
        // kept.
        if (!QuerySchool->isActive())
            QuerySchool->open();
    });
    LabelWSstatus->setText(DM->WebServiceVerified ? QString() : NotVerifiedText);
    EditYear->setFocus();
}

void TFrameSystemUpload::EditYearPropertiesChange()
{
    ExceptionReport::guarded([&] { RequeryPersons(); });
}

// The parameter comes from the statement, so it is set after setSql and before open. Opening fires
// afterOpen, which refreshes the counter.
void TFrameSystemUpload::RequeryPersons()
{
    QueryPerson->close();
    if (EditStudent->isChecked()) {
        QueryPerson->setSql(StudentListSql);
        QueryPerson->paramByName(QStringLiteral("AcademicYear")).setAsInteger(EditYear->value());
    } else {
        QueryPerson->setSql(TeacherListSql);
    }
    QueryPerson->open();
}

void TFrameSystemUpload::QueryPersonAfterOpen()
{
    LabeAllCount->setText(RecordCounter(QueryPerson));
}

void TFrameSystemUpload::BtnTransferClick()
{
    ExceptionReport::guarded([&] { StartUpload(); });
}

void TFrameSystemUpload::AddLog(const QString &text)
{
    ++LogCount;
    RichEdit->appendPlainText(QString::number(LogCount) + QStringLiteral(": ") + text);
}

// Reads the code from the current row, so it must run before QueryPerson moves on.
void TFrameSystemUpload::AddPersonLine(const QString &text)
{
    RichEdit->appendPlainText(QStringLiteral("รหัส ") +
                              QueryPerson->fieldByName(QStringLiteral("PersonCode"))->asString() +
                              QStringLiteral(" : ") + text);
}

// Puts the run back to its beginning. A click between two calls of a run drops that run and starts
// again from the first row.
void TFrameSystemUpload::StartUpload()
{
    if (m_inFlight)
        return; // the call owns the client until it returns
    LogCount = 0;
    RetryCount = 0;
    m_unreachableInRow = 0;
    m_accepted = 0;
    ResendWait->stop();
    RichEdit->clear();
    m_current.reset();
    Pending = false;
    QueryPerson->first();
    // Without a service the run still starts: CallPutPerson records the reason, and the ticks give
    // persons up until UnreachableLimit stops the run.
    m_service = GetIPutPerson();
    if (m_service)
        m_service->setTotalLimit(CallLimitMs);
    ProgressBarProcess->setMaximum(QueryPerson->recordCount());
    Reply.clear();
    if (!DM->WebServiceVerified || QueryPerson->isEmpty())
        return;
    TimerMain->setInterval(TickMs);
    ResendWait->setInterval(ResendPauseMs);
    // The first person goes out at once instead of waiting for a tick.
    TimerMain->start();
    SendCurrentPerson();
}

void TFrameSystemUpload::SendCurrentPerson()
{
    // An empty Reply marks the person as unanswered; a text left from the last one would let the
    // tick move on too early.
    Reply.clear();
    if (QueryPerson->eof())
        return;
    m_current = std::make_unique<UploadRecord>(); // releases the record still held
    m_sentWithoutPicture = false;
    Pending = true;
    ProgressBarProcess->setValue(QueryPerson->recNo());
    if (!BuildCurrent()) {
        // Never sent, not even in part: the person is answered with the failure.
        m_current.reset();
        Pending = false;
        Reply = NotBuiltText;
        // With Reply filled, the next tick goes on to the following person without a resend.
        PersonAnswered();
        return;
    }
    CallPutPerson();
}

// Turns a failure of the builder into a log line and false, so one record that cannot be built
// does not end the run.
bool TFrameSystemUpload::BuildCurrent()
{
    try {
        UploadRecordBuilder builder(*DM->DBConnection,
                                    EditStudent->isChecked() ? UploadKind::Students : UploadKind::Teachers,
                                    EditYear->value());
        builder.build(*m_current, currentRow(*QueryPerson), currentRow(*QuerySchool));
        return true;
    } catch (const std::exception &e) {
        AddLog(serviceErrorMessage(e));
    } catch (...) {
        AddLog(QStringLiteral("เกิดข้อผิดพลาดกับ Web Services ของเครื่องแม่ข่าย"));
    }
    return false;
}

// Leaves a call running, or finds no service, or finds that the call could not start. In the last
// two cases m_inFlight is false and m_transportError holds the reason, so the ticks count and
// resend as after a failed call.
void TFrameSystemUpload::CallPutPerson()
{
    m_timedOut = false;
    if (!m_service) {
        m_transportError = QStringLiteral("ไม่ได้กำหนดที่อยู่ของเครื่องแม่ข่าย");
        return;
    }
    m_sentWithoutPicture = m_current->pictureCut();
    // Set before the call, so that CallEnded has the last word on it even if it should run before
    // PutPersonAsync returns.
    m_inFlight = true;
    try {
        m_service->PutPersonAsync(DM->LoginName, DM->PasswordHash, m_current->person(),
                                  [this](const QString &reply, std::exception_ptr failure) {
                                      CallEnded(reply, std::move(failure));
                                  });
    } catch (const SoapTransportError &error) {
        m_inFlight = false; // the call did not start: the loop waits and resends
        m_transportError = error.reason();
    }
}

// Rethrows a failure so that the catch clauses can sort it. A transport error and a fault both
// leave Reply empty, so Pending stays set and the ticks resend, unless the call ran out of time.
void TFrameSystemUpload::CallEnded(const QString &reply, std::exception_ptr failure)
{
    m_inFlight = false;
    try {
        if (failure)
            std::rethrow_exception(failure);
        // A refusal is logged with a number and, if it has text, still closes the person: it is
        // not resent, but it does not count as accepted either.
        if (!reply.startsWith(QStringLiteral("00")))
            AddLog(reply);
        else
            ++m_accepted;
        Reply = reply;
        m_transportError.clear();
        m_unreachableInRow = 0;
    } catch (const SoapTransportError &error) {
        // No reply: the loop waits and resends, or gives a call that ran out of time up.
        m_transportError = error.reason();
        m_timedOut = error.timedOut();
    } catch (...) {
        m_transportError.clear(); // the server answered, with a fault or a broken reply
    }
    if (!Reply.isEmpty()) {
        m_current.reset();
        Pending = false;
        PersonAnswered();
    } else if (m_timedOut && !SkipCurrent()) {
        // SkipCurrent has stopped the run and written its own last line, so DoneText must not
        // follow.
        return;
    }
    FinishWhenPastEnd();
}

// Writes the line before next(), while the row is still that person's. Reply stays filled as the
// sign for the tick to go on.
void TFrameSystemUpload::PersonAnswered()
{
    AddPersonLine(m_sentWithoutPicture ? Reply + WithoutPictureText : Reply);
    m_sentWithoutPicture = false;
    QueryPerson->next();
}

// For a person whose calls keep failing, five ticks raise RetryCount from 0 to 5. The following
// ones raise it to 6, 7, 8, 9 and 10, each with a pause and a resend, and the tick that finds 10
// skips the person.
void TFrameSystemUpload::TimerMainTimer()
{
    if (m_inFlight || ResendWait->isActive())
        return;
    if (!Reply.isEmpty() && !QueryPerson->eof()) {
        RetryCount = 0;
        SendCurrentPerson();
        if (m_inFlight)
            return; // the rest follows the call
    } else if (RetryCount < 5 && Pending) {
        ++RetryCount;
    } else if (RetryCount >= 10) {
        if (!SkipCurrent())
            return;
    } else {
        // Also reached with Pending false, when the only person of a list could not be built:
        // Reply is filled but the list is at its end. The pause then resends nothing and
        // ResendWaitEnded finishes the run.
        ++RetryCount;
        ResendWait->start(ResendPauseMs);
        return; // the rest of the tick follows the pause
    }
    FinishWhenPastEnd();
}

// Reached from the tick after the last resend, or from CallEnded at once after a timeout. It
// leaves Reply filled and RetryCount at 0, so the next tick starts afresh with the following
// person.
bool TFrameSystemUpload::SkipCurrent()
{
    const bool unreachable = !m_transportError.isEmpty();
    Reply = unreachable ? UnreachableText + m_transportError : SkipText;
    AddPersonLine(Reply);
    m_current.reset();
    Pending = false;
    RetryCount = 0;
    m_transportError.clear();
    m_timedOut = false;
    QueryPerson->next();
    // Only an unbroken series counts: unreachable, unreachable, fault, unreachable gives 1, 2, 0,
    // 1 and the run goes on, while three unreachable persons in a row reach the limit.
    m_unreachableInRow = unreachable ? m_unreachableInRow + 1 : 0;
    if (m_unreachableInRow < UnreachableLimit)
        return true;
    TimerMain->stop();
    ResendWait->stop();
    // Counts refused and skipped persons as well as those not yet tried: 50 rows with 12 accepted
    // give 38.
    RichEdit->appendPlainText(StoppedText(QueryPerson->recordCount() - m_accepted));
    return false;
}

void TFrameSystemUpload::ResendWaitEnded()
{
    if (Pending && m_current) {
        // A pause with Pending set begins at a count of 5 or more and raises it first, so the
        // first resend, at 6, already goes without the picture.
        if (RetryCount > 5)
            m_current->cutPicture();
        CallPutPerson();
        if (m_inFlight)
            return; // the rest follows the call
    }
    FinishWhenPastEnd();
}

void TFrameSystemUpload::FinishWhenPastEnd()
{
    // A closed query is not taken for a finished list. DoneText means that the end was reached,
    // not that each person was accepted.
    if (!QueryPerson->isActive() || !QueryPerson->eof())
        return;
    TimerMain->stop();
    RichEdit->appendPlainText(DoneText);
}
