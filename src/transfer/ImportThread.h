#pragma once

#include "platform/dataset/DbConnection.h"
#include "platform/dataset/Query.h"

#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <memory>

class TDM;
class QTemporaryDir;
class QSqlQuery;

// The transfer engine's worker: copies a database of the family (the source,
// configured on TDM.oldDBConnection) into the program's own (the database of
// TDM.DBConnection), reporting through TDM's progress members under
// TDM.ProgressLock. It never touches the user interface and clears
// TDM.ThreadRunning as its last action, also when the run fails.
//
// How a starter uses it (the import screen and the upgrade dialog alike):
//   dm.LogCount = 0; dm.Log.clear();           (under dm.ProgressLock)
//   dm.TransferBasic = ...;                     (the four flags)
//   dm.oldDBConnection->setSettings(TImportThread::FileSource(path));
//       or TImportThread::SqlServerSource(server, database, user, password)
//   if (!TImportThread::Start(dm)) show TImportThread::BusyMessage();
//   then a 1000 ms timer mirrors the progress members until
//   dm.ThreadRunning is clear.
//
// The source is never written: a file source is an Access file (read through
// AccessCopy into a temporary SQLite copy) or a SQLite file of this program
// (copied with its write-ahead log into a temporary folder); the engine works
// on that copy only. SQL Server is read through ODBC. The program's own
// database file is refused as a source.
class TImportThread : public QThread
{
    Q_OBJECT

  public:
    // createSuspended false starts the run at once at low priority.
    explicit TImportThread(bool createSuspended, TDM *dm = nullptr);
    ~TImportThread() override;

    // --- for the starters
    // Source settings for oldDBConnection: a file (Access or SQLite of this
    // program), or a SQL Server database (the password stays in memory).
    static ConnectionSettings FileSource(const QString &file);
    static ConnectionSettings SqlServerSource(const QString &server, const QString &database,
                                              const QString &userName, const QString &password);
    // The busy guard and the start: false (nothing started) when
    // dm.ThreadRunning is set; otherwise sets it, creates a thread that frees
    // itself when it ends, and starts it at QThread::LowPriority.
    static bool Start(TDM &dm, int pauseMs = 1000);
    // The message a starter shows when Start refuses.
    static QString BusyMessage();
    // Starts a suspended thread at QThread::LowPriority.
    void Resume();
    // The thread deletes itself (deleteLater) once it has finished.
    void setFreeOnTerminate(bool free);

    // The pause after each status text, in milliseconds (0 in tests).
    int PauseMs = 1000;
    // Rows written per transaction.
    int BatchSize = 300;

    // The source's layout version, read at the start of the run; 0 when unknown.
    int OldDatabaseVersion = 0;

    // The thread body, callable on the current thread (tests, benchmark):
    // makes its own connections, runs RunTransfer, closes them and clears
    // dm.ThreadRunning last, however the run ends.
    void Execute();

    // --- the log protocol (worker thread, inside Execute)
    // Appends "<count+1>: text" and increases dm.LogCount.
    void AddLog(const QString &text);
    // Reopens query with the statement and values; on failure appends
    // "<LogCount>: ไม่สามารถเปิดตารางข้อมูล <statement>" without counting it.
    bool OpenSQL(Query *query, const QString &sql, const QVariantMap &params = {});
    // The named field of the first row of the statement on the target; "" when
    // there is no row or the statement fails.
    QString LookupValue(const QString &fieldName, const QString &sql, const QVariantMap &params = {});

  protected:
    void run() override;

  private:
    friend class TransferStep;
    void RunTransfer();
    bool openSource();
    bool openTarget();
    void closeConnections();
    void setStatus(int position, const QString &text);
    void pause();

    TDM *m_dm = nullptr;
    std::unique_ptr<QTemporaryDir> m_sourceCopy;
    std::unique_ptr<DbConnection> m_source;
    std::unique_ptr<DbConnection> m_target;
    std::unique_ptr<Query> QueryLookup;
    std::unique_ptr<Query> QueryOld;
};
