/*
 * Shows and edits one student as a person row with detail rows for family, address, picture and
 * education, which follow DSPerson by PersonID. Moving to another person sets the curriculum box
 * to the student's highest curriculum and reopens the education query for it. Starting a change in
 * a detail puts the person row into edit, so posting the person also posts the open details, and
 * cancelling it cancels them. Deleting spans two handlers: the before-delete step opens a
 * transaction in m_deleteTransaction and clears the owned tables, and the after-delete step
 * commits it. Errors from the five edited data sets go through one handler, which also rolls back
 * a deletion in progress.
 */
#include "records/FDataStudent.h"

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DbConnection.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QTabBar>

// The steps depend on each other: setupUi creates the widgets, CreateDataSets the queries and
// sources, and only then can BindEditors join the two and BindEvents hang handlers on them.
// BindEditors also runs before BindEvents so that the starting value of the curriculum box does
// not reach the handler that reopens the education query.
TFrameDataStudent::TFrameDataStudent(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    CreateDataSets();
    BindEditors();
    BindEvents();
    BindAids();
    BindLookups();

    Look::styleStrip(PanelTopStrip, Look::strip(), Look::back());
    Look::styleBox(PanelUpper, Look::back(), Look::strip(), 4);
    Look::styleBox(PanelLower, Look::back(), Look::strip(), 4);

    // The page control: its own colour, pages switched by the two buttons only.
    PageControl1->tabBar()->hide();
    // The casts give the braced list one element type, which the loop needs to deduce it when the
    // widgets differ in class. A child widget does not fill its own background by default, so the
    // fill is switched on or the Window colour would not show.
    for (QWidget *page : {static_cast<QWidget *>(TabSheet1), static_cast<QWidget *>(TabSheet2)}) {
        page->setAutoFillBackground(true);
        QPalette p = page->palette();
        p.setColor(QPalette::Window, Look::fromBgr(0x4F4844));
        p.setColor(QPalette::WindowText, Qt::white);
        page->setPalette(p);
    }
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(BtnTab1), static_cast<QAbstractButton *>(BtnTab2),
          static_cast<QAbstractButton *>(BtnCopy), static_cast<QAbstractButton *>(BtnFCpy),
          static_cast<QAbstractButton *>(BtnMCpy), static_cast<QAbstractButton *>(BtnDelEdu)})
        button->setStyleSheet(Look::buttonStyle());

    // Works on a copy of the widget's palette and changes the text role alone, so the other
    // colours of the label stay as they were.
    const auto colour = [](QWidget *widget, const QColor &c) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, c);
        widget->setPalette(p);
    };
    const QColor highlighted = Look::fromBgr(0x4ACDFF);
    for (QWidget *label :
         {static_cast<QWidget *>(LabelGuardianPrefixID), static_cast<QWidget *>(LabelGuardianFirstName),
          static_cast<QWidget *>(LabelGuardianLastName), static_cast<QWidget *>(LabelGuardianPID),
          static_cast<QWidget *>(LabelBloodID), static_cast<QWidget *>(LabelLineageID)})
        colour(label, highlighted);
    const QColor lightGreen = Look::fromBgr(0x80FF80);
    colour(LabelClassRoom, lightGreen);
    colour(DBTClassRoomName, lightGreen);
    colour(LabelRecordTitle, Look::captionText());
    colour(LabeRecordCoun, Look::captionText());
    // Both roles get the same colour because a combo box may paint itself from Base or from
    // Button, depending on the style and on whether it is editable.
    QPalette curriculum = EditCurriculumID->palette();
    curriculum.setColor(QPalette::Base, Look::fromBgr(0xFFD1A4));
    curriculum.setColor(QPalette::Button, Look::fromBgr(0xFFD1A4));
    EditCurriculumID->setPalette(curriculum);
    Look::styleBox(DBIPicture, Qt::white, Look::strip());
}

TFrameDataStudent::~TFrameDataStudent()
{
    // A deletion that never reached its end leaves nothing half done.
    m_deleteTransaction.reset();
}

// The tables that QueryPersonBeforeDelete empties for a student. Each one must have a PersonID
// column, and the names go straight into the SQL text, so they must stay fixed names. A new table
// with rows per student has to be added here, or its rows stay behind after a deletion. ComMPerson
// is left out because the data set deletes that row itself.
const QStringList &TFrameDataStudent::OwnedTables()
{
    static const QStringList tables = {
        QStringLiteral("RegMStudent"),       QStringLiteral("ComMAddress"),
        QStringLiteral("ComMPersonPicture"), QStringLiteral("RegTEducation"),
        QStringLiteral("RegTClassRoom"),     QStringLiteral("RegTNameChange"),
        QStringLiteral("RegTTranscript"),
    };
    return tables;
}

// The last argument of NewQuery is false for the five data sets edited here (person, student,
// address, picture and education) and true for the lists and the two queries that are only read.
void TFrameDataStudent::CreateDataSets()
{
    // Builds a lookup list of the active rows. For QueryBBlood the text becomes SELECT BloodID,
    // BloodName FROM ComBBlood WHERE ActiveStatus = 1 ORDER BY BloodID. The arguments are pasted
    // into the statement, so they must be literals from the code and not user input.
    const auto makeList = [&](const char *name, const char *columns, const char *table, const char *order) {
        return NewQuery(name,
                        {QStringLiteral("SELECT %1").arg(QLatin1String(columns)),
                         QStringLiteral("FROM %1").arg(QLatin1String(table)),
                         QStringLiteral("WHERE ActiveStatus = 1"),
                         QStringLiteral("ORDER BY %1").arg(QLatin1String(order))},
                        true);
    };

    // The filter on PersonTypeID = 0 has its counterpart in QueryPersonBeforePost, which writes 0
    // into each new row; the two must change together, or new students drop out of this list when
    // it is read again.
    QueryPerson =
        NewQuery("QueryPerson",
                 {"SELECT *", "FROM ComMPerson", "WHERE PersonTypeID = 0", "ORDER BY PersonCode"}, false);
    QueryStudent =
        NewQuery("QueryStudent", {"SELECT *", "FROM RegMStudent", "WHERE PersonID = :PersonID"}, false);
    QueryAddress =
        NewQuery("QueryAddress", {"SELECT *", "FROM ComMAddress", "WHERE PersonID = :PersonID"}, false);
    QueryPicture =
        NewQuery("QueryPicture", {"SELECT *", "FROM ComMPersonPicture", "WHERE PersonID = :PersonID"}, false);
    // Two values choose the rows: the person, and the curriculum held by the box on the screen.
    // OpenEducation sets both and reopens the query.
    QueryEducation = NewQuery("QueryEducation",
                              {"SELECT *", "FROM RegTEducation",
                               "WHERE PersonID = :PersonID AND CurriculumID = :CurriculumID",
                               "ORDER BY CurriculumID DESC"},
                              false);
    // MAX without GROUP BY gives one row even for a person with no education, with a null in it;
    // ShowLastCurriculum turns that null into 0.
    QueryGetEdu = NewQuery(
        "QueryGetEdu",
        {"SELECT MAX(CurriculumID) AS LastCurriculumID", "FROM RegTEducation", "WHERE PersonID = :PersonID"},
        true);
    // With inner joins, a placement shows only if both its room and its class exist in their
    // tables; otherwise the class label has no row to show.
    QueryClassRoom =
        NewQuery("QueryClassRoom",
                 {"SELECT RegTClassRoom.PersonID, RegBClass.ClassSName, RegBRoom.RoomName",
                  "FROM (RegTClassRoom", "   INNER JOIN RegBRoom ON RegTClassRoom.RoomID = RegBRoom.RoomID)",
                  "   INNER JOIN RegBClass ON RegTClassRoom.ClassID = RegBClass.ClassID",
                  "WHERE RegTClassRoom.AcademicYear = :AcademicYear AND RegTClassRoom.PersonID = :PersonID"},
                 true);
    // The alias lets the four prefix boxes ask for PrefixName although the column read is
    // PrefixSName.
    QueryBPrefix = NewQuery("QueryBPrefix",
                            {"SELECT PrefixID, PrefixSName As PrefixName", "FROM ComBPrefix",
                             "WHERE ActiveStatus = 1", "ORDER BY PrefixID"},
                            true);
    QueryBGender = makeList("QueryBGender", "GenderID, GenderName", "ComBGender", "GenderID");
    QueryBNation = makeList("QueryBNation", "NationID, NationName", "ComBNation", "NationID");
    QueryBLineage = makeList("QueryBLineage", "LineageID, LineageName", "ComBLineage", "LineageID");
    QueryBReligion = makeList("QueryBReligion", "ReligionID, ReligionName", "ComBReligion", "ReligionID");
    QueryBBlood = makeList("QueryBBlood", "BloodID, BloodName", "ComBBlood", "BloodID");
    QueryBCurriculum =
        makeList("QueryBCurriculum", "CurriculumID, CurriculumName", "RegBCurriculum", "CurriculumID");
    QueryBMajor = makeList("QueryBMajor", "MajorID, MajorName", "RegBMajor", "MajorID");
    QueryBProvince = makeList("QueryBProvince", "ProvinceID, ProvinceName", "ComBProvince", "ProvinceID");
    // The district and tambon lists also carry the key of the level above them, a column the boxes
    // bound in BindEditors do not show.
    QueryBDistrict =
        makeList("QueryBDistrict", "DistrictID, DistrictName, ProvinceID", "ComBDistrict", "DistrictID");
    QueryBTambon = makeList("QueryBTambon", "TambonID, TambonName, DistrictID", "ComBTambon", "TambonID");

    // The types are declared while the queries are still closed, since the statement text alone
    // does not give them.
    for (Query *q : {QueryStudent, QueryAddress, QueryPicture, QueryEducation, QueryGetEdu, QueryClassRoom})
        q->paramByName(QStringLiteral("PersonID")).setType(ParamType::Integer);
    QueryEducation->paramByName(QStringLiteral("CurriculumID")).setType(ParamType::SmallInt);
    QueryClassRoom->paramByName(QStringLiteral("AcademicYear")).setType(ParamType::SmallInt);
    // This column is in no table; QueryClassRoomCalcFields fills it from the class and room names,
    // and DBTClassRoomName shows it.
    QueryClassRoom->addCalculatedField(QStringLiteral("ClassRoomName"), ColumnType{FieldKind::Text, 80});

    DSPerson = NewDataSource("DSPerson", QueryPerson);
    DSStudent = NewDataSource("DSStudent", QueryStudent);
    DSAddress = NewDataSource("DSAddress", QueryAddress);
    DSPicture = NewDataSource("DSPicture", QueryPicture);
    DSEducation = NewDataSource("DSEducation", QueryEducation);
    DSClassRoom = NewDataSource("DSClassRoom", QueryClassRoom);
    DSBPrefix = NewDataSource("DSBPrefix", QueryBPrefix);
    DSBGender = NewDataSource("DSBGender", QueryBGender);
    DSBNation = NewDataSource("DSBNation", QueryBNation);
    DSBLineage = NewDataSource("DSBLineage", QueryBLineage);
    DSBReligion = NewDataSource("DSBReligion", QueryBReligion);
    DSBBlood = NewDataSource("DSBBlood", QueryBBlood);
    DSBCurriculum = NewDataSource("DSBCurriculum", QueryBCurriculum);
    DSBMajor = NewDataSource("DSBMajor", QueryBMajor);
    DSBProvince = NewDataSource("DSBProvince", QueryBProvince);
    DSBDistrict = NewDataSource("DSBDistrict", QueryBDistrict);
    DSBTambon = NewDataSource("DSBTambon", QueryBTambon);

    // The same key list serves both sides: PersonID of the current person row feeds the PersonID
    // parameter of each detail. QueryGetEdu is not linked, because ShowLastCurriculum sets its
    // parameter by hand and closes it again at once.
    const QStringList key = {QStringLiteral("PersonID")};
    for (Query *detail : {QueryStudent, QueryAddress, QueryPicture, QueryEducation, QueryClassRoom})
        detail->setMasterSource(DSPerson, key, key);
}

void TFrameDataStudent::BindEditors()
{
    // The field names are plain strings matched against the columns at run time, so the compiler
    // does not notice a misspelt or renamed column.
    const QList<QPair<DBEdit *, const char *>> personEdits = {{DBEPersonCode, "PersonCode"},
                                                              {DBEFirstName, "FirstName"},
                                                              {DBELastName, "LastName"},
                                                              {DBEPID, "PID"}};
    const QList<QPair<DBEdit *, const char *>> studentEdits = {
        {DBEFatherFirstName, "FatherFirstName"},
        {DBEFatherLastName, "FatherLastName"},
        {DBEFatherPID, "FatherPID"},
        {DBEMotherFirstName, "MotherFirstName"},
        {DBEMotherLastName, "MotherLastName"},
        {DBEMotherPID, "MotherPID"},
        {DBEGuardianFirstName, "GuardianFirstName"},
        {DBEGuardianLastName, "GuardianLastName"},
        {DBEGuardianPID, "GuardianPID"},
    };
    // One ComMAddress row holds two sets of address columns, one with a leading R and one without.
    // RHomeCode exists only in the first set; Tel, Mobile and Email only in the second.
    const QList<QPair<DBEdit *, const char *>> addressEdits = {
        {DBERHomeCode, "RHomeCode"}, {DBERHomeNo, "RHomeNo"},   {DBERGroupNo, "RGroupNo"},
        {DBERSoi, "RSoi"},           {DBERRoad, "RRoad"},       {DBERPostCode, "RPostCode"},
        {DBEHomeNo, "HomeNo"},       {DBEGroupNo, "GroupNo"},   {DBESoi, "Soi"},
        {DBERoad, "Road"},           {DBEPostCode, "PostCode"}, {DBETel, "Tel"},
        {DBEMobile, "Mobile"},       {DBEEmail, "Email"},
    };
    const auto bind = [](const QList<QPair<DBEdit *, const char *>> &edits, DataSource *source) {
        for (const auto &[editor, field] : edits) {
            editor->setDataSource(source);
            editor->setDataField(QLatin1String(field));
        }
    };
    bind(personEdits, DSPerson);
    bind(studentEdits, DSStudent);
    bind(addressEdits, DSAddress);
    // These three boxes are already bound through studentEdits; this loop only adds the mask,
    // which the student's own DBEPID does not get here.
    for (DBMaskEdit *pid : {DBEFatherPID, DBEMotherPID, DBEGuardianPID})
        pid->setEditMask(QStringLiteral("#############"));

    DBEBirthDate->setDataSource(DSPerson);
    DBEBirthDate->setDataField(QStringLiteral("BirthDate"));
    DBEStartDate->setDataSource(DSEducation);
    DBEStartDate->setDataField(QStringLiteral("StartDate"));

    // Labels and stored values are paired by position: the first button stores 1 and the second 0.
    // ApplyFieldDefaults relies on 1 being the first button for a new student.
    DBEActiveStatus->setItems({QStringLiteral("คงอยู่"), QStringLiteral("จำหน่าย")}, {1, 0});
    DBEActiveStatus->setColumns(2);
    DBEActiveStatus->setDataSource(DSPerson);
    DBEActiveStatus->setDataField(QStringLiteral("ActiveStatus"));

    // Here field is the column that receives the choice, while key and shown belong to the list.
    // For DBEFatherPrefixID the box lists ComBPrefix, shows PrefixName and stores the chosen
    // PrefixID in FatherPrefixID of the student row. That is how one list can serve several boxes.
    struct LookupBinding {
        DBLookupCombo *combo;
        DataSource *source;
        const char *field;
        DataSource *list;
        const char *key;
        const char *shown;
    };
    const LookupBinding lookups[] = {
        {DBEPrefixID, DSPerson, "PrefixID", DSBPrefix, "PrefixID", "PrefixName"},
        {DBEGenderID, DSPerson, "GenderID", DSBGender, "GenderID", "GenderName"},
        {DBENationID, DSPerson, "NationID", DSBNation, "NationID", "NationName"},
        {DBELineageID, DSPerson, "LineageID", DSBLineage, "LineageID", "LineageName"},
        {DBEReligionID, DSPerson, "ReligionID", DSBReligion, "ReligionID", "ReligionName"},
        {DBEBloodID, DSPerson, "BloodID", DSBBlood, "BloodID", "BloodName"},
        {DBEFatherPrefixID, DSStudent, "FatherPrefixID", DSBPrefix, "PrefixID", "PrefixName"},
        {DBEMotherPrefixID, DSStudent, "MotherPrefixID", DSBPrefix, "PrefixID", "PrefixName"},
        {DBEGuardianPrefixID, DSStudent, "GuardianPrefixID", DSBPrefix, "PrefixID", "PrefixName"},
        {DBEMajorID, DSEducation, "MajorID", DSBMajor, "MajorID", "MajorName"},
        {DBERProvinceID, DSAddress, "RProvinceID", DSBProvince, "ProvinceID", "ProvinceName"},
        {DBERDistrictID, DSAddress, "RDistrictID", DSBDistrict, "DistrictID", "DistrictName"},
        {DBERTambonID, DSAddress, "RTambonID", DSBTambon, "TambonID", "TambonName"},
        {DBEProvinceID, DSAddress, "ProvinceID", DSBProvince, "ProvinceID", "ProvinceName"},
        {DBEDistrictID, DSAddress, "DistrictID", DSBDistrict, "DistrictID", "DistrictName"},
        {DBETambonID, DSAddress, "TambonID", DSBTambon, "TambonID", "TambonName"},
    };
    for (const LookupBinding &l : lookups) {
        l.combo->setListSource(l.list);
        l.combo->setKeyField(QLatin1String(l.key));
        l.combo->setListFields({QLatin1String(l.shown)});
        l.combo->setImmediatePost(true);
        // The student's own prefix and gender are not cleared with Delete.
        l.combo->setClearOnDelete(l.combo != DBEPrefixID && l.combo != DBEGenderID);
        l.combo->setDataSource(l.source);
        l.combo->setDataField(QLatin1String(l.field));
    }

    // The curriculum box is bound to no column: it chooses which education row is shown.
    EditCurriculumID->setListSource(DSBCurriculum);
    EditCurriculumID->setKeyField(QStringLiteral("CurriculumID"));
    EditCurriculumID->setListFields({QStringLiteral("CurriculumName")});
    // Key 0 stands for no curriculum: CurriculumID() returns 0 for a null key too, and
    // ShowLastCurriculum sets 0 for a person without education rows.
    EditCurriculumID->setKeyValue(0);

    DBIPicture->setDataSource(DSPicture);
    DBIPicture->setDataField(QStringLiteral("Picture"));
    DBTClassRoomName->setDataSource(DSClassRoom);
    DBTClassRoomName->setDataField(QStringLiteral("ClassRoomName"));
    DBESRemark->setDataSource(DSStudent);
    DBESRemark->setDataField(QStringLiteral("Remark"));
}

void TFrameDataStudent::BindEvents()
{
    // Opening runs the after-scroll step as well, so one binding serves both.
    QueryPerson->afterScroll = [this](Query &q) { QueryPersonAfterOpen(q); };
    QueryPerson->afterInsert = [this](Query &q) { QueryPersonAfterInsert(q); };
    QueryPerson->beforePost = [this](Query &q) { QueryPersonBeforePost(q); };
    QueryPerson->afterPost = [this](Query &q) { QueryPersonAfterPost(q); };
    QueryPerson->beforeCancel = [this](Query &q) { QueryPersonBeforeCancel(q); };
    QueryPerson->beforeDelete = [this](Query &q) { QueryPersonBeforeDelete(q); };
    QueryPerson->afterDelete = [this](Query &q) { QueryPersonAfterDelete(q); };

    // Inserting and editing share one step, because either kind of change in a detail must first
    // bring the person row into edit.
    const auto detailChange = [this](Query &q) { QueryStudentBeforeInsert(q); };
    for (Query *q : {QueryStudent, QueryAddress, QueryPicture, QueryEducation}) {
        q->beforeInsert = detailChange;
        q->beforeEdit = detailChange;
    }
    // Education is left out here because its own handler has to fill in the curriculum first; it
    // then calls QueryStudentBeforePost itself.
    for (Query *q : {QueryStudent, QueryAddress, QueryPicture})
        q->beforePost = [this](Query &dataSet) { QueryStudentBeforePost(dataSet); };
    QueryEducation->beforePost = [this](Query &q) { QueryEducationBeforePost(q); };
    QueryEducation->afterInsert = [this](Query &q) { QueryEducationAfterInsert(q); };

    // One handler serves failed posts and failed deletions of the five edited data sets, so a
    // deletion that fails in the person row itself also ends with a rollback.
    const auto error = [this](Query &q, const DatabaseError &e, DataAction &action) {
        QueryPersonPostError(q, e, action);
    };
    for (Query *q : {QueryPerson, QueryStudent, QueryAddress, QueryPicture, QueryEducation}) {
        q->onPostError = error;
        q->onDeleteError = error;
    }
    QueryClassRoom->onCalcFields = [this](Query &q) { QueryClassRoomCalcFields(q); };

    // The user's choice of a curriculum (the box's close-up runs before the
    // choice is handed over, so the choice itself drives the reopening).
    connect(EditCurriculumID, &DBLookupCombo::keyValueChanged, this,
            [this](const QVariant &) { EditCurriculumIDPropertiesCloseUp(); });
    connect(BtnDelEdu, &QAbstractButton::clicked, this, [this] { BtnDelEduClick(); });
}

// ---------------------------------------------------------------- screen protocol

void TFrameDataStudent::OpenFrame(int PermitID)
{
    if (PermitID == 0) {
        OpenWorkFrame(PermitID, DSPerson); // the no-rights caption; the frame stays hidden
        return;
    }
    // With permit 1 the data is shown but cannot be changed. The flag is set before the queries
    // are opened further down, and it includes QueryEducation, which the person handler opens.
    if (PermitID == 1)
        for (Query *q : {QueryPerson, QueryStudent, QueryAddress, QueryEducation, QueryPicture})
            q->setReadOnly(true);
    OpenWorkFrame(PermitID, DSPerson);

    // The lists are opened before the person query, so the boxes can turn keys into names as soon
    // as the first student appears. Lists still open from an earlier visit are not read again.
    for (Query *q : {QueryBNation, QueryBLineage, QueryBPrefix, QueryBCurriculum, QueryBReligion,
                     QueryBGender, QueryBBlood, QueryBMajor, QueryBProvince, QueryBDistrict, QueryBTambon})
        if (!q->isActive())
            q->open();
    // Unlike the lists, this query is reopened on each visit, so that it picks up the current
    // DM->AcademicYear. Person 0 is the value CurrentPersonID gives for no student, and it holds
    // until the link to DSPerson supplies a real one.
    QueryClassRoom->close();
    QueryClassRoom->paramByName(QStringLiteral("AcademicYear")).setAsSmallInt(DM->AcademicYear);
    QueryClassRoom->paramByName(QStringLiteral("PersonID")).setAsInteger(0);
    QueryClassRoom->open();
    // QueryEducation is missing on purpose: opening QueryPerson runs QueryPersonAfterOpen, which
    // sets the curriculum box and opens the education query for it.
    for (Query *q : {QueryPerson, QueryStudent, QueryAddress, QueryPicture})
        if (!q->isActive())
            q->open();
    ApplyFieldDefaults();
    DBEPersonCode->setFocus();
}

// Fields exist once their query is open and keep their defaults when it is
// opened again. A new student is active from the start, and the status
// buttons show it before anything is stored.
void TFrameDataStudent::ApplyFieldDefaults()
{
    if (Field *status = QueryPerson->findField(QStringLiteral("ActiveStatus")))
        status->setDefaultExpression(QStringLiteral("1"));
}

void TFrameDataStudent::LeaveFrame()
{
    // The person row first: when its post fails the whole change is dropped
    // (the error dialog has shown why) and no detail is posted after it.
    SaveCheck({QueryPerson, QueryStudent, QueryAddress, QueryEducation});
}

void TFrameDataStudent::FindData()
{
    // The value -1 means that no person was chosen, and the current student stays on the screen.
    const int personId = Prompts().FindPerson(0);
    if (personId == -1)
        return;
    try {
        if (!QueryPerson->locate(QStringLiteral("PersonID"), personId))
            Prompts().DataNotFound();
    } catch (const AbortError &) {
        // the error dialog has shown why the pending change could not be saved
    }
}

void TFrameDataStudent::FrameKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_F5)
        return;
    // The key is taken here: the find dialog has moved the keyboard, and the
    // key must not travel on to open it again.
    Key = 0;
    FindData();
}

// ---------------------------------------------------------------- curriculum and education

int TFrameDataStudent::CurrentPersonID() const
{
    // Gives 0 when the query is closed, when it has no rows and when PersonID is still null, as it
    // can be in a new row not stored yet. Callers can therefore pass the result straight on as a
    // parameter.
    if (!QueryPerson->isActive() || QueryPerson->isEmpty())
        return 0;
    const Field *id = QueryPerson->findField(QStringLiteral("PersonID"));
    return id ? id->asIntegerOr(0) : 0;
}

int TFrameDataStudent::CurriculumID() const
{
    const QVariant key = EditCurriculumID->keyValue();
    return key.isNull() ? 0 : key.toInt();
}

// Sets the box to the highest CurriculumID in the person's education rows: with rows for 1 and 3
// it becomes 3, with no rows 0. It does not load the education row itself; its callers follow it
// with OpenEducation.
void TFrameDataStudent::ShowLastCurriculum(int PersonID)
{
    QueryGetEdu->close();
    QueryGetEdu->paramByName(QStringLiteral("PersonID")).setAsInteger(PersonID);
    QueryGetEdu->open();
    const int last = QueryGetEdu->isEmpty()
                         ? 0
                         : QueryGetEdu->fieldByName(QStringLiteral("LastCurriculumID"))->asIntegerOr(0);
    QueryGetEdu->close();
    EditCurriculumID->setKeyValue(last);
}

// Reads the curriculum from the box, so the box must be set before the call. The query is closed
// first because new parameter values take effect only when it is opened again.
void TFrameDataStudent::OpenEducation(int PersonID)
{
    QueryEducation->close();
    QueryEducation->paramByName(QStringLiteral("PersonID")).setAsInteger(PersonID);
    QueryEducation->paramByName(QStringLiteral("CurriculumID")).setAsSmallInt(CurriculumID());
    QueryEducation->open();
}

void TFrameDataStudent::EditCurriculumIDPropertiesCloseUp()
{
    OpenEducation(CurrentPersonID());
}

// After a deletion the box goes to the highest curriculum that is left: with rows for 1 and 2,
// deleting 2 shows 1, and deleting that one too sets the box to 0. If the deletion fails, the
// method returns early and the box and the row stay as they are.
void TFrameDataStudent::BtnDelEduClick()
{
    if (!QueryEducation->isActive())
        return;
    try {
        if (!QueryEducation->isEmpty())
            QueryEducation->remove(); // a row not stored yet is only dropped
    } catch (const AbortError &) {
        return; // the error dialog has shown why
    } catch (const DatabaseError &e) {
        // A DatabaseError has not been shown to the user yet, unlike an AbortError, so it is
        // reported here.
        ExceptionReport::report(e);
        return;
    }
    ShowLastCurriculum(CurrentPersonID());
    OpenEducation(CurrentPersonID());
}

// ---------------------------------------------------------------- data-set handlers

void TFrameDataStudent::ShowRecordCounter()
{
    LabeRecordCoun->setText(RecordCounter(QueryPerson));
}

// Bound to afterScroll, so it runs on each move to another person and not only when the query
// opens. The order matters: OpenEducation reads the box that ShowLastCurriculum has just set.
void TFrameDataStudent::QueryPersonAfterOpen(Query &)
{
    ShowRecordCounter();
    const int personId = CurrentPersonID();
    ShowLastCurriculum(personId);
    OpenEducation(personId);
}

void TFrameDataStudent::QueryPersonAfterInsert(Query &)
{
    PIDOnEnter = DBEPID->text();
    FirstNameOnEnter = DBEFirstName->text();
    LastNameOnEnter = DBELastName->text();
    DBEPersonCode->setFocus();
    // The box is cleared before OpenEducation reads it. Person -1 then takes the education of the
    // student shown before off the screen, as the new row has no stored id to ask for.
    EditCurriculumID->setKeyValue(0);
    OpenEducation(-1);
    // The card is read last, when the new row exists and the box and the education query have been
    // reset.
    ReadIdCardIntoRecord();
}

void TFrameDataStudent::QueryPersonBeforePost(Query &DataSet)
{
    // Only a new row gets its type here; 0 is the value QueryPerson filters on. An edited row
    // already has it.
    if (DataSet.state() == DataSetState::Insert)
        DataSet.fieldByName(QStringLiteral("PersonTypeID"))->setAsInteger(0);
    DM->VersionStamp(DataSet);
}

// The details are posted after the person row, so that a new student has its PersonID before
// QueryStudentBeforePost copies it into them. Details without an open change are skipped.
void TFrameDataStudent::QueryPersonAfterPost(Query &)
{
    for (Query *q : {QueryStudent, QueryAddress, QueryEducation, QueryPicture})
        if (q->isEditing())
            q->post();
    ShowRecordCounter();
}

// Drops open changes in the four details and leaves the person row alone. It runs before the
// person's own cancel and before a deletion, where an open detail could otherwise be posted later
// for a student who is gone.
void TFrameDataStudent::CancelDetails()
{
    for (Query *q : {QueryStudent, QueryAddress, QueryEducation, QueryPicture})
        if (q->isEditing())
            q->cancel();
}

void TFrameDataStudent::QueryPersonBeforeCancel(Query &)
{
    CancelDetails();
}

void TFrameDataStudent::QueryPersonBeforeDelete(Query &DataSet)
{
    // The student goes with every row that belongs to it alone, all in one
    // transaction; the student row itself is deleted by the data set.
    CancelDetails();
    const int personId = CurrentPersonID();
    // The guard is a member and not a local because it must outlive this handler: the data set
    // deletes the person row after it returns, and QueryPersonAfterDelete commits both parts
    // together.
    m_deleteTransaction = std::make_unique<TransactionGuard>(*DataSet.connection());
    try {
        for (const QString &table : OwnedTables()) {
            Query remove(DataSet.connection());
            // A table name cannot be a bound parameter, so it is taken from the fixed list, while
            // the id is bound. Using the data set's own connection keeps these statements inside
            // the transaction.
            remove.setSql(QStringLiteral("DELETE FROM %1 WHERE PersonID = :PersonID").arg(table));
            remove.paramByName(QStringLiteral("PersonID")).setAsInteger(personId);
            remove.execSql();
        }
    } catch (const DatabaseError &e) {
        // These statements do not run through the data set, so its onDeleteError is not called for
        // them and the handler is called by hand. If it answers Abort, the error counts as already
        // shown and becomes an AbortError; otherwise the original error travels on. Either way
        // this step ends with an exception, so the deletion does not go on to the person row.
        DataAction action = DataAction::Fail;
        QueryPersonPostError(DataSet, e, action); // rolls back
        if (action == DataAction::Abort)
            throw AbortError();
        throw;
    }
}

void TFrameDataStudent::QueryPersonAfterDelete(Query &)
{
    if (!m_deleteTransaction)
        return;
    // Moving the guard into a local leaves the member empty before the commit can throw, so a
    // failed commit does not leave an old guard behind for the next deletion.
    std::unique_ptr<TransactionGuard> transaction = std::move(m_deleteTransaction);
    try {
        transaction->commit();
    } catch (const DatabaseError &e) {
        // Nothing was deleted: show the student again.
        ExceptionReport::report(e);
        QueryPerson->refresh();
    }
}

void TFrameDataStudent::QueryStudentBeforeInsert(Query &)
{
    // If the person row is already being changed, the detail simply joins that change.
    if (QueryPerson->isEditing())
        return;
    // Without a student there is no one to hold the detail.
    if (QueryPerson->isEmpty())
        throw AbortError();
    // With the person row in edit, posting or cancelling it carries the detail along through
    // QueryPersonAfterPost and QueryPersonBeforeCancel.
    QueryPerson->edit();
}

void TFrameDataStudent::QueryStudentBeforePost(Query &DataSet)
{
    // A detail of a new student needs the PersonID of a stored person row, so that row is posted
    // first. A person row that is merely being edited already has its id and is left in edit.
    if (QueryPerson->state() == DataSetState::Insert)
        QueryPerson->post(); // inside the student's own post this returns at once
    // Only a new detail takes over the id; an existing one already belongs to its student. If the
    // person's id is null, the field is left untouched.
    if (DataSet.state() == DataSetState::Insert) {
        const QVariant personId = QueryPerson->fieldByName(QStringLiteral("PersonID"))->value();
        if (!personId.isNull())
            DataSet.fieldByName(QStringLiteral("PersonID"))->setValue(personId);
    }
    DM->VersionStamp(DataSet);
}

void TFrameDataStudent::QueryEducationBeforePost(Query &DataSet)
{
    // No editor is bound to this column, so a new row takes the curriculum from the box: with the
    // box at 3 it is stored under 3. An existing row keeps its curriculum.
    if (DataSet.state() == DataSetState::Insert)
        DataSet.fieldByName(QStringLiteral("CurriculumID"))->setAsInteger(CurriculumID());
    QueryStudentBeforePost(DataSet);
}

void TFrameDataStudent::QueryEducationAfterInsert(Query &)
{
    // The text is empty when the box's key matches no entry in the list. The keyboard then goes to
    // the box, because the new row will take its CurriculumID from there.
    if (EditCurriculumID->displayText().isEmpty())
        EditCurriculumID->setFocus();
}

void TFrameDataStudent::QueryPersonPostError(Query &DataSet, const DatabaseError &E, DataAction &Action)
{
    // The rollback comes before the error is handled, so the transaction is not held open while a
    // message waits for the user. For a failed post with no deletion under way the guard is empty
    // and this does nothing.
    m_deleteTransaction.reset(); // a failed deletion leaves every row in place
    DM->HandleDataSetError(DataSet, E, Action);
}

void TFrameDataStudent::QueryClassRoomCalcFields(Query &DataSet)
{
    // With M1 as ClassSName, a slash as DM->Spliter and 2 as RoomName, the label would read M1/2.
    DataSet.fieldByName(QStringLiteral("ClassRoomName"))
        ->setAsString(DataSet.fieldByName(QStringLiteral("ClassSName"))->asString() + DM->Spliter +
                      DataSet.fieldByName(QStringLiteral("RoomName"))->asString());
}
