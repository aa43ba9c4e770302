// The records of the upload, built from the database and checked in the
// envelope the test server saves.

#include "schoolmis_upload/UploadRecord.h"
#include "UploadFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "support/SoapTestServer.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

// The outer join keeps the school's row even when its ProvinceID matches no province; ProvinceName
// is then null. One test passes a shorter query instead, to leave that column out.
const QString SchoolSql = QStringLiteral(
    "SELECT ComMSchool.SchoolCode, ComMSchool.SchoolName, ComBProvince.ProvinceName FROM ComMSchool "
    "LEFT OUTER JOIN ComBProvince ON ComMSchool.ProvinceID = ComBProvince.ProvinceID");

// Record fields are std::string in the wire encoding, so they are decoded here before being
// compared with Thai literals.
QString text(const std::string &wire)
{
    return fromWire(wire);
}

// The queries belong to the fixture rather than to build(), so the datasets behind the rows given
// to the builder are still open when a test reads the record. A second build() replaces both. As
// members of the derived fixture they are destroyed before the members of its base.
struct UploadRecordTest : UploadFixture {
    std::unique_ptr<Query> person, school;

    void SetUp() override
    {
        // The base set-up has to come first because the UPDATE runs on its database. There is no
        // WHERE, so the values go into whatever school row exists; province 10 is the one the
        // student test expects by name.
        UploadFixture::SetUp();
        exec(QStringLiteral("UPDATE ComMSchool SET SchoolCode = '1010720001', SchoolName = 'โรงเรียนทดสอบ', "
                            "ProvinceID = 10"));
    }

    // Builds the record of one person as the screen does.
    std::unique_ptr<UploadRecord> build(int personId, UploadKind kind, int year = 2566,
                                        const QString &schoolSql = SchoolSql)
    {
        person = std::make_unique<Query>(dm.DBConnection.get());
        person->setSql(QStringLiteral("SELECT * FROM VWSPerson WHERE PersonID = :PersonID"));
        person->paramByName(QStringLiteral("PersonID")).setAsInteger(personId);
        person->open();
        school = std::make_unique<Query>(dm.DBConnection.get());
        school->setSql(schoolSql);
        school->open();
        // The record is returned by pointer, and the builder ends with this function, so a record
        // has to stay readable without its builder. If build() throws, the unique_ptr frees the
        // half-filled record and the exception reaches the test.
        auto record = std::make_unique<UploadRecord>();
        UploadRecordBuilder builder(*dm.DBConnection, kind, year);
        builder.build(*record, currentRow(*person), currentRow(*school));
        return record;
    }

    // A student of ม.4 in 2566 with education, family, picture and transcripts.
    int fullStudent()
    {
        // The picture is six bytes: the hex escape ends at the j, which is no hex digit, leaving
        // ff, d8 and the four letters. The test server later reports this same length.
        const int id =
            addPerson(QStringLiteral("00123"), 0, QStringLiteral("2010-03-05"), QByteArray("\xff\xd8jpeg"));
        place(id, 2566);
        exec(QStringLiteral(
                 "INSERT INTO RegTEducation (PersonID, CurriculumID, MajorID, EntranceID, OldSchoolName, "
                 "OldSchoolProvinceID, OldGPA, PP1SET, PermitDate) VALUES (?, 3, 1, 1, 'โรงเรียนเดิม', "
                 "11, 3.25, '7', '2022-05-16 00:00:00')"),
             {id});
        exec(QStringLiteral(
                 "INSERT INTO RegMStudent (PersonID, FatherPrefixID, FatherFirstName, FatherSalary, Tall, "
                 "NickName) VALUES (?, 2, 'สมศักดิ์', 15000, 162.5, 'ต้น')"),
             {id});
        // Two subjects belong to curriculum 3, that of class 13, and the third to curriculum 2. Of
        // the three grades below, the one for the third subject must therefore be missing from the
        // transcript, while the 2565 grade must be there although the placement is in 2566.
        const int thai = addSubject(QStringLiteral("ท31101"), 3);
        const int math = addSubject(QStringLiteral("ค31101"), 3);
        const int older = addSubject(QStringLiteral("ท21101"), 2);
        grade(id, thai, 2565, 1, 1);
        grade(id, math, 2566, 2, 2);
        grade(id, older, 2564, 1, 1);
        return id;
    }
};

} // namespace

TEST(UploadValues, ColumnTextsAndWireDates)
{
    // Each value goes through both functions. Dates leave as day/month/year in the Buddhist era,
    // which is 543 ahead: 2010-03-05 gives 05/03/2553. Null, numbers and text that is no date give
    // an empty date, while their plain text is kept. A whole double loses its fraction, so 1.0
    // becomes 1.
    const struct {
        QVariant value;
        const char *text;
        const char *date;
    } cases[] = {
        {QVariant(), "", ""},
        {QVariant(5), "5", ""},
        {QVariant(162.5), "162.5", ""},
        {QVariant(1.0), "1", ""},
        {QVariant(QStringLiteral("2010-03-05")), "2010-03-05", "05/03/2553"},
        {QVariant(QStringLiteral("2022-12-31 00:00:00")), "2022-12-31 00:00:00", "31/12/2565"},
        {QVariant(QDateTime(QDate(1999, 1, 2), QTime())), "1999-01-02 00:00:00", "02/01/2542"},
        {QVariant(QStringLiteral("ไม่ใช่วันที่")), "ไม่ใช่วันที่", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(uploadText(c.value), QString::fromUtf8(c.text)) << c.value.toString().toStdString();
        EXPECT_EQ(uploadDate(c.value), QString::fromUtf8(c.date)) << c.value.toString().toStdString();
    }
}

TEST_F(UploadRecordTest, AStudentCarriesPersonSchoolAddressStudentTranscriptAndPictureOnTheWire)
{
    const int id = fullStudent();
    std::unique_ptr<UploadRecord> record = build(id, UploadKind::Students);
    // This pointer is borrowed from the record, which must stay alive until the SOAP call near the
    // end has sent it.
    TPersonStruct *p = record->person();

    EXPECT_EQ(text(p->SchoolCode), QStringLiteral("1010720001"));
    EXPECT_EQ(text(p->SchoolProvinceName), QStringLiteral("กรุงเทพมหานคร"));
    EXPECT_EQ(text(p->PersonTypeName), QStringLiteral("นักเรียน"));
    EXPECT_EQ(text(p->PrefixName), QStringLiteral("เด็กชาย"));
    EXPECT_EQ(text(p->BirthDate), QStringLiteral("05/03/2553"));
    EXPECT_EQ(text(p->Address->GroupNo), QStringLiteral("5"));
    EXPECT_EQ(text(p->Address->RProvinceName), QStringLiteral("สมุทรปราการ"));
    // addPerson stores a house code in this student's address, so the empty field comes from the
    // builder and not from missing data.
    EXPECT_TRUE(p->Address->RHomeCode.empty()) << "the house code is never sent";
    EXPECT_EQ(p->Teacher, nullptr);
    ASSERT_NE(p->Student, nullptr);
    const TStudentStruct &s = *p->Student;
    EXPECT_EQ(text(s.ClassSName), QStringLiteral("ม.4"));
    EXPECT_EQ(text(s.AcademicYear), QStringLiteral("2566"));
    EXPECT_EQ(text(s.MajorSName), QStringLiteral("วค"));
    EXPECT_EQ(text(s.EntranceName), QStringLiteral("สอบคัดเลือก"));
    EXPECT_EQ(text(s.OldSchoolProvinceName), QStringLiteral("สมุทรปราการ"));
    EXPECT_EQ(text(s.OldGPA), QStringLiteral("3.25"));
    EXPECT_EQ(text(s.PermitDate), QStringLiteral("16/05/2565"));
    EXPECT_TRUE(s.StartDate.empty()) << "a null date is sent as empty text";
    EXPECT_EQ(text(s.FatherPrefixName), QStringLiteral("นาย"));
    EXPECT_EQ(text(s.FatherSalary), QStringLiteral("15000"));
    EXPECT_EQ(text(s.Tall), QStringLiteral("162.5"));
    EXPECT_EQ(text(s.NickName), QStringLiteral("ต้น"));
    // Every year and term of the class room's curriculum, none of another;
    // rows without re-grade or assessments are sent with those empty.
    ASSERT_NE(s.Transcript, nullptr);
    // Three grades are stored; the count of two shows that the one from curriculum 2 was filtered
    // out.
    ASSERT_EQ(s.Transcript->__size, 2);
    QStringList rows;
    for (int i = 0; i < s.Transcript->__size; ++i) {
        const TTranscriptStruct &t = s.Transcript->__ptr[i];
        rows << QStringList{text(t.AcademicYear), text(t.TermName), text(t.SubjectCode),    text(t.GradeName),
                            text(t.ReGradeName),  text(t.Credits),  text(t.SubjectTypeName)}
                    .join(QLatin1Char('|'));
    }
    // Sorting frees the check from the order in which the database returns the rows. The unset
    // re-grade shows as nothing between two bars.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("2565|ภาคเรียนที่ 1|ท31101|4||1.5|พื้นฐาน"),
                                 QStringLiteral("2566|ภาคเรียนที่ 2|ค31101|3.5||1.5|พื้นฐาน")}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(p->Picture.__ptr), p->Picture.__size),
              QByteArray("\xff\xd8jpeg"));

    // The envelope the server receives.
    SoapTestServer server;
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(server.start());
    auto client = GetIPutPerson(false, server.baseUrl() + QStringLiteral("/soap/IPutPerson"));
    EXPECT_EQ(client->PutPerson(QStringLiteral("admin"), QStringLiteral("x"), p), QStringLiteral("00"));
    // The server notes the method, the person code and the picture's size in bytes, here 6.
    EXPECT_EQ(server.calls(), QStringList{QStringLiteral("PutPerson 00123 6")});
    const QString envelope = QString::fromUtf8(server.requests(QStringLiteral("PutPerson")).value(0));
    // The picture travels as base64, so its six bytes become the eight characters /9hqcGVn. A null
    // date must still appear as an empty element instead of being left out.
    for (const QString &part :
         {QStringLiteral(">00123</PersonCode>"), QStringLiteral(">05/03/2553</BirthDate>"),
          QStringLiteral(">ท31101</SubjectCode>"), QStringLiteral("ps:TTranscriptStruct[2]"),
          QStringLiteral(">162.5</Tall>"), QStringLiteral(">/9hqcGVn</Picture>"),
          QStringLiteral("<StartDate xsi:type=\"xsd:string\"/>")})
        EXPECT_TRUE(envelope.contains(part)) << part.toStdString() << "\n" << envelope.toStdString();
}

TEST_F(UploadRecordTest, AStudentWithoutAClassRoomInTheYearHasEmptyTextsAndNoTranscript)
{
    const int id = fullStudent();
    UploadRecord record;
    // The student is placed in 2566 only, so 2567 finds no class room. The builder is made here
    // and not in build() because its StudentCurriculumID is read afterwards. The father's name
    // comes out empty too, although its row exists, and the transcript is an array of size 0, not
    // a null pointer.
    UploadRecordBuilder builder(*dm.DBConnection, UploadKind::Students, 2567);
    person = std::make_unique<Query>(dm.DBConnection.get());
    person->setSql(QStringLiteral("SELECT * FROM VWSPerson"));
    person->open();
    school = std::make_unique<Query>(dm.DBConnection.get());
    school->setSql(SchoolSql);
    school->open();
    builder.build(record, currentRow(*person), currentRow(*school));
    EXPECT_EQ(builder.StudentCurriculumID, 0);
    const TStudentStruct *s = record.person()->Student;
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->ClassSName.empty() && s->AcademicYear.empty() && s->FatherFirstName.empty());
    EXPECT_EQ(s->Transcript->__size, 0);
    EXPECT_EQ(text(record.person()->PersonCode), QStringLiteral("00123")) << id;
}

TEST_F(UploadRecordTest, ATeacherWithoutTeacherRowStillSendsDegreesTrainingsAndAOneBytePicture)
{
    const int id = addPerson(QStringLiteral("T01"), 1);
    exec(QStringLiteral("INSERT INTO PsnTGraduate (PersonID, GraduateID, DegreeName, MajorName) "
                        "VALUES (?, 2, 'ครุศาสตรบัณฑิต', 'ภาษาไทย')"),
         {id});
    exec(QStringLiteral("INSERT INTO PsnTKnowledge (PersonID, KnowledgeID, Course, CourseYear) "
                        "VALUES (?, 1, 'หลักสูตรแกนกลาง', 2565)"),
         {id});
    // No PsnMTeacher row exists yet. The teacher part must be created all the same, with empty
    // texts of its own, because degrees and trainings are found by the person's id.
    std::unique_ptr<UploadRecord> record = build(id, UploadKind::Teachers);
    TPersonStruct *p = record->person();
    EXPECT_EQ(p->Student, nullptr);
    ASSERT_NE(p->Teacher, nullptr);
    EXPECT_TRUE(p->Teacher->TeacherTypeName.empty() && p->Teacher->WorkDate.empty());
    ASSERT_EQ(p->Teacher->Graduates->__size, 1);
    EXPECT_EQ(text(p->Teacher->Graduates->__ptr[0].GraduateName), QStringLiteral("ปริญญาตรี"));
    EXPECT_EQ(text(p->Teacher->Graduates->__ptr[0].DegreeName), QStringLiteral("ครุศาสตรบัณฑิต"));
    ASSERT_EQ(p->Teacher->Knowledges->__size, 1);
    EXPECT_EQ(text(p->Teacher->Knowledges->__ptr[0].CourseYear), QStringLiteral("2565"));
    EXPECT_TRUE(p->BirthDate.empty());
    // Without a stored picture the record carries a single zero byte instead of an empty field.
    ASSERT_EQ(p->Picture.__size, 1);
    EXPECT_EQ(p->Picture.__ptr[0], 0);

    exec(QStringLiteral(
             "INSERT INTO PsnMTeacher (PersonID, TeacherTypeID, SubjectGroupID, PositionName, WorkDate, "
             "Salary) VALUES (?, 1, 2, 'ครูชำนาญการ', '2001-06-01', 32150.5)"),
         {id});
    // Assigning the new record frees the old one, and p with it, so the checks below ask the
    // record for its person again.
    record = build(id, UploadKind::Teachers);
    EXPECT_EQ(text(record->person()->Teacher->SubjectGroupName), QStringLiteral("คณิตศาสตร์"));
    EXPECT_EQ(text(record->person()->Teacher->PositionName), QStringLiteral("ครูชำนาญการ"));
    EXPECT_EQ(text(record->person()->Teacher->WorkDate), QStringLiteral("01/06/2544"));
    EXPECT_EQ(text(record->person()->Teacher->Salary), QStringLiteral("32150.5"));
}

TEST_F(UploadRecordTest, AMissingColumnEndsTheBuildWithTheDatabaseError)
{
    const int id = fullStudent();
    // Both columns named here exist, so the school query opens normally; the error arises only
    // when the builder asks for the absent ProvinceName. It must leave build() as a DatabaseError,
    // the type the screen's log also names for a record it could not build.
    EXPECT_THROW(build(id, UploadKind::Students, 2566,
                       QStringLiteral("SELECT SchoolCode, SchoolName FROM ComMSchool")),
                 DatabaseError);
}
