#pragma once

#include "core/jobs/Worker.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/Query.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

class TDM;
class QTemporaryDir;
class KeyedCopier;
class TargetWriter;
struct KeyedCopy;

// What a run transfers, taken once at its start.
struct TransferChoice {
    bool basic = false;
    bool school = false;
    bool students = false;
    bool teachers = false;
};

// The transfer engine's worker: copies a database of the family (the source,
// configured on TDM.oldDBConnection) into the program's own (the database of
// TDM.DBConnection), reporting through its JobProgress. It never touches the
// user interface.
//
// How a starter uses it (the import screen and the upgrade dialog alike):
//   dm.oldDBConnection->setSettings(TImportThread::FileSource(path));
//       or TImportThread::SqlServerSource(server, database, user, password)
//   progress = TImportThread::Start(dm, choice); when null show
//   TImportThread::BusyMessage(); otherwise a ProgressPanel follows progress
//   (also found as JobRegistry::find(TImportThread::JobName)). A run that
//   stopped short ends failed, with the status FailedText() or
//   OpenFailedText(); its bars are not shown complete.
//
// The source is never written: a file source is an Access file (read through
// AccessCopy into a temporary SQLite copy) or a SQLite file of this program
// (copied with its write-ahead log into a temporary folder); the engine works
// on that copy only. SQL Server is read through ODBC. The program's own
// database file is refused as a source.
//
// Writes go through the worker's own connection to the target, in
// transactions of BatchSize rows with a savepoint per row: a refused row is
// rolled back alone and logged, and every exit of a step commits what it
// wrote. Names read from the source reach the target's SQL only as the
// target's own column names, quoted.
//
// Nothing is lost without a line: a source read that fails part-way skips
// its statement with a line; a row whose natural key is empty, whose value
// its target column cannot take whole (too long, of another type), which the
// database refuses, or whose row it refers to could not be written, is not
// written and logs its reason and its failed-row line; a source row merged
// into a target row that an earlier row of the step wrote logs a line. The
// end status counts these ("การโอนสิ้นสุด มีรายการที่โอนไม่ได้ N รายการ").
class TImportThread : public Worker
{
    Q_OBJECT

  public:
    // createSuspended false starts the run at once at low priority.
    explicit TImportThread(bool createSuspended, TDM *dm = nullptr,
                           std::shared_ptr<JobProgress> progress = {});
    ~TImportThread() override;

    // The name of the transfer's runs in the JobRegistry.
    static const QString JobName;

    // --- for the starters
    // Source settings for oldDBConnection: a file (Access or SQLite of this
    // program), or a SQL Server database (the password stays in memory).
    static ConnectionSettings FileSource(const QString &file);
    static ConnectionSettings SqlServerSource(const QString &server, const QString &database,
                                              const QString &userName, const QString &password);
    // The busy guard and the start (Worker::Start): the new run's progress,
    // or nullptr (nothing started) while a worker runs.
    static std::shared_ptr<JobProgress> Start(TDM &dm, const TransferChoice &choice, int pauseMs = 1000);
    // The status text of a run that stopped on an error.
    static QString FailedText();
    // The status text of a run whose source could not be opened.
    static QString OpenFailedText();

    // What the run transfers; Start sets it.
    TransferChoice Choice;
    // Rows written per transaction.
    int BatchSize = 2000;
    // Called before each source row of a keyed copy is written, with the
    // target table and the row's number; an exception thrown here escapes
    // the step (tests use it to stop a run in the middle).
    std::function<void(const QString &table, int row)> BeforeRow;

    // The source's layout version, read at the start of the run; 0 when unknown.
    int OldDatabaseVersion = 0;

    // --- the log protocol (worker thread, inside Execute)
    // Reopens query with the statement and values; on failure appends
    // "<count>: ไม่สามารถเปิดตารางข้อมูล <statement>" without counting it.
    // A read that fails part-way logs a numbered line instead and counts
    // among the run's failures.
    bool OpenSQL(Query *query, const QString &sql, const QVariantMap &params = {});

    // --- the curriculum text of sources older than layout 17
    // Each byte of code-page-874 text as \'hh, a line feed as "\par\n", a
    // carriage return dropped.
    static QByteArray TextToRtf(const QByteArray &text);
    // The RTF text of the requirements and grading texts (code page 874)
    // under their two headings.
    static QByteArray BuildCurriculumRtf(const QByteArray &requirements, const QByteArray &grading);

  protected:
    void Work() override;
    QString failedStatus() const override;
    void closeConnections() override;

  private:
    class CopyHost;
    struct TargetAccess;

    void RunTransfer();
    bool openSource();
    bool openTarget();
    QString statusText() const;
    void logOpenFailure(const QString &sql);

    // the steps
    void CopyReferenceTables();
    void CopyParameters(const QString &baseText);
    void CopyCardDesignDetails();
    void CopyUsers();
    void CopyUserPermits();
    void CopySchool();
    void CopySchoolDetail(const QString &table, const QStringList &key);
    void CopyPersons(int personType);
    void CopyPersonPictures(int personType);
    void CopyAddresses(int personType);
    void CopyStudents();
    void CopyEducations();
    void CopyNameChanges();
    void CopyClassRooms();
    void CopySubjects();
    void CopyTranscripts();
    void CopyCourses();
    void CopyCourseDetails();
    void CopyHeadRooms();
    void CopyTeachers();
    void CopyTeacherKnowledge();
    void CopyTeacherGraduates();
    void CopyTeaching();

    // the keyed row copy: a source statement (or QueryOld as it is open)
    // into the target, through the target's writer and copier
    void runKeyedCopy(const KeyedCopy &copy);
    void copyRows(const KeyedCopy &copy);
    TargetWriter &writer();
    KeyedCopier &copier();
    // Commits the rows of the keyed copy's open batch (before the run waits for the user).
    void commitOpenBatch();
    QString sourceText(const QString &field) const;
    QVariant sourceValue(const QString &field) const;
    int sourceInteger(const QString &field) const; // throws when the field is missing

    TDM *m_dm = nullptr;
    std::unique_ptr<QTemporaryDir> m_sourceCopy;
    std::unique_ptr<DbConnection> m_source;
    std::unique_ptr<Query> QueryOld;
    std::unique_ptr<TargetAccess> m_access; // on m_target, made at its first use
    int m_failures = 0;                     // rows not written, merged rows, failed reads
};
