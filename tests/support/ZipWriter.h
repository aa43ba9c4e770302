#pragma once

// Writes zip archives of any shape for tests, through Debian's python3 and its
// zipfile module, so that entries the program itself never writes (names that
// climb out of a folder, absolute names, symbolic links, sizes that lie) can
// be made.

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
    // The uncompressed size written into the entry's headers in place of its
    // true size; -1 keeps the true size.
    qint64 declaredSize = -1;
};

// False when python3 could not write the archive.
inline bool writeTestZip(const QString &path, const QVector<ZipItem> &items)
{
    QJsonArray list;
    for (const ZipItem &item : items)
        list.append(QJsonObject{{QStringLiteral("name"), item.name},
                                {QStringLiteral("data"), QString::fromLatin1(item.content.toBase64())},
                                {QStringLiteral("link"), item.link},
                                {QStringLiteral("declared"), item.declaredSize}});
    const char *script = R"(
import base64, json, struct, sys, zipfile
items = json.load(sys.stdin)
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for item in items:
        info = zipfile.ZipInfo(item['name'])
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = (0o120777 if item['link'] else 0o100644) << 16
        z.writestr(info, base64.b64decode(item['data']))
declared = {item['name'].encode(): item['declared'] for item in items if item['declared'] >= 0}
if declared:
    data = bytearray(open(sys.argv[1], 'rb').read())
    end = data.rfind(b'PK\x05\x06')
    count, _, pos = struct.unpack_from('<HII', data, end + 10)
    for _ in range(count):
        name_len, extra_len, comment_len = struct.unpack_from('<HHH', data, pos + 28)
        local = struct.unpack_from('<I', data, pos + 42)[0]
        name = bytes(data[pos + 46:pos + 46 + name_len])
        if name in declared:
            struct.pack_into('<I', data, pos + 24, declared[name])
            struct.pack_into('<I', data, local + 22, declared[name])
        pos += 46 + name_len + extra_len + comment_len
    open(sys.argv[1], 'wb').write(data)
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForStarted())
        return false;
    python.write(QJsonDocument(list).toJson());
    python.closeWriteChannel();
    return python.waitForFinished() && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}
