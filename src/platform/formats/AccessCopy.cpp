#include "platform/formats/AccessCopy.h"

#include "platform/formats/AccessHeader.h"
#include "platform/formats/accesscopy/ConverterExit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <climits>
#include <sys/resource.h>

namespace AccessCopy
{
namespace
{

const char converterName[] = "vorn-access-copy";
constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 baseMemory = 1024 * megabyte;
constexpr int baseTimeoutMs = 60 * 1000;
// What is kept of the converter's error output: its end, which holds its
// own message.
constexpr qsizetype keptErrorBytes = 4096;
// How long one wait for the converter's output lasts at most.
constexpr int waitSliceMs = 1000;

Result failure(const QString &error)
{
    Result result;
    result.error = error;
    return result;
}

// A failure because the file is damaged.
Result damage(const QString &why)
{
    Result result = failure(QStringLiteral("แฟ้ม Access เสียหาย อ่านข้อมูลไม่ได้ครบ: %1").arg(why));
    result.damaged = true;
    return result;
}

// The converter's own message is its last line; libmdb may write notes before it.
QString lastLine(const QByteArray &output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.last().trimmed());
}

void removeCopy(const QString &sqliteFile)
{
    QFile::remove(sqliteFile);
    QFile::remove(sqliteFile + QStringLiteral("-journal"));
}

// Runs in the converter's process between fork and exec, so it makes only
// system calls: the memory limit, and no core file of a crash.
void limitChild(qint64 memoryBytes)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    rlimit memory;
    if (memoryBytes > 0 && getrlimit(RLIMIT_AS, &memory) == 0) {
        // A lower limit already set stays.
        memory.rlim_cur = std::min(memory.rlim_cur, rlim_t(memoryBytes));
        memory.rlim_max = std::min(memory.rlim_max, rlim_t(memoryBytes));
        setrlimit(RLIMIT_AS, &memory);
    }
}

// Adds output to the kept end of the error output.
void keepTail(QByteArray &tail, const QByteArray &more)
{
    tail += more;
    if (tail.size() > keptErrorBytes)
        tail.remove(0, tail.size() - keptErrorBytes);
}

// Waits for the converter to end, reading its error output as it comes so
// that only its end is ever held; false when the time ran out first.
bool waitKeepingTail(QProcess &process, int timeoutMs, QByteArray &tail)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            return false;
        process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), waitSliceMs)));
        keepTail(tail, process.readAllStandardError());
    }
    keepTail(tail, process.readAllStandardError());
    return true;
}

// What the converter's end means: a time-out, a crash and the damage it
// reports are a damaged file; `detail` is its last line of error output.
Result outcome(const QProcess &process, bool finished, const QString &detail, const Limits &limits)
{
    if (!finished)
        return damage(QStringLiteral("อ่านนานเกิน %1 วินาที จึงหยุดอ่าน").arg((limits.timeoutMs + 999) / 1000));
    if (process.exitStatus() == QProcess::CrashExit)
        return damage(detail.isEmpty() ? QStringLiteral("โปรแกรมอ่านแฟ้มหยุดทำงานกลางคัน")
                                       : QStringLiteral("โปรแกรมอ่านแฟ้มหยุดทำงานกลางคัน (%1)").arg(detail));
    switch (process.exitCode()) {
    case ConverterExit::copied: {
        Result result;
        result.ok = true;
        return result;
    }
    case ConverterExit::encrypted: {
        Result result = failure(QStringLiteral("%1 โปรแกรมอ่านแฟ้มที่เข้ารหัสไม่ได้: ให้เปิดแฟ้มนี้ใน "
                                               "Microsoft Access แล้วถอดรหัสผ่านออกก่อน")
                                    .arg(detail));
        result.encrypted = true;
        return result;
    }
    case ConverterExit::damaged:
        return damage(detail);
    case ConverterExit::unreadable:
        return failure(detail);
    case ConverterExit::missingTable:
        return failure(detail);
    case ConverterExit::notAccess: {
        Result result = failure(detail);
        result.notAccess = true;
        return result;
    }
    default:
        return failure(QStringLiteral("อ่านแฟ้ม Access ไม่สำเร็จ: %1").arg(detail));
    }
}

// The converter's options that name the needed tables.
QStringList tableOptions(const QStringList &neededTables, TablePresence presence)
{
    const QString option =
        presence == TablePresence::required ? QStringLiteral("--table") : QStringLiteral("--optional-table");
    QStringList options;
    for (const QString &table : neededTables)
        options << option << table;
    return options;
}

} // namespace

Limits limitsFor(qint64 fileSize)
{
    Limits limits;
    limits.memoryBytes = baseMemory + 4 * fileSize;
    limits.timeoutMs = int(qMin<qint64>(baseTimeoutMs + fileSize / megabyte * 1000, INT_MAX));
    return limits;
}

bool isAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(AccessHeader::signatureSize);
    return AccessHeader::hasAccessSignature(reinterpret_cast<const unsigned char *>(head.constData()),
                                            std::size_t(head.size()));
}

bool isPasswordEncrypted(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray page = file.read(AccessHeader::firstPageSize);
    return AccessHeader::isPasswordEncrypted(reinterpret_cast<const unsigned char *>(page.constData()),
                                             std::size_t(page.size()));
}

QString converterPath()
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(converterName));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(VORN_ACCESS_COPY_BUILD_PATH);
}

Result toSqlite(const QString &accessFile, const QString &sqliteFile, const QStringList &neededTables,
                TablePresence presence)
{
    return runConverter(converterPath(), tableOptions(neededTables, presence), accessFile, sqliteFile,
                        limitsFor(QFileInfo(accessFile).size()));
}

Result toSqliteWithObjects(const QString &accessFile, const QString &sqliteFile,
                           const QStringList &neededTables, TablePresence presence)
{
    return runConverter(converterPath(),
                        QStringList{QStringLiteral("--with-objects")} + tableOptions(neededTables, presence),
                        accessFile, sqliteFile, limitsFor(QFileInfo(accessFile).size()));
}

QString objectTableName()
{
    return QStringLiteral("MSysObjects");
}

Result runConverter(const QString &program, const QStringList &options, const QString &accessFile,
                    const QString &sqliteFile, const Limits &limits)
{
    if (!QFileInfo(accessFile).isFile())
        return failure(QStringLiteral("ไม่พบแฟ้ม %1").arg(accessFile));
    if (QFileInfo::exists(sqliteFile))
        return failure(QStringLiteral("มีแฟ้ม %1 อยู่แล้ว").arg(sqliteFile));
    if (!QFileInfo(program).isExecutable())
        return failure(QStringLiteral("ไม่พบโปรแกรมอ่านแฟ้ม Access (%1)").arg(program));

    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    const qint64 memoryBytes = limits.memoryBytes;
    process.setChildProcessModifier([memoryBytes] { limitChild(memoryBytes); });
    process.start(program, QStringList(options) << QStringLiteral("--") << accessFile << sqliteFile);
    if (!process.waitForStarted())
        return failure(QStringLiteral("เริ่มโปรแกรมอ่านแฟ้ม Access ไม่ได้: %1").arg(process.errorString()));
    QByteArray tail;
    const bool finished = waitKeepingTail(process, limits.timeoutMs, tail);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    const Result result = outcome(process, finished, lastLine(tail), limits);
    if (!result.ok)
        removeCopy(sqliteFile);
    return result;
}

} // namespace AccessCopy
