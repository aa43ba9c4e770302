// The transfer engine: a whole school from databases of older layouts into a
// fresh target, the log protocol, the version rules and the failure paths.

#include "transfer/ImportThread.h"
#include "support/DataModuleFixture.h"
#include "support/SourceDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace
{

// An unreadable or absent file gives an empty array instead of a test failure. Two empty results
// compare equal, so a caller must know that its file exists.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Statements on the source file through a connection of their own.
void onSource(const QString &path, const QStringList &statements)
{
    // Qt keeps connections in a process-wide list by name, so a fresh UUID keeps this one apart
    // from the target's connection and from earlier calls.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the life of the query and the database handle before removeDatabase
        // below. Qt warns that the connection is still in use if a handle outlives its removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Shared ground for the engine tests. The base fixture supplies the target data module dm and its
// database db. This class adds a source file in a directory of its own, the blocks to transfer,
// and the progress object through which a run is observed. The usual order is makeSource, optional
// changes through onSource, setFlags, run, then checks on the snapshot and the target's rows.
struct TransferTest : DataModuleFixture {
    QTemporaryDir sourceDir;
    QString source;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // Only the path is set here. The file appears when a test calls makeSource or writes it,
        // and some tests point source at another file.
        source = sourceDir.filePath(QStringLiteral("Old.mdb"));
    }

    // Builds the source in two steps, the layout of the given version and then the school's rows.
    // Both helpers report an error as text, so an empty string means success. The default school
    // gives the 4 students, 2 teachers and 3 subjects that the counts in the tests rest on.
    void makeSource(int version, const SourceDatabase::School &school = {})
    {
        ASSERT_EQ(SourceDatabase::create(TemplateDb::templatePath(), source, version), QString());
        ASSERT_EQ(SourceDatabase::fill(source, school), QString());
    }

    TransferChoice choice;
    // The progress the runs report to; a second run goes on with it until clearLog.
    std::shared_ptr<JobProgress> progress = std::make_shared<JobProgress>();

    void setFlags(bool basic, bool school, bool students, bool teachers)
    {
        // The values are taken by position, so the order here must stay that of the fields of
        // TransferChoice.
        choice = TransferChoice{basic, school, students, teachers};
    }

    // As a starter does before a second run.
    void clearLog() { progress = std::make_shared<JobProgress>(); }

    JobSnapshot snapshot() const { return progress->snapshot(); }

    // Runs the engine on this thread with the pauses off.
    void run(const std::function<void(TImportThread &)> &setUp = {})
    {
        // The engine finds its source through the module's old connection, so the settings must be
        // in place before Execute. Reading source here lets a test change the path up to this
        // call.
        dm.oldDBConnection->setSettings(TImportThread::FileSource(source));
        // Execute clears the busy flag at its end, and tests check that with Worker::Busy.
        // Claiming it first puts the engine in the state a starter would leave it in.
        Worker::Claim();
        // True creates the engine without starting its thread. Execute can then be called directly
        // below, and the run is over when it returns, with no waiting.
        TImportThread engine(true, &dm, progress);
        engine.Choice = choice;
        engine.PauseMs = 0;
        // The hook comes after the defaults, so a test can override them, for example with a small
        // BatchSize or a BeforeRow that throws.
        if (setUp)
            setUp(engine);
        engine.Execute();
    }

    // Gives the first column of the first row, with the values bound to the question marks in
    // order. With no row the result is an invalid QVariant, which reads as 0, as an empty string
    // and as null. A check that expects one of these cannot tell a missing row from such a value.
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.DBConnection->database());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // The table name is joined into the statement because SQL cannot bind an identifier. Callers
    // pass table names written in this source.
    int count(const QString &table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    QStringList linesWith(const QString &text) const
    {
        QStringList lines;
        // The copy keeps the list alive for the loop. Looping straight over snapshot().log would
        // leave the range pointing into a temporary snapshot that is already destroyed.
        const QStringList log = snapshot().log;
        for (const QString &line : log)
            if (line.contains(text))
                lines << line;
        return lines;
    }

    // The row counts of every table the engine writes.
    QMap<QString, int> counts()
    {
        // The result is a map so that two states of the target compare in one EXPECT_EQ. A table
        // the engine begins to write must be added here, or duplicates and stray writes in it go
        // unnoticed.
        QMap<QString, int> result;
        for (const char *table :
             {"ComMPerson",     "ComMPersonPicture",    "ComMAddress",      "RegMStudent",
              "RegTEducation",  "RegTNameChange",       "RegTClassRoom",    "RegMSubject",
              "RegTTranscript", "RegMCourse",           "RegTCourseDetail", "RegTHeadRoom",
              "PsnMTeacher",    "PsnTKnowledge",        "PsnTGraduate",     "RegTTeach",
              "SysMUser",       "SysTUserPermit",       "SysMParam",        "ComMSchool",
              "SchTArea",       "SchTBuilding",         "SchTReward",       "SchTRoom",
              "RegTPP2Design",  "VrkTCardDesignDetail", "VrkMCardDesign",   "ComBProvince"})
            result.insert(QString::fromLatin1(table), count(QString::fromLatin1(table)));
        return result;
    }

    // Looks a person up by natural key, because the target gives out its own ids. Type 0 is used
    // for the students (S codes) and 1 for the teachers (T codes). The result is 0 if no such
    // person exists.
    int personId(int type, const QString &code)
    {
        return value(QStringLiteral(
                         "SELECT PersonID FROM ComMPerson WHERE PersonTypeID = ? AND PersonCode = ?"),
                     {type, code})
            .toInt();
    }
};

TEST_F(TransferTest, FullRunCopiesEveryBlockWithTheTargetsOwnIds)
{
    makeSource(24);
    // the target already has a person, so that new ids differ from the source's
    exec(QStringLiteral(
        "INSERT INTO ComMPerson (PersonTypeID, PersonCode, FirstName) VALUES (0, 'X1', 'มีอยู่แล้ว')"));
    // All four blocks run, so references between them, such as a teaching row to its teachers and
    // its subject, can be checked as well.
    setFlags(true, true, true, true);
    run();

    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด"));
    // Position and maximum must both end at 27. A step added to the engine changes this number
    // here and in the tests of failed and empty runs.
    EXPECT_EQ(snapshot().totalPosition, 27);
    EXPECT_EQ(snapshot().totalMax, 27);
    EXPECT_FALSE(Worker::Busy());
    ASSERT_FALSE(snapshot().log.isEmpty());
    EXPECT_EQ(snapshot().log.first(), QStringLiteral("1: กำลังโอนแฟ้มข้อมูลพื้นฐาน"));
    EXPECT_EQ(linesWith(QStringLiteral("จัดเก็บไม่ได้")), QStringList());
    EXPECT_EQ(linesWith(QStringLiteral("ไม่สามารถเปิด")), QStringList());

    const QMap<QString, int> rows = counts();
    // One person was there before the run, and the source adds four students and two teachers.
    EXPECT_EQ(rows["ComMPerson"], 1 + 4 + 2);
    EXPECT_EQ(rows["ComMPersonPicture"], 1);
    EXPECT_EQ(rows["ComMAddress"], 6);
    EXPECT_EQ(rows["RegMStudent"], 4);
    EXPECT_EQ(rows["RegTEducation"], 4);
    EXPECT_EQ(rows["RegTNameChange"], 4);
    EXPECT_EQ(rows["RegTClassRoom"], 4);
    EXPECT_EQ(rows["RegMSubject"], 3);
    // Four students with three subjects in two terms each give 24 rows.
    EXPECT_EQ(rows["RegTTranscript"], 4 * 3 * 2);
    EXPECT_EQ(rows["RegMCourse"], 1);
    EXPECT_EQ(rows["RegTCourseDetail"], 3);
    EXPECT_EQ(rows["RegTHeadRoom"], 1);
    EXPECT_EQ(rows["PsnMTeacher"], 2);
    EXPECT_EQ(rows["PsnTKnowledge"], 2);
    EXPECT_EQ(rows["PsnTGraduate"], 2);
    EXPECT_EQ(rows["RegTTeach"], 3);
    EXPECT_EQ(rows["SysMUser"], 2);
    EXPECT_EQ(rows["SysTUserPermit"], 1);
    EXPECT_EQ(rows["ComMSchool"], 1);
    EXPECT_EQ(rows["SchTArea"], 1);
    EXPECT_EQ(rows["RegTPP2Design"], 1);

    // every id that refers to a row is the target's
    const int student = personId(0, QStringLiteral("S00001"));
    const int teacher1 = personId(1, QStringLiteral("T001"));
    const int teacher2 = personId(1, QStringLiteral("T002"));
    // The source numbers its persons from above 1000 (S00002 is 1002 in later tests). An id below
    // 1000 therefore shows that the target numbered the row itself, and the next check extends
    // this to the whole table.
    EXPECT_LT(student, 1000);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ComMPerson WHERE PersonID >= 1000")).toInt(), 0);
    // Three subjects in two terms make 6 rows for one student.
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM RegTTranscript WHERE PersonID = ?"), {student}).toInt(),
        6);
    // The inner joins drop a row whose subject or person id matches nothing. Getting all 24 back
    // shows that both references were translated to ids that exist in the target.
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM RegTTranscript t JOIN RegMSubject s ON s.SubjectID = "
                             "t.SubjectID JOIN ComMPerson p ON p.PersonID = t.PersonID")),
        24);
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM RegTCourseDetail d JOIN RegMCourse c ON c.CourseID = "
                             "d.CourseID JOIN RegMSubject s ON s.SubjectID = d.SubjectID")),
        3);
    // Both teacher columns must hold translated ids, while an empty third teacher must stay null
    // and not turn into 0 or some other person.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RegTTeach WHERE PersonID = ? AND Person2ID = ? AND "
                                   "Person3ID IS NULL AND SubjectID IN (SELECT SubjectID FROM RegMSubject)"),
                    {teacher1, teacher2})
                  .toInt(),
              3);
    EXPECT_EQ(value(QStringLiteral("SELECT PersonID FROM ComMPersonPicture")).toInt(), student);
    EXPECT_EQ(value(QStringLiteral("SELECT PersonID FROM RegTHeadRoom")).toInt(), student);
    EXPECT_EQ(
        value(QStringLiteral("SELECT PersonID FROM PsnMTeacher WHERE PositionName = 'ครู' ORDER BY PersonID"))
            .toInt(),
        teacher1);
    // values come over as the source holds them: dates, memos, blobs
    EXPECT_EQ(
        value(QStringLiteral("SELECT StartDate FROM RegTEducation WHERE PersonID = ?"), {student}).toString(),
        QStringLiteral("2566-05-16 00:00:00"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT Remark FROM RegMStudent WHERE PersonID = ?"), {student}).toString(),
        QStringLiteral("บรรทัดแรก\r\nบรรทัดสอง"));
    // The fifth byte is 00, so a copy that handled the blob as zero-terminated text would stop
    // after four bytes.
    EXPECT_EQ(value(QStringLiteral("SELECT Picture FROM ComMPersonPicture")).toByteArray(),
              QByteArray::fromHex("ffd8ffe000104a46494600ffd9"));
    EXPECT_EQ(value(QStringLiteral("SELECT Version FROM ComMSchool")).toString(),
              QStringLiteral("25660101120000"));

    // the school keeps its id and takes the source's code; its details follow it
    EXPECT_EQ(value(QStringLiteral("SELECT SchoolID || ':' || SchoolCode FROM ComMSchool")).toString(),
              QStringLiteral("1:1010"));
    // The detail rows have to follow the school id that the target keeps, not the one they had in
    // the source.
    EXPECT_EQ(value(QStringLiteral("SELECT SchoolID FROM SchTArea")).toInt(), 1);
    // parameters: an existing row takes the source's value, a new one its ParamID and ParamIndex
    EXPECT_EQ(value(QStringLiteral("SELECT ParamValue FROM SysMParam WHERE ParamID = 3 AND ParamIndex = 1"))
                  .toString(),
              QStringLiteral("False"));
    EXPECT_EQ(value(QStringLiteral("SELECT ParamName FROM SysMParam WHERE ParamID = 5 AND ParamIndex = 1"))
                  .toString(),
              QStringLiteral("Report Title"));
    // The transfer must not leave the target marked with a version other than the one the program
    // requires.
    EXPECT_EQ(value(QStringLiteral("SELECT DatabaseVersion FROM SysMConfig")).toInt(),
              RequiredDatabaseVersion);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM VrkTCardDesignDetail WHERE PostLeft = 77")).toInt(),
              1);
    // users come before the teachers: the first run cannot link the user to a teacher yet
    EXPECT_TRUE(value(QStringLiteral("SELECT PersonID FROM SysMUser WHERE UserLogin = 'teacher'")).isNull());
    EXPECT_EQ(
        value(QStringLiteral("SELECT PermitID FROM SysTUserPermit p JOIN SysMUser u ON u.UserID = p.UserID "
                             "WHERE u.UserLogin = 'teacher' AND p.ModuleID = 1101"))
            .toInt(),
        2);
}

TEST_F(TransferTest, SecondRunCreatesNoDuplicatesAndLinksTheUsersTeacher)
{
    // Both runs read the same unchanged source, so a difference in the counts can only come from
    // rows that the second run failed to recognise.
    makeSource(24);
    setFlags(true, true, true, true);
    run();
    const QMap<QString, int> first = counts();
    // Without a fresh progress object the second run would append to the first one's log, and the
    // check of the first line below would prove nothing about it.
    clearLog();
    run();
    EXPECT_EQ(counts(), first);
    EXPECT_EQ(snapshot().log.first(), QStringLiteral("1: กำลังโอนแฟ้มข้อมูลพื้นฐาน"));
    // In the first run the users came before the teachers and the link stayed null. Now T001 is
    // already in the target when the users are transferred, so the link can be made.
    EXPECT_EQ(value(QStringLiteral("SELECT PersonID FROM SysMUser WHERE UserLogin = 'teacher'")).toInt(),
              personId(1, QStringLiteral("T001")));
}

// The version rules at each threshold: which reference tables are read, the
// curriculum text, and the ids of education and transcript rows.
TEST_F(TransferTest, VersionRulesAtEachThreshold)
{
    // Each row gives a source version and the texts the target must then hold. The four education
    // values are joined with commas, and n stands for null.
    struct Case {
        int version;
        const char
            *education1; // S00001, curriculum 2: source 3, 1, 2, 4 (activity, literature, quality, cause)
        const char *education2; // S00002, curriculum 3: source 0, 4, NULL, 2
        const char *transcript; // literature, quality: source 1, 3
        bool rtf;
    };
    // The versions sit on both sides of each change. Activity 3 becomes 1 up to 9 and is kept from
    // 10. Literature 1 and quality 2 become 4 and 3 up to 10 and are kept from 11. The curriculum
    // text is turned into RTF up to 16. Cause 4 becomes 1, and 2 becomes 3, up to 23. The second
    // student's row shows that a null quality becomes 0 up to 10 and stays null afterwards.
    const Case cases[] = {
        {0, "1,4,3,1", "0,0,0,3", "4,2", true},   {9, "1,4,3,1", "0,0,0,3", "4,2", true},
        {10, "3,4,3,1", "0,0,0,3", "4,2", true},  {11, "3,1,2,1", "0,4,n,3", "1,3", true},
        {16, "3,1,2,1", "0,4,n,3", "1,3", true},  {17, "3,1,2,1", "0,4,n,3", "1,3", false},
        {18, "3,1,2,1", "0,4,n,3", "1,3", false}, {23, "3,1,2,1", "0,4,n,3", "1,3", false},
        {24, "3,1,2,4", "0,4,n,2", "1,3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Each version gets a target and a data module of its own. Rows left from the version
        // before would otherwise be found again and would blur the expected values.
        TemplateDb target;
        TDM tdm;
        tdm.AppDir = target.dir();
        tdm.Connect();
        ASSERT_TRUE(tdm.Connected());
        ASSERT_EQ(SourceDatabase::create(TemplateDb::templatePath(), source, c.version), QString());
        ASSERT_EQ(SourceDatabase::fill(source, {}), QString());
        // Adds a row for another curriculum with a zero and a null. Literature 4 shows that the
        // old rules depend on the curriculum: at version 10 it becomes 0 here, while the first
        // student's 1 becomes 4 under curriculum 2.
        onSource(source,
                 {QStringLiteral(
                     "INSERT INTO RegTEducation (PersonID, CurriculumID, AssessActivityID, "
                     "AssessLiteratureID, AssessQualityID, CauseID) VALUES (1002, 3, 0, 4, NULL, 2)")});
        tdm.oldDBConnection->setSettings(TImportThread::FileSource(source));
        // No progress object is passed, so the engine reports to one of its own. The log is read
        // further down through engine.progress().
        TImportThread engine(true, &tdm);
        // The basic block brings the curriculum text, and the students block brings the education
        // and transcript rows.
        engine.Choice.basic = engine.Choice.students = true;
        engine.PauseMs = 0;
        engine.Execute();
        EXPECT_EQ(engine.OldDatabaseVersion, c.version);

        QSqlQuery q(tdm.DBConnection->database());
        // Runs one statement on the shared query and returns its first value. Each call discards
        // the previous result, so the value is copied out before the next.
        auto one = [&](const QString &sql) {
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            return q.next() ? q.value(0) : QVariant();
        };
        // In SQL, joining text with a null gives null. Quality is the column where the source
        // holds one, so it is replaced by n to keep the other three values visible.
        const QString education = QStringLiteral(
            "SELECT AssessActivityID || ',' || AssessLiteratureID || ',' || IFNULL(AssessQualityID, 'n') || "
            "',' || CauseID "
            "FROM RegTEducation e JOIN ComMPerson p ON p.PersonID = e.PersonID WHERE p.PersonCode = '%1' AND "
            "e.CurriculumID = %2");
        EXPECT_EQ(one(education.arg(QStringLiteral("S00001")).arg(2)).toString(),
                  QString::fromLatin1(c.education1));
        EXPECT_EQ(one(education.arg(QStringLiteral("S00002")).arg(3)).toString(),
                  QString::fromLatin1(c.education2));
        EXPECT_EQ(
            one(QStringLiteral(
                    "SELECT MIN(AssessLiteratureID) || ',' || MAX(AssessQualityID) FROM RegTTranscript"))
                .toString(),
            QString::fromLatin1(c.transcript));
        const QString requirements =
            one(QStringLiteral("SELECT Requirments FROM RegBCurriculum WHERE CurriculumID = 2")).toString();
        EXPECT_EQ(requirements.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg874")), c.rtf);
        if (c.rtf) {
            // TextToRtf returns plain ASCII, so reading it as Latin-1 loses nothing. The source's
            // text must appear inside the frame in its escaped form.
            EXPECT_TRUE(requirements.contains(QString::fromLatin1(
                TImportThread::TextToRtf(QByteArray("\xb5\xe9\xcd\xa7\xe4\xb4\xe9 77")))));
        }
        // a table the source's layout lacks is never read
        QStringList failures;
        const QStringList log = engine.progress()->snapshot().log;
        for (const QString &line : log)
            if (line.contains(QStringLiteral("ไม่สามารถเปิด")))
                failures << line;
        // A source whose SysMConfig cannot be opened counts as version 0. Its two failed attempts
        // on that table are the only such lines expected. For the other versions the list must be
        // empty, since the version decides which tables are asked for.
        const QStringList expected =
            c.version == 0
                ? QStringList{QStringLiteral(
                                  "0: ไม่สามารถเปิดตารางข้อมูล SELECT DatabaseVersion FROM SysMConfig"),
                              QStringLiteral("1: ไม่สามารถเปิดตารางข้อมูล SELECT * FROM SysMConfig")}
                : QStringList();
        EXPECT_EQ(failures, expected);
        EXPECT_EQ(linesWith(QStringLiteral("จัดเก็บไม่ได้")), QStringList());
    }
}

TEST(CurriculumRtf, TextToRtfEscapesEveryByte)
{
    // Plain letters are escaped like any other byte, as two lower-case hex digits with a leading
    // zero where needed, so 0f and not f. A carriage return is dropped and a line feed becomes a
    // paragraph mark, so CR LF gives one mark and a lone CR gives none. The mark ends in a
    // backslash and the letter n, not in a real line break.
    const struct {
        QByteArray text, rtf;
    } cases[] = {
        {"", ""},
        {"abc", "\\'61\\'62\\'63"},
        {"a\r\nb", "\\'61\\par\\n\\'62"},
        {"a\rb", "\\'61\\'62"},
        {"\n", "\\par\\n"},
        {"\xe0 \x0f", "\\'e0\\'20\\'0f"},
    };
    // The input is shown in hex on failure, because control bytes and bytes above 7f would not
    // print legibly.
    for (const auto &c : cases)
        EXPECT_EQ(TImportThread::TextToRtf(c.text), c.rtf) << c.text.toHex().constData();
}

TEST(CurriculumRtf, BuildCurriculumRtfFrame)
{
    const QByteArray heading1 =
        "\\'e0\\'a1\\'b3\\'b1\\'ec\\'a1\\'d2\\'c3\\'a8\\'ba\\'c3\\'d0\\'b4\\'d1\\'ba\\'c1\\'d1\\'b8"
        "\\'c2\\'c1\\'c8\\'d6\\'a1\\'c9\\'d2\\'b5\\'cd\\'b9\\'b5\\'e9\\'b9";
    const QByteArray heading2 =
        "\\'a4\\'d3\\'cd\\'b8\\'d4\\'ba\\'d2\\'c2\\'c3\\'d0\\'b4\\'d1\\'ba\\'bc\\'c5\\'a1\\'d2"
        "\\'c3\\'e0\\'c3\\'d5\\'c2\\'b9\\'c3\\'d2\\'c2\\'c7\\'d4\\'aa\\'d2";
    // The line breaks in the frame are real ones, unlike the backslash and n that TextToRtf puts
    // after a paragraph mark. The expected strings mix both, so each escape has to be kept
    // exactly.
    const QByteArray head =
        "{\\rtf1\\ansi\\ansicpg874\\deff0{\\fonttbl{\\f0\\fnil\\fcharset222 EucrosiaUPC;}}\n"
        "\\viewkind4\\uc1\\pard\\lang1033\\b\\f0\\fs20";
    // With two empty texts both headings and the closing brace remain, so the result is still a
    // complete document.
    EXPECT_EQ(TImportThread::BuildCurriculumRtf("", ""),
              head + heading1 + "\\b0\\par\n\\par\n\\b" + heading2 + "\\b0\\par\n\\lang1054\\par\n}");
    // The first text goes between the two headings and the second after the second heading, each
    // passed through the same escaping.
    EXPECT_EQ(TImportThread::BuildCurriculumRtf("a\r\nb", "\xa1"),
              head + heading1 + "\\b0\\par\n\\'61\\par\\n\\'62\\par\n\\b" + heading2 +
                  "\\b0\\par\n\\'a1\\lang1054\\par\n}");
}

// A file that is no database, and an empty one (which SQLite would open as
// an empty database).
TEST_F(TransferTest, SourceThatDoesNotOpenEndsWithoutLogOrWrites)
{
    // The two contents have 4096 bytes and none. Both must end alike, though SQLite itself would
    // accept the empty one.
    for (const QByteArray &content : {QByteArray(4096, 'x'), QByteArray()}) {
        SCOPED_TRACE(content.size());
        {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        const QMap<QString, int> before = counts();
        // An arbitrary position is set beforehand, so the check for 5 below can tell a run that
        // leaves the position alone from one that resets it to 0.
        progress->update([](JobSnapshot &state) { state.totalPosition = 5; });
        setFlags(true, true, true, true);
        run();
        EXPECT_EQ(snapshot().status, QStringLiteral("ไม่สามารถเปิดแฟ้มข้อมูลดังกล่าวได้"));
        // The maximum is already set when the source is refused, so the step total is fixed before
        // the source is opened.
        EXPECT_EQ(snapshot().totalMax, 27);
        EXPECT_EQ(snapshot().totalPosition, 5);
        EXPECT_EQ(snapshot().log, QStringList());
        EXPECT_FALSE(Worker::Busy());
        EXPECT_EQ(counts(), before);
    }
}

TEST_F(TransferTest, ProgramsOwnDatabaseIsRefusedAsSource)
{
    // Source and target are now the same file. The run must be refused with the status of a source
    // that does not open, before a row is written.
    source = db.path();
    setFlags(true, true, true, true);
    run();
    EXPECT_EQ(snapshot().status, QStringLiteral("ไม่สามารถเปิดแฟ้มข้อมูลดังกล่าวได้"));
    EXPECT_EQ(count(QStringLiteral("ComMPerson")), 0);
}

TEST_F(TransferTest, NoFlagsReadsTheVersionAndEnds)
{
    makeSource(23);
    setFlags(false, false, false, false);
    run();
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด"));
    // The position reaches the maximum although no block was chosen, so skipped steps count as
    // done.
    EXPECT_EQ(snapshot().totalPosition, 27);
    EXPECT_EQ(snapshot().log, QStringList());
}

// A refused row in the middle of a batch: the database's message and the
// row's line, numbered one after the other; every other row is written.
TEST_F(TransferTest, RefusedRowIsLoggedAndUndoesNothingElse)
{
    makeSource(24);
    // RAISE(ABORT) undoes the one insert and leaves the transaction open, so the engine can go on
    // with the rest of the batch.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ComMPerson WHEN NEW.PersonCode = 'S00002' "
                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    setFlags(false, false, true, false);
    // Batches of three split the four students, so the refused row shares its batch with rows that
    // must survive.
    run([](TImportThread &engine) { engine.BatchSize = 3; });

    // the person and its 11 rows: address, details, education, name change,
    // class room and six transcripts
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด มีรายการที่โอนไม่ได้ 12 รายการ"));
    // The line is found by pattern because its number depends on how many lines came before it.
    // The row's own line must follow directly, with the next number.
    const int refused =
        snapshot().log.indexOf(QRegularExpression(QStringLiteral("^\\d+: refused by the test$")));
    ASSERT_GE(refused, 0) << snapshot().log.join(QLatin1Char('\n')).toStdString();
    ASSERT_LT(refused + 1, snapshot().log.size());
    const int number = snapshot().log[refused].section(QLatin1Char(':'), 0, 0).toInt();
    EXPECT_EQ(snapshot().log[refused + 1], QStringLiteral("%1: รหัสS00002 จัดเก็บไม่ได้").arg(number + 1));
    EXPECT_EQ(
        value(QStringLiteral(
                  "SELECT group_concat(PersonCode) FROM (SELECT PersonCode FROM ComMPerson ORDER BY 1)"))
            .toString(),
        QStringLiteral("S00001,S00003,S00004"));
    // its dependent rows are not written and say why; the others' are written
    EXPECT_EQ(count(QStringLiteral("RegTTranscript")), 3 * 3 * 2);
    // Both lists being equal shows that each failed row belongs to S00002 and that no other
    // student lost one.
    EXPECT_EQ(linesWith(QStringLiteral("จัดเก็บไม่ได้")), linesWith(QStringLiteral("รหัสS00002")));
    EXPECT_EQ(linesWith(QStringLiteral("จัดเก็บไม่ได้")).size(), 12);
    // The count is 11 and not 12, because the person row was refused by the database and gives
    // that reason instead.
    EXPECT_EQ(linesWith(QStringLiteral(": ไม่ได้โอน เพราะข้อมูล ComMPerson ที่อ้างถึงโอนไม่ได้")).size(), 11);
}

// A version rule that cannot read its value fails its own row only.
TEST_F(TransferTest, VersionRuleFailureFailsOnlyItsRow)
{
    // Version 23 is the last one for which the cause is converted, so the rule has to read the
    // value. From 24 on it is taken as it is.
    makeSource(23);
    // SQLite stores text in a column declared as a number, which is how an unreadable cause can be
    // in the source at all.
    onSource(source, {QStringLiteral("UPDATE RegTEducation SET CauseID = 'x' WHERE PersonID = 1002")});
    setFlags(false, false, true, false);
    run();
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด มีรายการที่โอนไม่ได้ 1 รายการ"));
    const QStringList failed = linesWith(QStringLiteral("จัดเก็บไม่ได้"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().endsWith(QStringLiteral(": รหัสS00002 จัดเก็บไม่ได้")));
    EXPECT_EQ(count(QStringLiteral("RegTEducation")), 3);
    // The three other rows went through the rule, which turns the source's cause 4 into 1.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RegTEducation WHERE CauseID = 1")).toInt(), 3);
}

// One source with a fault of each kind: each shows as a line, nothing is set
// to null, cut short or appended twice, and the end status counts them.
TEST_F(TransferTest, EveryFaultShowsAsALineAndTheEndStatusCountsThem)
{
    SourceDatabase::School school;
    school.students = 40;
    makeSource(24, school);
    onSource(
        source,
        {
            // 16 characters for the target's 13: the person and the rows that hang on it
            QStringLiteral("UPDATE ComMPerson SET PersonCode = 'S000030000000003' WHERE PersonID = 1003"),
            // a grade and a date of another type
            QStringLiteral("UPDATE RegTTranscript SET GradeID = 'ก' WHERE PersonID = 1002 AND SubjectID = "
                           "301 AND TermID = 1"),
            QStringLiteral("UPDATE RegTEducation SET StartDate = 'ต้นปี' WHERE PersonID = 1004"),
            // two students without a code
            QStringLiteral(
                "INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (1998, 0, NULL)"),
            QStringLiteral(
                "INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) VALUES (1999, 0, ' ')"),
            // a second subject with the natural key of the first
            QStringLiteral("INSERT INTO RegMSubject (SubjectID, CurriculumID, AcademicYear, SubjectCode, "
                           "SubjectName, SchoolID) VALUES (399, 2, 2566, 'ว20001', 'ซ้ำ', 8)"),
        });
    // This damage makes reading the table fail. It comes after the statements above, so they still
    // work on a sound file.
    ASSERT_EQ(SourceDatabase::damageTable(source, QStringLiteral("RegMStudent")), QString());
    setFlags(false, false, true, false);
    run();

    // Lines are compared by their end, because the running number in front depends on the order of
    // the faults. The person with the long code accounts for five lines with the code alone: the
    // person, address, education, name change and class room. The six transcripts name their
    // subject too, two for each subject. The person's details give no line, since their table
    // cannot be read.
    const struct {
        const char *fault;
        const char *line; // the end of a line of the log
        int times;
    } expected[] = {
        {"read error",
         "อ่านข้อมูลได้ไม่ครบ (database disk image is malformed) จึงไม่ได้โอน SELECT RegMStudent.*, "
         "ComMPerson.PersonCode FROM RegMStudent INNER JOIN ComMPerson ON ComMPerson.PersonID = "
         "RegMStudent.PersonID",
         1},
        {"too long", "'S000030000000003' ยาว 16 ตัวอักษร เกินขนาดของ PersonCode (13 ตัวอักษร)", 1},
        {"its person's line", "รหัสS000030000000003 จัดเก็บไม่ได้", 5},
        {"its rows", "ไม่ได้โอน เพราะข้อมูล ComMPerson ที่อ้างถึงโอนไม่ได้", 10},
        {"its transcripts", "รหัสS000030000000003->ว20001 จัดเก็บไม่ได้", 2},
        {"wrong type", "'ก' ไม่ใช่ตัวเลขจำนวนเต็ม (GradeID)", 1},
        {"its line", "รหัสS00002->ว20001 จัดเก็บไม่ได้", 1},
        {"not a date", "'ต้นปี' ไม่ใช่วันที่ที่ถูกต้อง (StartDate)", 1},
        {"its line", "รหัสS00004 จัดเก็บไม่ได้", 1},
        {"no code, blank code", "ของ ComMPerson ไม่มีค่าใน PersonCode ซึ่งใช้เป็นรหัส", 2},
        {"no code's line", ": รหัส จัดเก็บไม่ได้", 1},
        {"blank code's line", ": รหัส  จัดเก็บไม่ได้", 1},
        {"merged", "รหัสว20001 ซ้ำกับรายการก่อนหน้า จึงบันทึกทับรายการนั้น", 1},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.fault);
        const QString line = QString::fromUtf8(e.line);
        int times = 0;
        const QStringList log = snapshot().log;
        // Adding the bool counts 1 for each line that ends as expected.
        for (const QString &logged : log)
            times += logged.endsWith(line);
        EXPECT_EQ(times, e.times) << line.toStdString() << "\n"
                                  << snapshot().log.join(QLatin1Char('\n')).toStdString();
    }
    // person, 10 rows on it, grade, date, two without code: 15 rows; a merge; a read
    EXPECT_EQ(linesWith(QStringLiteral("จัดเก็บไม่ได้")).size(), 15);
    // The status counts more than rows: 15 rows not stored, one merged subject and one table not
    // read to its end make 17.
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด มีรายการที่โอนไม่ได้ 17 รายการ"));

    // nothing cut short, set to null or appended without its key
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ComMPerson WHERE PersonCode LIKE 'S0000300%' OR "
                                   "IFNULL(TRIM(PersonCode), '') = ''"))
                  .toInt(),
              0);
    // Of the 40 students one is refused for the length of the code. The two added without a usable
    // code are not written either.
    EXPECT_EQ(count(QStringLiteral("ComMPerson")), 39);
    // A table that cannot be read to its end is dropped whole, so the rows read before the error
    // do not appear in the target.
    EXPECT_EQ(count(QStringLiteral("RegMStudent")), 0);
    // 39 students with 6 rows each make 234, less the one with the unreadable grade.
    EXPECT_EQ(count(QStringLiteral("RegTTranscript")), 39 * 3 * 2 - 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RegTTranscript WHERE GradeID IS NULL")).toInt(), 0);
    // Of 40 rows, one falls with its person and one with its date.
    EXPECT_EQ(count(QStringLiteral("RegTEducation")), 38);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RegTEducation WHERE StartDate IS NULL")).toInt(), 0);
    // The later subject with the same key overwrote the earlier one, so its name is the one that
    // remains.
    EXPECT_EQ(
        value(QStringLiteral("SELECT SubjectName FROM RegMSubject WHERE SubjectCode = 'ว20001'")).toString(),
        QStringLiteral("ซ้ำ"));

    // a second run finds what the first wrote and meets the same faults
    const QMap<QString, int> first = counts();
    // The new log keeps the second total apart. Without it the count of 17 could not be told from
    // faults carried over.
    clearLog();
    run();
    EXPECT_EQ(counts(), first);
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด มีรายการที่โอนไม่ได้ 17 รายการ"));
}

TEST_F(TransferTest, ErrorEscapingAStepStopsTheRunAndKeepsWhatWasWritten)
{
    makeSource(24);
    setFlags(true, true, true, true);
    run([](TImportThread &engine) {
        engine.BatchSize = 4;
        // The hook is called before a row is written and counts rows from 1. Throwing at row 7
        // therefore leaves six rows done: a full batch of four and two of the next.
        engine.BeforeRow = [](const QString &table, int row) {
            if (table == QLatin1String("RegTTranscript") && row == 7)
                throw DatabaseError(QStringLiteral("disk gone"));
        };
    });
    EXPECT_EQ(snapshot().status, TImportThread::FailedText());
    // The position stays at the step that failed and does not run on to 27 as after a completed
    // run.
    EXPECT_EQ(snapshot().totalPosition, 16);
    EXPECT_FALSE(Worker::Busy());
    // The failure is the last entry, so its number equals the count of lines. It names the running
    // step and then gives the error's own text.
    EXPECT_EQ(snapshot().log.last(),
              QStringLiteral("%1: กำลังโอนแฟ้มผลการเรียน: disk gone").arg(snapshot().logCount));
    // The two rows of the unfinished batch are kept along with the first four, so the stop must
    // not roll them back.
    EXPECT_EQ(count(QStringLiteral("RegTTranscript")), 6);
    // Subjects come before the transcripts and are complete. Courses come after them and were not
    // begun.
    EXPECT_EQ(count(QStringLiteral("RegMSubject")), 3);
    EXPECT_EQ(count(QStringLiteral("RegMCourse")), 0);
}

TEST_F(TransferTest, HostileSourceNamesNeverReachTheTargetsStatements)
{
    makeSource(24);
    // Inside a quoted SQL name a doubled quote stands for one quote. The columns therefore have
    // names that would close the quoting and drop a table if they were pasted into a statement.
    // The engine has to go by the columns the target knows.
    onSource(
        source,
        {
            QStringLiteral("ALTER TABLE ComMPerson ADD COLUMN \"x\"\" = 1; DROP TABLE RegMStudent; --\" INT"),
            QStringLiteral("DROP TABLE ComBBlood"),
            QStringLiteral("CREATE TABLE ComBBlood (\"BloodID\"\" = 0 OR 1 = 1; DROP TABLE RegBClass; --\" "
                           "INT, BloodName VARCHAR(10))"),
            QStringLiteral("INSERT INTO ComBBlood VALUES (9, 'Z')"),
        });
    // The source's blood table has no column simply named BloodID, so its row cannot be matched,
    // and the target's count has to stay as it is here.
    const int bloods = count(QStringLiteral("ComBBlood"));
    setFlags(true, false, true, false);
    run();
    // The status carries no count of failures. The column that did not fit is reported in the log,
    // but not as a row that was lost.
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด"));
    EXPECT_EQ(count(QStringLiteral("ComMPerson")), 4);
    EXPECT_EQ(count(QStringLiteral("RegMStudent")), 4);
    EXPECT_GT(count(QStringLiteral("RegBClass")), 0);
    EXPECT_EQ(count(QStringLiteral("ComBBlood")), bloods);
    EXPECT_EQ(linesWith(QStringLiteral("ตาราง ComBBlood คอลัมน์")).size(), 1);
}

TEST_F(TransferTest, EmptySourceSchoolLeavesTheTargetSchool)
{
    makeSource(24);
    onSource(source, {QStringLiteral("DELETE FROM ComMSchool")});
    // Several fields are joined into one text, so a change to any of them shows in a single
    // comparison.
    const QString before =
        value(QStringLiteral("SELECT SchoolID || SchoolCode || SchoolName || Term1Date FROM ComMSchool"))
            .toString();
    setFlags(false, true, false, false);
    run();
    EXPECT_EQ(
        value(QStringLiteral("SELECT SchoolID || SchoolCode || SchoolName || Term1Date FROM ComMSchool"))
            .toString(),
        before);
    EXPECT_EQ(count(QStringLiteral("ComMSchool")), 1);
    EXPECT_EQ(linesWith(QStringLiteral("จัดเก็บไม่ได้")), QStringList());
}

// The source is read from a copy: its bytes, and the log it has not yet
// checkpointed, stay as they were, and no file appears beside it.
TEST_F(TransferTest, SourceStaysByteForByte)
{
    makeSource(24);
    const QString name = QUuid::createUuid().toString();
    // The listing is taken before the writer opens the file, because WAL mode adds files beside
    // it. It is checked at the end of the test.
    const QStringList beside = [&] {
        return QDir(sourceDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }();
    {
        // a writer in WAL mode left rows in the log, not yet in the file
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        writer.setDatabaseName(source);
        ASSERT_TRUE(writer.open());
        QSqlQuery q(writer);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        // With automatic checkpoints off, SQLite does not move the new row from the log into the
        // main file while the run goes on.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode) "
                                          "VALUES (1999, 0, 'S09999')")));
        // The hashes are taken while the writer is still open. When the last connection closes,
        // SQLite moves the log into the file and removes it, which would change both.
        const QByteArray file = fileHash(source), log = fileHash(source + QStringLiteral("-wal"));
        const QStringList files = QDir(sourceDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);

        setFlags(true, true, true, true);
        run();

        EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด"));
        // This person exists only in the write-ahead log. Finding it in the target shows that the
        // log was read together with the file.
        EXPECT_EQ(personId(0, QStringLiteral("S09999")) > 0, true);
        EXPECT_EQ(fileHash(source), file);
        EXPECT_EQ(fileHash(source + QStringLiteral("-wal")), log);
        // The files the writer itself created are in both lists, so a difference would be
        // something the run added or removed.
        EXPECT_EQ(QDir(sourceDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        // Replacing the query with an empty one lets go of the connection, so that it can be
        // closed and then removed without a query still using it.
        q = QSqlQuery();
        writer.close();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(beside, QStringList{QStringLiteral("Old.mdb")});
}

// Real Access files of another layout: read through the converter, every
// table the engine asks for is missing, nothing is written, the file stays.
TEST_F(TransferTest, AccessFileOfAnotherLayoutEndsWithFailedOpenLines)
{
    for (const char *name : {"jet3-nwind.mdb", "jet4-dates.mdb", "ace12-assets.accdb"}) {
        SCOPED_TRACE(name);
        source = sourceDir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VORN_TESTDATA_DIR "/access/") + QString::fromLatin1(name), source));
        const QByteArray before = fileHash(source);
        // All three files share one fixture, so the log must start afresh for the check of its
        // first line to concern this file.
        clearLog();
        setFlags(true, true, true, true);
        run();
        // A table that cannot be opened gives a log line but does not count as a row that failed,
        // so the status is the plain one.
        EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด"));
        ASSERT_FALSE(snapshot().log.isEmpty());
        EXPECT_EQ(snapshot().log.first(),
                  QStringLiteral("0: ไม่สามารถเปิดตารางข้อมูล SELECT DatabaseVersion FROM SysMConfig"));
        EXPECT_GT(linesWith(QStringLiteral("ไม่สามารถเปิดตารางข้อมูล SELECT * FROM RegBClass")).size(), 0);
        EXPECT_EQ(count(QStringLiteral("ComMPerson")), 0);
        EXPECT_EQ(fileHash(source), before);
        // With the source gone the directory must be empty. That shows the converter left nothing
        // beside it, and the next file starts from the same state.
        QFile::remove(source);
        EXPECT_EQ(QDir(sourceDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A damaged Access file (here cut short) is a source that cannot be opened,
// and the log says it is damaged, not that it has a password.
TEST_F(TransferTest, DamagedAccessFileIsReportedAsDamaged)
{
    QFile sample(QStringLiteral(VORN_TESTDATA_DIR "/access/jet4-dates.mdb"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    source = sourceDir.filePath(QStringLiteral("cut.mdb"));
    QFile cut(source);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Keeps the first 33 pages of 4096 bytes, 135168 bytes, so the start of the file is intact and
    // the damage is in what is missing.
    cut.write(sample.readAll().left(33 * 4096));
    // Closing writes out what is still buffered. Otherwise the hash below and the engine could see
    // a shorter file.
    cut.close();
    const QByteArray before = fileHash(source);

    setFlags(true, true, true, true);
    run();
    EXPECT_EQ(snapshot().status, QStringLiteral("ไม่สามารถเปิดแฟ้มข้อมูลดังกล่าวได้"));
    // Unlike the file that is no database at all, a damaged Access file gives one line with the
    // cause next to the status.
    ASSERT_EQ(snapshot().log.size(), 1);
    EXPECT_TRUE(snapshot().log.first().contains(QStringLiteral("เสียหาย")))
        << snapshot().log.first().toStdString();
    EXPECT_FALSE(snapshot().log.first().contains(QStringLiteral("รหัสผ่าน")));
    EXPECT_EQ(count(QStringLiteral("ComMPerson")), 0);
    EXPECT_EQ(fileHash(source), before);
    EXPECT_EQ(QDir(sourceDir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("cut.mdb")});
}

// The starters' way: the busy guard, a worker at low priority that frees
// itself and clears the flag last.
TEST_F(TransferTest, StartGuardsTheBusyFlagAndRunsAtLowPriority)
{
    makeSource(24);
    setFlags(false, false, true, false);
    dm.oldDBConnection->setSettings(TImportThread::FileSource(source));
    ASSERT_TRUE(Worker::Claim());
    // While the flag is held Start gives back no progress object and begins nothing. The flag is
    // held by the test itself here, so it is also released by hand.
    EXPECT_FALSE(TImportThread::Start(dm, choice, 0));
    Worker::Release();

    {
        // no step, so no pause
        TImportThread started(false, &dm);
        EXPECT_EQ(started.priority(), QThread::LowPriority);
        started.wait();
    }
    // Makes sure the flag is free whatever the short run did with it, since Start would otherwise
    // refuse.
    Worker::Release();
    setFlags(false, false, true, false);
    progress = TImportThread::Start(dm, choice, 0);
    ASSERT_TRUE(progress);
    EXPECT_TRUE(Worker::Busy());
    QElapsedTimer timer;
    timer.start();
    // Events are handled while waiting, as they would be in the program's own loop. The limit of
    // 60000 ms turns a hang into a failed check instead of a test that does not end.
    while (Worker::Busy() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(Worker::Busy());
    // The worker clears the flag last, so once Busy is false the status and the rows are final and
    // can be read without a race.
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด"));
    EXPECT_EQ(count(QStringLiteral("ComMPerson")), 4);
}

// The screens go on writing through their own connection while a run goes
// on: neither side meets a busy database.
TEST_F(TransferTest, ScreensKeepWritingDuringARun)
{
    SourceDatabase::School school;
    // 300 students make the run long enough for the writes below to fall within it.
    school.students = 300;
    makeSource(24, school);
    setFlags(true, true, true, true);
    dm.oldDBConnection->setSettings(TImportThread::FileSource(source));
    progress = TImportThread::Start(dm, choice, 0);
    ASSERT_TRUE(progress);
    int written = 0;
    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(
        q.prepare(QStringLiteral("INSERT INTO SchBAreaType (AreaTypeID, AreaTypeName) VALUES (?, 'x')")));
    QElapsedTimer timer;
    timer.start();
    while (Worker::Busy() && timer.elapsed() < 120000) {
        // Ids from 1000 up mark the test's own rows, so they can be counted apart from others at
        // the end. The statement is prepared once, and each pass binds a new id to it.
        q.addBindValue(1000 + written);
        // A locked database would show here as a failed insert and end the test at once.
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ++written;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    // Guards against a run that ended before the first insert, in which case the rest would prove
    // nothing about writing side by side.
    EXPECT_GT(written, 0);
    EXPECT_EQ(snapshot().status, QStringLiteral("การโอนสิ้นสุด"));
    // Three subjects in two terms for 300 students make 1800 rows, so the run lost none to the
    // writes beside it.
    EXPECT_EQ(count(QStringLiteral("RegTTranscript")), 300 * 3 * 2);
    // The reverse check: the rows written by the test during the run are all still there.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SchBAreaType WHERE AreaTypeID >= 1000")).toInt(),
              written);
}

} // namespace
