#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The texts of the Code 39 symbols zbarimg finds in an image, one a line.
// A missing zbarimg (Debian package zbar-tools) fails the test.
inline QString decodeCode39(const QImage &image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(path)) {
        ADD_FAILURE() << "cannot save " << path.toStdString();
        return {};
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Scode39.enable"), path});
    if (!zbar.waitForStarted()) {
        ADD_FAILURE() << "zbarimg does not run (Debian package zbar-tools)";
        return {};
    }
    zbar.waitForFinished(60000);
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}
