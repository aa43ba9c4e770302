#pragma once

// The workbooks of tools/make_xls_fixtures.py, written at test time, the other programs that read
// workbooks (python3-xlrd, gnumeric's ssconvert) to check ours against, and the records of a
// workbook stream, to damage them.

#include "platform/formats/Ole2Storage.h"
#include "support/Python.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QMultiMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>

// Runs a program; its standard output, or nothing with a test failure when it did not end well.
inline QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// The fixture workbook of that name, written once per test program into a folder of its own.
inline QString xlsFixture(const QString &name)
{
    static QTemporaryDir folder;
    static QHash<QString, QString> written;
    if (!written.contains(name)) {
        runTool(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(VORN_SOURCE_DIR "/tools/make_xls_fixtures.py"), folder.path(), name});
        written.insert(name, folder.filePath(name + QStringLiteral(".xls")));
    }
    return written.value(name);
}

// What python3-xlrd makes of a workbook: the script's JSON on standard output. The script gets
// the workbook's path as sys.argv[1].
inline QJsonDocument xlrdRead(const QString &path, const char *script)
{
    const PythonRun run = runPython(script, {path});
    EXPECT_TRUE(run.ok) << run.errors.toStdString();
    return QJsonDocument::fromJson(run.output);
}

inline QByteArray compoundFile(const QString &stream, const QByteArray &content)
{
    QString error;
    const QByteArray file = Ole2Storage::withStream(stream, content, error);
    EXPECT_EQ(error, QString());
    return file;
}

inline QByteArray workbookStreamOf(const QString &path)
{
    QFile source(path);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray stream;
    EXPECT_EQ(Ole2Storage::readStream(source.readAll(), QStringLiteral("Workbook"), stream),
              Ole2Storage::StreamRead::Read);
    return stream;
}

// Where each record of a workbook stream begins, by its id, in stream order.
inline QMultiMap<quint16, int> recordStarts(const QByteArray &stream)
{
    QMultiMap<quint16, int> starts;
    for (int at = 0; at + 4 <= stream.size();
         at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2))
        starts.insert(qFromLittleEndian<quint16>(stream.constData() + at), at);
    return starts;
}

// The first record of that id from an offset on; -1 when there is none.
inline int firstRecord(const QMultiMap<quint16, int> &starts, quint16 id, int from = 0)
{
    QList<int> at = starts.values(id);
    std::sort(at.begin(), at.end());
    const auto found = std::lower_bound(at.begin(), at.end(), from);
    return found == at.end() ? -1 : *found;
}

// Where the first worksheet's records begin, as the workbook's first BOUNDSHEET record says.
inline int firstSheetStart(const QByteArray &stream)
{
    const int boundSheet = firstRecord(recordStarts(stream), 0x0085);
    EXPECT_GT(boundSheet, 0);
    return boundSheet < 0 ? -1 : qFromLittleEndian<quint32>(stream.constData() + boundSheet + 4);
}

// The stream with bytes written over from an offset on.
inline QByteArray withBytes(QByteArray stream, int at, const QByteArray &bytes)
{
    stream.replace(at, bytes.size(), bytes);
    return stream;
}
