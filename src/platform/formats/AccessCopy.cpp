#include "platform/formats/AccessCopy.h"

#include <QFile>

namespace AccessCopy
{

bool isAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    const QByteArray signature = head.mid(4, 15);
    return signature == "Standard Jet DB" || signature == "Standard ACE DB";
}

Result toSqlite(const QString &, const QString &)
{
    Result result;
    result.error = QStringLiteral("the Access reader is not built yet");
    return result;
}

} // namespace AccessCopy
