/*
 * Shows the school's own record and saves changes to it. The constructor makes QuerySchool and
 * four list queries, puts a data source over each, then lets BindEditors tie the widgets to fields
 * and BindEvents tie the query's events to methods of the frame. OpenFrame decides by the
 * permission what the user may do and opens the queries. Edits reach QuerySchool through DSSchool,
 * and a save passes QuerySchoolBeforePost on its way to the database. LeaveFrame hands the query
 * to the save check.
 */
#include "records/FBasicSchool.h"

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/AddressCascade.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/PictureField.h"
#include "platform/widgets/PictureFile.h"
#include "platform/widgets/RecordNavigator.h"

#include <QEvent>
#include <QToolButton>

namespace
{

// Two places on each side of the slash and none for a year, as in 16/05.
const char *const DayMonthMask = "##/##";

} // namespace

TFrameBasicSchool::TFrameBasicSchool(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);

    QuerySchool = NewQuery("QuerySchool", {"SELECT *", "FROM ComMSchool"}, false);
    QueryBProvince = NewQuery("QueryBProvince",
                              {"SELECT ProvinceID, ProvinceName", "FROM ComBProvince",
                               "WHERE ActiveStatus = 1", "ORDER BY ProvinceID"},
                              true);
    // Each district row carries its ProvinceID, and each tambon row below its DistrictID: these
    // are the links between the levels of the address.
    QueryBDistrict = NewQuery("QueryBDistrict",
                              {"SELECT DistrictID, DistrictName, ProvinceID", "FROM ComBDistrict",
                               "WHERE ActiveStatus = 1", "ORDER BY DistrictID"},
                              true);
    QueryBTambon = NewQuery("QueryBTambon",
                            {"SELECT TambonID, TambonName, DistrictID", "FROM ComBTambon",
                             "WHERE ActiveStatus = 1", "ORDER BY TambonID"},
                            true);
    QueryBDirectorPost = NewQuery("QueryBDirectorPost",
                                  {"SELECT DirectorPostID, DirectorPostName", "FROM ComBDirectorPost",
                                   "WHERE ActiveStatus = 1", "ORDER BY DirectorPostID"},
                                  true);

    DSSchool = NewDataSource("DSSchool", QuerySchool);
    DSBProvince = NewDataSource("DSBProvince", QueryBProvince);
    DSBDistrict = NewDataSource("DSBDistrict", QueryBDistrict);
    DSBTambon = NewDataSource("DSBTambon", QueryBTambon);
    DSBDirectorPost = NewDataSource("DSBDirectorPost", QueryBDirectorPost);

    // Must follow the data sources above, because the editors are handed DSSchool and the list
    // sources here.
    BindEditors();
    BindEvents();

    Look::styleStrip(PanelTopStrip, Look::strip(), Look::back());
    Look::styleBox(PanelUpper, Look::back(), Look::strip(), 4);
    Look::styleBox(PanelSchoolInfo, Look::fromBgr(0x4F4844), Look::strip(), 4);
    BtnTab1->setStyleSheet(Look::buttonStyle());
    Look::styleBox(DBIPicture, Qt::white, Look::strip());

    connect(DBIPicture, &DBImage::doubleClicked, this, &TFrameBasicSchool::DBIPictureDblClick);
}

TFrameBasicSchool::~TFrameBasicSchool() = default;

// Binds the editors from tables of widget and field name, so a further text field of ComMSchool
// needs an editor in the form and one more line in the first table.
void TFrameBasicSchool::BindEditors()
{
    const QList<QPair<DBEdit *, const char *>> edits = {
        {DBESchoolCode, "SchoolCode"},
        {DBESchooPrefix, "SchooPrefix"},
        {DBESchoolName, "SchoolName"},
        {DBEDepartment, "Department"},
        {DBEAcademicArea, "AcademicArea"},
        {DBEPermitDate, "PermitDate"},
        {DBERegisterName, "RegisterName"},
        {DBEDirectorName, "DirectorName"},
        {DBESpliter, "Spliter"},
        {DBETerm1Date, "Term1Date"},
        {DBETerm2Date, "Term2Date"},
        {DBEHomeNo, "HomeNo"},
        {DBEGroupNo, "GroupNo"},
        {DBESoi, "Soi"},
        {DBERoad, "Road"},
        {DBEPostCode, "PostCode"},
        {DBETel, "Tel"},
        {DBEFax, "Fax"},
        {DBEWebSite, "WebSite"},
        {DBEEmail, "Email"},
        {DBEAcademicName, "AcademicName"},
        {DBEAcademicPostName, "AcademicPostName"},
    };
    for (const auto &[editor, field] : edits) {
        editor->setDataSource(DSSchool);
        editor->setDataField(QLatin1String(field));
    }
    for (DBMaskEdit *date : {DBEPermitDate, DBETerm1Date, DBETerm2Date})
        date->setEditMask(QLatin1String(DayMonthMask));

    struct LookupBinding {
        DBLookupCombo *combo;
        const char *field;
        DataSource *list;
        const char *shown;
    };
    const LookupBinding lookups[] = {
        {DBEDirectorPostID, "DirectorPostID", DSBDirectorPost, "DirectorPostName"},
        {DBEProvinceID, "ProvinceID", DSBProvince, "ProvinceName"},
        {DBEDistrictID, "DistrictID", DSBDistrict, "DistrictName"},
        {DBETambonID, "TambonID", DSBTambon, "TambonName"},
    };
    // The same name serves as the key in the list and as the field in the school row: a DistrictID
    // of 5 in the record is shown as the DistrictName of the list row with DistrictID 5.
    for (const LookupBinding &l : lookups) {
        l.combo->setListSource(l.list);
        l.combo->setKeyField(QLatin1String(l.field));
        l.combo->setListFields({QLatin1String(l.shown)});
        l.combo->setImmediatePost(true);
        l.combo->setClearOnDelete(true);
        l.combo->setDataSource(DSSchool);
        l.combo->setDataField(QLatin1String(l.field));
    }
    // The three combos are joined from the widest level to the narrowest, after each has received
    // its own list and field.
    AddressCascade::bind(DBEProvinceID, DBEDistrictID, DBETambonID);

    DBEGenderSorting->setValueChecked(1);
    DBEGenderSorting->setValueUnchecked(0);
    DBEGenderSorting->setDisplayChecked(QStringLiteral("เรียงข้อมูลตามเพศ"));
    DBEGenderSorting->setDisplayUnchecked(QStringLiteral("ไม่เรียงข้อมูลตามเพศ"));
    DBEGenderSorting->setImmediatePost(true);
    DBEGenderSorting->setDataSource(DSSchool);
    DBEGenderSorting->setDataField(QStringLiteral("GenderSorting"));

    DBIPicture->setDataSource(DSSchool);
    DBIPicture->setDataField(QStringLiteral("Picture"));
}

// Saving, starting an edit and deleting share one error handler; each event keeps its own copy of
// the small lambda, so the local variable may go out of scope.
void TFrameBasicSchool::BindEvents()
{
    QuerySchool->beforePost = [this](Query &q) { QuerySchoolBeforePost(q); };
    const auto error = [this](Query &q, const DatabaseError &e, DataAction &action) {
        QuerySchoolPostError(q, e, action);
    };
    QuerySchool->onPostError = error;
    QuerySchool->onEditError = error;
    QuerySchool->onDeleteError = error;
}

// Permission 0 opens no query, 1 makes the record read-only, and higher values leave it editable.
void TFrameBasicSchool::OpenFrame(int PermitID)
{
    if (PermitID == 0) {
        OpenWorkFrame(PermitID, DSSchool); // the no-rights caption; the frame stays hidden
        return;
    }
    if (PermitID == 1)
        QuerySchool->setReadOnly(true);
    // The school has one row: the navigator neither adds nor deletes one.
    OpenWorkFrame(PermitID, DSSchool, {NavigatorButton::Insert, NavigatorButton::Delete});

    // The lists stand before QuerySchool, so they are already open when the school row reaches the
    // combos. A query still open from an earlier visit is left as it is.
    for (Query *query : {QueryBProvince, QueryBDistrict, QueryBTambon, QueryBDirectorPost, QuerySchool})
        if (!query->isActive())
            query->open();
    DBESchoolCode->setFocus();
}

void TFrameBasicSchool::LeaveFrame()
{
    SaveCheck({QuerySchool});
}

// Runs before each save of the row, so that the stamp is written together with the changed fields.
void TFrameBasicSchool::QuerySchoolBeforePost(Query &DataSet)
{
    DM->VersionStamp(DataSet);
}

// Action is passed on by reference, which leaves the decision on how the failed operation ends to
// the data module.
void TFrameBasicSchool::QuerySchoolPostError(Query &DataSet, const DatabaseError &E, DataAction &Action)
{
    DM->HandleDataSetError(DataSet, E, Action);
}

// The widget itself is not touched: the picture goes to the Picture field of QuerySchool, and
// DBIPicture is bound to that same field.
void TFrameBasicSchool::DBIPictureDblClick()
{
    // A file that cannot be read stores nothing: the emblem stays as it was.
    PictureField::load(Prompts().OpenFile({PictureFile::dialogTitle(), PictureFile::dialogFilters()}),
                       PictureSide, *QuerySchool, QStringLiteral("Picture"));
}
