// Checks the template database that the build makes from schema/: its
// tables and views with their columns, the rows a fresh database must hold,
// the column defaults, the letter-case rules of the keys, and the computed
// columns of the views on small fixtures.

#include "support/TemplateDb.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace
{

// The layout test compares these two kinds only; indexes and triggers are not looked at.
enum Kind { Table, View };

// One table or view as the layout test expects it. The column text is split at blanks, so its
// order is the expected column order. A table, view or column added to the schema has to be added
// to the list below as well, or the test fails.
struct LayoutObject {
    const char *name;
    Kind kind;
    const char *columns; // in order, separated by blanks
};

// Every table and view of layout version 24, with its columns in order.
const LayoutObject kLayout[] = {
    {"SysMConfig", Table, "ConfigID DatabaseVersion"},
    {"SysMParam", Table, "ParamID ParamIndex ParamGroup ParamName ParamValue"},
    {"SysMUser", Table,
     "UserID UserLogin UserPassword UserName UserDescription PersonID Version UpdateUserID"},
    {"SysTUserPermit", Table, "UserID ModuleID PermitID Version UpdateUserID"},
    {"SysBModule", Table, "ModuleID ModuleName Vorn"},
    {"SysBPermit", Table, "PermitID PermitName"},
    {"ComMPerson", Table,
     "PersonID PersonTypeID PersonCode PrefixID FirstName LastName GenderID BloodID PID BirthDate "
     "NationID LineageID ReligionID SchoolID Version UserID ActiveStatus"},
    {"ComMAddress", Table,
     "PersonID RHomeCode RHomeNo RGroupNo RSoi RRoad RProvinceID RDistrictID RTambonID RPostCode "
     "HomeCode HomeNo GroupNo Soi Road ProvinceID DistrictID TambonID PostCode Tel Mobile Email "
     "Version UserID"},
    {"ComMPersonPicture", Table, "PersonID Picture Version UserID"},
    {"ComMSchool", Table,
     "SchoolID SchoolCode SchooPrefix SchoolName Department AcademicArea RegisterName PP4Name "
     "DirectorName DirectorPostID AcademicName AcademicPostName HomeCode HomeNo GroupNo Soi Road "
     "ProvinceID DistrictID TambonID PostCode Tel Fax WebSite Email EstablishDate UTMX UTMY UTMZone "
     "ComputerTeachQuantity ComputerManageQuantity Term1Date Term2Date PermitDate GenderSorting "
     "Spliter Picture Version UserID"},
    {"ComBPrefix", Table, "PrefixID PrefixName PrefixSName Version UserID ActiveStatus"},
    {"ComBGender", Table, "GenderID GenderName GenderNameEng Version UserID ActiveStatus"},
    {"ComBNation", Table, "NationID NationName NationNameEng Version UserID ActiveStatus"},
    {"ComBLineage", Table, "LineageID LineageName Version UserID ActiveStatus"},
    {"ComBReligion", Table, "ReligionID ReligionName ReligionNameEng Version UserID ActiveStatus"},
    {"ComBBlood", Table, "BloodID BloodName BloodNameEng Version UserID ActiveStatus"},
    {"ComBProvince", Table, "ProvinceID ProvinceName ProvinceNameEng Version UserID ActiveStatus"},
    {"ComBDistrict", Table, "DistrictID ProvinceID DistrictName Version UserID ActiveStatus"},
    {"ComBTambon", Table, "TambonID DistrictID ProvinceID TambonName Version UserID ActiveStatus"},
    {"ComBDirectorPost", Table,
     "DirectorPostID DirectorPostName DirectorPostNameEng Version UserID ActiveStatus"},
    {"ComBPersonType", Table, "PersonTypeID PersonTypeName Version UserID ActiveStatus"},
    {"SchBAreaType", Table, "AreaTypeID AreaTypeName Version UserID ActiveStatus"},
    {"SchTArea", Table, "SchoolID AreaTypeID Rai Ngan Va"},
    {"SchTBuilding", Table, "SchoolID BuildingType BuildingQuantity"},
    {"SchTReward", Table, "SchoolID RewardYear RewardName RewardSource"},
    {"SchTRoom", Table, "SchoolID RoomType RoomQuantity"},
    {"FinBReceiveType", Table, "ReceiveTypeID ReceiveTypeName Version UserID ActiveStatus"},
    {"VrkMCardDesign", Table,
     "CardID SchoolName SchoolAddress PermitName IssueDate ExpiryDate LFT16 LFT17 LFT18 LFT19 LFT20 "
     "LBT8 LBT9 LBT10 LBT11 LBT12 CardFrontPicture CardBackPicture CardLogoPicture CardFrontStatus "
     "CardBackStatus Version UserID"},
    {"VrkTCardDesignDetail", Table, "CardID SideID LabelIndex PostLeft PostTop FontSize ActiveStatus"},
    {"RegBClass", Table,
     "ClassID ClassName ClassSName ClassNameEng CurriculumID ClassNo ClassLevel Version UserID "
     "ActiveStatus"},
    {"RegBCurriculum", Table,
     "CurriculumID CurriculumName Requirments RequirmentsEng Version UserID ActiveStatus"},
    {"RegBMajor", Table,
     "MajorID MajorName MajorSName MajorNameEng ScienceStatus Version UserID ActiveStatus"},
    {"RegBRoom", Table, "RoomID RoomName Version UserID ActiveStatus"},
    {"RegBTerm", Table, "TermID TermName Version UserID ActiveStatus"},
    {"RegBAssess", Table, "AssessID AssessName Version UserID ActiveStatus"},
    {"RegBCause", Table, "CauseID CauseName Version UserID ActiveStatus"},
    {"RegBClassOld", Table, "ClassID ClassSName Version UserID ActiveStatus"},
    {"RegBCripple", Table, "CrippleID CrippleName Version UserID ActiveStatus"},
    {"RegBDecision", Table, "DecisionID DecisionName Version UserID ActiveStatus"},
    {"RegBEntrance", Table, "EntranceID EntranceName Version UserID ActiveStatus"},
    {"RegBGrade", Table,
     "GradeID GradeName CalCreditStudyStatus CalGPAStatus XCredit Version UserID ActiveStatus"},
    {"RegBMarry", Table, "MarryID MarryName Version UserID ActiveStatus"},
    {"RegBOccupation", Table, "OccupationID OccupationName Version UserID ActiveStatus"},
    {"RegBRelation", Table, "RelationID RelationName Version UserID ActiveStatus"},
    {"RegBSubjectGroup", Table, "SubjectGroupID SubjectGroupName Version UserID ActiveStatus"},
    {"RegBSubjectSubGroup", Table,
     "SubjectSubGroupID SubjectGroupID SubjectSubGroupName Version UserID ActiveStatus"},
    {"RegBSubjectType", Table, "SubjectTypeID SubjectTypeName Version UserID ActiveStatus"},
    {"RegBStudyGroup", Table, "StudyGroupID StudyGroupName Version UserID ActiveStatus"},
    {"RegBScoreGrade", Table, "ScoreGradeID ScoreGradeName Version UserID ActiveStatus"},
    {"RegBTranspose", Table, "TransposeID TransposeName Version UserID ActiveStatus"},
    {"RegBDispose", Table, "DisposeID DisposeName Version UserID ActiveStatus"},
    {"RegMStudent", Table,
     "PersonID FatherPrefixID FatherFirstName FatherLastName FatherPID FatherOccupationID "
     "FatherCrippleID FatherSalary FatherTel FatherNameEng MotherPrefixID MotherFirstName "
     "MotherLastName MotherPID MotherOccupationID MotherCrippleID MotherSalary MotherTel MotherNameEng "
     "GuardianPrefixID GuardianFirstName GuardianLastName GuardianPID GuardianOccupationID "
     "GuardianSalary GuardianTel RelationID CrippleID Tall Weight MarryID Brother StudyBrother "
     "NickName Talent Remark Version UserID"},
    {"RegTEducation", Table,
     "PersonID CurriculumID MajorID PP1SET PP1NO PP4NO StartDate EntranceID PermitDate EndDate CauseID "
     "OldSchoolName OldSchoolDistrictID OldSchoolProvinceID OldSchoolClassID OldGPA CreditEarned "
     "AssessLiteratureID AssessQualityID AssessActivityID DecisionSubjectNormalID "
     "DecisionSubjectExtendID DecisionLiteratureID DecisionQualityID DecisionActivityID ThaiScore "
     "MathScore ScienceScore SocialScore HealthScore ArtScore JobScore EngScore ONetGPA NationResult "
     "Remark OldSchoolNameEng RemarkEng Version UserID RemarkPP3"},
    {"RegTClassRoom", Table, "PersonID AcademicYear ClassID RoomID OrderNumber Version UserID ActiveStatus"},
    {"RegMSubject", Table,
     "SubjectID CurriculumID AcademicYear SubjectCode ReportSubjectCode SubjectName SubjectCodeEng "
     "SubjectNameEng Credits SubjectHours WeekHours SubjectTypeID SubjectGroupID SubjectSubGroupID "
     "SchoolID Version UserID"},
    {"RegTTranscript", Table,
     "PersonID SubjectID AcademicYear TermID GradeID ReGradeID ReStudyGradeID AssessLiteratureID "
     "AssessQualityID Version UserID"},
    {"RegMCourse", Table, "CourseID AcademicYear CurriculumID CourseName"},
    {"RegTCourseDetail", Table, "CourseID SubjectID"},
    {"RegTHeadRoom", Table, "AcademicYear ClassID RoomID PersonID"},
    {"RegTNameChange", Table, "PersonID CurriculumID RelationID"},
    {"RegTTeach", Table,
     "StudyGroupID SubjectID AcademicYear TermID ClassID RoomID PersonID Person2ID Person3ID"},
    {"RegTPP2Design", Table, "PP2DesignID FieldName PostLeft PostTop FontSize ActiveStatus"},
    {"RegTPP3Design", Table, "PP3DesignID FieldName PostLeft PostTop FontSize ActiveStatus"},
    {"PsnBTeacherType", Table, "TeacherTypeID TeacherTypeName Version UserID ActiveStatus"},
    {"PsnBGraduate", Table, "GraduateID GraduateName Version UserID ActiveStatus"},
    {"PsnBKnowledge", Table, "KnowledgeID KnowledgeName Version UserID ActiveStatus"},
    {"PsnMTeacher", Table,
     "PersonID TeacherTypeID SubjectGroupID PositionName LevelName WorkDate TeachDate Salary "
     "LicenseStatus CertificateStatus SchedularName Talent"},
    {"PsnTGraduate", Table, "PersonID GraduateID DegreeName MajorName MinorName"},
    {"PsnTKnowledge", Table, "PersonID KnowledgeID Course CourseYear"},
    {"VComPersonFull", View,
     "PersonID PersonCode PrefixName FirstName LastName PID GenderName BirthDate NationName "
     "ReligionName LineageName"},
    {"VComAddress", View,
     "PersonID HomeNo GroupNo Soi Road TambonName DistrictName ProvinceName PostCode Tel Mobile "
     "RHomeCode RHomeNo RGroupNo RSoi RRoad RTambonName RDistrictName RProvinceName RPostCode"},
    {"VRegStudentFamily", View,
     "PersonID FatherPrefixName FatherFirstName FatherLastName MotherPrefixName MotherFirstName "
     "MotherLastName GuardianPrefixName GuardianFirstName GuardianLastName FatherPID FatherCrippleName "
     "FatherOccupationName FatherSalary FatherTel MotherPID MotherCrippleName MotherOccupationName "
     "MotherSalary MotherTel GuardianPID RelationName GuardianOccupationName GuardianSalary "
     "GuardianTel CrippleName Tall Weight MarryName Brother StudyBrother NickName Talent"},
    {"VRegClassRoom", View,
     "AcademicYear ClassID RoomID CurriculumID PersonID OrderNumber GenderID PersonCode FirstName "
     "LastName PIDformat PID BirthDate ClassName RoomName"},
    {"VRegClassRoomCurriculum", View, "PersonID AcademicYear ClassID CurriculumID ActiveStatus"},
    {"VRegClassRoomFull", View, "PersonID AcademicYear CurriculumID ClassSName RoomName CurriculumName"},
    {"VVrkPerson", View,
     "AcademicYear PersonID ClassID RoomID OrderNumber GenderID PersonCode StudentName PIDformat "
     "BloodName ClassName RoomName BirthDate Picture BarCode"},
    {"VRegStudentHistory", View,
     "CurriculumID PersonID PersonCode FirstName LastName PID BirthDate BloodName NationName "
     "ReligionName HomeCode HomeNo GroupNo Soi Road TambonName DistrictName ProvinceName PostCode "
     "RHomeCode RHomeNo RGroupNo RSoi RRoad RTambonName RDistrictName RProvinceName RPostCode Tel "
     "Mobile Email FatherFirstName FatherLastName FatherPID MotherFirstName MotherLastName MotherPID "
     "GuardianFirstName GuardianLastName GuardianPID MajorName PP1SET PP1NO StartDate PermitDate "
     "EndDate CauseName EntranceName OldSchoolName OldSchoolProvinceName OldSchoolClassName OldGPA "
     "DecisionSubjectNormalName DecisionSubjectExtendName DecisionLiteratureName DecisionQualityName "
     "DecisionActivityName AssessLiteratureName AssessQualityName AssessActivityName Remark"},
    {"VRegGraphAge", View, "AcademicYear Age"},
    {"VRegPivotClassRoom", View,
     "AcademicYear PersonCode FirstName LastName ClassSName RoomName ActiveStatus BirthDate PIDformat "
     "GenderName Age"},
    {"VRegPivotStudent", View,
     "AcademicYear PersonCode FirstName LastName GenderName BloodName PID BirthDate NationName "
     "ReligionName TambonName DistrictName ProvinceName RTambonName RDistrictName RProvinceName Tel "
     "Mobile Email ClassSName RoomName CurriculumName Age HomeNo GroupNo Soi Road RHomeNo RGroupNo "
     "RSoi RRoad OldSchoolName OldGPA EntranceName FatherFirstName FatherLastName FatherPID "
     "MotherFirstName MotherLastName MotherPID GuardianFirstName GuardianLastName GuardianPID "
     "RelationName CrippleName Tall Weight Brother StudyBrother PP1SET PP1NO CauseName PrefixName "
     "LineageName HomeCode PostCode RHomeCode RPostCode FatherPrefixName FatherTel MotherPrefixName "
     "MotherTel GuardianPrefixName GuardianTel MajorName PP4NO OldSchoolClassName "
     "OldSchoolProvinceName CreditEarned ThaiScore MathScore ScienceScore SocialScore HealthScore "
     "ArtScore JobScore EngScore ONetGPA NickName Talent"},
    {"VRegExportSchool", View,
     "SchoolID SchoolCode SchooPrefix SchoolName Department AcademicArea RegisterName PP4Name "
     "DirectorName HomeCode HomeNo GroupNo Soi Road TambonName DistrictName ProvinceName PostCode Tel "
     "Fax WebSite Email EstablishDate UTMX UTMY UTMZone ComputerTeachQuantity ComputerManageQuantity"},
    {"VRegExportStudent", View,
     "PersonID PersonTypeID CurriculumID ClassID RoomID PersonCode PrefixName FirstName LastName "
     "GenderName NationName LineageName ReligionName PID BirthDate BloodName SchoolID HomeCode HomeNo "
     "GroupNo Soi Road TambonName DistrictName ProvinceName PostCode RHomeCode RHomeNo RGroupNo RSoi "
     "RRoad RTambonName RDistrictName RProvinceName RPostCode Tel Mobile Email AcademicYear ClassSName "
     "RoomName CurriculumName FatherPrefixName FatherFirstName FatherLastName FatherPID "
     "FatherCrippleName FatherOccupationName FatherSalary FatherTel MotherPrefixName MotherFirstName "
     "MotherLastName MotherPID MotherCrippleName MotherOccupationName MotherSalary MotherTel "
     "GuardianPrefixName GuardianFirstName GuardianLastName GuardianPID RelationName "
     "GuardianOccupationName GuardianSalary GuardianTel CrippleName Tall Weight MarryName Brother "
     "StudyBrother NickName Talent MajorName StartDate PP1SET PP1NO PP4NO PermitDate EndDate CauseID "
     "CauseName DecisionSubjectNormalName DecisionSubjectExtendName DecisionLiteratureName "
     "DecisionQualityName DecisionActivityName AssessLiteratureName AssessQualityName "
     "AssessActivityName OldSchoolName OldSchoolClassName OldSchoolProvinceName OldGPA EntranceName "
     "CreditEarned ThaiScore MathScore ScienceScore SocialScore HealthScore ArtScore JobScore EngScore "
     "ONetGPA OldSchoolNameEng"},
    {"VRegExportTeacher", View,
     "PersonID PersonTypeID PersonCode PrefixName FirstName LastName GenderName NationName "
     "ReligionName LineageName PID BirthDate BloodName SchoolID SubjectGroupName HomeCode HomeNo "
     "GroupNo Soi Road TambonName DistrictName ProvinceName PostCode RHomeCode RHomeNo RGroupNo RSoi "
     "RRoad RTambonName RDistrictName RProvinceName RPostCode Tel Mobile Email PositionName LevelName "
     "WorkDate TeachDate Salary LicenseStatus CertificateStatus SchedularName Talent"},
    {"VRegTTranscript", View, "PersonID SubjectID AcademicYear TermID GradeID"},
    {"VRegGPAPerson", View, "PersonID CurriculumID GPA CreditAll CreditTrue"},
    {"VRegGPASubjectGroup", View,
     "PersonID CurriculumID ThaiGPA MathGPA ScienceGPA SocialGPA HealthGPA ArtGPA JobGPA EngGPA"},
    {"VRegScore", View, "PersonID SubjectID AcademicYear TermID SumSB SumSM SumSA SumSF"},
    {"VWSPerson", View,
     "PersonID PersonTypeID PersonTypeName PersonCode PrefixName FirstName LastName GenderName "
     "BloodName PID BirthDate NationName LineageName ReligionName HomeNo GroupNo Soi Road TambonName "
     "DistrictName ProvinceName PostCode Tel Mobile Email RHomeNo RGroupNo RSoi RRoad RTambonName "
     "RDistrictName RProvinceName RPostCode Picture"},
};

// Gives gtest plain UTF-8 text, so that Thai values can be compared with string literals and are
// readable in a failure message.
std::string str(const QString &s)
{
    return s.toStdString();
}

// gtest builds a new fixture for each test, so each test has its own TemplateDb and its own
// connection. The helpers report a failing statement with its SQL and let the test go on, except
// tryExec, which leaves the judgement to the caller.
class TemplateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp keeps the test body from running, so no test works on a
        // missing or unopened database.
        ASSERT_TRUE(m_template.isValid()) << str(m_template.errorString());
        // Static, so that the names stay different within one process. Adding a connection under a
        // name in use would replace the older one.
        static int counter = 0;
        m_connection = QStringLiteral("TemplateTest-%1").arg(++counter);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        m_db.setDatabaseName(m_template.path());
        ASSERT_TRUE(m_db.open()) << str(m_db.lastError().text());
    }

    void TearDown() override
    {
        // The order matters: Qt wants no QSqlDatabase object left on a connection when it is
        // removed. So the database is closed, the member is replaced by an empty one, and only
        // then is the name removed. Queries are local to the helpers and test bodies and are gone
        // by now.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    // Runs one statement with positional values; returns whether it worked.
    bool tryExec(const QString &sql, const QVariantList &values = {}, QString *error = nullptr)
    {
        QSqlQuery query(m_db);
        // A statement that does not prepare, for example because it names an unknown column,
        // counts as a failure just like one that is refused when it runs.
        if (!query.prepare(sql)) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
        // Values go to the question marks by position, starting at 0. A null QVariant is stored as
        // NULL, which the tests use for missing prefixes, birth dates and grades.
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        const bool ok = query.exec();
        // The caller's text is only written on failure, so on success it keeps what it held
        // before.
        if (!ok && error)
            *error = query.lastError().text();
        return ok;
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        // Does not stop the test, so a failed insert is reported here and may lead to further
        // failures in the checks that depend on it.
        EXPECT_TRUE(tryExec(sql, values, &error)) << str(sql) << ": " << str(error);
    }

    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(m_db);
        // Reports a statement that does not prepare, instead of letting it look like an empty
        // result.
        EXPECT_TRUE(query.prepare(sql)) << str(sql) << ": " << str(query.lastError().text());
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        EXPECT_TRUE(query.exec()) << str(sql) << ": " << str(query.lastError().text());
        // With toInt() a missing row and a NULL both read as 0. Where 0 is itself the expected
        // value, the tests go through nullVariantText instead, or use COUNT, which gives a row in
        // any case.
        return query.next() ? query.value(0) : QVariant();
    }

    QString text(const QString &sql, const QVariantList &values = {})
    {
        // NULL and a missing row both become an empty text here.
        return scalar(sql, values).toString();
    }

    QStringList columnsOf(const QString &name)
    {
        QStringList names;
        QSqlQuery query(m_db);
        // SQLite answers this for views as well as tables, one row per column in their defined
        // order. An unknown name is no error but gives no rows, so the list is empty and the
        // comparison with the expected columns fails.
        EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA table_info('%1')").arg(name)));
        while (query.next())
            names << query.value(1).toString();
        return names;
    }

    // A student with a class-room row; returns the new PersonID.
    qint64 addStudent(const QString &code, const QVariant &prefixId, const QString &first,
                      const QString &last, const QVariant &pid, const QVariant &birthDate, int academicYear,
                      int classId = 4, int roomId = 1)
    {
        // Only the columns that the views under test compute with are filled; the rest take their
        // defaults. Person type 0 stands for students throughout these tests.
        exec(QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, "
                            "LastName, PID, BirthDate) "
                            "VALUES (0, ?, ?, ?, ?, ?, ?)"),
             {code, prefixId, first, last, pid, birthDate});
        // The id is given by the database, so it is read back through the code. That needs a code
        // not yet used within type 0; letter case does not make a code different.
        const qint64 id =
            scalar(
                QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = ?"),
                {code})
                .toLongLong();
        // The year and class views start from this row: without it the student would not show up
        // in VVrkPerson or the pivot views.
        exec(QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, "
                            "OrderNumber) VALUES (?, ?, ?, ?, 1)"),
             {id, academicYear, classId, roomId});
        return id;
    }

    TemplateDb m_template;
    QSqlDatabase m_db;
    QString m_connection;
};

QString nullVariantText(const QVariant &v)
{
    // Keeps NULL apart from an empty text and from 0, which toString() and toInt() would mix up.
    // An invalid QVariant, as scalar gives for no row, reads "<null>" too.
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

TEST_F(TemplateTest, EveryTableAndViewHasItsColumnsInOrder)
{
    // The names are collected during the loop and compared as a whole at the end. The loop finds
    // what is missing or different, the final comparison finds what the database has in addition.
    QStringList expectedNames;
    for (const LayoutObject &object : kLayout) {
        const QString name = QString::fromLatin1(object.name);
        expectedNames << name;
        SCOPED_TRACE(object.name);
        // A name that does not exist gives an empty text, which is neither "table" nor "view".
        EXPECT_EQ(str(text(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ?"), {name})),
                  object.kind == Table ? "table" : "view");
        const QStringList expected =
            QString::fromLatin1(object.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Lists are compared, not sets, so two columns in swapped places fail too.
        EXPECT_EQ(columnsOf(name), expected);
    }

    QStringList actualNames;
    QSqlQuery query(m_db);
    // SQLite keeps its own tables, such as the one for AUTOINCREMENT, under names beginning with
    // sqlite_; they are not part of the layout.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                          "AND name NOT LIKE 'sqlite_%'")));
    while (query.next())
        actualNames << query.value(0).toString();
    // Both sides are sorted, since the database lists its objects in the order of creation and the
    // table above has an order of its own.
    actualNames.sort();
    expectedNames.sort();
    EXPECT_EQ(actualNames, expectedNames);
}

TEST_F(TemplateTest, GeographyComesWholeFromTheReferenceFiles)
{
    // The exact counts show that no line of the reference data was lost or doubled; the joins
    // below show that the values are in the right columns.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ComBProvince")).toInt(), 77);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ComBDistrict")).toInt(), 928);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ComBTambon")).toInt(), 7475);

    // Every district lies in a known province, every tambon in a known
    // district of the same province: the CSV columns went to the right places.
    EXPECT_EQ(
        scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM ComBDistrict d LEFT JOIN ComBProvince p ON p.ProvinceID = d.ProvinceID "
                "WHERE p.ProvinceID IS NULL OR d.DistrictID / 100 <> d.ProvinceID"))
            .toInt(),
        0);
    // The province stored with a tambon has to be that of its district. The left join keeps a
    // tambon whose district is missing, with d.DistrictID as NULL, so that it is counted and not
    // skipped.
    EXPECT_EQ(
        scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM ComBTambon t LEFT JOIN ComBDistrict d ON d.DistrictID = t.DistrictID "
                "WHERE d.DistrictID IS NULL OR d.ProvinceID <> t.ProvinceID"))
            .toInt(),
        0);
    // One known name at each end of the hierarchy shows that ids and names belong together and
    // that Thai text came through the import unharmed.
    EXPECT_EQ(str(text(QStringLiteral("SELECT ProvinceName FROM ComBProvince WHERE ProvinceID = 10"))),
              "กรุงเทพมหานคร");
    EXPECT_EQ(str(text(QStringLiteral("SELECT TambonName FROM ComBTambon WHERE TambonID = 100101"))),
              "พระบรมมหาราชวัง");

    for (const char *table : {"ComBProvince", "ComBDistrict", "ComBTambon"}) {
        // IS NOT also counts rows where ActiveStatus is NULL; with <> such a comparison would be
        // NULL and the row would go unnoticed.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ActiveStatus IS NOT 1")
                             .arg(QLatin1String(table)))
                      .toInt(),
                  0)
            << table;
    }
}

TEST_F(TemplateTest, HoldsTheRowsTheProgramExpects)
{
    // The expected password column of the admin row: the first ten hex digits of the MD5 of
    // "admin". It is computed here so that the rule can be seen.
    const QString adminHash =
        QString::fromLatin1(QCryptographicHash::hash("admin", QCryptographicHash::Md5).toHex().left(10));

    // Each statement folds what it checks into a single value, so one loop can compare all of them
    // as text.
    struct Case {
        const char *sql;
        QString expected;
    };
    // The inner SELECT sorts the rows before group_concat joins them, which makes the text stable.
    // SUM(Vorn = 1) counts the rows where the comparison holds, so "40/40" means 40 modules, all
    // with Vorn 1. The lists of card labels filter on size 14 and active, so a label with another
    // value would be missing from the list. Where parts are joined with ||, a single NULL makes
    // the whole value NULL, and it shows as "<null>".
    const Case cases[] = {
        {"SELECT group_concat(DatabaseVersion) FROM SysMConfig", QStringLiteral("24")},
        {"SELECT COUNT(*) || '/' || SUM(Vorn = 1) FROM SysBModule", QStringLiteral("40/40")},
        {"SELECT group_concat(ModuleID, ' ') FROM (SELECT ModuleID FROM SysBModule ORDER BY ModuleID)",
         QStringLiteral(
             "1101 1103 1231 2101 2102 2104 2231 3201 3202 3301 3303 4102 4103 4104 4105 4106 4107 "
             "4201 4202 4203 4204 4205 4501 4502 4503 4504 4505 5101 5102 5201 5202 5203 5204 5205 "
             "5206 5207 5208 5209 5301 5302")},
        {"SELECT ModuleName FROM SysBModule WHERE ModuleID = 1101", QStringLiteral("นักเรียน")},
        {"SELECT ModuleName FROM SysBModule WHERE ModuleID = 1103", QStringLiteral("ห้องเรียน")},
        {"SELECT ModuleName FROM SysBModule WHERE ModuleID = 4501", QStringLiteral("สถานศึกษา")},
        {"SELECT ModuleName FROM SysBModule WHERE ModuleID = 5301", QStringLiteral("ผู้ใช้งานระบบ")},
        {"SELECT group_concat(PermitID, ' ') FROM (SELECT PermitID FROM SysBPermit WHERE PermitName <> '' "
         "ORDER BY PermitID)",
         QStringLiteral("0 1 2")},
        {"SELECT UserLogin || ' ' || UserPassword || ' ' || UserName FROM SysMUser WHERE UserID = 1",
         QStringLiteral("admin %1 ผู้ดูแลระบบ").arg(adminHash)},
        {"SELECT ParamGroup || '|' || ParamName || '|' || ParamValue FROM SysMParam WHERE ParamID = 3 AND "
         "ParamIndex = 1",
         QStringLiteral("Register|Order Number|True")},
        {"SELECT COUNT(*) FROM ComMSchool", QStringLiteral("1")},
        {"SELECT Term1Date || ' ' || Term2Date || ' ' || PermitDate || ' ' || GenderSorting || ' ' || "
         "Spliter FROM ComMSchool",
         QStringLiteral("15/05 01/11 31/03 0 /")},
        {"SELECT COUNT(*) FROM VrkMCardDesign", QStringLiteral("1")},
        {"SELECT group_concat(LabelIndex, ' ') FROM (SELECT LabelIndex FROM VrkTCardDesignDetail "
         "WHERE CardID = 1 AND SideID = 0 AND FontSize = 14 AND ActiveStatus = 1 ORDER BY LabelIndex)",
         QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20")},
        {"SELECT group_concat(LabelIndex, ' ') FROM (SELECT LabelIndex FROM VrkTCardDesignDetail "
         "WHERE CardID = 1 AND SideID = 1 AND FontSize = 14 AND ActiveStatus = 1 ORDER BY LabelIndex)",
         QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12")},
        {"SELECT PostLeft || ',' || PostTop FROM VrkTCardDesignDetail WHERE SideID = 0 AND LabelIndex = 14",
         QStringLiteral("236,3")},
        {"SELECT group_concat(PersonTypeID, ' ') FROM (SELECT PersonTypeID FROM ComBPersonType ORDER BY 1)",
         QStringLiteral("0 1")},
        {"SELECT group_concat(GenderID || ':' || GenderName, ' ') FROM (SELECT * FROM ComBGender ORDER BY "
         "GenderID)",
         QStringLiteral("0:ชาย 1:หญิง")},
        {"SELECT group_concat(CurriculumID, ' ') FROM (SELECT CurriculumID FROM RegBCurriculum ORDER BY 1)",
         QStringLiteral("0 1 2 3")},
        {"SELECT group_concat(TermID, ' ') FROM (SELECT TermID FROM RegBTerm ORDER BY 1)",
         QStringLiteral("1 2")},
        {"SELECT group_concat(SubjectGroupID, ' ') FROM (SELECT SubjectGroupID FROM RegBSubjectGroup ORDER "
         "BY 1)",
         QStringLiteral("1 2 3 4 5 6 7 8 9")},
        // Rows that imports and screens name by a fixed id.
        {"SELECT group_concat(PrefixID || ':' || PrefixName, ' ') FROM ComBPrefix WHERE PrefixID IN (2, 4)",
         QStringLiteral("2:นาย 4:นาง")},
        {"SELECT group_concat(MajorID, ' ') FROM (SELECT MajorID FROM RegBMajor WHERE MajorID BETWEEN 1 AND "
         "6 ORDER BY 1)",
         QStringLiteral("1 2 3 4 5 6")},
        {"SELECT MajorName FROM RegBMajor WHERE MajorID = 6", QStringLiteral("อังกฤษ-ญี่ปุ่น")},
        {"SELECT group_concat(ClassSName, ' ') FROM (SELECT ClassSName FROM RegBClass WHERE CurriculumID = 3 "
         "ORDER BY ClassID)",
         QStringLiteral("ม.4 ม.5 ม.6")},
        {"SELECT group_concat(ClassID, ' ') FROM (SELECT ClassID FROM RegBClass WHERE CurriculumID = 3 ORDER "
         "BY ClassID)",
         QStringLiteral("13 14 15")},
        {"SELECT ClassName FROM RegBClass WHERE ClassID = 0", QStringLiteral("-")},
        {"SELECT COUNT(*) || ':' || MIN(RoomID) || '-' || MAX(RoomID) FROM RegBRoom",
         QStringLiteral("16:0-15")},
        {"SELECT RoomName FROM RegBRoom WHERE RoomID = 0", QStringLiteral("-")},
        {"SELECT RoomName FROM RegBRoom WHERE RoomID = 15", QStringLiteral("15")},
        {"SELECT CauseName FROM RegBCause WHERE CauseID = 0", QStringLiteral("-")},
        {"SELECT COUNT(*) FROM RegBGrade WHERE GradeName = '-' AND CalGPAStatus = 0 AND CalCreditStudyStatus "
         "= 0",
         QStringLiteral("1")},
        {"SELECT group_concat(GradeName, ' ') FROM (SELECT GradeName FROM RegBGrade WHERE CalGPAStatus = 1 "
         "ORDER BY XCredit DESC)",
         QStringLiteral("4 3.5 3 2.5 2 1.5 1 0")},
    };
    for (const Case &c : cases) {
        const QVariant value = scalar(QString::fromUtf8(c.sql));
        // The statement is printed with a failure, since the loop gives all cases the same source
        // line.
        EXPECT_EQ(str(nullVariantText(value)), str(c.expected)) << c.sql;
    }
}

// ClassLevel counts from 1 within each curriculum. Curriculum 3 has the classes 13, 14 and 15, so
// from 15 the step down reaches 14 and then 13, which is level 1 and ends the walk.
TEST_F(TemplateTest, TheClassOneYearLowerHasTheIdOneLess)
{
    // The class-room back-fill walks down by ClassID - 1 within a curriculum.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RegBClass WHERE ClassLevel > 1")).toInt(), 11);
    // Counts the classes that break the rule: no class with the id one less, one of another
    // curriculum, or one whose level is not exactly one lower. The count of 11 above makes sure
    // that there are classes to check, since an empty table would also give 0 here.
    EXPECT_EQ(
        scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM RegBClass c LEFT JOIN RegBClass lower ON lower.ClassID = c.ClassID - 1 "
                "WHERE c.ClassLevel > 1 AND (lower.ClassID IS NULL OR lower.CurriculumID <> c.CurriculumID "
                "OR lower.ClassLevel <> c.ClassLevel - 1)"))
            .toInt(),
        0);
    // The first class of each curriculum, in id order. These four are where the walk ends, so the
    // query above leaves them out.
    EXPECT_EQ(
        str(text(QStringLiteral("SELECT group_concat(ClassSName, ' ') FROM "
                                "(SELECT ClassSName FROM RegBClass WHERE ClassLevel = 1 ORDER BY ClassID)"))),
        "อ.1 ป.1 ม.1 ม.4");
}

TEST_F(TemplateTest, RowsInsertedWithoutDefaultedColumnsGetTheirDefaults)
{
    // Every table with ActiveStatus: a row inserted with only its key is active.
    QStringList tables;
    {
        // Asks the database for the tables instead of listing them, so that a new table with
        // ActiveStatus is covered without a change here. The query has its own block, so it is
        // finished before rows are inserted.
        QSqlQuery query(m_db);
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                      "WHERE m.type = 'table' AND c.name = 'ActiveStatus'")));
        while (query.next())
            tables << query.value(0).toString();
    }
    // Guards the loop: if the query found too little, the checks below would pass without testing
    // much.
    EXPECT_GE(tables.size(), 40);
    for (const QString &table : tables) {
        SCOPED_TRACE(str(table));
        QStringList keys, marks, where;
        QVariantList values;
        QSqlQuery info(m_db);
        // pk is the position of a column within the primary key, counted from 1, and 0 for a
        // column outside it. Tables with a key of several columns therefore give several rows.
        ASSERT_TRUE(info.exec(
            QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk > 0 ORDER BY pk").arg(table)));
        while (info.next()) {
            keys << info.value(0).toString();
            marks << QStringLiteral("?");
            where << info.value(0).toString() + QStringLiteral(" = ?");
            // The same number goes into each key column. It has to stay clear of the ids in the
            // template, or the insert would collide with a row that is already there.
            values << 200;
        }
        // Without key columns the INSERT below would have an empty column list and the WHERE
        // nothing to compare.
        ASSERT_FALSE(keys.isEmpty());
        // For two key columns A and B this reads "INSERT INTO T (A,B) VALUES (?,?)". Naming no
        // other column also shows that each of them has a default or accepts NULL.
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, keys.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
        // The same values serve the WHERE, because conditions and values were gathered in the same
        // order. A column without a default would read "<null>" here.
        EXPECT_EQ(str(nullVariantText(scalar(QStringLiteral("SELECT ActiveStatus FROM %1 WHERE %2")
                                                 .arg(table, where.join(QStringLiteral(" AND "))),
                                             values))),
                  "1");
    }

    // The GPA import adds majors with only id, name and short name.
    exec(
        QStringLiteral("INSERT INTO RegBMajor (MajorID, MajorName, MajorSName) VALUES (7, 'ศิลป์-ภาษา', '-')"));
    // ScienceStatus defaults to 0 and ActiveStatus to 1. If either were NULL, the joined text
    // would be NULL and read as empty.
    EXPECT_EQ(str(text(QStringLiteral(
                  "SELECT ScienceStatus || ' ' || ActiveStatus FROM RegBMajor WHERE MajorID = 7"))),
              "0 1");

    // A new education row: the student has not left and nothing is assessed yet.
    exec(QStringLiteral("INSERT INTO RegTEducation (PersonID, CurriculumID) VALUES (1, 1)"));
    // Nine ids are joined without a separator, so nine zeros mean that each of them is 0. One NULL
    // among them would make the whole text empty.
    EXPECT_EQ(
        str(text(QStringLiteral(
            "SELECT CauseID || AssessLiteratureID || AssessQualityID || AssessActivityID || "
            "DecisionSubjectNormalID || "
            "DecisionSubjectExtendID || DecisionLiteratureID || DecisionQualityID || DecisionActivityID "
            "FROM RegTEducation WHERE PersonID = 1"))),
        "000000000");
}

TEST_F(TemplateTest, LoginsPersonCodesAndNamesCompareWithoutLetterCase)
{
    // The stored login is "admin", so this finds it only if the column itself ignores case; the
    // query does nothing to convert it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT UserID FROM SysMUser WHERE UserLogin = 'ADMIN'")).toInt(), 1);
    // The unique rule on logins has to ignore case as well, otherwise "admin" and "Admin" could
    // exist side by side and a login would match both.
    EXPECT_FALSE(tryExec(QStringLiteral("INSERT INTO SysMUser (UserLogin) VALUES ('Admin')")));

    exec(QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode) VALUES (0, 'ab1')"));
    // Same person type and same code apart from case: refused.
    EXPECT_FALSE(
        tryExec(QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode) VALUES (0, 'AB1')")));
    // The code only has to be unique within its person type, so type 1 may use the code that type
    // 0 already has.
    EXPECT_TRUE(
        tryExec(QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode) VALUES (1, 'AB1')")));
    // Finds the rows of both types, although neither is spelled this way.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode = 'Ab1'")).toInt(), 2);

    // Compared as text because the expected id is 0: with toInt() a search that finds nothing
    // would look the same.
    EXPECT_EQ(str(nullVariantText(
                  scalar(QStringLiteral("SELECT GenderID FROM ComBGender WHERE GenderNameEng = 'MALE'")))),
              "0");
    EXPECT_EQ(
        str(nullVariantText(scalar(QStringLiteral("SELECT BloodID FROM ComBBlood WHERE BloodName = 'ab'")))),
        "3");
}

TEST_F(TemplateTest, CitizenIdFormatStudentNameAndBarCode)
{
    // One person with the raw values and the texts that the views should make of them. The number
    // is a QVariant on both sides, so that NULL can be given and expected.
    struct Case {
        const char *code;
        QVariant prefixId;
        const char *first;
        const char *last;
        QVariant pid;
        QVariant pidFormat;
        const char *studentName;
    };
    // Only a number of thirteen digits is split, into groups of 1, 4, 5, 2 and 1. A short number,
    // a blank one and one ending in a letter come out unchanged, and NULL stays NULL. The name is
    // the prefix directly followed by the first name, a blank and the last name; a person without
    // a prefix keeps the other two parts instead of getting a NULL name.
    const Case cases[] = {
        {"1001", 1, "สมชาย", "ใจดี", QStringLiteral("1234567890123"), QStringLiteral("1-2345-67890-12-3"),
         "ด.ช.สมชาย ใจดี"},
        {"1002", 3, "สมหญิง", "รักเรียน", QStringLiteral("12345"), QStringLiteral("12345"), "ด.ญ.สมหญิง รักเรียน"},
        {"1003", 5, "มาลี", "ศรีสุข", QStringLiteral("             "), QStringLiteral("             "),
         "น.ส.มาลี ศรีสุข"},
        {"1004", 2, "ก้อง", "ดี", QStringLiteral("123456789012X"), QStringLiteral("123456789012X"), "นายก้อง ดี"},
        {"1005", QVariant(), "ไร้", "คำนำหน้า", QVariant(), QVariant(), "ไร้ คำนำหน้า"},
    };
    // All students are added before the first check, so each lookup by code also has to pick the
    // right one among the five.
    for (const Case &c : cases)
        addStudent(QString::fromUtf8(c.code), c.prefixId, QString::fromUtf8(c.first),
                   QString::fromUtf8(c.last), c.pid, QStringLiteral("2012-01-01 00:00:00"), 2566);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QVariantList key = {QString::fromUtf8(c.code)};
        const std::string pidFormat = str(nullVariantText(c.pidFormat));
        // These three views each give the formatted number, so all of them are held to the same
        // rule.
        for (const char *view : {"VRegClassRoom", "VVrkPerson", "VRegPivotClassRoom"}) {
            EXPECT_EQ(
                str(nullVariantText(scalar(
                    QStringLiteral("SELECT PIDformat FROM %1 WHERE PersonCode = ?").arg(QLatin1String(view)),
                    key))),
                pidFormat)
                << view;
        }
        EXPECT_EQ(str(text(QStringLiteral("SELECT StudentName FROM VVrkPerson WHERE PersonCode = ?"), key)),
                  c.studentName);
        // The bar code is the person code as it stands, without added characters.
        EXPECT_EQ(str(text(QStringLiteral("SELECT BarCode FROM VVrkPerson WHERE PersonCode = ?"), key)),
                  c.code);
    }
}

TEST_F(TemplateTest, AgeIsTheAgeOnSixteenthMayOfTheAcademicYear)
{
    // A student and the age expected in the given academic year; the age is a QVariant because a
    // student without a birth date has none.
    struct Case {
        const char *code;
        QVariant birthDate;
        int academicYear; // Buddhist era; 2563 is 2020
        QVariant age;
    };
    // Year 2563 is judged on 16 May 2020. Born on 16 May 2010, A1 is just 10, and A2 shows that
    // the time of day does not count. A3, born a day later, is still 9; A7 has the same birth date
    // but is looked at one year later and is 10. A5 has had the birthday of the calendar year
    // before and is 10 as well. A8 without a birth date has no age, not 0.
    const Case cases[] = {
        {"A1", QStringLiteral("2010-05-16 00:00:00"), 2563, 10},
        {"A2", QStringLiteral("2010-05-16 23:59:59"), 2563, 10},
        {"A3", QStringLiteral("2010-05-17 00:00:00"), 2563, 9},
        {"A4", QStringLiteral("2010-05-15 12:00:00"), 2563, 10},
        {"A5", QStringLiteral("2009-12-31 00:00:00"), 2563, 10},
        {"A6", QStringLiteral("2015-01-01 00:00:00"), 2563, 5},
        {"A7", QStringLiteral("2010-05-17 00:00:00"), 2564, 10},
        {"A8", QVariant(), 2563, QVariant()},
    };
    // Names and prefix are the same for all, since only the birth date and the year matter; the
    // code tells the students apart.
    for (const Case &c : cases)
        addStudent(QString::fromUtf8(c.code), 1, QStringLiteral("ก"), QStringLiteral("ข"), QVariant(),
                   c.birthDate, c.academicYear);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Both pivot views compute an age and have to agree.
        for (const char *view : {"VRegPivotClassRoom", "VRegPivotStudent"}) {
            EXPECT_EQ(str(nullVariantText(scalar(
                          QStringLiteral("SELECT Age FROM %1 WHERE PersonCode = ?").arg(QLatin1String(view)),
                          {QString::fromUtf8(c.code)}))),
                      str(nullVariantText(c.age)))
                << view;
        }
    }
    // A1 to A6 give 10, 10, 9, 10, 10 and 5, here in sorted order. A7 belongs to 2564, and A8 is
    // left out by the NULL condition.
    EXPECT_EQ(
        str(text(QStringLiteral(
            "SELECT group_concat(Age, ' ') FROM "
            "(SELECT Age FROM VRegGraphAge WHERE AcademicYear = 2563 AND Age IS NOT NULL ORDER BY Age)"))),
        "5 9 10 10 10 10");
    // One more than the ages above: A8 keeps its row although its age is NULL, so a chart on this
    // view still counts the student.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VRegGraphAge WHERE AcademicYear = 2563")).toInt(),
              7);
}

TEST_F(TemplateTest, UnknownReferenceIdsDropNoRow)
{
    // A student whose ids are meant to match no reference row. With inner joins on the reference
    // tables the views would silently lose such a person, so each view below has to return the row
    // all the same.
    exec(QStringLiteral(
        "INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, PrefixID, GenderID, BloodID, NationID, "
        "LineageID, ReligionID) VALUES (500, 0, 'X500', 99, 9, 9, 99, 99, 99)"));
    // The counterpart of person type 1, needed for the teacher export.
    exec(QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, PrefixID, GenderID) "
                        "VALUES (501, 1, 'T501', 99, 9)"));
    // Neither class nor room exists, so a view cannot find the names, nor a curriculum by way of
    // the class.
    exec(QStringLiteral(
        "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (500, 2566, 99, 99)"));
    // Unknown ids for the home address at each level, and for the second address at the province.
    exec(QStringLiteral("INSERT INTO ComMAddress (PersonID, ProvinceID, DistrictID, TambonID, RProvinceID) "
                        "VALUES (500, 99, 9999, 999999, 99)"));
    exec(QStringLiteral("INSERT INTO ComMAddress (PersonID, ProvinceID) VALUES (501, 99)"));
    // The family view joins prefixes, occupations and more for several people, so one unknown id
    // in each kind of column is enough to catch an inner join.
    exec(QStringLiteral(
        "INSERT INTO RegMStudent (PersonID, FatherPrefixID, MotherPrefixID, FatherOccupationID, RelationID, "
        "CrippleID, MarryID) VALUES (500, 99, 99, 99, 99, 99, 99)"));
    // The curriculum is a real one; only what hangs on the education row is unknown.
    exec(QStringLiteral(
        "INSERT INTO RegTEducation (PersonID, CurriculumID, MajorID, EntranceID, CauseID, OldSchoolClassID, "
        "AssessLiteratureID, DecisionActivityID) VALUES (500, 3, 99, 99, 99, 99, 99, 99)"));
    // Makes person 501 a teacher, with a subject group that does not exist.
    exec(QStringLiteral(
        "INSERT INTO PsnMTeacher (PersonID, SubjectGroupID, TeacherTypeID) VALUES (501, 99, 99)"));

    // Pairs of a view and the person to look for in it. VWSPerson covers both person types, so it
    // is asked for each of them.
    const char *const views[][2] = {
        {"VComPersonFull", "500"},
        {"VWSPerson", "500"},
        {"VWSPerson", "501"},
        {"VComAddress", "500"},
        {"VRegStudentFamily", "500"},
        {"VRegClassRoom", "500"},
        {"VRegClassRoomCurriculum", "500"},
        {"VRegClassRoomFull", "500"},
        {"VVrkPerson", "500"},
        {"VRegExportStudent", "500"},
        {"VRegExportTeacher", "501"},
        {"VRegStudentHistory", "500"},
    };
    for (const auto &v : views) {
        // Exactly one: 0 would mean that a join dropped the person, 2 or more that a join
        // multiplied the row.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PersonID = %2")
                             .arg(QLatin1String(v[0]), QLatin1String(v[1])))
                      .toInt(),
                  1)
            << v[0] << " " << v[1];
    }
    // These two views have no PersonID column, so the person is found by code.
    for (const char *view : {"VRegPivotClassRoom", "VRegPivotStudent"})
        EXPECT_EQ(
            scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PersonCode = 'X500'").arg(QLatin1String(view)))
                .toInt(),
            1)
            << view;
    // This view names no person at all. The only class-room row of 2566 is the one inserted above,
    // so the count for the year stands for person 500, who has no birth date either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VRegGraphAge WHERE AcademicYear = 2566")).toInt(),
              1);
    // The teacher export lists teachers only.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VRegExportTeacher WHERE PersonID = 500")).toInt(),
              0);
}

TEST_F(TemplateTest, EffectiveGradesAndGradePointAverages)
{
    // Grade ids of the template: 0 "-", 1 "4", 2 "3.5", 5 "2", 4 "2.5",
    // 7 "1", 8 "0", 9 "ร", 11 "ผ".
    struct Subject {
        // The group is the learning area. Groups 1 to 8 have a column of their own in
        // VRegGPASubjectGroup; group 9 has none.
        int id, curriculum, group;
        double credits;
    };
    // Each line is id, curriculum, learning area and credits. Person 1 takes subjects 1 to 7 in
    // curriculum 3, which add up to 9 credits, and subject 8 in curriculum 2. Areas 1 and 2 have
    // two subjects each in curriculum 3, so that their averages have to weigh by credits.
    const Subject subjects[] = {
        {1, 3, 1, 1.0}, {2, 3, 2, 2.0}, {3, 3, 3, 1.0}, {4, 3, 9, 1.0}, {5, 3, 1, 2.0},
        {6, 3, 2, 1.0}, {7, 3, 4, 1.0}, {8, 2, 1, 1.0}, {9, 1, 1, 1.5}, {10, 1, 1, 1.0},
    };
    for (const Subject &s : subjects) {
        // The code is made from the id, "S1" to "S10", so that no two subjects share one.
        exec(QStringLiteral("INSERT INTO RegMSubject (SubjectID, CurriculumID, AcademicYear, SubjectCode, "
                            "SubjectGroupID, Credits) "
                            "VALUES (?, ?, 2566, ?, ?, ?)"),
             {s.id, s.curriculum, QStringLiteral("S%1").arg(s.id), s.group, s.credits});
    }

    // A transcript row with the grade ids as entered, followed by the one id that has to count in
    // the end.
    struct Row {
        int person, subject;
        QVariant grade, reGrade, reStudyGrade;
        int effective;
    };
    // An invalid QVariant, which is bound as NULL: no such grade was given.
    const QVariant none;
    // The re-study grade goes before the re-examination grade, and that before the first grade.
    // NULL and the "-" grade, id 0, are passed over, so subject 6 keeps its 4.
    const Row rows[] = {
        {1, 1, 1, none, none, 1},   // 4
        {1, 2, 2, none, none, 2},   // 3.5
        {1, 3, 8, 7, none, 7},      // 0, re-examined to 1
        {1, 4, 8, none, none, 8},   // 0 in learning area 9: in no average
        {1, 5, 8, 7, 2, 2},         // 0, re-examined to 1, re-studied to 3.5
        {1, 6, 1, 0, 0, 1},         // 4; the "-" re-grades replace nothing
        {1, 7, 9, none, none, 9},   // ร: no grade point, no credit earned
        {1, 8, 3, none, none, 3},   // 3, another curriculum
        {2, 4, 11, none, none, 11}, // ผ in learning area 9 only
        {3, 9, 4, none, none, 4},   // 2.5 x 1.5
        {3, 10, 5, none, none, 5},  // 2 x 1: average exactly 2.3
    };
    for (const Row &r : rows) {
        exec(QStringLiteral("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID, "
                            "ReGradeID, ReStudyGradeID) "
                            "VALUES (?, ?, 2566, 1, ?, ?, ?)"),
             {r.person, r.subject, r.grade, r.reGrade, r.reStudyGrade});
    }

    // Checks the chosen grade by itself before the averages, so that a wrong average can be traced
    // either to the choice of the grade or to the arithmetic.
    for (const Row &r : rows) {
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT GradeID FROM VRegTTranscript WHERE PersonID = ? AND SubjectID = ? "
                                  "AND AcademicYear = 2566 AND TermID = 1"),
                   {r.person, r.subject})
                .toInt(),
            r.effective)
            << "person " << r.person << " subject " << r.subject;
    }

    struct Average {
        int person, curriculum;
        // Kept as text because the two decimals are part of the result: as a number, 3.00 and 3
        // would be the same.
        const char *gpa;
        // creditAll is the sum over all subjects taken, creditTrue the sum over those that earned
        // their credit.
        double creditAll, creditTrue;
    };
    // Person 1 misses the credits of subject 4, with a 0, and of subject 7, with ร, so 9 - 2 = 7
    // are earned. In the average both are left out, one for its learning area and one for having
    // no grade point. For person 2 the ผ earns the credit but gives no grade point, so the average
    // is 0.00 rather than NULL or a division by zero.
    const Average averages[] = {
        // (4x1 + 3.5x2 + 1x1 + 3.5x2 + 4x1) / 7 = 3.2857...: cut to 3.28, not rounded to 3.29.
        {1, 3, "3.28", 9.0, 7.0},
        {1, 2, "3.00", 1.0, 1.0},
        {2, 3, "0.00", 1.0, 1.0},
        // 5.75 / 2.5 is a little below 2.3 in binary; it still reads 2.30.
        {3, 1, "2.30", 2.5, 2.5},
    };
    // One row for each pair of person and curriculum in the transcripts: 1 with 3, 1 with 2, 2
    // with 3 and 3 with 1. Together with the lookups below this rules out any extra row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VRegGPAPerson")).toInt(), 4);
    for (const Average &a : averages) {
        SCOPED_TRACE(testing::Message() << "person " << a.person << " curriculum " << a.curriculum);
        // Three columns are needed from the same row, so the query is written out here instead of
        // going through scalar.
        QSqlQuery query(m_db);
        ASSERT_TRUE(query.prepare(QStringLiteral("SELECT GPA, CreditAll, CreditTrue FROM VRegGPAPerson "
                                                 "WHERE PersonID = ? AND CurriculumID = ?")));
        query.addBindValue(a.person);
        query.addBindValue(a.curriculum);
        ASSERT_TRUE(query.exec());
        // Stops at a missing row, since the values read after it would only be invalid ones.
        ASSERT_TRUE(query.next());
        // A view that returned a plain number would give "3" here and not "3.00", so this also
        // fixes the format.
        EXPECT_EQ(str(query.value(0).toString()), a.gpa);
        EXPECT_DOUBLE_EQ(query.value(1).toDouble(), a.creditAll);
        EXPECT_DOUBLE_EQ(query.value(2).toDouble(), a.creditTrue);
    }

    // The eight averages by learning area, joined with blanks in the order of groups 1 to 8.
    struct AreaAverages {
        int person, curriculum;
        const char *values; // ThaiGPA ... EngGPA
    };
    // The averages are cut and not rounded, as above: 11 / 3 reads 3.66, not 3.67. An area without
    // any subject and one with only a ร, such as area 4 of person 1, both read 0.00. Person 2 has
    // a subject in area 9 only, so all eight are 0.00, yet the row exists.
    const AreaAverages areas[] = {
        // Thai (4x1 + 3.5x2) / 3 and mathematics (3.5x2 + 4x1) / 3 are 3.666...
        {1, 3, "3.66 3.66 1.00 0.00 0.00 0.00 0.00 0.00"},
        {1, 2, "3.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {2, 3, "0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {3, 1, "2.30 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
    };
    for (const AreaAverages &a : areas) {
        // A NULL in any one area would make the whole joined text NULL, so a match also shows that
        // no area is NULL.
        EXPECT_EQ(
            str(text(
                QStringLiteral(
                    "SELECT ThaiGPA || ' ' || MathGPA || ' ' || ScienceGPA || ' ' || SocialGPA || ' ' || "
                    "HealthGPA || ' ' || ArtGPA || ' ' || JobGPA || ' ' || EngGPA "
                    "FROM VRegGPASubjectGroup WHERE PersonID = ? AND CurriculumID = ?"),
                {a.person, a.curriculum})),
            a.values)
            << "person " << a.person << " curriculum " << a.curriculum;
    }

    // No score parts are kept: one row of zero sums per transcript row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VRegScore")).toInt(), 11);
    // TOTAL gives a real 0.0 even when there are no rows, so it is the count of 11 above, one for
    // each transcript row, that shows the rows exist.
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT TOTAL(SumSB + SumSM + SumSA + SumSF) FROM VRegScore")).toDouble(), 0.0);
}

} // namespace
