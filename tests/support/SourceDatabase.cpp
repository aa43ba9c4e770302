/*
 * Builds SQLite files with an older table layout, fills them with a school of a chosen size, and
 * can break one page of a table on purpose. create() copies the template and alters it, fill()
 * adds rows to the result, and damageTable() works on the raw bytes of the finished file.
 * Connection and Insert throw when Qt SQL reports a failure; the three public functions catch that
 * and return its text, empty on success. The fill functions share fixed ids: school 7, user 40,
 * subjects from 301, students from 1001, teachers from 5001.
 */
#include "support/SourceDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariantList>
#include <stdexcept>

namespace
{

// One connection of its own, removed when done.
class Connection
{
  public:
    // The random name keeps connections apart, since addDatabase() replaces an existing connection
    // of the same name. A failed open throws.
    explicit Connection(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
    ~Connection()
    {
        // Both calls use temporary handles, so no QSqlDatabase copy is alive when removeDatabase()
        // runs, and false keeps database() from reopening the file. Queries on the connection must
        // be gone by then as well.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(db());
        if (!query.prepare(sql))
            throw std::runtime_error((query.lastError().text() + QStringLiteral(": ") + sql).toStdString());
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw std::runtime_error((query.lastError().text() + QStringLiteral(": ") + sql).toStdString());
    }

  private:
    QString m_name;
};

// A prepared insert run once per row.
class Insert
{
  public:
    Insert(const Connection &connection, const QString &sql) : m_query(connection.db()), m_sql(sql)
    {
        if (!m_query.prepare(sql))
            throw std::runtime_error((m_query.lastError().text() + QStringLiteral(": ") + sql).toStdString());
    }
    // Binds by position over the values of the previous row, so each call must pass one value for
    // every question mark, in the order of the SQL.
    void operator()(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            throw std::runtime_error(
                (m_query.lastError().text() + QStringLiteral(": ") + m_sql).toStdString());
    }

  private:
    QSqlQuery m_query;
    QString m_sql;
};

// Pads with zeros on the left: prefix "S", number 7 and width 5 give "S00007". A number with more
// digits than the width is kept whole.
QString code(const QString &prefix, int number, int width)
{
    return prefix + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

void fillSchool(Connection &c)
{
    // Without a WHERE clause this renumbers what the template already holds and adds no row.
    // Persons, subjects and the rows below refer to id 7; UserID 40 is the number fillUsers()
    // gives to admin.
    c.exec(QStringLiteral(
        "UPDATE ComMSchool SET SchoolID = 7, SchoolCode = '1010', SchoolName = 'โรงเรียนบ้านต้นทาง', "
        "Version = '25660101120000', UserID = 40"));
    c.exec(QStringLiteral(
        "INSERT INTO SchTArea (SchoolID, AreaTypeID, Rai, Ngan, Va) VALUES (7, 1, 12, 2, 35.5)"));
    c.exec(QStringLiteral(
        "INSERT INTO SchTBuilding (SchoolID, BuildingType, BuildingQuantity) VALUES (7, 'อาคารเรียน', 3)"));
    c.exec(QStringLiteral("INSERT INTO SchTReward (SchoolID, RewardYear, RewardName, RewardSource) "
                          "VALUES (7, 2565, 'โรงเรียนพระราชทาน', 'กระทรวงศึกษาธิการ')"));
    c.exec(QStringLiteral("INSERT INTO SchTRoom (SchoolID, RoomType, RoomQuantity) VALUES (7, 'ห้องสมุด', 1)"));
}

// The teacher's person id is passed in because fillTeachers() runs later in the same transaction;
// it is 5001, or 0 for a school without teachers.
void fillUsers(Connection &c, int firstTeacherId)
{
    c.exec(QStringLiteral("UPDATE SysMUser SET UserID = 40 WHERE UserLogin = 'admin'"));
    c.exec(QStringLiteral("INSERT INTO SysMUser (UserID, UserLogin, UserPassword, UserName, PersonID) "
                          "VALUES (41, 'teacher', 'abcdef0123', 'ครูประจำชั้น', ?)"),
           {firstTeacherId});
    c.exec(QStringLiteral("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (41, 1101, 2)"));
    c.exec(QStringLiteral("INSERT INTO SysMParam (ParamID, ParamIndex, ParamGroup, ParamName, ParamValue) "
                          "VALUES (5, 1, 'Register', 'Report Title', 'ทะเบียนนักเรียน')"));
    c.exec(QStringLiteral("UPDATE SysMParam SET ParamValue = 'False' WHERE ParamID = 3 AND ParamIndex = 1"));
    c.exec(QStringLiteral(
        "UPDATE VrkTCardDesignDetail SET PostLeft = 77 WHERE SideID = (SELECT MIN(SideID) FROM "
        "VrkTCardDesignDetail) AND LabelIndex = (SELECT MIN(LabelIndex) FROM VrkTCardDesignDetail)"));
    c.exec(QStringLiteral("INSERT INTO RegTPP2Design (PP2DesignID, FieldName, PostLeft, PostTop, FontSize) "
                          "VALUES (90, 'StudentName', 10, 20, 14)"));
}

// Student i has PersonID 1000 + i and teachers start at 5001, so a school with teachers can have
// at most 4000 students before the ids meet.
void fillStudents(Connection &c, const SourceDatabase::School &s)
{
    Insert person(
        c, QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, PrefixID, FirstName, "
                          "LastName, GenderID, BirthDate, SchoolID, Version, UserID) "
                          "VALUES (?, ?, ?, 1, ?, ?, ?, ?, 7, '25660101120000', 40)"));
    Insert address(
        c, QStringLiteral("INSERT INTO ComMAddress (PersonID, HomeNo, ProvinceID) VALUES (?, ?, 10)"));
    Insert student(c, QStringLiteral("INSERT INTO RegMStudent (PersonID, FatherFirstName, NickName, Remark) "
                                     "VALUES (?, 'สมชาย', ?, ?)"));
    Insert education(c,
                     QStringLiteral("INSERT INTO RegTEducation (PersonID, CurriculumID, StartDate, CauseID, "
                                    "AssessLiteratureID, AssessQualityID, AssessActivityID) "
                                    "VALUES (?, 2, '2566-05-16 00:00:00', 4, 1, 2, 3)"));
    Insert nameChange(
        c,
        QStringLiteral("INSERT INTO RegTNameChange (PersonID, CurriculumID, RelationID) VALUES (?, 2, 1)"));
    Insert classRoom(
        c, QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
                          "VALUES (?, 2566, 10, 1, ?)"));
    Insert transcript(
        c, QStringLiteral("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID, "
                          "AssessLiteratureID, AssessQualityID) VALUES (?, ?, 2566, ?, ?, 1, 3)"));
    for (int i = 1; i <= s.students; ++i) {
        const int id = 1000 + i;
        // The day of birth stays within 1 to 28: student 27 gets 28, and student 28 starts again
        // at 01. The gender is 1 for odd i, 0 for even i.
        person({id, 0, code(QStringLiteral("S"), i, 5), QStringLiteral("นักเรียน%1").arg(i),
                QStringLiteral("ใจดี"), i % 2,
                QStringLiteral("2553-01-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
        address({id, QStringLiteral("%1/1").arg(i)});
        student({id, QStringLiteral("น้อง%1").arg(i), QStringLiteral("บรรทัดแรก\r\nบรรทัดสอง")});
        education({id});
        nameChange({id});
        classRoom({id, 1 + (i - 1) % 50}); // rooms of 50
        for (int k = 1; k <= s.subjects; ++k)
            for (int term = 1; term <= s.terms; ++term)
                transcript({id, 300 + k, term, (i + k + term) % 5});
    }
    // This row and the next name person 1001 outright, so the school needs at least one student
    // for them to point to.
    c.exec(QStringLiteral("INSERT INTO ComMPersonPicture (PersonID, Picture) VALUES (1001, ?)"),
           {QByteArray::fromHex("ffd8ffe000104a46494600ffd9")});
    c.exec(QStringLiteral(
        "INSERT INTO RegTHeadRoom (AcademicYear, ClassID, RoomID, PersonID) VALUES (2566, 10, 1, 1001)"));
}

void fillSubjects(Connection &c, const SourceDatabase::School &s)
{
    Insert subject(
        c, QStringLiteral("INSERT INTO RegMSubject (SubjectID, CurriculumID, AcademicYear, SubjectCode, "
                          "SubjectName, Credits, SchoolID) VALUES (?, 2, 2566, ?, ?, 1.5, 7)"));
    Insert detail(c, QStringLiteral("INSERT INTO RegTCourseDetail (CourseID, SubjectID) VALUES (81, ?)"));
    c.exec(QStringLiteral("INSERT INTO RegMCourse (CourseID, AcademicYear, CurriculumID, CourseName) "
                          "VALUES (81, 2566, 2, 'แผนการเรียนทั่วไป')"));
    for (int k = 1; k <= s.subjects; ++k) {
        subject({300 + k, code(QStringLiteral("ว2"), k, 4), QStringLiteral("วิทยาศาสตร์ %1").arg(k)});
        detail({300 + k});
    }
}

void fillTeachers(Connection &c, const SourceDatabase::School &s)
{
    Insert person(
        c, QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, "
                          "SchoolID) VALUES (?, 1, ?, ?, 'สอนดี', 7)"));
    Insert address(c, QStringLiteral("INSERT INTO ComMAddress (PersonID, HomeNo) VALUES (?, ?)"));
    Insert teacher(c, QStringLiteral("INSERT INTO PsnMTeacher (PersonID, PositionName, WorkDate) "
                                     "VALUES (?, 'ครู', '2550-05-16 00:00:00')"));
    Insert knowledge(c,
                     QStringLiteral("INSERT INTO PsnTKnowledge (PersonID, KnowledgeID, Course, CourseYear) "
                                    "VALUES (?, 1, 'การวัดผล ''ประเมินผล''', 2565)"));
    Insert graduate(
        c, QStringLiteral("INSERT INTO PsnTGraduate (PersonID, GraduateID, DegreeName, MajorName, MinorName) "
                          "VALUES (?, 1, 'ครุศาสตรบัณฑิต', 'วิทยาศาสตร์', 'คณิตศาสตร์')"));
    for (int j = 1; j <= s.teachers; ++j) {
        const int id = 5000 + j;
        person({id, code(QStringLiteral("T"), j, 3), QStringLiteral("ครู%1").arg(j)});
        address({id, QStringLiteral("%1 หมู่ 2").arg(j)});
        teacher({id});
        knowledge({id});
        graduate({id});
    }
    // The teaching rows below name person 5001 outright, so without teachers none may be written.
    if (s.teachers == 0)
        return;
    Insert teach(c,
                 QStringLiteral(
                     "INSERT INTO RegTTeach (StudyGroupID, SubjectID, AcademicYear, TermID, ClassID, RoomID, "
                     "PersonID, Person2ID) VALUES (1, ?, 2566, 1, 10, 1, 5001, ?)"));
    for (int k = 1; k <= s.subjects; ++k)
        teach({300 + k, s.teachers > 1 ? QVariant(5002) : QVariant()});
}

// The big-endian number of `size` bytes at `offset`.
quint32 bigEndian(const QByteArray &bytes, qsizetype offset, int size)
{
    // Each step shifts the earlier bytes up by eight bits: 0x10 0x00 gives 0x10, then 0x1000 =
    // 4096. The quint8 cast keeps bytes above 0x7f from being sign-extended.
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// Reads the number of the first page of the table's tree from SQLite's schema table. The
// connection is closed on return, before damageTable() opens the file itself.
int rootPage(const QString &path, const QString &table)
{
    Connection c(path);
    QSqlQuery query(c.db());
    query.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(table);
    if (!query.exec() || !query.next())
        throw std::runtime_error("no such table");
    return query.value(0).toInt();
}

} // namespace

namespace SourceDatabase
{

QString create(const QString &templatePath, const QString &path, int version)
{
    QFile::remove(path);
    if (!QFile::copy(templatePath, path))
        return QStringLiteral("cannot copy %1 to %2").arg(templatePath, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    try {
        Connection c(path);
        // The steps add up: version 17 loses RegBCause, FinBReceiveType and RegBGrade, while
        // version 10 also gets the grading columns and loses RegBAssess. If a statement throws,
        // the connection closes without COMMIT and SQLite rolls them all back.
        c.exec(QStringLiteral("BEGIN"));
        if (version < 17) {
            c.exec(QStringLiteral("ALTER TABLE RegBCurriculum ADD COLUMN Grading TEXT"));
            c.exec(QStringLiteral("ALTER TABLE RegBCurriculum ADD COLUMN GradingEng TEXT"));
            c.exec(QStringLiteral("UPDATE RegBCurriculum SET Requirments = 'ต้องได้ 77 หน่วยกิต', "
                                  "Grading = '4 ดีเยี่ยม', RequirmentsEng = 'credits', GradingEng = 'excellent' "
                                  "WHERE CurriculumID = 2"));
        }
        if (version < 24) {
            c.exec(QStringLiteral("DROP TABLE RegBCause"));
            c.exec(QStringLiteral("DROP TABLE FinBReceiveType"));
        }
        if (version < 18)
            c.exec(QStringLiteral("DROP TABLE RegBGrade"));
        if (version < 11)
            c.exec(QStringLiteral("DROP TABLE RegBAssess"));
        if (version == 0)
            c.exec(QStringLiteral("DROP TABLE SysMConfig"));
        else
            c.exec(QStringLiteral("UPDATE SysMConfig SET DatabaseVersion = ?"), {version});
        c.exec(QStringLiteral("COMMIT"));
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

QString fill(const QString &path, const School &school)
{
    try {
        Connection c(path);
        // One transaction makes the filling all or nothing and spares SQLite a commit per row. The
        // fill functions touch none of the tables that create() drops, so one filling suits every
        // layout.
        c.exec(QStringLiteral("BEGIN"));
        fillSchool(c);
        fillUsers(c, school.teachers > 0 ? 5001 : 0);
        fillSubjects(c, school);
        fillStudents(c, school);
        fillTeachers(c, school);
        c.exec(QStringLiteral("COMMIT"));
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace SourceDatabase

namespace SourceDatabase
{

QString damageTable(const QString &path, const QString &table)
{
    try {
        const int root = rootPage(path, table);
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return file.errorString();
        QByteArray bytes = file.readAll();
        // A stored page size of 1 stands for 65536, which does not fit in two bytes.
        const quint32 pageSize = bigEndian(bytes, 16, 2) == 1 ? 65536 : bigEndian(bytes, 16, 2);
        // Pages count from 1, so root 5 with 4096-byte pages starts at 4 * 4096 = 16384. Page 1
        // carries the 100-byte file header before its own page header.
        const qsizetype page = qsizetype(root - 1) * pageSize + (root == 1 ? 100 : 0);
        if (quint8(bytes.at(page)) != 0x05) // an interior page of a table's tree
            return QStringLiteral("%1 fits in one page").arg(table);
        // the children: the left pointer of each cell, then the right-most pointer
        QList<quint32> children;
        const quint32 cells = bigEndian(bytes, page + 3, 2);
        // Cell offsets count from the start of the page, not from its header, so the 100 bytes are
        // left out of the base here. Each cell begins with the four-byte page number of its left
        // child.
        for (quint32 i = 0; i < cells; ++i)
            children << bigEndian(bytes,
                                  qsizetype(root - 1) * pageSize + bigEndian(bytes, page + 12 + 2 * i, 2), 4);
        // The right-most child holds the highest keys, so adding it last keeps the list in key
        // order.
        children << bigEndian(bytes, page + 8, 4);
        // With six cells there are seven children and index 3 is taken, so the three before it
        // stay readable and a scan in key order fails only after their rows.
        const qsizetype damaged = qsizetype(children.at(children.size() / 2) - 1) * pageSize;
        // Spoils the start of the page header, including the page type; the length stays the same,
        // so no other page moves.
        bytes.replace(damaged, 16, QByteArray(16, char(0xff)));
        // readAll() left the position at the end, so without the seek the write would append a
        // second copy.
        file.seek(0);
        file.write(bytes);
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace SourceDatabase
