#pragma once

// The workbooks of tools/make_xls_fixtures.py, written at test time, and the other programs that
// read workbooks (python3-xlrd, gnumeric's ssconvert) to check ours against.

#include "support/Python.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
