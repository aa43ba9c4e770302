/*
 * Carries out one transfer run on the worker's thread. RunTransfer opens the source, then the
 * target, reads the source's layout version and walks a table of steps, of which the choice
 * selects groups. The steps share one source query, QueryOld, and one failure count, m_failures,
 * which ends up in the closing status. Their order matters, because later steps look up rows that
 * earlier ones have written. A file source is read through a temporary copy, so closeConnections
 * has to release the objects in the reverse of the order in which they depend on one another.
 */
#include "transfer/ImportThread.h"

#include "core/data/DataModule.h"
#include "platform/dataset/KeyedCopier.h"
#include "platform/formats/AccessCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace
{

const QString EndText = QStringLiteral("การโอนสิ้นสุด");

// The end status: with the count of what could not be transferred, if any.
QString endText(int failures)
{
    if (failures == 0)
        return EndText;
    // With 3 failures the closing text ends in "มีรายการที่โอนไม่ได้ 3 รายการ"; the run still
    // counts as finished.
    return EndText + QStringLiteral(" มีรายการที่โอนไม่ได้ %1 รายการ").arg(failures);
}

// Gives two spellings of one file, such as a link and its goal, the same path for comparison. Qt
// returns an empty canonical path for a file that does not exist; the absolute path stands in, as
// otherwise two missing files would compare equal.
QString canonical(const QString &file)
{
    const QFileInfo info(file);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? info.absoluteFilePath() : path;
}

} // namespace

const QString TImportThread::JobName = QStringLiteral("transfer");

TImportThread::TImportThread(bool createSuspended, TDM *dm, std::shared_ptr<JobProgress> progress)
    : Worker(std::move(progress)), m_dm(dm ? dm : DM)
{
    // before waiting for the user, the rows of the open batch are committed
    CommitHook = [this] { commitOpenBatch(); };
    // Resuming comes last, since the worker may begin before the constructor returns. A caller
    // that has to set Choice or PauseMs first passes createSuspended true, as Start does.
    if (!createSuspended)
        Resume();
}

TImportThread::~TImportThread()
{
    // Within a destructor this call reaches this class's closeConnections, which drops the source,
    // its temporary folder and the writer before the base class is destroyed.
    closeConnections();
}

ConnectionSettings TImportThread::FileSource(const QString &file)
{
    ConnectionSettings settings;
    // An Access file is given this kind too; openSource looks at the file itself and converts it
    // when needed.
    settings.kind = DatabaseKind::SQLite;
    settings.databaseFile = file;
    return settings;
}

ConnectionSettings TImportThread::SqlServerSource(const QString &server, const QString &database,
                                                  const QString &userName, const QString &password)
{
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SqlServer;
    settings.server = server;
    settings.databaseName = database;
    settings.userName = userName;
    settings.password = password;
    return settings;
}

std::shared_ptr<JobProgress> TImportThread::Start(TDM &dm, const TransferChoice &choice, int pauseMs)
{
    // Created suspended so that the choice and the pause are in place before the worker reads
    // them.
    auto *thread = new TImportThread(true, &dm);
    thread->Choice = choice;
    thread->PauseMs = pauseMs;
    // Taken before the start, because a started worker runs on its own and may be finished by the
    // time the call returns. The shared pointer keeps the progress alive without the thread.
    std::shared_ptr<JobProgress> progress = thread->progress();
    return Worker::Start(thread, JobName) ? progress : nullptr;
}

QString TImportThread::FailedText()
{
    return QStringLiteral("การโอนไม่สำเร็จ");
}

QString TImportThread::OpenFailedText()
{
    return QStringLiteral("ไม่สามารถเปิดแฟ้มข้อมูลดังกล่าวได้");
}

QString TImportThread::failedStatus() const
{
    return FailedText();
}

void TImportThread::Work()
{
    RunTransfer();
}

// ---------------------------------------------------------------- the run

void TImportThread::RunTransfer()
{
    const bool sourceOpen = openSource();
    // The steps use positions 1 to 26 and the closing status takes 27, so the total bar fills up
    // only after the last step. With teachers alone chosen it jumps straight to 20.
    setTotalMax(27);
    if (!sourceOpen) {
        fail(OpenFailedText());
        return;
    }
    if (!openTarget()) {
        fail(FailedText());
        return;
    }
    // OpenSQL closes this query and gives it the next statement, so a step must be done with its
    // rows before it opens another source statement.
    QueryOld = std::make_unique<Query>(m_source.get());
    QueryOld->disableControls();
    QueryOld->setValuesAsRead(true);
    // Reset before the version is read, because OpenSQL itself adds to the count when a read
    // breaks off.
    m_failures = 0;

    // A version that cannot be read stays 0, which is below each layout limit the steps test:
    // reference tables of later layouts are skipped and the conversions for old values apply.
    OldDatabaseVersion = 0;
    if (OpenSQL(QueryOld.get(), QStringLiteral("SELECT DatabaseVersion FROM SysMConfig")) &&
        !QueryOld->isEmpty())
        OldDatabaseVersion = QueryOld->fields().value(0)->value().toInt();

    // One row of the run's plan. User permits use position 0 and so share the bar position of the
    // users before them.
    struct Step {
        int position; // 0: the position stays
        bool flag;
        QString text;
        std::function<void()> run;
    };
    const bool basic = Choice.basic, school = Choice.school;
    const bool students = Choice.students, teachers = Choice.teachers;
    // A step that refers to other rows follows the step that writes them: permits after users,
    // details after persons, transcripts after subjects, course details after courses. Teaching
    // also needs subjects, which belong to the student group; with teachers alone chosen, they
    // must already be in the target.
    const std::vector<Step> steps = {
        {1, basic, QStringLiteral("กำลังโอนแฟ้มข้อมูลพื้นฐาน"), [this] { CopyReferenceTables(); }},
        {2, basic, QStringLiteral("กำลังโอนแฟ้มผู้ใช้งานระบบ"), [this] { CopyUsers(); }},
        {0, basic, QStringLiteral("กำลังโอนแฟ้มสิทธิ์การใช้งานระบบ"), [this] { CopyUserPermits(); }},
        {3, school, QStringLiteral("กำลังโอนสถานศึกษา"), [this] { CopySchool(); }},
        {4, school, QStringLiteral("กำลังโอนที่ดิน"),
         [this] {
             // Two plots of one school with equal type, rai and ngan share this key, so the second
             // is written over the first and logged as merged.
             CopySchoolDetail(QStringLiteral("SchTArea"),
                              {QStringLiteral("AreaTypeID"), QStringLiteral("Rai"), QStringLiteral("Ngan")});
         }},
        {5, school, QStringLiteral("กำลังโอนอาคาร"),
         [this] { CopySchoolDetail(QStringLiteral("SchTBuilding"), {QStringLiteral("BuildingType")}); }},
        {6, school, QStringLiteral("กำลังโอนรางวัล"),
         [this] {
             CopySchoolDetail(QStringLiteral("SchTReward"),
                              {QStringLiteral("RewardYear"), QStringLiteral("RewardName"),
                               QStringLiteral("RewardSource")});
         }},
        {7, school, QStringLiteral("กำลังโอนห้องเรียนพิเศษ"),
         [this] { CopySchoolDetail(QStringLiteral("SchTRoom"), {QStringLiteral("RoomType")}); }},
        {8, students, QStringLiteral("กำลังโอนแฟ้มประวัตินักเรียน"), [this] { CopyPersons(0); }},
        {9, students, QStringLiteral("กำลังโอนแฟ้มภาพนักเรียน"), [this] { CopyPersonPictures(0); }},
        {10, students, QStringLiteral("กำลังโอนแฟ้มที่อยู่นักเรียน"), [this] { CopyAddresses(0); }},
        {11, students, QStringLiteral("กำลังโอนแฟ้มรายละเอียดนักเรียน"), [this] { CopyStudents(); }},
        {12, students, QStringLiteral("กำลังโอนแฟ้มการศึกษา"), [this] { CopyEducations(); }},
        {13, students, QStringLiteral("กำลังโอนแฟ้มเปลี่ยนชื่อ"), [this] { CopyNameChanges(); }},
        {14, students, QStringLiteral("กำลังโอนแฟ้มห้องเรียน"), [this] { CopyClassRooms(); }},
        {15, students, QStringLiteral("กำลังโอนแฟ้มวิชาเรียน"), [this] { CopySubjects(); }},
        {16, students, QStringLiteral("กำลังโอนแฟ้มผลการเรียน"), [this] { CopyTranscripts(); }},
        {17, students, QStringLiteral("กำลังโอนแฟ้มแผนการลงทะเบียน"), [this] { CopyCourses(); }},
        {18, students, QStringLiteral("กำลังโอนแฟ้มรายวิชาในแผนการลงทะเบียน"), [this] { CopyCourseDetails(); }},
        {19, students, QStringLiteral("กำลังโอนแฟ้มหัวหน้าห้อง"), [this] { CopyHeadRooms(); }},
        {20, teachers, QStringLiteral("กำลังโอนแฟ้มประวัติอาจารย์"), [this] { CopyPersons(1); }},
        {21, teachers, QStringLiteral("กำลังโอนแฟ้มภาพอาจารย์"), [this] { CopyPersonPictures(1); }},
        {22, teachers, QStringLiteral("กำลังโอนแฟ้มที่อยู่อาจารย์"), [this] { CopyAddresses(1); }},
        {23, teachers, QStringLiteral("กำลังโอนแฟ้มรายละเอียดอาจารย์"), [this] { CopyTeachers(); }},
        {24, teachers, QStringLiteral("กำลังโอนการฝึกอบรมอาจารย์"), [this] { CopyTeacherKnowledge(); }},
        {25, teachers, QStringLiteral("กำลังโอนการศึกษาอาจารย์"), [this] { CopyTeacherGraduates(); }},
        {26, teachers, QStringLiteral("กำลังโอนแฟ้มผู้สอน"), [this] { CopyTeaching(); }},
    };
    for (const Step &step : steps) {
        if (!step.flag)
            continue;
        // Set before the step runs, because the steps read this text back through statusText() for
        // their log heading.
        setStatus(step.position, step.text);
        pause();
        // Refused rows are dealt with inside the steps. An exception that gets this far ends the
        // run: later steps do not start, while rows already committed stay in the target.
        try {
            step.run();
        } catch (const std::exception &error) {
            AddLog(step.text + QStringLiteral(": ") + QString::fromStdString(error.what()));
            fail(FailedText());
            return;
        }
    }
    setStatus(27, endText(m_failures));
    closeConnections();
}

// ---------------------------------------------------------------- connections

bool TImportThread::openSource()
{
    const ConnectionSettings settings = m_dm->oldDBConnection->settings();
    try {
        if (settings.kind == DatabaseKind::SqlServer) {
            m_source = std::make_unique<DbConnection>(settings);
            m_source->open();
            return true;
        }
        const QString file = settings.databaseFile;
        // An empty file would open as an empty database.
        if (file.isEmpty() || !QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            return false;
        const QString own = m_dm->DBConnection ? m_dm->DBConnection->settings().databaseFile : QString();
        // Canonical paths are compared so that another spelling of the path, or a link, is
        // recognised as well. The reason is logged here because the caller sets just the general
        // open failure.
        if (!own.isEmpty() && canonical(file) == canonical(own)) {
            AddLog(QStringLiteral("แฟ้มนี้เป็นฐานข้อมูลที่โปรแกรมใช้งานอยู่ จึงนำเข้าไม่ได้"));
            return false;
        }
        m_sourceCopy = std::make_unique<QTemporaryDir>();
        if (!m_sourceCopy->isValid())
            return false;
        const QString copy = m_sourceCopy->filePath(QStringLiteral("source.db"));
        if (AccessCopy::isAccessFile(file)) {
            const AccessCopy::Result result = AccessCopy::toSqlite(file, copy);
            if (!result.ok) {
                AddLog(result.encrypted ? QStringLiteral("แฟ้ม Access นี้มีรหัสผ่าน จึงอ่านไม่ได้ "
                                                         "ให้เปิดแฟ้มใน Access แล้วเอารหัสผ่านออกก่อน")
                                        : result.error);
                return false;
            }
        } else {
            // The file and its write-ahead log are copied, never opened in place:
            // opening would change the source (its -shm file, a checkpoint).
            if (!QFile::copy(file, copy))
                return false;
            // SQLite looks for the log under the database's name plus "-wal", so it is copied as
            // source.db-wal. Without it, transactions committed but not yet moved into the main
            // file would be missing from the copy.
            if (QFileInfo::exists(file + QStringLiteral("-wal")) &&
                !QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
                return false;
        }
        // Both branches have left a SQLite file at this path, so from here on an Access source is
        // read like a SQLite one.
        m_source = std::make_unique<DbConnection>(FileSource(copy));
        m_source->open();
        return true;
    } catch (const DatabaseError &) {
        // Drops a connection that failed to open; the temporary folder waits for closeConnections.
        m_source.reset();
        return false;
    }
}

bool TImportThread::openTarget()
{
    return Worker::openTarget(*m_dm->DBConnection);
}

// The writer goes first, as it is built on the target connection that the base class closes last.
// The query goes before its connection, and the connection before the folder, since an open file
// can keep the folder from being removed. A second call finds empty pointers and does no harm.
void TImportThread::closeConnections()
{
    m_access.reset();
    QueryOld.reset();
    m_source.reset();
    m_sourceCopy.reset();
    Worker::closeConnections();
}

// ---------------------------------------------------------------- progress and log

QString TImportThread::statusText() const
{
    return progress()->snapshot().status;
}

// Leaves m_failures alone, so a source table that cannot be opened is logged but not part of the
// closing count. Callers that lose a row over it count that row themselves.
void TImportThread::logOpenFailure(const QString &sql)
{
    progress()->addUncountedLog(QStringLiteral("ไม่สามารถเปิดตารางข้อมูล ") + sql);
}

// False tells the caller to skip the statement, its reason already logged. A read that broke off
// is counted, because rows are known to be lost; a statement that did not open is not.
bool TImportThread::OpenSQL(Query *query, const QString &sql, const QVariantMap &params)
{
    query->close();
    query->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->paramByName(it.key()).setValue(it.value());
    try {
        query->open();
        return true;
    } catch (const ReadError &error) {
        AddLog(error.message() + QStringLiteral(" จึงไม่ได้โอน ") + sql);
        ++m_failures;
        return false;
    } catch (const std::exception &) {
        logOpenFailure(sql);
        return false;
    }
}

// ---------------------------------------------------------------- target access

// The keyed copy's reports, made to the run's progress and log.
class TImportThread::CopyHost : public KeyedCopyHost
{
  public:
    explicit CopyHost(TImportThread &engine) : m_engine(engine) {}
    void log(const QString &text) override { m_engine.AddLog(text); }
    void selectionFailed(const QString &sql) override { m_engine.logOpenFailure(sql); }
    QString statusText() override { return m_engine.statusText(); }
    // Position 0 changes the text and leaves the total bar where RunTransfer put it.
    void setStatusText(const QString &text) override { m_engine.setStatus(0, text); }
    void setStepMax(int max) override { m_engine.setPhaseMax(max); }
    void setStepPosition(int position) override { m_engine.setPhasePosition(position); }
    void beforeRow(const QString &table, int row) override
    {
        if (m_engine.BeforeRow)
            m_engine.BeforeRow(table, row);
    }
    void countFailure() override { ++m_engine.m_failures; }

  private:
    TImportThread &m_engine;
};

// The writer and copier of one run, on the target connection; the rows
// refused in one step stay known to the later steps.
struct TImportThread::TargetAccess {
    TargetAccess(TImportThread &engine, DbConnection &target)
        : writer(target), host(engine), copier(writer, host)
    {
    }
    // Members are initialised in the order of their declaration, so the writer and the host must
    // stay above the copier, which is built from both.
    TargetWriter writer;
    CopyHost host;
    KeyedCopier copier;
};

TargetWriter &TImportThread::writer()
{
    // Made late because m_target has to be open first; openTarget must have succeeded before this
    // is called.
    if (!m_access)
        m_access = std::make_unique<TargetAccess>(*this, *m_target);
    return m_access->writer;
}

void TImportThread::commitOpenBatch()
{
    // The hook can fire before the first write, when there is no batch to commit.
    if (m_access)
        m_access->copier.commitNow();
}

KeyedCopier &TImportThread::copier()
{
    // Called for its effect of creating m_access, which the next lines use.
    writer();
    // Set at each call, so a changed BatchSize reaches the next step.
    m_access->copier.setBatchSize(BatchSize);
    return m_access->copier;
}
