/*
 * Maintains the users and their rights on the program's screens. QueryUser is the master,
 * QueryPermit its detail by UserID, and the remaining queries feed lookup lists. Most editors are
 * bound through data sources, but the password box is not: its text reaches the row only in
 * QueryUserBeforePost. The constructor wires queries, events and controls; OpenFrame applies the
 * permit level and then opens the data. Rights for several users at once are written by
 * TFormDialogSelectModule through its own query, and leaving the frame passes both editable
 * queries to SaveCheck.
 */
#include "core/users/FSystemUser.h"

#include "core/data/DataModule.h"
#include "core/ui/FDialogFindUser.h"
#include "core/ui/GapCounter.h"
#include "core/ui/UserPrompts.h"
#include "core/users/FDialogSelectModule.h"
#include "core/users/ModuleName.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QEvent>
#include <QToolButton>

// Put into the password box whenever a user row is loaded, since the stored hash is not shown.
// QueryUserBeforePost takes this exact text as unchanged, so it is never hashed and stored.
const QString TFrameSystemUser::PasswordPlaceholder = QStringLiteral("0000000000");

namespace
{

} // namespace

TFrameSystemUser::TFrameSystemUser(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    setObjectName(QStringLiteral("FrameSystemUser"));

    // ---- data
    QueryUser =
        NewQuery(QStringLiteral("QueryUser"), {QStringLiteral("SELECT *"), QStringLiteral("FROM SysMUser"),
                                               QStringLiteral("ORDER BY UserLogin")});
    DSUser = NewDataSource(QStringLiteral("DSUser"), QueryUser);
    QueryPermit = NewQuery(QStringLiteral("QueryPermit"),
                           {QStringLiteral("SELECT *"), QStringLiteral("FROM SysTUserPermit"),
                            QStringLiteral("WHERE UserID = :UserID"), QStringLiteral("ORDER BY ModuleID")});
    QueryPermit->paramByName(QStringLiteral("UserID")).setType(ParamType::Integer);
    // Ties the UserID parameter to the current row of QueryUser, so the rights shown follow the
    // user selected.
    QueryPermit->setMasterSource(DSUser, {QStringLiteral("UserID")}, {QStringLiteral("UserID")});
    DSPermit = NewDataSource(QStringLiteral("DSPermit"), QueryPermit);
    // Replaced by the list of this program's screens when the frame opens.
    QueryBModule = NewQuery(
        QStringLiteral("QueryBModule"),
        {QStringLiteral("SELECT *"), QStringLiteral("FROM SysBModule"), QStringLiteral("ORDER BY ModuleID")});
    // This and the next two queries only supply choices for the editors, hence read-only.
    QueryBModule->setReadOnly(true);
    DSBModule = NewDataSource(QStringLiteral("DSBModule"), QueryBModule);
    QueryBPermit = NewQuery(
        QStringLiteral("QueryBPermit"),
        {QStringLiteral("SELECT *"), QStringLiteral("FROM SysBPermit"), QStringLiteral("ORDER BY PermitID")});
    QueryBPermit->setReadOnly(true);
    DSBPermit = NewDataSource(QStringLiteral("DSBPermit"), QueryBPermit);
    // Only persons with PersonTypeID 1 are loaded. A user whose PersonID is not among them finds
    // no row here for the name lookups below.
    QueryBPerson = NewQuery(
        QStringLiteral("QueryBPerson"),
        {QStringLiteral(
             "SELECT ComMPerson.PersonCode, ComMPerson.FirstName, ComMPerson.LastName, ComMPerson.PersonID"),
         QStringLiteral("FROM ComMPerson"), QStringLiteral("WHERE ComMPerson.PersonTypeID = 1"),
         QStringLiteral("ORDER BY ComMPerson.PersonCode")});
    QueryBPerson->setReadOnly(true);
    DSBPerson = NewDataSource(QStringLiteral("DSBPerson"), QueryBPerson);

    // The two names are looked up in QueryBPerson by PersonID and are not columns written to
    // SysMUser. OpenFrame opens QueryBPerson ahead of QueryUser, so its rows are there when the
    // users load.
    QueryUser->addLookupField(QStringLiteral("FirstName"), QStringLiteral("PersonID"), QueryBPerson,
                              QStringLiteral("PersonID"), QStringLiteral("FirstName"));
    QueryUser->addLookupField(QStringLiteral("LastName"), QStringLiteral("PersonID"), QueryBPerson,
                              QStringLiteral("PersonID"), QStringLiteral("LastName"));

    // Open, post and scroll share one handler, because after each of them the counter may be out
    // of date and the password box must go back to the placeholder.
    QueryUser->afterOpen = [this](Query &q) { QueryUserAfterOpen(q); };
    QueryUser->afterPost = [this](Query &q) { QueryUserAfterOpen(q); };
    QueryUser->afterScroll = [this](Query &q) { QueryUserAfterOpen(q); };
    QueryUser->afterInsert = [this](Query &q) { QueryUserAfterInsert(q); };
    QueryUser->afterCancel = [this](Query &q) { QueryUserAfterCancel(q); };
    QueryUser->beforePost = [this](Query &q) { QueryUserBeforePost(q); };
    QueryPermit->afterOpen = [this](Query &q) { QueryPermitAfterOpen(q); };
    QueryPermit->afterPost = [this](Query &q) { QueryPermitAfterOpen(q); };
    QueryPermit->afterScroll = [this](Query &q) { QueryPermitAfterOpen(q); };
    QueryPermit->beforePost = [this](Query &q) { QueryPermitBeforePost(q); };
    const auto postError = [this](Query &q, const DatabaseError &e, DataAction &a) {
        QueryUserPostError(q, e, a);
    };
    // Both editable queries send their post, edit and delete errors to the same handler, which is
    // told the dataset concerned.
    for (Query *query : {QueryUser, QueryPermit}) {
        query->onPostError = postError;
        query->onEditError = postError;
        query->onDeleteError = postError;
    }

    // ---- users
    GridUser->setDataSource(DSUser);
    GridUser->gridModel()->setObjectName(QStringLiteral("GridUserDBTableView"));
    // The multiple selection is what BtnDupClick hands on: the dialog reads its users from this
    // grid's selected rows.
    GridUser->setMultiSelect(true);
    GridUser->addColumn(QStringLiteral("UserLogin"), QStringLiteral("ล๊อกอิน"), 66);
    GridUser->addColumn(QStringLiteral("UserName"), QStringLiteral("ชื่อผู้ใช้งาน"), 135);
    GridUser->addColumn(QStringLiteral("UserDescription"), QStringLiteral("รายละเอียด"), 136);

    DBEUserLogin->setDataSource(DSUser);
    DBEUserLogin->setDataField(QStringLiteral("UserLogin"));
    DBEUserName->setDataSource(DSUser);
    DBEUserName->setDataField(QStringLiteral("UserName"));
    DBEUserDescription->setDataSource(DSUser);
    DBEUserDescription->setDataField(QStringLiteral("UserDescription"));
    EditPassword->setMaxLength(255);

    DBEPersonID->setDataSource(DSUser);
    DBEPersonID->setDataField(QStringLiteral("PersonID"));
    DBEPersonID->setListSource(DSBPerson);
    DBEPersonID->setKeyField(QStringLiteral("PersonID"));
    DBEPersonID->setListFields(
        {QStringLiteral("PersonCode"), QStringLiteral("FirstName"), QStringLiteral("LastName")});
    DBEPersonID->setImmediatePost(true);
    DBEPersonID->setClearOnDelete(true);
    DBTFirstName->setDataSource(DSUser);
    DBTFirstName->setDataField(QStringLiteral("FirstName"));
    DBTLastName->setDataSource(DSUser);
    DBTLastName->setDataField(QStringLiteral("LastName"));

    // ---- rights
    GridPermit->setDataSource(DSPermit);
    GridPermit->gridModel()->setObjectName(QStringLiteral("GridPermitDBTableView"));
    GridPermit->setAppending(true);
    // Both columns store an id and show the matching name from a lookup list.
    GridPermit->addLookupColumn(QStringLiteral("ModuleID"), QStringLiteral("หน้าจอการใช้งาน"), DSBModule,
                                QStringLiteral("ModuleID"), QStringLiteral("ModuleName"));
    GridPermit->addLookupColumn(QStringLiteral("PermitID"), QStringLiteral("สิทธิ์"), DSBPermit,
                                QStringLiteral("PermitID"), QStringLiteral("PermitName"));

    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setButtonObjectNames(QStringLiteral("DBNavigator"));
    DBNavigator->setDataSource(DSPermit);
    const QList<QPair<NavigatorButton, const char *>> hints = {
        {NavigatorButton::First, "ไปที่ข้อมูลแรกสุด"},
        {NavigatorButton::Prior, "ไปที่ข้อมูลก่อนหน้านี้"},
        {NavigatorButton::Next, "ไปที่ข้อมูลถัดไป"},
        {NavigatorButton::Last, "ไปที่ข้อมูลท้ายสุด"},
        {NavigatorButton::Insert, "เพิ่มข้อมูล"},
        {NavigatorButton::Edit, "แก้ไขข้อมูลปัจจุบัน"},
        {NavigatorButton::Delete, "ลบข้อมูลปัจจุบัน"},
        {NavigatorButton::Post, "จัดเก็บข้อมูล"},
        {NavigatorButton::Cancel, "ยกเลิกการเปลี่ยนแปลงข้อมูล"},
    };
    for (const auto &[button, hint] : hints)
        DBNavigator->setHint(button, QString::fromUtf8(hint));
    // Held down, these two repeat after 500 ms and then every 100 ms, about ten rows a second. The
    // buttons that change data are left out, so holding one does not repeat its action.
    for (NavigatorButton moving : {NavigatorButton::Prior, NavigatorButton::Next})
        if (QToolButton *button = DBNavigator->button(moving)) {
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(500);
            button->setAutoRepeatInterval(100);
        }

    // ---- look
    LabeRecordCoun = MakeGapCounter(LabelUserTitle, QStringLiteral("LabeRecordCoun"));
    LabePermitCoun = MakeGapCounter(LabelPermitTitle, QStringLiteral("LabePermitCoun"));
    Look::stylePanel(PanelUserBar, Look::strip());
    Look::stylePanel(PanelPermitBar, Look::strip());
    for (QLabel *label : {Label1, Label2, Label3, Label4})
        label->setStyleSheet(QStringLiteral("color: white;"));
    Label5->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    const QString light = Look::css(Look::fromBgr(0xFFD1A4));
    DBTFirstName->setStyleSheet(QStringLiteral("color: %1;").arg(light));
    DBTLastName->setStyleSheet(QStringLiteral("color: %1;").arg(light));
    BtnDup->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; padding: 2px 6px; }"
                       "QToolButton:hover { background: %2; border-radius: 3px; }"
                       "QToolButton:disabled { color: #8a8d93; }")
            .arg(Look::css(Look::fromBgr(0xC1FFC1)), Look::css(Look::sideBar().lighter(140))));
    BtnFind->setStyleSheet(Look::buttonStyle() + QStringLiteral(" QToolButton { padding: 0px; }"));
    BtnTab1->setStyleSheet(Look::buttonStyle());

    // textEdited fires only for typing, not for setText. With textChanged, putting the placeholder
    // back on each scroll would switch the row into editing.
    connect(EditPassword, &QLineEdit::textEdited, this, &TFrameSystemUser::EditPasswordKeyPress);
    connect(BtnFind, &QToolButton::clicked, this, &TFrameSystemUser::BtnFindClick);
    connect(BtnDup, &QToolButton::clicked, this, &TFrameSystemUser::BtnDupClick);
    // The one tab stays down.
    connect(BtnTab1, &QToolButton::toggled, this, [this] { BtnTab1->setChecked(true); });
}

TFrameSystemUser::~TFrameSystemUser() = default;

void TFrameSystemUser::OpenFrame(int PermitID)
{
    // Returns before a query is opened, so without rights no user data is loaded.
    if (PermitID == 0) {
        OpenWorkFrame(PermitID, nullptr); // the no-rights caption; the frame stays hidden
        return;
    }
    // View only: both editable queries are locked before they are opened.
    if (PermitID == 1) {
        QueryUser->setReadOnly(true);
        QueryPermit->setReadOnly(true);
        EditPassword->setReadOnly(true); // like the bound editors: no typing into a read-only set
        // The dialog behind this button writes through its own query, which the read-only flags
        // set above do not reach, so the button itself has to be disabled.
        BtnDup->setEnabled(false);
    }
    OpenWorkFrame(PermitID, DSUser);
    ExceptionReport::guarded([&] {
        // The order matters: the person list feeds the lookup fields of QueryUser, and QueryPermit
        // needs a current user for its parameter. Queries that are already open are left as they
        // are.
        for (Query *query : {QueryBPerson, QueryBPermit, QueryUser, QueryPermit})
            if (!query->isActive())
                query->open();
        // Closed and given its SQL on each opening, which replaces the statement set in the
        // constructor.
        QueryBModule->close();
        QueryBModule->setSql(ProgramModulesSql());
        QueryBModule->open();
    });
    DBEUserLogin->setFocus();
}

void TFrameSystemUser::FindData()
{
    const int userId = (new TFormDialogFindUser(this))->Execute();
    // Nothing was chosen; the current user stays.
    if (userId == -1)
        return;
    ExceptionReport::guarded([&] {
        // An id that is not among the loaded users is reported instead of being passed over
        // silently.
        if (!QueryUser->locate(QStringLiteral("UserID"), userId))
            Prompts().DataNotFound();
    });
}

void TFrameSystemUser::LeaveFrame()
{
    // Only these two can hold unsaved changes; the lookup queries are read-only.
    SaveCheck({QueryUser, QueryPermit});
}

void TFrameSystemUser::QueryUserAfterOpen(Query &dataSet)
{
    LabeRecordCoun->setText(RecordCounter(&dataSet));
    // After a post this runs once QueryUserBeforePost has read the box. Without the reset, a
    // password typed for one user would still be there and be stored for the next user posted.
    EditPassword->setText(PasswordPlaceholder);
}

void TFrameSystemUser::QueryUserAfterInsert(Query &)
{
    DBEUserLogin->setFocus();
}

void TFrameSystemUser::QueryUserAfterCancel(Query &)
{
    // A password typed for a change that was dropped must not be stored with
    // a later change of the row.
    EditPassword->setText(PasswordPlaceholder);
}

void TFrameSystemUser::QueryUserBeforePost(Query &dataSet)
{
    const QString password = EditPassword->text();
    // An empty box keeps the old password just as the placeholder does, so clearing it does not
    // remove the password. A new user posted without one gets no hash here, and CheckLogin refuses
    // a row whose stored value is null or empty.
    if (!password.isEmpty() && password != PasswordPlaceholder)
        dataSet.fieldByName(QStringLiteral("UserPassword"))->setAsString(TDM::HashPassword(password));
    // Applies to each post, whether or not the password changed.
    DM->VersionStamp(dataSet);
}

// Serves QueryPermit as well, and edit and delete errors besides post errors. The data module gets
// the action by reference and can decide how the dataset goes on.
void TFrameSystemUser::QueryUserPostError(Query &dataSet, const DatabaseError &error, DataAction &action)
{
    DM->HandleDataSetError(dataSet, error, action);
}

void TFrameSystemUser::QueryPermitAfterOpen(Query &dataSet)
{
    // Only the counter is refreshed. Resetting the password box here as well would lose a password
    // being typed as soon as the rights are scrolled.
    LabePermitCoun->setText(RecordCounter(&dataSet));
}

void TFrameSystemUser::QueryPermitBeforePost(Query &dataSet)
{
    DM->VersionStamp(dataSet);
}

void TFrameSystemUser::EditPasswordKeyPress()
{
    // Without an open query there is no row to put into editing.
    if (!QueryUser->isActive())
        return;
    ExceptionReport::guarded([&] {
        // The first keystroke starts the edit; later ones find the row already editing and keep
        // its pending changes.
        if (!QueryUser->isEditing())
            QueryUser->edit();
        // Only the password box changed: the row still counts as changed, so
        // that leaving it posts the new password instead of dropping it.
        QueryUser->setModified(true);
    });
}

void TFrameSystemUser::BtnFindClick()
{
    const int personId = Prompts().FindPerson(1);
    // No person was chosen, so the row is not put into editing.
    if (personId == -1)
        return;
    ExceptionReport::guarded([&] {
        if (!QueryUser->isEditing())
            QueryUser->edit();
        // The id is only placed in the row being edited. It is not posted here, so cancelling the
        // edit still drops it.
        QueryUser->fieldByName(QStringLiteral("PersonID"))->setAsInteger(personId);
    });
}

void TFrameSystemUser::BtnDupClick()
{
    (new TFormDialogSelectModule(this))->Execute(GridUser);
    // The dialog wrote its rows through another query, so QueryPermit has to read them again to
    // show them. This runs without asking how the dialog ended, since a run stopped by an error
    // may already have written some rows.
    ExceptionReport::guarded([&] {
        if (QueryPermit->isActive())
            QueryPermit->refresh();
    });
}
