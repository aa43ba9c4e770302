#include "platform/formats/AccessCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace AccessCopy
{
namespace
{

constexpr int defaultTimeoutMs = 10 * 60 * 1000;
constexpr int exitEncrypted = 3;
const char converterName[] = "vorn-access-copy";

Result failure(const QString &error)
{
    Result result;
    result.error = error;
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

Result outcome(QProcess &process, bool finished)
{
    const QString detail = lastLine(process.readAllStandardError());
    if (!finished)
        return failure(QStringLiteral("โปรแกรมอ่านแฟ้ม Access ทำงานนานเกินกำหนด จึงถูกหยุด"));
    if (process.exitStatus() == QProcess::CrashExit)
        return failure(QStringLiteral("โปรแกรมอ่านแฟ้ม Access หยุดทำงานกลางคัน: %1").arg(detail));
    if (process.exitCode() == exitEncrypted) {
        Result result = failure(QStringLiteral("%1 โปรแกรมอ่านแฟ้มที่เข้ารหัสไม่ได้: ให้เปิดแฟ้มนี้ใน "
                                               "Microsoft Access แล้วถอดรหัสผ่านออกก่อน")
                                    .arg(detail));
        result.encrypted = true;
        return result;
    }
    if (process.exitCode() != 0)
        return failure(QStringLiteral("อ่านแฟ้ม Access ไม่สำเร็จ: %1").arg(detail));
    Result result;
    result.ok = true;
    return result;
}

} // namespace

bool isAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    const QByteArray signature = head.mid(4, 15);
    return signature == "Standard Jet DB" || signature == "Standard ACE DB";
}

QString converterPath()
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(converterName));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(VORN_ACCESS_COPY_BUILD_PATH);
}

Result toSqlite(const QString &accessFile, const QString &sqliteFile)
{
    return runConverter(converterPath(), {}, accessFile, sqliteFile, defaultTimeoutMs);
}

Result runConverter(const QString &program, const QStringList &options, const QString &accessFile,
                    const QString &sqliteFile, int timeoutMs)
{
    if (!QFileInfo(accessFile).isFile())
        return failure(QStringLiteral("ไม่พบแฟ้ม %1").arg(accessFile));
    if (QFileInfo::exists(sqliteFile))
        return failure(QStringLiteral("มีแฟ้ม %1 อยู่แล้ว").arg(sqliteFile));
    if (!QFileInfo(program).isExecutable())
        return failure(QStringLiteral("ไม่พบโปรแกรมอ่านแฟ้ม Access (%1)").arg(program));

    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, QStringList(options) << QStringLiteral("--") << accessFile << sqliteFile);
    if (!process.waitForStarted())
        return failure(QStringLiteral("เริ่มโปรแกรมอ่านแฟ้ม Access ไม่ได้: %1").arg(process.errorString()));
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    const Result result = outcome(process, finished);
    if (!result.ok)
        removeCopy(sqliteFile);
    return result;
}

} // namespace AccessCopy
