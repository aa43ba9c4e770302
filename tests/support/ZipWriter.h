#pragma once

// Writes zip archives of any shape for tests, through Debian's python3 and its
// zipfile module, so that entries the program itself never writes (names that
// climb out of a folder, absolute names, symbolic links) can be made.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVector>

struct ZipItem {
    QString name;
    QByteArray content; // for a link: its target
    bool link = false;
};

// False when python3 could not write the archive.
inline bool writeTestZip(const QString &path, const QVector<ZipItem> &items)
{
    QJsonArray list;
    for (const ZipItem &item : items)
        list.append(QJsonObject{{QStringLiteral("name"), item.name},
                                {QStringLiteral("data"), QString::fromLatin1(item.content.toBase64())},
                                {QStringLiteral("link"), item.link}});
    const char *script = R"(
import base64, json, sys, zipfile
items = json.load(sys.stdin)
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for item in items:
        info = zipfile.ZipInfo(item['name'])
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = (0o120777 if item['link'] else 0o100644) << 16
        z.writestr(info, base64.b64decode(item['data']))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForStarted())
        return false;
    python.write(QJsonDocument(list).toJson());
    python.closeWriteChannel();
    return python.waitForFinished() && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}
