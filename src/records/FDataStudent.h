#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "core/webservices/WebServices.h"
#include "platform/dataset/Query.h"
#include "ui_FDataStudent.h"

#include <QString>
#include <memory>

class DataSource;
struct TCardPersonData;
struct TCardAddressData;
class TransactionGuard;

// The student record: one student at a time with the person row, the family
// and notes, both addresses, the photo, the education row of the chosen
// curriculum and the class room of the current academic year. The main
// window's navigator moves through the students in code order and inserts,
// posts, cancels and deletes them; the detail rows are saved with the student.
//
// The editing aids (address cascades, copy buttons, photo load, citizen-id
// colour, page buttons) are in FDataStudentAids.cpp.
class TFrameDataStudent : public TFrameMasterFrame, public Ui::TFrameDataStudent
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::DataStudent;
    // The photo is stored at most this many pixels on its longer side.
    static constexpr int PictureSide = 300;

    explicit TFrameDataStudent(QWidget *owner = nullptr);
    ~TFrameDataStudent() override;

    // The writing queries.
    Query *QueryPerson = nullptr;
    Query *QueryStudent = nullptr;
    Query *QueryAddress = nullptr;
    Query *QueryPicture = nullptr;
    Query *QueryEducation = nullptr;
    // Read-only queries.
    Query *QueryGetEdu = nullptr;
    Query *QueryClassRoom = nullptr;
    Query *QueryBPrefix = nullptr;
    Query *QueryBGender = nullptr;
    Query *QueryBNation = nullptr;
    Query *QueryBLineage = nullptr;
    Query *QueryBReligion = nullptr;
    Query *QueryBBlood = nullptr;
    Query *QueryBCurriculum = nullptr;
    Query *QueryBMajor = nullptr;
    Query *QueryBProvince = nullptr;
    Query *QueryBDistrict = nullptr;
    Query *QueryBTambon = nullptr;

    DataSource *DSPerson = nullptr;
    DataSource *DSStudent = nullptr;
    DataSource *DSAddress = nullptr;
    DataSource *DSPicture = nullptr;
    DataSource *DSEducation = nullptr;
    DataSource *DSClassRoom = nullptr;
    DataSource *DSBPrefix = nullptr;
    DataSource *DSBGender = nullptr;
    DataSource *DSBNation = nullptr;
    DataSource *DSBLineage = nullptr;
    DataSource *DSBReligion = nullptr;
    DataSource *DSBBlood = nullptr;
    DataSource *DSBCurriculum = nullptr;
    DataSource *DSBMajor = nullptr;
    DataSource *DSBProvince = nullptr;
    DataSource *DSBDistrict = nullptr;
    DataSource *DSBTambon = nullptr;

    // The texts of the citizen-id, first-name and last-name edits when the
    // user last entered them.
    QString PIDOnEnter;
    QString FirstNameOnEnter;
    QString LastNameOnEnter;

    void OpenFrame(int PermitID) override;
    void FindData() override;
    void LeaveFrame() override;
    void FrameKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

    // Sets the curriculum box to the student's latest curriculum (0 for none).
    void ShowLastCurriculum(int PersonID);
    // Reopens the education row of the student and the curriculum in the box.
    void OpenEducation(int PersonID);
    // The curriculum chosen in the box; 0 when none.
    int CurriculumID() const;

    void EditCurriculumIDPropertiesCloseUp();
    void BtnDelEduClick();

    void QueryPersonAfterOpen(Query &DataSet);
    void QueryPersonAfterInsert(Query &DataSet);
    void QueryPersonBeforePost(Query &DataSet);
    void QueryPersonAfterPost(Query &DataSet);
    void QueryPersonBeforeCancel(Query &DataSet);
    void QueryPersonBeforeDelete(Query &DataSet);
    void QueryPersonAfterDelete(Query &DataSet);
    void QueryStudentBeforeInsert(Query &DataSet);
    void QueryStudentBeforePost(Query &DataSet);
    void QueryEducationBeforePost(Query &DataSet);
    void QueryEducationAfterInsert(Query &DataSet);
    void QueryPersonPostError(Query &DataSet, const DatabaseError &E, DataAction &Action);
    void QueryClassRoomCalcFields(Query &DataSet);

    // Fills the new student (QueryPerson in insert state) from the identity
    // card in the reader: person, house-register address and photo; saves
    // nothing. Does nothing without a reader (FDataStudentCard.cpp). A read
    // that outlasts the card wait's limit keeps what it filled so far; while
    // it has not ended, a new read is refused with a message.
    void ReadIdCardIntoRecord();

    // --- editing aids
    void BtnCopyClick();
    void BtnFCpyClick();
    void BtnMCpyClick();
    void DBIPictureDblClick();
    void DBEPIDPropertiesChange();
    void DBEPIDClick();
    void BtnTab1Click();
    void BtnTab2Click();

    // --- person look-up through the web service (FDataStudentLookup.cpp)
    void DBEPIDEnter();
    void DBEPIDExit();
    void DBEPIDKeyPress(int Key);
    void DBEFirstNameEnter();
    void DBEFirstNameExit();
    void DBEFirstNameKeyPress(int Key);
    void DBELastNameEnter();
    void DBELastNameExit();
    void DBELastNameKeyPress(int Key);
    // Asks the server for one person and copies what it knows into the new
    // student's rows; nothing is saved. Only while the user is verified.
    void FetchPersonByCitizenId(const QString &CitizenID);
    // Searches the server by name; one match is fetched by its citizen id,
    // several are offered in the select dialog first.
    void FindPersonByName(const QString &FirstName, const QString &LastName);
    // Copies a record of the server into the person, address and student rows.
    void FillPersonFromService(const TPersonStruct &Person);

    // The tables whose rows belong to one student only; deleting the student
    // deletes its rows from each of them.
    static const QStringList &OwnedTables();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BindLookups();
    // Runs the entering handler of the look-up edit that has the focus.
    void ReenterFocusedEdit();
    void FillAddressFromService(const TAddressStruct &Address);
    void FillStudentFromService(const TStudentStruct &Student);
    void StorePictureFromService(const xsd__base64Binary &Picture);
    void CreateDataSets();
    void BindEditors();
    void BindEvents();
    void BindAids();
    // Sets the default values of new rows on the fields of the open queries.
    void ApplyFieldDefaults();
    void ShowRecordCounter();
    // The current student's PersonID; 0 when there is none or it is new.
    int CurrentPersonID() const;
    // Copies one parent's name and citizen id to the guardian.
    void CopyParentToGuardian(const QString &parent);
    void FillPersonFromCard(const TCardPersonData &person);
    void FillAddressFromCard(const TCardAddressData &address);
    // Cancels the details that are being edited or inserted.
    void CancelDetails();

    // Open from the deletion of a student's own rows until the student row is gone.
    std::unique_ptr<TransactionGuard> m_deleteTransaction;
};
