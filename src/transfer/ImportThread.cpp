#include "transfer/ImportThread.h"

#include "core/data/DataModule.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlRows.h"
#include "platform/formats/AccessCopy.h"
#include "transfer/KeyedCopy.h"
#include "transfer/TransferBatch.h"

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
    return EndText + QStringLiteral(" มีรายการที่โอนไม่ได้ %1 รายการ").arg(failures);
}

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
    if (!createSuspended)
        Resume();
}

TImportThread::~TImportThread()
{
    closeConnections();
}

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

std::shared_ptr<JobProgress> TImportThread::Start(TDM &dm, const TransferChoice &choice, int pauseMs)
{
    auto *thread = new TImportThread(true, &dm);
    thread->Choice = choice;
    thread->PauseMs = pauseMs;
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
    setTotalMax(27);
    if (!sourceOpen) {
        fail(OpenFailedText());
        return;
    }
    if (!openTarget()) {
        fail(FailedText());
        return;
    }
    QueryOld = std::make_unique<Query>(m_source.get());
    QueryOld->disableControls();
    QueryOld->setValuesAsRead(true);
    m_failures = 0;
    m_refused.clear();

    OldDatabaseVersion = 0;
    if (OpenSQL(QueryOld.get(), QStringLiteral("SELECT DatabaseVersion FROM SysMConfig")) &&
        !QueryOld->isEmpty())
        OldDatabaseVersion = QueryOld->fields().value(0)->value().toInt();

    struct Step {
        int position; // 0: the position stays
        bool flag;
        QString text;
        std::function<void()> run;
    };
    const bool basic = Choice.basic, school = Choice.school;
    const bool students = Choice.students, teachers = Choice.teachers;
    const std::vector<Step> steps = {
        {1, basic, QStringLiteral("กำลังโอนแฟ้มข้อมูลพื้นฐาน"), [this] { CopyReferenceTables(); }},
        {2, basic, QStringLiteral("กำลังโอนแฟ้มผู้ใช้งานระบบ"), [this] { CopyUsers(); }},
        {0, basic, QStringLiteral("กำลังโอนแฟ้มสิทธิ์การใช้งานระบบ"), [this] { CopyUserPermits(); }},
        {3, school, QStringLiteral("กำลังโอนสถานศึกษา"), [this] { CopySchool(); }},
        {4, school, QStringLiteral("กำลังโอนที่ดิน"),
         [this] {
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
        setStatus(step.position, step.text);
        pause();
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
            if (QFileInfo::exists(file + QStringLiteral("-wal")) &&
                !QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
                return false;
        }
        m_source = std::make_unique<DbConnection>(FileSource(copy));
        m_source->open();
        return true;
    } catch (const DatabaseError &) {
        m_source.reset();
        return false;
    }
}

bool TImportThread::openTarget()
{
    return Worker::openTarget(*m_dm->DBConnection);
}

void TImportThread::closeConnections()
{
    qDeleteAll(m_statements);
    m_statements.clear();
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

void TImportThread::logOpenFailure(const QString &sql)
{
    progress()->addUncountedLog(QStringLiteral("ไม่สามารถเปิดตารางข้อมูล ") + sql);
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
    } catch (const ReadError &error) {
        AddLog(error.message() + QStringLiteral(" จึงไม่ได้โอน ") + sql);
        ++m_failures;
        return false;
    } catch (const std::exception &) {
        logOpenFailure(sql);
        return false;
    }
}

QString TImportThread::LookupValue(const QString &fieldName, const QString &sql, const QVariantList &params)
{
    try {
        QSqlQuery &query = prepared(sql);
        for (int i = 0; i < params.size(); ++i)
            query.bindValue(i, parameter(params[i]));
        QString result;
        if (query.exec() && query.next())
            result = query.value(fieldName).toString();
        query.finish();
        return result;
    } catch (const DatabaseError &) {
        return {};
    }
}

// ---------------------------------------------------------------- target access

QSqlQuery &TImportThread::prepared(const QString &sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return **it;
    auto query = std::make_unique<QSqlQuery>(m_target->database());
    if (!query->prepare(sql))
        throw DatabaseError(query->lastError().text());
    QSqlQuery *raw = query.release();
    m_statements.insert(sql, raw);
    return *raw;
}

QVariant TImportThread::parameter(const QVariant &value) const
{
    return FieldValue::toParameter(value, m_target->kind() == DatabaseKind::SQLite);
}

QString TImportThread::rowKey(const QString &table, const QVariantList &values)
{
    QString key = table.trimmed().toLower();
    for (const QVariant &value : values)
        key += QChar(0x1f) + value.toString();
    return key;
}

QSet<QString> TImportThread::targetKeys(const TableInfo &table, const QStringList &keyColumns)
{
    QStringList selected;
    for (const QString &name : keyColumns)
        selected << quoted(name);
    QSqlQuery query(m_target->database());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), quoted(table.name))))
        throw DatabaseError(query.lastError().text());
    QSet<QString> keys;
    while (nextRow(query)) {
        QVariantList key;
        for (int i = 0; i < keyColumns.size(); ++i)
            key << query.value(i);
        keys.insert(rowKey({}, key));
    }
    return keys;
}

QString TImportThread::quoted(const QString &name) const
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

const TableInfo *TImportThread::targetTable(const QString &table)
{
    return m_target->tableInfo(table.trimmed());
}

QString TImportThread::selection(const TableInfo &table, const QStringList &columns,
                                 QStringList &keyColumns) const
{
    QStringList where;
    for (const QString &name : columns) {
        const ColumnInfo *column = table.column(name);
        where << quoted(column ? column->name : name) + QStringLiteral(" = ?");
    }
    keyColumns.clear();
    for (const QString &name : table.keyColumns.isEmpty() ? columns : table.keyColumns)
        keyColumns << (table.column(name) ? table.column(name)->name : name);
    QStringList selected;
    for (const QString &name : keyColumns)
        selected << quoted(name);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), quoted(table.name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql;
}

bool TImportThread::findTargetRow(const QString &sql, int keyCount, const QVariantList &values,
                                  QVariantList &key)
{
    QSqlQuery &query = prepared(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, parameter(values[i]));
    if (!query.exec()) {
        const QString why = query.lastError().text();
        query.finish();
        throw DatabaseError(why);
    }
    key.clear();
    bool found = false;
    try {
        found = nextRow(query);
    } catch (const DatabaseError &) {
        query.finish();
        throw;
    }
    if (found)
        for (int i = 0; i < keyCount; ++i)
            key << query.value(i);
    query.finish();
    return found;
}

void TImportThread::writeTargetRow(const TargetRow &row, const QStringList &keyColumns,
                                   const QVariantList &key)
{
    const TableInfo &table = *row.table;
    QStringList columns;
    QVariantList values;
    for (const auto &value : row.values) {
        columns << quoted(value.first);
        values << value.second;
    }
    QString sql;
    if (!key.isEmpty()) {
        if (columns.isEmpty())
            return;
        QStringList where;
        for (const QString &name : keyColumns)
            where << quoted(name) + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                  .arg(quoted(table.name), columns.join(QStringLiteral(" = ?, ")),
                       where.join(QStringLiteral(" AND ")));
        values << key;
    } else if (columns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table.name));
    } else {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(table.name), columns.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", ")));
    }
    QSqlQuery &query = prepared(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, parameter(values[i]));
    const bool ok = query.exec();
    const QString why = ok ? QString() : query.lastError().databaseText();
    query.finish();
    if (!ok)
        throw DatabaseError(why.isEmpty() ? QStringLiteral("database error") : why);
}
