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
class QSqlQuery;
struct KeyedCopy;
struct TargetRow;
struct CopyTarget;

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
    int BatchSize = 300;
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
    // The named field of the first row of the statement (positional
    // parameters) on the target; "" when there is no row or the statement fails.
    QString LookupValue(const QString &fieldName, const QString &sql, const QVariantList &params = {});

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
    class Batch;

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

    // the keyed row copy and its parts
    void runKeyedCopy(const KeyedCopy &copy);
    void copyRows(const KeyedCopy &copy);
    void copyRow(const KeyedCopy &copy, CopyTarget &target, int number, Batch &batch);
    // The row's natural-key values: the step's constants and the source's
    // values, null for the remapped ids.
    QVariantList sourceKey(const KeyedCopy &copy) const;
    // Why the row's own key values cannot find or make its target row (one
    // is empty, or its column cannot take it); "" when they can.
    QString keyProblem(const KeyedCopy &copy, const TableInfo &table, const QVariantList &key,
                       int number) const;
    // Looks up the remapped ids into ids; false when the row is skipped
    // (after its lines, when the row it refers to could not be written).
    bool remapIds(const KeyedCopy &copy, const QVariantList &key, QHash<QString, QString> &ids,
                  bool &missingId);
    // The target row of the current source row: its remapped ids, its key
    // when appended, its copied fields. Throws when a value does not fit.
    TargetRow targetRow(const KeyedCopy &copy, const TableInfo &table, const QHash<QString, QString> &ids,
                        const QVariantList &keyValues, bool found);
    // Logs the reason (when given) and the row's failed-row line; the row
    // counts as failed.
    void failRow(const KeyedCopy &copy, const QVariantList &key, const QString &reason = {});
    // Remembers a row of table that could not be written, by its natural
    // key, and counts it.
    void refuse(const QString &table, const QVariantList &key);
    // The keys of the target's rows, each as rowKey of its key columns' values.
    QSet<QString> targetKeys(const TableInfo &table, const QStringList &keyColumns);
    // One value of the current source row into the target row; a column the
    // target lacks is skipped silently. Throws DatabaseError when the column
    // cannot take the value whole.
    void CopyFieldValue(TargetRow &row, const QString &targetField, const QString &sourceField);
    void setTargetValue(TargetRow &row, const QString &column, const QVariant &value);
    // A version rule's write: throws DatabaseError when the target lacks the column.
    void setRuleValue(TargetRow &row, const QString &column, int value);
    // A write the target refused: its message as a numbered line.
    void QueryNewPostError(const DatabaseError &error);
    QString sourceText(const QString &field) const;
    QVariant sourceValue(const QString &field) const;
    int sourceInteger(const QString &field) const; // throws when the field is missing
    const struct TableInfo *targetTable(const QString &table);
    QSqlQuery &prepared(const QString &sql);
    // The statement selecting the key of the target rows whose columns equal
    // the values; keyColumns receives the columns it returns.
    QString selection(const struct TableInfo &table, const QStringList &columns,
                      QStringList &keyColumns) const;
    // The key of the first target row the selection returns; false when none.
    // Throws DatabaseError when the selection fails.
    bool findTargetRow(const QString &sql, int keyCount, const QVariantList &values, QVariantList &key);
    void writeTargetRow(const TargetRow &row, const QStringList &keyColumns, const QVariantList &key);
    QVariant parameter(const QVariant &value) const;
    QString quoted(const QString &name) const;
    // A row's identity for the sets of refused and merged rows: the table
    // and its key values as text.
    static QString rowKey(const QString &table, const QVariantList &values);

    TDM *m_dm = nullptr;
    std::unique_ptr<QTemporaryDir> m_sourceCopy;
    std::unique_ptr<DbConnection> m_source;
    std::unique_ptr<Query> QueryOld;
    QHash<QString, QSqlQuery *> m_statements; // prepared on the target, by text
    int m_failures = 0;                       // rows not written, merged rows, failed reads
    QSet<QString> m_refused;                  // rows that could not be written, by rowKey
};
