// The new student filled from the identity card in the reader.
#include "core/data/DataModule.h"
#include "core/smartcard/CardReader.h"
#include "core/smartcard/CardSession.h"
#include "core/ui/UserPrompts.h"
#include "records/FDataStudent.h"

#include <QDate>

namespace
{

// The card's leading words, by their length in characters.
constexpr int VillageWord = 8;  // "หมู่ที่ "
constexpr int ProvinceWord = 7; // "จังหวัด"
// Takes the place of DistrictWord when the province looked up has the code "10".
constexpr int BangkokDistrictWord = 3;
constexpr int DistrictWord = 5; // "อำเภอ"
constexpr int TambonWord = 4;   // "ตำบล", "แขวง"

// The card's birth date YYYYMMDD in the Buddhist era; invalid when the year
// is no number or the day or month is unknown ("00").
QDate cardBirthDate(const QString &text)
{
    // "25400315" gives the year 2540 - 543 = 1997 and so 15 March 1997. An unknown month or day of
    // "00" still parses as the number 0 and passes this check; QDate then makes an invalid date of
    // it, which the caller has to test for.
    bool yearRead = false, monthRead = false, dayRead = false;
    const int year = text.mid(0, 4).toInt(&yearRead);
    const int month = text.mid(4, 2).toInt(&monthRead);
    const int day = text.mid(6, 2).toInt(&dayRead);
    if (!yearRead || !monthRead || !dayRead)
        return {};
    return QDate(year - 543, month, day);
}

bool isEmptyField(Query *query, const QString &name)
{
    return query->fieldByName(name)->asString().isEmpty();
}

} // namespace

// The handlers are set on the session before Run, and each part of the card has its own, so a part
// that could not be read leaves its fields alone without holding back the others.
void TFrameDataStudent::ReadIdCardIntoRecord()
{
    if (!DM->CardReaderAvailable)
        return;
    CardSession session;
    session.person = [this](bool read, const TCardPersonData &person) {
        if (read)
            FillPersonFromCard(person);
        update();
    };
    session.address = [this](bool read, const TCardAddressData &address) {
        if (read)
            FillAddressFromCard(address);
        update();
    };
    session.photo = [this](bool read, const QByteArray &photo) {
        if (!read)
            return;
        // A row still in insert state is filled again, so reading a card twice for the same new
        // student does not append a second photo row.
        if (QueryPicture->state() != DataSetState::Insert)
            QueryPicture->append();
        QueryPicture->fieldByName(QStringLiteral("Picture"))->setAsBytes(photo);
    };
    // Only a refused read is reported here; other outcomes return without a message.
    if (session.Run(*DM) == WorkerWait::Outcome::Refused)
        Prompts().Notice(UserPrompts::NoticeKind::Warning, {},
                         QStringLiteral("เครื่องอ่านบัตรยังไม่ตอบการอ่านบัตรครั้งก่อน "
                                        "จึงยังอ่านบัตรประชาชนไม่ได้ กรุณารอสักครู่แล้วลองใหม่"));
}

void TFrameDataStudent::FillPersonFromCard(const TCardPersonData &person)
{
    QueryPerson->fieldByName(QStringLiteral("PID"))->setAsString(person.CitizenID);
    DM->LookupValue(QueryPerson, QStringLiteral("PrefixID"),
                    QStringLiteral("SELECT PrefixID FROM ComBPrefix WHERE PrefixSName = :Name"),
                    {{QStringLiteral("Name"), person.ThaiPrefix}}, QStringLiteral("PrefixID"));
    QueryPerson->fieldByName(QStringLiteral("FirstName"))->setAsString(person.ThaiFirstName);
    QueryPerson->fieldByName(QStringLiteral("LastName"))->setAsString(person.ThaiLastName);
    // A gender byte that is no digit, and a birth date that is no date, leave the field as it is.
    const char16_t gender = person.Gender.isEmpty() ? 0 : person.Gender[0].unicode();
    // The card's digit is one higher than the stored GenderID: '1' is stored as 0 and '2' as 1. An
    // empty gender was turned into 0 above, which lies below the character '0' and so fails this
    // test.
    if (gender >= u'0' && gender <= u'9')
        QueryPerson->fieldByName(QStringLiteral("GenderID"))->setAsInteger(gender - u'0' - 1);
    const QDate birthDate = cardBirthDate(person.BirthDate);
    if (birthDate.isValid())
        QueryPerson->fieldByName(QStringLiteral("BirthDate"))->setAsDateTime(birthDate.startOfDay());
}

void TFrameDataStudent::FillAddressFromCard(const TCardAddressData &address)
{
    if (QueryAddress->state() != DataSetState::Insert)
        QueryAddress->append();
    // The parts are taken by position: 0 house number, 1 village, 3 soi, 4 road, 5 tambon, 6
    // district, 7 province. Part 2 is not used.
    const QString *part = address.Parts;
    QueryAddress->fieldByName(QStringLiteral("RHomeNo"))->setAsString(part[0]);
    // "หมู่ที่ 5" has 9 characters, so cutting 8 leaves "5" and stores 5. A remainder that is no
    // number stores 0, while a text of 8 characters or fewer leaves RGroupNo untouched.
    if (part[1].size() > VillageWord) {
        bool number = false;
        const int village = part[1].mid(VillageWord).trimmed().toInt(&number);
        QueryAddress->fieldByName(QStringLiteral("RGroupNo"))->setAsInteger(number ? village : 0);
    }
    QueryAddress->fieldByName(QStringLiteral("RSoi"))->setAsString(part[3]);
    QueryAddress->fieldByName(QStringLiteral("RRoad"))->setAsString(part[4]);

    // Each name is tried without the card's leading word first, then whole
    // (Bangkok is written without "จังหวัด").
    const auto lookup = [this](const QString &field, const QString &key, const QString &sql,
                               const QString &name, int word, const QString &parent) {
        QVariantMap params{{QStringLiteral("Name"), name.mid(word)}, {QStringLiteral("ParentID"), parent}};
        DM->LookupValue(QueryAddress, field, sql, params, key);
        // The whole name is tried only if the field is still empty. "กรุงเทพมหานคร" first loses 7
        // characters and is sought as "มหานคร", then in full.
        if (isEmptyField(QueryAddress, field)) {
            params[QStringLiteral("Name")] = name;
            DM->LookupValue(QueryAddress, field, sql, params, key);
        }
    };
    // The order matters: the province found here limits the district search, and the district
    // found limits the tambon search, because the same name can occur under several parents.
    lookup(QStringLiteral("RProvinceID"), QStringLiteral("ProvinceID"),
           QStringLiteral("SELECT ProvinceID FROM ComBProvince WHERE ProvinceName = :Name"), part[7],
           ProvinceWord, {});
    // Read back from the row, since the lookup leaves its result only in the field.
    const QString province = QueryAddress->fieldByName(QStringLiteral("RProvinceID"))->asString();
    lookup(QStringLiteral("RDistrictID"), QStringLiteral("DistrictID"),
           QStringLiteral(
               "SELECT DistrictID FROM ComBDistrict WHERE DistrictName = :Name AND ProvinceID = :ParentID"),
           part[6], province == QLatin1String("10") ? BangkokDistrictWord : DistrictWord, province);
    lookup(
        QStringLiteral("RTambonID"), QStringLiteral("TambonID"),
        QStringLiteral("SELECT TambonID FROM ComBTambon WHERE TambonName = :Name AND DistrictID = :ParentID"),
        part[5], TambonWord, QueryAddress->fieldByName(QStringLiteral("RDistrictID"))->asString());
}
