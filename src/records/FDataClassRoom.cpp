/*
 * Places students in a class and room for a school year. The left list holds students who were one
 * class lower a year earlier and have no placement yet; the right list shows and edits the members
 * of the chosen room. The year, class and room editors drive RefreshClassRoom, which rebuilds the
 * right list and then the left one. Adding and removing work row by row through QueryClassRoom or
 * in one SQL statement, after which ReopenClassRoom reads both lists again. Renumbering and
 * back-filling earlier years each run in a transaction.
 */
#include "records/FDataClassRoom.h"

#include "core/data/DataModule.h"
#include "core/ui/GapCounter.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/SqlRows.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataGridModel.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QDateTime>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>

namespace
{

// Declares the named parameters as 16-bit integers, so years and ids bound through them must not
// exceed 32767. The refresh methods call it after each setSql, before they fill in the values.
void setSmallInts(Query *query, const QStringList &names)
{
    for (const QString &name : names)
        query->paramByName(name).setType(ParamType::SmallInt);
}

// The order-number cell takes digits only.
class DigitsDelegate : public DBGridDelegate
{
  public:
    using DBGridDelegate::DBGridDelegate;

    // Keeps the editor the base class makes and adds the validator when that editor is a line
    // edit. The line edit is the validator's parent and frees it. Letters and signs are refused,
    // while an empty cell can still be typed, because the validator treats it as unfinished and
    // not as wrong.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = DBGridDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), line));
        return editor;
    }
};

// A placement is changed or removed only while it carries the stamp it was
// read with (another user's change refuses the write); an empty stamp and a
// NULL one are the same. Two saves within the same second pass unseen.
const QString SameVersion = QStringLiteral("  AND COALESCE(Version, '') = COALESCE(:Old_Version, '')");

// Local time to the second as 14 digits: 5 March 2024, 09:07:03 gives 20240305090703.
// BtnAddAllClick needs it because its SQL statement goes past QueryClassRoom and so past the stamp
// set before a post.
QString versionNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

// Works in a fixed order: queries and their data sources, then the grids and combos that use them,
// and the signal connections last, so that setting up the editors does not yet start a refresh.
TFrameDataClassRoom::TFrameDataClassRoom(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    setObjectName(QStringLiteral("FrameDataClassRoom"));

    // ---- data
    QueryClassRoom = NewQuery(QStringLiteral("QueryClassRoom"), {}, false);
    // The list is read through a join with ComMPerson, so the writing statements are spelled out
    // for RegTClassRoom alone.
    QueryClassRoom->setUpdatingTable(QStringLiteral("RegTClassRoom"));
    QueryClassRoom->setInsertSql(QStringList{
        QStringLiteral("INSERT INTO RegTClassRoom"),
        QStringLiteral(
            "  (PersonID, AcademicYear, ClassID, RoomID, OrderNumber, Version, UserID, ActiveStatus)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:PersonID, :AcademicYear, :ClassID, :RoomID, :OrderNumber, :Version, :UserID, "
                       ":ActiveStatus)")}
                                     .join(QLatin1Char('\n')));
    // The Old_ parameters carry the values the row was read with. When the student of a row is
    // changed from PersonID 7 to 9, the row is still found under 7 and then stored under 9.
    QueryClassRoom->setModifySql(QStringList{
        QStringLiteral("UPDATE RegTClassRoom"), QStringLiteral("SET"),
        QStringLiteral("  PersonID = :PersonID, AcademicYear = :AcademicYear, ClassID = :ClassID, RoomID = "
                       ":RoomID, OrderNumber = :OrderNumber, Version = :Version, UserID = :UserID, "
                       "ActiveStatus = :ActiveStatus"),
        QStringLiteral("WHERE"),
        QStringLiteral("  PersonID = :Old_PersonID AND AcademicYear = :Old_AcademicYear"), SameVersion}
                                     .join(QLatin1Char('\n')));
    QueryClassRoom->setDeleteSql(QStringList{
        QStringLiteral("DELETE FROM RegTClassRoom"), QStringLiteral("WHERE"),
        QStringLiteral("  PersonID = :Old_PersonID AND AcademicYear = :Old_AcademicYear"), SameVersion}
                                     .join(QLatin1Char('\n')));
    DSClassRoom = NewDataSource(QStringLiteral("DSClassRoom"), QueryClassRoom);

    // Starts without SQL, as QueryClassRoom does: the refresh methods supply it, because the sort
    // line depends on the gender setting and on the SQL dialect.
    QueryOldClassRoom = NewQuery(QStringLiteral("QueryOldClassRoom"), {}, true);
    DSOldClassRoom = NewDataSource(QStringLiteral("DSOldClassRoom"), QueryOldClassRoom);

    QueryBClass = NewQuery(QStringLiteral("QueryBClass"),
                           {QStringLiteral("SELECT ClassID, ClassSName"), QStringLiteral("FROM RegBClass"),
                            QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY ClassID")},
                           true);
    DSBClass = NewDataSource(QStringLiteral("DSBClass"), QueryBClass);
    QueryBRoom = NewQuery(QStringLiteral("QueryBRoom"),
                          {QStringLiteral("SELECT RoomID, RoomName"), QStringLiteral("FROM RegBRoom"),
                           QStringLiteral("WHERE ActiveStatus = 1"), QStringLiteral("ORDER BY RoomID")},
                          true);
    DSBRoom = NewDataSource(QStringLiteral("DSBRoom"), QueryBRoom);
    // A student placed this year in another class or another room is not
    // offered; one who left under the newest curriculum only while he is a
    // member of the shown room.
    QueryBPerson = NewQuery(
        QStringLiteral("QueryBPerson"),
        {QStringLiteral("SELECT PersonCode, FirstName, LastName, PersonID"),
         QStringLiteral("FROM ComMPerson"),
         QStringLiteral("WHERE PersonTypeID = 0 AND ActiveStatus = 1 AND PersonID NOT IN"),
         QStringLiteral(
             "     (SELECT PersonID FROM RegTClassRoom WHERE (AcademicYear = :AcademicYear AND (ClassID <> "
             ":ClassID OR RoomID <> :RoomID)) OR PersonID IN "),
         QStringLiteral(
             "       (SELECT PersonID FROM RegTEducation WHERE CauseID <> 0 AND CurriculumID = "
             ":CurriculumID AND PersonID NOT IN (SELECT PersonID FROM RegTClassRoom WHERE (AcademicYear "
             "= :AcademicYear AND ClassID = :ClassID AND RoomID = :RoomID))))"),
         QStringLiteral("ORDER BY PersonCode;")},
        true);
    // This SQL stays the same for the life of the frame, so the types are set once here;
    // RefreshClassRoom fills in the values.
    setSmallInts(QueryBPerson, {QStringLiteral("AcademicYear"), QStringLiteral("ClassID"),
                                QStringLiteral("RoomID"), QStringLiteral("CurriculumID")});
    DSBPerson = NewDataSource(QStringLiteral("DSBPerson"), QueryBPerson);
    // A student and a year together identify one placement, the same pair that the update and
    // delete statements above use as their key.
    QueryFind = NewQuery(QStringLiteral("QueryFind"),
                         {QStringLiteral("SELECT ClassID, RoomID"), QStringLiteral("FROM RegTClassRoom"),
                          QStringLiteral("WHERE PersonID = :PersonID AND AcademicYear = :AcademicYear")},
                         true);
    QueryFind->paramByName(QStringLiteral("PersonID")).setType(ParamType::Integer);
    QueryFind->paramByName(QStringLiteral("AcademicYear")).setType(ParamType::SmallInt);
    // Finds the highest curriculum id among the classes that have placements. QueryBPerson uses it
    // to decide which former students to leave out.
    QueryMaxCur =
        NewQuery(QStringLiteral("QueryMaxCur"),
                 {QStringLiteral("SELECT MAX(RegBClass.CurriculumID) As CurriculumID FROM RegTClassRoom "
                                 "INNER JOIN RegBClass ON RegTClassRoom.ClassID = RegBClass.ClassID")},
                 true);

    // Opening, posting, scrolling, deleting and closing, which is hooked further down, share one
    // handler that rewrites the counter under the right list.
    QueryClassRoom->afterOpen = [this](Query &q) { QueryClassRoomAfterOpen(q); };
    QueryClassRoom->afterPost = [this](Query &q) { QueryClassRoomAfterOpen(q); };
    QueryClassRoom->afterScroll = [this](Query &q) { QueryClassRoomAfterOpen(q); };
    QueryClassRoom->afterDelete = [this](Query &q) { QueryClassRoomAfterOpen(q); };
    QueryClassRoom->beforePost = [this](Query &q) { QueryClassRoomBeforePost(q); };
    const auto postError = [this](Query &q, const DatabaseError &e, DataAction &a) {
        QueryClassRoomPostError(q, e, a);
    };
    QueryClassRoom->onPostError = postError;
    QueryClassRoom->onDeleteError = postError;
    QueryOldClassRoom->afterOpen = [this](Query &q) { QueryOldClassRoomAfterOpen(q); };
    QueryOldClassRoom->afterScroll = [this](Query &q) { QueryOldClassRoomAfterOpen(q); };
    QueryOldClassRoom->afterClose = [this](Query &q) { QueryOldClassRoomAfterOpen(q); };
    QueryClassRoom->afterClose = [this](Query &q) { QueryClassRoomAfterOpen(q); };

    // ---- the left list
    EditOldRoom->setListSource(DSBRoom);
    EditOldRoom->setKeyField(QStringLiteral("RoomID"));
    EditOldRoom->setListFields({QStringLiteral("RoomName")});
    EditOldRoom->setImmediatePost(true);
    GridOldClassRoom->setDataSource(DSOldClassRoom);
    GridOldClassRoom->setEditable(false);
    // The selected rows are what BtnAddClick copies to the right list.
    GridOldClassRoom->setMultiSelect(true);
    GridOldClassRoom->addColumn(QStringLiteral("OrderNumber"), QStringLiteral("เลขที่"), 40);
    GridOldClassRoom->addColumn(QStringLiteral("PersonCode"), QStringLiteral("รหัส"), 70);
    GridOldClassRoom->addColumn(QStringLiteral("FirstName"), QStringLiteral("ชื่อ"), 100);
    GridOldClassRoom->addColumn(QStringLiteral("LastName"), QStringLiteral("สกุล"), 110);
    GridOldClassRoomDBTableView = GridOldClassRoom->gridModel();
    GridOldClassRoomDBTableView->setObjectName(QStringLiteral("GridOldClassRoomDBTableView"));

    // ---- the right list
    EditClass->setListSource(DSBClass);
    EditClass->setKeyField(QStringLiteral("ClassID"));
    EditClass->setListFields({QStringLiteral("ClassSName")});
    EditRoom->setListSource(DSBRoom);
    EditRoom->setKeyField(QStringLiteral("RoomID"));
    EditRoom->setListFields({QStringLiteral("RoomName")});
    GridClassRoom->setDataSource(DSClassRoom);
    GridClassRoom->setMultiSelect(true);
    GridClassRoom->setAppending(true);
    const int orderColumn =
        GridClassRoom->addColumn(QStringLiteral("OrderNumber"), QStringLiteral("เลขที่"), 40);
    GridClassRoom->setItemDelegateForColumn(orderColumn, new DigitsDelegate(GridClassRoom));
    // The code and the two name columns sit on the same field, PersonID. Choosing a code sets
    // PersonID, and the names beside it follow from the same row of the student list.
    const int codeColumn =
        GridClassRoom->addLookupColumn(QStringLiteral("PersonID"), QStringLiteral("รหัส"), DSBPerson,
                                       QStringLiteral("PersonID"), QStringLiteral("PersonCode"), 84);
    const int firstName =
        GridClassRoom->addLookupColumn(QStringLiteral("PersonID"), QStringLiteral("ชื่อ"), DSBPerson,
                                       QStringLiteral("PersonID"), QStringLiteral("FirstName"), 110);
    const int lastName =
        GridClassRoom->addLookupColumn(QStringLiteral("PersonID"), QStringLiteral("สกุล"), DSBPerson,
                                       QStringLiteral("PersonID"), QStringLiteral("LastName"), 110);
    GridClassRoomDBTableView = GridClassRoom->gridModel();
    GridClassRoomDBTableView->setObjectName(QStringLiteral("GridClassRoomDBTableView"));
    // The names are for display; left editable, they would offer two more ways to change PersonID.
    GridClassRoomDBTableView->column(firstName).readOnly = true;
    GridClassRoomDBTableView->column(lastName).readOnly = true;
    // In a stored row a different room moves the student: the update writes the new RoomID, and he
    // is gone from this list the next time it is read. In a new row QueryClassRoomBeforePost
    // replaces the value with the room chosen above the list.
    const int roomColumn =
        GridClassRoom->addLookupColumn(QStringLiteral("RoomID"), QStringLiteral("ห้อง"), DSBRoom,
                                       QStringLiteral("RoomID"), QStringLiteral("RoomName"), 60);
    // The code's list shows each student's names beside the code.
    GridClassRoomDBTableView->column(codeColumn).listColumns = {
        QStringLiteral("PersonCode"), QStringLiteral("FirstName"), QStringLiteral("LastName")};
    GridClassRoomDBTableView->column(codeColumn).listColumnWidths = {84, 110, 110};
    for (int column : {orderColumn, codeColumn, roomColumn})
        GridClassRoomDBTableView->column(column).clearOnDelete = true;
    // Ticked means the student's studies are suspended (0).
    GridClassRoom->addCheckColumn(QStringLiteral("ActiveStatus"), QStringLiteral("พักการเรียน"), 0, 1, 70);

    // ---- strips, counters and progress
    LabeRecordCount = MakeGapCounter(LabelOldCount, QStringLiteral("LabeRecordCount"));
    LabeStudentCount = MakeGapCounter(LabelStudentCount, QStringLiteral("LabeStudentCount"));
    // Made here and kept hidden; BtnHistoryClick lays it over the counter of the left list while
    // it works.
    ProgressBarProcess = new QProgressBar(PanelOldBottom);
    ProgressBarProcess->setObjectName(QStringLiteral("ProgressBarProcess"));
    ProgressBarProcess->setTextVisible(false);
    ProgressBarProcess->hide();
    for (QFrame *panel : {PanelOldTop, PanelOldBottom, PanelTop, PanelBottom})
        Look::stylePanel(panel, Look::strip());
    for (QLabel *label : {Label1, Label2, Label3, Label4, LabelOldCount, LabelStudentCount})
        label->setStyleSheet(QStringLiteral("color: white;"));
    for (QWidget *check : std::initializer_list<QWidget *>{RBtnAll, RBtnRoom, EditOrderNumber})
        check->setStyleSheet(QStringLiteral("color: white;"));
    for (QToolButton *button : {BtnAdd, BtnDel, BtnAddAll, BtnDelAll})
        button->setStyleSheet(Look::buttonStyle() +
                              QStringLiteral(" QToolButton:hover { border-style: inset; background: %1; }")
                                  .arg(Look::css(Look::sideBar().darker(130))));
    BtnHistory->setStyleSheet(Look::buttonStyle());
    BtnOrderNumber->setStyleSheet(Look::buttonStyle());

    // ---- handlers
    // Every change of the text, also digits typed so far that the spin box
    // does not take as a value yet.
    if (auto *yearText = EditYear->findChild<QLineEdit *>())
        connect(yearText, &QLineEdit::textChanged, this, &TFrameDataClassRoom::EditYearPropertiesChange);
    // Class and room share the slot of the year, since the lists depend on the three together.
    connect(EditClass, &DBLookupCombo::keyValueChanged, this, &TFrameDataClassRoom::EditYearPropertiesChange);
    connect(EditRoom, &DBLookupCombo::keyValueChanged, this, &TFrameDataClassRoom::EditYearPropertiesChange);
    // Every choice in the list, the same room again too, shows that room's students.
    connect(EditOldRoom, &QComboBox::activated, this, &TFrameDataClassRoom::EditOldRoomPropertiesCloseUp);
    connect(RBtnAll, &QRadioButton::clicked, this, &TFrameDataClassRoom::RBtnAllClick);
    connect(RBtnRoom, &QRadioButton::clicked, this, &TFrameDataClassRoom::RBtnAllClick);
    connect(EditOrderNumber, &QCheckBox::clicked, this, &TFrameDataClassRoom::EditOrderNumberClick);
    connect(BtnAdd, &QToolButton::clicked, this, &TFrameDataClassRoom::BtnAddClick);
    connect(BtnDel, &QToolButton::clicked, this, &TFrameDataClassRoom::BtnDelClick);
    connect(BtnAddAll, &QToolButton::clicked, this, &TFrameDataClassRoom::BtnAddAllClick);
    connect(BtnDelAll, &QToolButton::clicked, this, &TFrameDataClassRoom::BtnDelAllClick);
    connect(BtnOrderNumber, &QPushButton::clicked, this, &TFrameDataClassRoom::BtnOrderNumberClick);
    connect(BtnHistory, &QPushButton::clicked, this, &TFrameDataClassRoom::BtnHistoryClick);
}

TFrameDataClassRoom::~TFrameDataClassRoom() = default;

// ---------------------------------------------------------------- protocol

void TFrameDataClassRoom::OpenFrame(int PermitID)
{
    // Kept for later: the button methods and LeaveFrame test it again, so a change does not depend
    // on the buttons being disabled alone.
    m_permit = PermitID;
    if (PermitID == 0) {
        OpenWorkFrame(PermitID, nullptr); // the no-rights caption; the frame stays hidden
        return;
    }
    // Below 2 the user may look but not change: the query, the grid and the buttons are each
    // closed to editing. Year, class, room and the left list's choices stay usable.
    if (PermitID < 2) {
        QueryClassRoom->setReadOnly(true);
        GridClassRoom->setEditable(false);
        GridClassRoom->setAppending(false);
        for (QWidget *button : std::initializer_list<QWidget *>{BtnAdd, BtnDel, BtnAddAll, BtnDelAll,
                                                                BtnOrderNumber, BtnHistory})
            button->setEnabled(false);
    }
    if (!OpenWorkFrame(PermitID, DSClassRoom))
        return;
    ExceptionReport::guarded([&] {
        // Compared exactly, capitals included: a stored text other than True counts as off.
        m_switchAtOpen = DM->GetParam(ParamOrderNumber, 1) == QLatin1String("True");
        EditOrderNumber->setChecked(m_switchAtOpen);
        ShowOrderNumber(m_switchAtOpen);

        QueryMaxCur->open();
        MaxCurriculumID = QueryMaxCur->isEmpty()
                              ? 4
                              : QueryMaxCur->fieldByName(QStringLiteral("CurriculumID"))->asIntegerOr(0);
        QueryMaxCur->close();

        // Both lists must be open before a default can be taken from them. They are ordered by id,
        // so the active class and the active room with the lowest ids are preselected.
        QueryBClass->open();
        QueryBRoom->open();
        if (!QueryBClass->isEmpty())
            EditClass->setKeyValue(QueryBClass->fieldByName(QStringLiteral("ClassID"))->value());
        if (!QueryBRoom->isEmpty())
            EditRoom->setKeyValue(QueryBRoom->fieldByName(QStringLiteral("RoomID"))->value());

        {
            const QSignalBlocker block(EditYear);
            EditYear->setValue(DM->AcademicYear);
        }
        // Loads the lists by a direct call once year, class and room are all in place, since the
        // refresh reads the three together.
        EditYearPropertiesChange();
    });
    EditYear->setFocus();
}

// Asks for a student, looks up where he is placed in the shown year, switches the editors to that
// class and room and moves the right list to his row. Without a readable year, or when the prompt
// returns -1, nothing changes.
void TFrameDataClassRoom::FindData()
{
    const std::optional<int> year = Year();
    if (!year)
        return;
    const int personId = Prompts().FindPerson(0);
    if (personId == -1)
        return;
    const bool done = ExceptionReport::guarded([&] {
        QueryFind->close();
        QueryFind->paramByName(QStringLiteral("PersonID")).setAsInteger(personId);
        QueryFind->paramByName(QStringLiteral("AcademicYear")).setAsSmallInt(*year);
        QueryFind->open();
        if (QueryFind->isEmpty()) {
            QueryFind->close();
            Prompts().DataNotFound();
            return;
        }
        EditClass->setKeyValue(QueryFind->fieldByName(QStringLiteral("ClassID"))->value());
        EditRoom->setKeyValue(QueryFind->fieldByName(QStringLiteral("RoomID"))->value());
        QueryFind->close();
        // Called directly, so the list is read again even when the student's class and room were
        // already chosen.
        RefreshClassRoom();
        // The row can still be missing, for instance when another user removed the placement
        // between the two reads; that ends with the same message as a student without a placement.
        if (!QueryClassRoom->isActive() || !QueryClassRoom->locate(QStringLiteral("PersonID"), personId))
            Prompts().DataNotFound();
        else
            GridClassRoom->showCurrentRow();
    });
    // guarded returns false when the block threw, and QueryFind may then still be open.
    if (!done)
        QueryFind->close();
}

void TFrameDataClassRoom::LeaveFrame()
{
    // The left list and the look-up lists are not edited here, so QueryClassRoom is the one query
    // with changes to save.
    SaveCheck({QueryClassRoom});
    // Only a user who may change the screen changes the school's switch, and
    // only when he changed it.
    const bool on = EditOrderNumber->isChecked();
    if (m_permit < 2 || on == m_switchAtOpen)
        return;
    ExceptionReport::guarded([&] {
        DM->SetParam(ParamOrderNumber, 1, QStringLiteral("Order Number"), QStringLiteral("Register"),
                     on ? QStringLiteral("True") : QStringLiteral("False"));
        // The stored state becomes the new reference, so leaving again without a change writes
        // nothing. If SetParam throws, this line is skipped and the next leave tries once more.
        m_switchAtOpen = on;
    });
}

void TFrameDataClassRoom::FrameKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_F5)
        return;
    // The key is taken here: the find dialog has moved the keyboard, and the
    // key must not travel on to open it again.
    Key = 0;
    FindData();
}

// ---------------------------------------------------------------- lists

std::optional<int> TFrameDataClassRoom::Year() const
{
    bool ok = false;
    // Reads the text and not the value of the spin box, which can lag behind while the user types.
    // The text 2024 gives 2024 and a half-typed 202 gives 202, while an empty field gives no year.
    const int year = EditYear->cleanText().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return year;
}

// With no class chosen the key is empty and this returns 0; RoomValue behaves the same way for the
// room.
int TFrameDataClassRoom::ClassValue() const
{
    return EditClass->keyValue().toInt();
}

int TFrameDataClassRoom::RoomValue() const
{
    return EditRoom->keyValue().toInt();
}

// Builds the sort line shared by both lists. The student code is text and is padded with zeros to
// 13 places so that it sorts by number: unpadded, 10 would come before 9.
QString TFrameDataClassRoom::OrderByLine() const
{
    const QString code = DM->Dialect().zeroPadded(QStringLiteral("ComMPerson.PersonCode"), 13);
    // Gender comes after the order number, so it decides just between rows with equal numbers or
    // with none. In a room not yet numbered it therefore shapes the order that BtnOrderNumberClick
    // later turns into numbers.
    if (DM->GenderSorting)
        return QStringLiteral("ORDER BY RegTClassRoom.OrderNumber, ComMPerson.GenderID, %1").arg(code);
    return QStringLiteral("ORDER BY RegTClassRoom.OrderNumber, %1").arg(code);
}

void TFrameDataClassRoom::CloseLists()
{
    QueryClassRoom->close();
    QueryBPerson->close();
    QueryOldClassRoom->close();
}

// Catches what the refresh throws, because an exception must not leave a slot and enter Qt's event
// loop.
void TFrameDataClassRoom::EditYearPropertiesChange()
{
    ExceptionReport::guarded([this] { RefreshClassRoom(); });
}

// Rebuilds both lists from the year, class and room now in the editors. The old rows are closed
// first, so when the year cannot be read the lists stay empty and do not show members of an
// earlier choice.
void TFrameDataClassRoom::RefreshClassRoom()
{
    if (QueryClassRoom->isActive())
        QueryClassRoom->close();
    if (QueryBPerson->isActive())
        QueryBPerson->close();
    const std::optional<int> year = Year();
    if (!year) {
        // Nothing to show for a year that is empty or not a number yet.
        QueryOldClassRoom->close();
        return;
    }
    // With year 2024, class 3 and room 2, a student placed that year in class 3, room 1 is left
    // out and a member of room 2 stays in. A student without a placement is offered unless he left
    // under curriculum MaxCurriculumID.
    QueryBPerson->paramByName(QStringLiteral("AcademicYear")).setAsSmallInt(*year);
    QueryBPerson->paramByName(QStringLiteral("ClassID")).setAsSmallInt(ClassValue());
    QueryBPerson->paramByName(QStringLiteral("RoomID")).setAsSmallInt(RoomValue());
    QueryBPerson->paramByName(QStringLiteral("CurriculumID")).setAsSmallInt(MaxCurriculumID);
    // Opened before the members, because the code and name columns of the right grid look up their
    // texts in this query.
    QueryBPerson->open();

    // Takes just the placement's own columns, the ones the insert and update statements write.
    // ComMPerson is joined for the sort line, which also means that a placement without a person
    // row does not appear.
    QueryClassRoom->setSql(QStringList{
        QStringLiteral("SELECT RegTClassRoom.*"),
        QStringLiteral(
            "FROM RegTClassRoom INNER JOIN ComMPerson ON RegTClassRoom.PersonID = ComMPerson.PersonID"),
        QStringLiteral(
            "WHERE RegTClassRoom.AcademicYear = :AcademicYear AND RegTClassRoom.ClassID = :ClassID AND "
            "RegTClassRoom.RoomID = :RoomID"),
        OrderByLine()});
    setSmallInts(QueryClassRoom,
                 {QStringLiteral("AcademicYear"), QStringLiteral("ClassID"), QStringLiteral("RoomID")});
    QueryClassRoom->paramByName(QStringLiteral("AcademicYear")).setAsSmallInt(*year);
    QueryClassRoom->paramByName(QStringLiteral("ClassID")).setAsSmallInt(ClassValue());
    QueryClassRoom->paramByName(QStringLiteral("RoomID")).setAsSmallInt(RoomValue());
    QueryClassRoom->open();
    // Set after each open, when the query has its fields; a new row then starts as active, with
    // the suspended box not ticked.
    if (Field *status = QueryClassRoom->findField(QStringLiteral("ActiveStatus")))
        status->setDefaultExpression(QStringLiteral("1"));
    // The left list follows the right one: choosing room 2 for this year also proposes last year's
    // room 2. The user can then pick another room on the left without changing the right list.
    EditOldRoom->setKeyValue(EditRoom->keyValue());
    RefreshOldClassRoom();
}

// Reloads the left list alone, so that choosing its room or switching between one room and all
// rooms leaves the right list and its current row untouched.
void TFrameDataClassRoom::RefreshOldClassRoom()
{
    if (QueryOldClassRoom->isActive())
        QueryOldClassRoom->close();
    const std::optional<int> year = Year();
    if (!year)
        return;
    // When AllRooms is 1 the room test holds for every row, so one statement serves both radio
    // buttons. The last condition drops students placed anywhere this year, not just in the shown
    // room. BtnAddAllClick repeats these conditions, and the two must be changed together, or it
    // would add students other than those listed.
    QueryOldClassRoom->setSql(QStringList{
        QStringLiteral("SELECT RegTClassRoom.PersonID, ComMPerson.PersonCode, ComMPerson.FirstName, "
                       "ComMPerson.LastName, RegTClassRoom.OrderNumber"),
        QStringLiteral(
            "FROM RegTClassRoom INNER JOIN ComMPerson ON RegTClassRoom.PersonID = ComMPerson.PersonID"),
        QStringLiteral(
            "WHERE RegTClassRoom.AcademicYear = :PriorYear AND RegTClassRoom.ClassID = :PriorClassID AND "
            "(RegTClassRoom.RoomID = :OldRoomID OR :AllRooms = 1) AND RegTClassRoom.PersonID NOT IN"),
        QStringLiteral("\t (SELECT PersonID FROM RegTClassRoom WHERE AcademicYear = :AcademicYear)"),
        OrderByLine()});
    setSmallInts(QueryOldClassRoom,
                 {QStringLiteral("PriorYear"), QStringLiteral("PriorClassID"), QStringLiteral("OldRoomID"),
                  QStringLiteral("AllRooms"), QStringLiteral("AcademicYear")});
    // Year 2024 and class 3 look for placements of 2023 in class 2. This relies on the ids of
    // successive classes being consecutive.
    QueryOldClassRoom->paramByName(QStringLiteral("PriorYear")).setAsSmallInt(*year - 1);
    QueryOldClassRoom->paramByName(QStringLiteral("PriorClassID")).setAsSmallInt(ClassValue() - 1);
    QueryOldClassRoom->paramByName(QStringLiteral("OldRoomID"))
        .setAsSmallInt(EditOldRoom->keyValue().toInt());
    QueryOldClassRoom->paramByName(QStringLiteral("AllRooms")).setAsSmallInt(RBtnAll->isChecked() ? 1 : 0);
    QueryOldClassRoom->paramByName(QStringLiteral("AcademicYear")).setAsSmallInt(*year);
    QueryOldClassRoom->open();
    // After a back-fill the full bar stays over the counter of this list; the next refresh
    // uncovers it.
    if (ProgressBarProcess->isVisible())
        ProgressBarProcess->hide();
}

void TFrameDataClassRoom::EditOldRoomPropertiesCloseUp()
{
    // Picking a room means the user wants that room alone. setChecked does not emit clicked, so
    // the reload is called here.
    RBtnRoom->setChecked(true);
    RBtnAllClick();
}

void TFrameDataClassRoom::RBtnAllClick()
{
    ExceptionReport::guarded([this] { RefreshOldClassRoom(); });
}

// Changes the view and not the data: while the column is hidden, order numbers are still copied
// and stored. The remaining columns are fitted afterwards to take up the room.
void TFrameDataClassRoom::ShowOrderNumber(bool show)
{
    BtnOrderNumber->setVisible(show);
    const int column = GridClassRoomDBTableView->columnOf(QStringLiteral("OrderNumber"));
    if (column >= 0)
        GridClassRoom->setColumnHidden(column, !show);
    GridClassRoom->fitColumns();
}

void TFrameDataClassRoom::EditOrderNumberClick()
{
    ShowOrderNumber(EditOrderNumber->isChecked());
}

// Reads the members again with the SQL and parameters already set, since year, class and room have
// not changed, and then reloads the left list. A right list that is closed stays closed.
void TFrameDataClassRoom::ReopenClassRoom()
{
    if (QueryClassRoom->isActive()) {
        QueryClassRoom->close();
        QueryClassRoom->open();
    }
    RefreshOldClassRoom();
}

// The batch statements run directly on the connection and have no data set of their own, so their
// errors are reported as if QueryClassRoom had raised them. The action is needed for the call, and
// its result is not used.
void TFrameDataClassRoom::ReportBatchError(const DatabaseError &error)
{
    DataAction action = DataAction::Fail;
    DM->HandleDataSetError(*QueryClassRoom, error, action);
}

// ---------------------------------------------------------------- add and remove

void TFrameDataClassRoom::BtnAddClick()
{
    if (m_permit < 2 || !QueryClassRoom->isActive() || !QueryOldClassRoom->isActive() ||
        GridOldClassRoom->selectedRows().isEmpty())
        return;
    // The grids do not follow while rows are read from one query and appended to the other. The
    // controls are switched on again after the guarded block, so this happens after an error too.
    QueryClassRoom->disableControls();
    QueryOldClassRoom->disableControls();
    ExceptionReport::guarded([&] {
        // Each student is posted by himself: a refused row ends the action,
        // the rows before it stay placed.
        GridOldClassRoom->visitSelectedRows([this](Query &old) {
            // Just the student and his number are set here. QueryClassRoomBeforePost adds the
            // year, class and room and stamps the row.
            QueryClassRoom->append();
            QueryClassRoom->fieldByName(QStringLiteral("PersonID"))
                ->setValue(old.fieldByName(QStringLiteral("PersonID"))->value());
            Field *number = old.fieldByName(QStringLiteral("OrderNumber"));
            // A student without a number last year starts without one this year too, not with 0.
            if (!number->isNull())
                QueryClassRoom->fieldByName(QStringLiteral("OrderNumber"))->setValue(number->value());
            QueryClassRoom->post();
        });
    });
    // A refused post leaves the new row open in the query; it is dropped here, before the list is
    // read again.
    if (QueryClassRoom->isEditing())
        QueryClassRoom->cancel();
    GridOldClassRoom->clearSelection();
    QueryOldClassRoom->enableControls();
    QueryClassRoom->enableControls();
    // Reading again takes the placed students out of the left list, whose query skips those with a
    // placement this year.
    ExceptionReport::guarded([this] { ReopenClassRoom(); });
}

// Works on the database and not on the rows on the screen, so a student who came to match the left
// list's conditions after it was read is added as well.
void TFrameDataClassRoom::BtnAddAllClick()
{
    const std::optional<int> year = Year();
    if (m_permit < 2 || !year || !QueryClassRoom->isActive() || !QueryOldClassRoom->isActive() ||
        QueryOldClassRoom->isEmpty())
        return;
    try {
        // Every student of the left list in one statement: the rows the left
        // list shows, with last year's order numbers.
        TransactionGuard transaction(*DM->DBConnection);
        // No post event runs for this statement, so the version and the user id are bound here as
        // ordinary values.
        DM->DBConnection->exec(
            QStringList{
                QStringLiteral(
                    "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber, "
                    "Version, UserID)"),
                QStringLiteral("SELECT RegTClassRoom.PersonID, :AcademicYear, :ClassID, :RoomID, "
                               "RegTClassRoom.OrderNumber, :Version, :UserID"),
                QStringLiteral("FROM RegTClassRoom INNER JOIN ComMPerson ON RegTClassRoom.PersonID = "
                               "ComMPerson.PersonID"),
                QStringLiteral("WHERE RegTClassRoom.AcademicYear = :PriorYear AND RegTClassRoom.ClassID = "
                               ":PriorClassID AND (RegTClassRoom.RoomID = :OldRoomID OR :AllRooms = 1) AND "
                               "RegTClassRoom.PersonID NOT IN"),
                QStringLiteral("  (SELECT PersonID FROM RegTClassRoom WHERE AcademicYear = :AcademicYear)")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("AcademicYear"), *year},
             {QStringLiteral("ClassID"), ClassValue()},
             {QStringLiteral("RoomID"), RoomValue()},
             {QStringLiteral("Version"), versionNow()},
             {QStringLiteral("UserID"), DM->UserID},
             {QStringLiteral("PriorYear"), *year - 1},
             {QStringLiteral("PriorClassID"), ClassValue() - 1},
             {QStringLiteral("OldRoomID"), EditOldRoom->keyValue().toInt()},
             {QStringLiteral("AllRooms"), RBtnAll->isChecked() ? 1 : 0}});
        // An exception before this line skips the commit, and the guard then rolls the insert back
        // when it goes out of scope.
        transaction.commit();
    } catch (const DatabaseError &error) {
        ReportBatchError(error);
    }
    ExceptionReport::guarded([this] { ReopenClassRoom(); });
}

// Removes the selected members one at a time through the query's delete statement, so each row is
// checked against the version it was read with.
void TFrameDataClassRoom::BtnDelClick()
{
    if (m_permit < 2 || !QueryClassRoom->isActive() || GridClassRoom->selectedRows().isEmpty())
        return;
    QueryClassRoom->disableControls();
    ExceptionReport::guarded([&] {
        // An unfinished edit is dropped first, because the loop below moves to other rows.
        if (QueryClassRoom->isEditing())
            QueryClassRoom->cancel();
        // The bookmarks are gathered before the first removal, since removing rows shifts the
        // positions of those that follow. A bookmark that no longer leads to a row is passed over.
        const QList<Bookmark> rows = GridClassRoom->selectedBookmarks();
        for (Bookmark row : rows)
            if (QueryClassRoom->gotoBookmark(row))
                QueryClassRoom->remove();
    });
    GridClassRoom->clearSelection();
    QueryClassRoom->enableControls();
    ExceptionReport::guarded([this] { ReopenClassRoom(); });
}

void TFrameDataClassRoom::BtnDelAllClick()
{
    const std::optional<int> year = Year();
    if (m_permit < 2 || !year || !QueryClassRoom->isActive() || QueryClassRoom->isEmpty())
        return;
    // A row not yet saved is not in the table, so it must not be counted among the shown rows
    // below.
    if (QueryClassRoom->isEditing())
        QueryClassRoom->cancel();
    try {
        // The members the list shows, in one statement; when another user
        // has placed or removed members meanwhile, nothing is removed.
        TransactionGuard transaction(*DM->DBConnection);
        const int shown = QueryClassRoom->recordCount();
        // The condition on ComMPerson mirrors the join of the list: a placement without a person
        // row is not shown, and so is neither deleted nor counted.
        const int removed =
            DM->DBConnection
                ->exec(
                    QStringList{QStringLiteral("DELETE FROM RegTClassRoom"),
                                QStringLiteral(
                                    "WHERE AcademicYear = :AcademicYear AND ClassID = :ClassID AND RoomID = "
                                    ":RoomID AND PersonID IN (SELECT PersonID FROM ComMPerson)")}
                        .join(QLatin1Char('\n')),
                    {{QStringLiteral("AcademicYear"), *year},
                     {QStringLiteral("ClassID"), ClassValue()},
                     {QStringLiteral("RoomID"), RoomValue()}})
                .numRowsAffected();
        // With 30 members shown and one more placed by someone else meanwhile, the statement
        // deletes 31. The exception then skips the commit and all 31 stay.
        if (removed != shown)
            throw ConflictError();
        transaction.commit();
    } catch (const DatabaseError &error) {
        ReportBatchError(error);
    }
    ExceptionReport::guarded([this] { ReopenClassRoom(); });
}

// ---------------------------------------------------------------- renumber and back-fill

void TFrameDataClassRoom::BtnOrderNumberClick()
{
    if (m_permit < 2 || !QueryClassRoom->isActive() || QueryClassRoom->isEmpty())
        return;
    QueryClassRoom->disableControls();
    const bool failed = !ExceptionReport::guarded([&] {
        // An open edit is saved before the transaction starts, so it stays stored even when the
        // numbering is rolled back.
        if (QueryClassRoom->isEditing())
            QueryClassRoom->post();
        // Each row is posted (and stamped) by itself, all of them in one
        // transaction; the list keeps its order and is not re-read.
        TransactionGuard transaction(*DM->DBConnection);
        // The field is fetched once for the whole loop, which works because the query is not
        // closed or reopened in between.
        Field *number = QueryClassRoom->fieldByName(QStringLiteral("OrderNumber"));
        int next = 1;
        // Members numbered 2, 5 and 7 become 1, 2 and 3. The walk follows the order of the last
        // read, and that order does not change as numbers are replaced.
        for (QueryClassRoom->first(); !QueryClassRoom->eof(); QueryClassRoom->next()) {
            QueryClassRoom->edit();
            number->setAsInteger(next++);
            QueryClassRoom->post();
        }
        transaction.commit();
        QueryClassRoom->first();
    });
    // A failed post leaves its row open for editing, and this has to be ended before the query is
    // closed and reopened below.
    if (failed && QueryClassRoom->isEditing())
        QueryClassRoom->cancel();
    QueryClassRoom->enableControls();
    if (failed) {
        // The numbers were rolled back: show what is stored.
        ExceptionReport::guarded([&] {
            QueryClassRoom->close();
            QueryClassRoom->open();
        });
    }
}

// Back-fills earlier years from the placements of the shown year. The class and room chosen on the
// screen play no part: the statements cover every class of that year.
void TFrameDataClassRoom::BtnHistoryClick()
{
    const std::optional<int> year = Year();
    if (m_permit < 2 || !year)
        return;
    try {
        // The count scales the progress bar and the highest class level sets how many years to go
        // back. Without placements the count is 0 and the maximum NULL, which becomes 0, so the
        // loop below does not run.
        QSqlQuery count = DM->DBConnection->exec(
            QStringLiteral("SELECT COUNT(*), MAX(RegBClass.ClassLevel) FROM RegBClass INNER JOIN "
                           "RegTClassRoom ON RegBClass.ClassID = RegTClassRoom.ClassID WHERE "
                           "RegTClassRoom.AcademicYear = :AcademicYear"),
            {{QStringLiteral("AcademicYear"), *year}});
        nextRow(count); // an aggregate gives one row
        const int rows = count.value(0).toInt();
        const int deepest = count.value(1).toInt();
        count.finish();

        ProgressBarProcess->setGeometry(LabelOldCount->geometry());
        // The upper end is at least 1, because Qt shows a bar with the range 0 to 0 as a busy
        // indicator.
        ProgressBarProcess->setRange(0, qMax(rows, 1));
        ProgressBarProcess->setValue(0);
        ProgressBarProcess->show();
        ProgressBarProcess->raise();
        // The work below does not return to the event loop, so the bar is drawn at once here and
        // again after each step.
        ProgressBarProcess->repaint();

        // One statement per year back: every student of the year whose class
        // counts that many years gets a row in that year, in the class as many
        // ids lower and in the same room, unless he already has one there.
        // Such rows carry only these four columns. A class id that would go
        // below zero cannot be stored and is left out.
        TransactionGuard transaction(*DM->DBConnection);
        const QString insert =
            QStringList{
                QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID)"),
                QStringLiteral("SELECT RegTClassRoom.PersonID, :TargetYear, RegTClassRoom.ClassID - :Back, "
                               "RegTClassRoom.RoomID"),
                QStringLiteral("FROM RegBClass INNER JOIN RegTClassRoom ON RegBClass.ClassID = "
                               "RegTClassRoom.ClassID"),
                QStringLiteral("WHERE RegTClassRoom.AcademicYear = :AcademicYear AND RegBClass.ClassLevel > "
                               ":Back AND RegTClassRoom.ClassID >= :Back AND RegTClassRoom.PersonID NOT IN"),
                QStringLiteral("  (SELECT PersonID FROM RegTClassRoom WHERE AcademicYear = :TargetYear)")}
                .join(QLatin1Char('\n'));
        // A student in class id 5 with level 3 in 2024 gets class 4 in 2023 and class 3 in 2022.
        // At three years back his level is no longer greater than Back. The loop ends before the
        // highest level, where no student could match.
        for (int back = 1; back < deepest; ++back) {
            DM->DBConnection->exec(insert, {{QStringLiteral("TargetYear"), *year - back},
                                            {QStringLiteral("Back"), back},
                                            {QStringLiteral("AcademicYear"), *year}});
            // Multiplies before dividing, so whole numbers lose little: 30 rows and a highest
            // level of 4 give 10, 20 and 30.
            ProgressBarProcess->setValue(qMax(rows, 1) * back / qMax(deepest - 1, 1));
            ProgressBarProcess->repaint();
        }
        // One commit covers all the years, so a failure in a later step also takes back the years
        // already filled.
        transaction.commit();
        // The lists need no new read: the added rows belong to earlier years and to students
        // already placed this year, whom the left list leaves out.
        ProgressBarProcess->setValue(ProgressBarProcess->maximum());
    } catch (const DatabaseError &error) {
        ReportBatchError(error);
    }
}

// ---------------------------------------------------------------- data-set handlers

void TFrameDataClassRoom::QueryClassRoomAfterOpen(Query &dataSet)
{
    LabeStudentCount->setText(RecordCounter(&dataSet));
}

void TFrameDataClassRoom::QueryOldClassRoomAfterOpen(Query &dataSet)
{
    LabeRecordCount->setText(RecordCounter(&dataSet));
}

void TFrameDataClassRoom::QueryClassRoomBeforePost(Query &dataSet)
{
    // A new row takes its year, class and room from the editors, whether it was typed in the grid
    // or came from BtnAddClick. A changed row keeps its own values, which lets the room column
    // move a student.
    if (dataSet.state() == DataSetState::Insert) {
        const std::optional<int> year = Year();
        if (!year)
            throw AbortError();
        dataSet.fieldByName(QStringLiteral("AcademicYear"))->setAsInteger(*year);
        dataSet.fieldByName(QStringLiteral("ClassID"))->setAsInteger(ClassValue());
        dataSet.fieldByName(QStringLiteral("RoomID"))->setAsInteger(RoomValue());
    }
    // Stamps new and changed rows alike. The stored version is what the next update or delete of
    // this row is compared with.
    DM->VersionStamp(dataSet);
}

void TFrameDataClassRoom::QueryClassRoomPostError(Query &dataSet, const DatabaseError &error,
                                                  DataAction &action)
{
    // Serves failed posts and failed deletes; the data module sets the action that the query then
    // follows.
    DM->HandleDataSetError(dataSet, error, action);
}
