#include "transfer/ImportThread.h"

#include "core/data/DataModule.h"
#include "platform/formats/AccessCopy.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryDir>

TImportThread::TImportThread(bool createSuspended, TDM *dm) : m_dm(dm ? dm : DM)
{
    if (!createSuspended)
        Resume();
}

TImportThread::~TImportThread() = default;

ConnectionSettings TImportThread::FileSource(const QString &file)
{
    ConnectionSettings settings;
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

bool TImportThread::Start(TDM &dm, int pauseMs)
{
    if (dm.ThreadRunning.load())
        return false;
    dm.ThreadRunning = true;
    auto *thread = new TImportThread(true, &dm);
    thread->PauseMs = pauseMs;
    thread->setFreeOnTerminate(true);
    thread->Resume();
    return true;
}

QString TImportThread::BusyMessage()
{
    return QStringLiteral("This thread is still running.  You are going to hurt yourself!");
}

void TImportThread::Resume()
{
    start(QThread::LowPriority);
}

void TImportThread::setFreeOnTerminate(bool free)
{
    if (free)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    else
        disconnect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TImportThread::run()
{
    Execute();
}

void TImportThread::Execute()
{
    try {
        RunTransfer();
    } catch (...) {
    }
    closeConnections();
    m_dm->ThreadRunning = false;
}

void TImportThread::RunTransfer() {}

bool TImportThread::openSource()
{
    return false;
}

bool TImportThread::openTarget()
{
    return false;
}

void TImportThread::closeConnections()
{
    QueryLookup.reset();
    QueryOld.reset();
    m_source.reset();
    m_target.reset();
    m_sourceCopy.reset();
}

void TImportThread::setStatus(int position, const QString &text)
{
    QMutexLocker lock(&m_dm->ProgressLock);
    if (position > 0)
        m_dm->TotalPosition = position;
    m_dm->StatusText = text;
}

void TImportThread::pause()
{
    if (PauseMs > 0)
        QThread::msleep(PauseMs);
}

void TImportThread::AddLog(const QString &text)
{
    QMutexLocker lock(&m_dm->ProgressLock);
    ++m_dm->LogCount;
    m_dm->Log.append(QString::number(m_dm->LogCount) + QStringLiteral(": ") + text);
}

bool TImportThread::OpenSQL(Query *query, const QString &sql, const QVariantMap &params)
{
    query->close();
    query->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->paramByName(it.key()).setValue(it.value());
    try {
        query->open();
        return true;
    } catch (...) {
        QMutexLocker lock(&m_dm->ProgressLock);
        m_dm->Log.append(QString::number(m_dm->LogCount) + QStringLiteral(": ไม่สามารถเปิดตารางข้อมูล ") + sql);
        return false;
    }
}

QString TImportThread::LookupValue(const QString &fieldName, const QString &sql, const QVariantMap &params)
{
    Q_UNUSED(fieldName);
    Q_UNUSED(sql);
    Q_UNUSED(params);
    return {};
}
