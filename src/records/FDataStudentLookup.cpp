// The student record's person look-up: leaving the citizen-id or a name
// edit of a new student asks the supervising server's person service, and
// what it knows is copied into the pending rows for the user to check and
// save.

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "records/FDataStudent.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>

namespace
{

// A photo larger than this is not stored.
constexpr qsizetype PictureBytesMaximum = 1024 * 1024;

const QString StudentType = QStringLiteral("นักเรียน");

// Tells an edit's handlers when the user enters or leaves it, and of its key
// presses. Focus that moves with the whole window (a dialog opening) is no
// entering or leaving. Leaving is handled after the edit has handed its text
// to the record.
class EditWatcher : public QObject
{
  public:
    EditWatcher(QWidget *edit, std::function<void()> enter, std::function<void()> exit,
                std::function<void(int)> key)
        : QObject(edit), m_enter(std::move(enter)), m_exit(std::move(exit)), m_key(std::move(key))
    {
        edit->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (byUser(event))
                m_enter();
            break;
        case QEvent::FocusOut:
            if (byUser(event))
                QMetaObject::invokeMethod(this, m_exit, Qt::QueuedConnection);
            break;
        case QEvent::KeyPress:
            m_key(static_cast<QKeyEvent *>(event)->key());
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static bool byUser(QEvent *event)
    {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    std::function<void()> m_enter, m_exit;
    std::function<void(int)> m_key;
};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Runs one look-up and shows why it failed; what it set before stays.
template <class Call> void guardedLookup(TFrameDataStudent *frame, Call &&call)
{
    QString message;
    try {
        call();
        return;
    } catch (const AbortError &) {
        return; // whoever raised it has shown why
    } catch (const std::exception &e) {
        message = serviceErrorMessage(e);
    } catch (...) {
        message = QStringLiteral("เกิดข้อผิดพลาดกับ Web Services ของเครื่องแม่ข่าย");
    }
    frame->Prompts().Notice(UserPrompts::NoticeKind::Warning, QStringLiteral("Web Services"), message);
}

void setText(Query *target, const char *field, const std::string &text)
{
    target->fieldByName(QLatin1String(field))->setAsString(fromWire(text));
}

// A column whose failure to take the text is passed over.
void setTextIgnored(Query *target, const char *field, const std::string &text)
{
    try {
        setText(target, field, text);
    } catch (const std::exception &) {
    }
}

// Sets the id column to the key of the reference row named so (within the
// parent, when one is given); leaves it as it was when none is found.
void lookUp(Query *target, const char *field, const char *table, const char *key, const char *nameColumn,
            const std::string &name, const char *parentColumn = nullptr, const QString &parent = QString())
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Name")
                      .arg(QLatin1String(key), QLatin1String(table), QLatin1String(nameColumn));
    QVariantMap params{{QStringLiteral("Name"), fromWire(name)}};
    if (parentColumn) {
        if (parent.isEmpty())
            return; // an empty parent finds no row
        sql += QStringLiteral(" AND %1 = :Parent").arg(QLatin1String(parentColumn));
        params.insert(QStringLiteral("Parent"), parent);
    }
    DM->LookupValue(target, QLatin1String(field), sql, params, QLatin1String(key));
}

void prepareRow(Query *detail)
{
    if (detail->state() != DataSetState::Insert)
        detail->append();
}

} // namespace

void TFrameDataStudent::BindLookups()
{
    // Leaving is handled once the next edit has been entered; that edit
    // enters again afterwards, so that it remembers its text as the look-up
    // left it (the order of leaving first, then entering).
    const auto leave = [this](void (TFrameDataStudent::*exit)()) {
        return [this, exit] {
            (this->*exit)();
            ReenterFocusedEdit();
        };
    };
    new EditWatcher(
        DBEPID, [this] { DBEPIDEnter(); }, leave(&TFrameDataStudent::DBEPIDExit),
        [this](int key) { DBEPIDKeyPress(key); });
    new EditWatcher(
        DBEFirstName, [this] { DBEFirstNameEnter(); }, leave(&TFrameDataStudent::DBEFirstNameExit),
        [this](int key) { DBEFirstNameKeyPress(key); });
    new EditWatcher(
        DBELastName, [this] { DBELastNameEnter(); }, leave(&TFrameDataStudent::DBELastNameExit),
        [this](int key) { DBELastNameKeyPress(key); });
}

// ---------------------------------------------------------------- edits

void TFrameDataStudent::ReenterFocusedEdit()
{
    // The window's focus child: a dialog of the look-up may still hold the
    // application's focus.
    QWidget *focus = window()->focusWidget();
    if (focus == DBEPID)
        DBEPIDEnter();
    else if (focus == DBEFirstName)
        DBEFirstNameEnter();
    else if (focus == DBELastName)
        DBELastNameEnter();
}

void TFrameDataStudent::DBEPIDEnter()
{
    PIDOnEnter = DBEPID->text();
}

void TFrameDataStudent::DBEPIDExit()
{
    const QString pid = DBEPID->text();
    if (TDM::IsValidPID(pid) && pid != PIDOnEnter && QueryPerson->state() == DataSetState::Insert)
        FetchPersonByCitizenId(pid);
    PIDOnEnter = DBEPID->text();
}

void TFrameDataStudent::DBEPIDKeyPress(int Key)
{
    if (!isEnter(Key))
        return;
    if (DBEPersonCode->text().isEmpty())
        DBEPersonCode->setFocus();
    else
        DBEActiveStatus->setFocus();
}

void TFrameDataStudent::DBEFirstNameEnter()
{
    FirstNameOnEnter = DBEFirstName->text();
}

void TFrameDataStudent::DBEFirstNameExit()
{
    if (!DBELastName->text().isEmpty() && DBEFirstName->text() != FirstNameOnEnter &&
        QueryPerson->state() == DataSetState::Insert)
        FindPersonByName(DBEFirstName->text(), DBELastName->text());
    FirstNameOnEnter = DBEFirstName->text();
}

void TFrameDataStudent::DBEFirstNameKeyPress(int Key)
{
    if (isEnter(Key))
        DBELastName->setFocus();
}

void TFrameDataStudent::DBELastNameEnter()
{
    LastNameOnEnter = DBELastName->text();
}

void TFrameDataStudent::DBELastNameExit()
{
    if (!DBEFirstName->text().isEmpty() && DBELastName->text() != LastNameOnEnter &&
        QueryPerson->state() == DataSetState::Insert)
        FindPersonByName(DBEFirstName->text(), DBELastName->text());
    LastNameOnEnter = DBELastName->text();
}

void TFrameDataStudent::DBELastNameKeyPress(int Key)
{
    if (!isEnter(Key))
        return;
    if (DBEPersonCode->text().isEmpty())
        DBEPersonCode->setFocus();
    else
        DBEBirthDate->setFocus();
}

// ---------------------------------------------------------------- look-ups

void TFrameDataStudent::FetchPersonByCitizenId(const QString &CitizenID)
{
    if (!DM->WebServiceVerified)
        return;
    guardedLookup(this, [&] {
        std::unique_ptr<IGetPerson> client = GetIGetPerson(false, QString());
        if (!client)
            return;
        const TPersonStruct *person = client->GetByID(DM->LoginName, DM->PasswordHash, CitizenID);
        if (!person || person->PID.empty())
            return; // the server does not know the person
        FillPersonFromService(*person);
        StorePictureFromService(person->Picture);
    });
}

void TFrameDataStudent::FindPersonByName(const QString &FirstName, const QString &LastName)
{
    if (!DM->WebServiceVerified)
        return;
    guardedLookup(this, [&] {
        std::unique_ptr<IGetPerson> client = GetIGetPerson(false, QString());
        if (!client)
            return;
        const TPersonStructArray *found =
            client->GetByName(DM->LoginName, DM->PasswordHash, FirstName, LastName);
        const int count = found && found->__ptr ? found->__size : 0;
        if (count == 1) {
            if (!found->__ptr[0].PID.empty())
                FetchPersonByCitizenId(fromWire(found->__ptr[0].PID));
        } else if (count > 1) {
            const QString chosen = Prompts().SelectPerson(found);
            if (!chosen.isEmpty())
                FetchPersonByCitizenId(chosen);
        }
    });
}

// ---------------------------------------------------------------- copy

void TFrameDataStudent::FillPersonFromService(const TPersonStruct &Person)
{
    Query *q = QueryPerson;
    q->fieldByName(QStringLiteral("PersonTypeID"))->setAsInteger(0);
    setText(q, "PersonCode", Person.PersonCode);
    lookUp(q, "PrefixID", "ComBPrefix", "PrefixID", "PrefixName", Person.PrefixName);
    setText(q, "FirstName", Person.FirstName);
    setText(q, "LastName", Person.LastName);
    lookUp(q, "GenderID", "ComBGender", "GenderID", "GenderName", Person.GenderName);
    lookUp(q, "BloodID", "ComBBlood", "BloodID", "BloodName", Person.BloodName);
    setText(q, "PID", Person.PID);
    // A date whose year is no number is left out; ten characters that are no date stop the copy.
    const WireDate birth = readWireDate(fromWire(Person.BirthDate));
    if (birth.present) {
        if (!birth.date.isValid())
            throw WireDateError(
                QStringLiteral("'%1' ไม่ใช่วันที่ที่ถูกต้อง").arg(fromWire(Person.BirthDate)).toStdString());
        q->fieldByName(QStringLiteral("BirthDate"))->setAsDateTime(QDateTime(birth.date, QTime(0, 0)));
    }
    lookUp(q, "NationID", "ComBNation", "NationID", "NationName", Person.NationName);
    lookUp(q, "LineageID", "ComBLineage", "LineageID", "LineageName", Person.LineageName);
    lookUp(q, "ReligionID", "ComBReligion", "ReligionID", "ReligionName", Person.ReligionName);

    // A part the server left out leaves its rows as they are.
    if (Person.Address)
        FillAddressFromService(*Person.Address);
    if (Person.Student && fromWire(Person.PersonTypeName) == StudentType)
        FillStudentFromService(*Person.Student);
}

void TFrameDataStudent::FillAddressFromService(const TAddressStruct &Address)
{
    Query *q = QueryAddress;
    prepareRow(q);
    const auto idText = [q](const char *field) { return q->fieldByName(QLatin1String(field))->asString(); };
    setText(q, "HomeNo", Address.HomeNo);
    setTextIgnored(q, "GroupNo", Address.GroupNo);
    setText(q, "Soi", Address.Soi);
    setText(q, "Road", Address.Road);
    lookUp(q, "ProvinceID", "ComBProvince", "ProvinceID", "ProvinceName", Address.ProvinceName);
    lookUp(q, "DistrictID", "ComBDistrict", "DistrictID", "DistrictName", Address.DistrictName, "ProvinceID",
           idText("ProvinceID"));
    lookUp(q, "TambonID", "ComBTambon", "TambonID", "TambonName", Address.TambonName, "DistrictID",
           idText("DistrictID"));
    setText(q, "PostCode", Address.PostCode);
    setText(q, "Tel", Address.Tel);
    setText(q, "Mobile", Address.Mobile);
    setText(q, "Email", Address.Email);
    setText(q, "RHomeNo", Address.RHomeNo);
    setText(q, "RGroupNo", Address.RGroupNo);
    setText(q, "RSoi", Address.RSoi);
    setText(q, "RRoad", Address.RRoad);
    lookUp(q, "RProvinceID", "ComBProvince", "ProvinceID", "ProvinceName", Address.RProvinceName);
    lookUp(q, "RDistrictID", "ComBDistrict", "DistrictID", "DistrictName", Address.RDistrictName,
           "ProvinceID", idText("RProvinceID"));
    lookUp(q, "RTambonID", "ComBTambon", "TambonID", "TambonName", Address.RTambonName, "DistrictID",
           idText("RDistrictID"));
    setText(q, "RPostCode", Address.RPostCode);
}

void TFrameDataStudent::FillStudentFromService(const TStudentStruct &Student)
{
    Query *q = QueryStudent;
    prepareRow(q);
    const auto prefix = [q](const char *field, const std::string &name) {
        lookUp(q, field, "ComBPrefix", "PrefixID", "PrefixName", name);
    };
    const auto cripple = [q](const char *field, const std::string &name) {
        lookUp(q, field, "RegBCripple", "CrippleID", "CrippleName", name);
    };
    const auto occupation = [q](const char *field, const std::string &name) {
        lookUp(q, field, "RegBOccupation", "OccupationID", "OccupationName", name);
    };
    prefix("FatherPrefixID", Student.FatherPrefixName);
    setTextIgnored(q, "FatherFirstName", Student.FatherFirstName);
    setTextIgnored(q, "FatherLastName", Student.FatherLastName);
    setTextIgnored(q, "FatherPID", Student.FatherPID);
    cripple("FatherCrippleID", Student.FatherCrippleName);
    occupation("FatherOccupationID", Student.FatherOccupationName);
    prefix("MotherPrefixID", Student.MotherPrefixName);
    setTextIgnored(q, "MotherFirstName", Student.MotherFirstName);
    setTextIgnored(q, "MotherLastName", Student.MotherLastName);
    setTextIgnored(q, "MotherPID", Student.MotherPID);
    cripple("MotherCrippleID", Student.MotherCrippleName);
    occupation("MotherOccupationID", Student.MotherOccupationName);
    prefix("GuardianPrefixID", Student.GuardianPrefixName);
    setTextIgnored(q, "GuardianFirstName", Student.GuardianFirstName);
    setTextIgnored(q, "GuardianLastName", Student.GuardianLastName);
    setTextIgnored(q, "GuardianPID", Student.GuardianPID);
    lookUp(q, "RelationID", "RegBRelation", "RelationID", "RelationName", Student.RelationName);
    occupation("GuardianOccupationID", Student.GuardianOccupationName);
    cripple("CrippleID", Student.CrippleName);
    setTextIgnored(q, "Tall", Student.Tall);
    setTextIgnored(q, "Weight", Student.Weight);
    lookUp(q, "MarryID", "RegBMarry", "MarryID", "MarryName", Student.MarryName);
    setTextIgnored(q, "Brother", Student.Brother);
    setTextIgnored(q, "StudyBrother", Student.StudyBrother);
    setTextIgnored(q, "NickName", Student.NickName);
}

void TFrameDataStudent::StorePictureFromService(const xsd__base64Binary &Picture)
{
    if (!Picture.__ptr || Picture.__size <= 0 || Picture.__size > PictureBytesMaximum)
        return;
    // Stored as it comes, but only a JPEG picture that decodes (the photo
    // column holds JPEG pictures; the card print reads nothing else).
    const QByteArray bytes(reinterpret_cast<const char *>(Picture.__ptr), Picture.__size);
    if (QImage::fromData(bytes, "JPEG").isNull())
        return;
    try {
        prepareRow(QueryPicture);
        QueryPicture->fieldByName(QStringLiteral("Picture"))->setAsBytes(bytes);
    } catch (const std::exception &) {
        // a picture that cannot be stored is passed over
    }
}
